/*
 * Reads named board properties as text or as 32-bit numbers, from the bus or the device group.
 * Text comes in layers: readWholeTextProperty() fetches the bytes and cuts them at the first NUL,
 * readTextProperty() turns an empty text into a missing one, and readRequiredTextProperty() turns
 * a missing one into an exception. For numbers, readOptionalU32Property() wraps readU32Property()
 * and lets only "not found" pass as no value.
 */
#include "halvex/user/attributes/boardProperties.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "errors/exception.h"
#include "errors/statusCodes.h"
#include "halvex/user/session/basics/sessionStatusCodes.h"

namespace cvzeru {
namespace {

using nCVBREMOS100::tStatus;

// Failures are left in `status`, so the kind of status passed in decides whether the caller tests
// a code or gets an exception.
void readRaw(const BoardEnumeration& board, PropertyGroup group, const char* name, void* destination,
             uint64_t capacity, uint64_t* size, tStatus& status) {
  if (group == PropertyGroup::bus) {
    board.getBusProperty(name, destination, capacity, size, status);
  } else {
    board.getDeviceProperty(name, destination, capacity, size, status);
  }
}

// Room for the texts boards publish, so that one read of the file serves.
constexpr size_t kUsualTextRoom = 256;

std::string textUpToNul(const std::vector<char>& bytes) {
  // The search stays within the bytes read, so a text without a NUL is taken whole.
  const void* nul = std::memchr(bytes.data(), '\0', bytes.size());
  const size_t length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - bytes.data()) : bytes.size();
  return std::string(bytes.data(), length);
}

}  // namespace

std::optional<std::string> readWholeTextProperty(const BoardEnumeration& board, PropertyGroup group,
                                                 const char* name) {
  std::vector<char> bytes(kUsualTextRoom);
  uint64_t size = 0;
  tStatus status(tStatus::kShortFormSize);
  readRaw(board, group, name, bytes.data(), bytes.size(), &size, status);
  // Absence is the one failure told by the return value; the others throw.
  if (status.code == nCVBREMOS100::cvbremoerr_resourceNotFound) return std::nullopt;
  if (status.code == nCVBREMOS100::cvbremoerr_bufferTooSmall) {
    // A longer text: read again with room for the size just reported.
    bytes.assign(size, '\0');
    cverr::ThrowingTStatus again;
    // `size` keeps what the first read reported. Should the text have shrunk since, the zeros from
    // assign() remain behind it and textUpToNul() cuts them off.
    readRaw(board, group, name, bytes.data(), bytes.size(), nullptr, again);
  } else if (status.isFail()) {
    cverr::throwStatus(static_cast<int32_t>(status.code));
  }
  // Drops the unused room: a 5-byte text in the 256-byte buffer leaves 5 bytes. The minimum keeps
  // a larger reported size from growing the buffer.
  bytes.resize(std::min<uint64_t>(size, bytes.size()));
  return textUpToNul(bytes);
}

std::optional<std::string> readTextProperty(const BoardEnumeration& board, PropertyGroup group, const char* name) {
  std::optional<std::string> text = readWholeTextProperty(board, group, name);
  // Callers that must tell an empty property from a missing one need readWholeTextProperty().
  if (!text || text->empty()) return std::nullopt;
  return text;
}

std::string readRequiredTextProperty(const BoardEnumeration& board, PropertyGroup group, const char* name) {
  std::optional<std::string> text = readTextProperty(board, group, name);
  if (!text) cverr::throwStatus(kErrorAttributeNotHandled);
  // The string is part of the optional, so without std::move it would be copied.
  return std::move(*text);
}

uint32_t readU32Property(const BoardEnumeration& board, PropertyGroup group, const char* name) {
  // Zeroed, so bytes that a shorter property leaves unwritten count as 0.
  uint8_t bytes[4] = {};
  {
    // The block ends the throwing status before the bytes are decoded, so a failed read does not
    // pass for a number.
    cverr::ThrowingTStatus status;
    readRaw(board, group, name, bytes, sizeof bytes, nullptr, status);
  }
  // The lowest byte comes first whatever the host's byte order: 34 12 00 00 gives 0x1234. The
  // casts come before the shifts because a uint8_t would be promoted to a signed int, where a
  // shift by 24 can reach the sign bit.
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

std::optional<uint32_t> readOptionalU32Property(const BoardEnumeration& board, PropertyGroup group,
                                                const char* name) {
  try {
    return readU32Property(board, group, name);
  } catch (const cverr::ExceptionBase& failure) {
    if (failure.code() == nCVBREMOS100::cvbremoerr_resourceNotFound) return std::nullopt;
    // Rethrows the original exception, so the caller sees its code unchanged.
    throw;
  }
}

}  // namespace cvzeru
