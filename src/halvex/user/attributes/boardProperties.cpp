#include "halvex/user/attributes/boardProperties.h"

#include <cstring>
#include <vector>

#include "errors/exception.h"
#include "errors/statusCodes.h"
#include "halvex/user/session/basics/sessionStatusCodes.h"

namespace cvzeru {
namespace {

using nCVBREMOS100::tStatus;

void readRaw(const BoardEnumeration& board, PropertyGroup group, const char* name, void* destination,
             uint64_t capacity, uint64_t* size, tStatus& status) {
  if (group == PropertyGroup::bus) {
    board.getBusProperty(name, destination, capacity, size, status);
  } else {
    board.getDeviceProperty(name, destination, capacity, size, status);
  }
}

// Size of the property; nullopt when it is missing.
std::optional<uint64_t> propertySize(const BoardEnumeration& board, PropertyGroup group, const char* name) {
  tStatus status(tStatus::kShortFormSize);
  uint64_t size = 0;
  readRaw(board, group, name, nullptr, 0, &size, status);
  if (status.code == nCVBREMOS100::cvbremoerr_resourceNotFound) return std::nullopt;
  if (status.isFail() && status.code != nCVBREMOS100::cvbremoerr_bufferTooSmall)
    cverr::throwStatus(static_cast<int32_t>(status.code));
  return size;
}

}  // namespace

std::optional<std::string> readTextProperty(const BoardEnumeration& board, PropertyGroup group, const char* name) {
  const std::optional<uint64_t> size = propertySize(board, group, name);
  if (!size || *size == 0) return std::nullopt;
  std::vector<char> bytes(*size);
  {
    cverr::ThrowingTStatus status;
    readRaw(board, group, name, bytes.data(), bytes.size(), nullptr, status);
  }
  const void* nul = std::memchr(bytes.data(), '\0', bytes.size());
  const size_t length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - bytes.data()) : bytes.size();
  return std::string(bytes.data(), length);
}

std::string readRequiredTextProperty(const BoardEnumeration& board, PropertyGroup group, const char* name) {
  std::optional<std::string> text = readTextProperty(board, group, name);
  if (!text) cverr::throwStatus(kErrorAttributeNotHandled);
  return std::move(*text);
}

uint32_t readU32Property(const BoardEnumeration& board, PropertyGroup group, const char* name) {
  uint8_t bytes[4] = {};
  {
    cverr::ThrowingTStatus status;
    readRaw(board, group, name, bytes, sizeof bytes, nullptr, status);
  }
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

std::optional<uint32_t> readOptionalU32Property(const BoardEnumeration& board, PropertyGroup group,
                                                const char* name) {
  try {
    return readU32Property(board, group, name);
  } catch (const cverr::ExceptionBase& failure) {
    if (failure.code() == nCVBREMOS100::cvbremoerr_resourceNotFound) return std::nullopt;
    throw;
  }
}

}  // namespace cvzeru
