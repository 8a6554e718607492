#include "cvjsonconfig/busTokenIterator.h"

#include <cstdio>
#include <cstring>

#include "errors/exception.h"
#include "errors/statusCodes.h"

namespace cvjsonconfig::internal {
namespace {

using nCVBREMOS100::tStatus;
using nCVMALENOOSTRAU_24_0::nCVBREMO000::tDeviceInterfaceIterator;

constexpr const char* kBusGroup = "busProperties";
constexpr const char* kDeviceGroup = "deviceProperties";

void throwIfFailed(const tStatus& status) {
  if (status.isFail()) cverr::throwStatus(static_cast<int32_t>(status.code));
}

struct TokenPiece {
  const char* format;
  const char* property;
};

constexpr TokenPiece kNumberPieces[] = {
    {"PCI:VEN_%04X", "pciVendorID"},       {"&DEV_%04X", "pciDeviceID"}, {"&SUBSYS_%04X", "pciSubsystemVendorID"},
    {"%04X", "pciSubsystemID"},            {"&REV_%02X/", "pciRevision"},
};

}  // namespace

BREMODeviceIteratorWithBusToken::BREMODeviceIteratorWithBusToken(const char* interfaceClassName) {
  tStatus status(tStatus::kShortFormSize);
  auto enumeration = std::make_unique<tDeviceInterfaceIterator>(interfaceClassName, status);
  throwIfFailed(status);
  enumeration_ = std::move(enumeration);
}

BREMODeviceIteratorWithBusToken::~BREMODeviceIteratorWithBusToken() = default;

std::string BREMODeviceIteratorWithBusToken::readString(const char* group, const char* name) {
  uint64_t size = 0;
  {
    tStatus query(tStatus::kShortFormSize);
    enumeration_->readProperty(group, name, nullptr, 0, &size, query);
  }
  std::string text(size, '\0');
  tStatus status(tStatus::kShortFormSize);
  enumeration_->readProperty(group, name, text.data(), size, nullptr, status);
  throwIfFailed(status);
  // Only the terminating NUL goes; a text the driver did not end with one keeps its last byte.
  if (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

bool BREMODeviceIteratorWithBusToken::readU32(const char* group, const char* name, uint32_t* value) {
  tStatus status(tStatus::kShortFormSize);
  enumeration_->readProperty(group, name, value, sizeof *value, nullptr, status);
  throwIfFailed(status);
  return true;
}

std::string BREMODeviceIteratorWithBusToken::getBusString(const char* name) { return readString(kBusGroup, name); }

bool BREMODeviceIteratorWithBusToken::getBusU32(const char* name, uint32_t* value) {
  return readU32(kBusGroup, name, value);
}

std::string BREMODeviceIteratorWithBusToken::getDeviceString(const char* name) {
  return readString(kDeviceGroup, name);
}

bool BREMODeviceIteratorWithBusToken::getDeviceU32(const char* name, uint32_t* value) {
  return readU32(kDeviceGroup, name, value);
}

std::string BREMODeviceIteratorWithBusToken::getInterfacePath() {
  nCVMALENOOSTRAU_24_0::nCVBREMO000::tCharArray256 path;
  tStatus status(tStatus::kShortFormSize);
  enumeration_->getInterfacePath(path, status);
  throwIfFailed(status);
  return std::string(path.data(), strnlen(path.data(), path.length()));
}

std::string BREMODeviceIteratorWithBusToken::getDeviceName() {
  nCVMALENOOSTRAU_24_0::nCVBREMO000::tBasicString name;
  tStatus status(tStatus::kShortFormSize);
  enumeration_->getDeviceName(name, status);
  throwIfFailed(status);
  return name.c_str();
}

void BREMODeviceIteratorWithBusToken::next() { enumeration_->next(); }

bool BREMODeviceIteratorWithBusToken::isEnd() { return enumeration_->isEnd(); }

std::string BREMODeviceIteratorWithBusToken::makeBusToken() {
  std::string token;
  for (const TokenPiece& piece : kNumberPieces) {
    uint32_t value = 0;
    getBusU32(piece.property, &value);
    char text[33];
    std::snprintf(text, sizeof text, piece.format, value);
    token += text;
  }
  uint64_t size = 0;
  tStatus query(tStatus::kShortFormSize);
  enumeration_->getBusProperty("pciSlotPath", nullptr, 0, &size, query);
  if (query.code != nCVBREMOS100::cvbremoerr_bufferTooSmall) {
    throwIfFailed(query);
    // A size answered without the expected refusal: nothing to append.
    return token;
  }
  std::string slotPath(size, '\0');
  tStatus status(tStatus::kShortFormSize);
  enumeration_->getBusProperty("pciSlotPath", slotPath.data(), size, nullptr, status);
  throwIfFailed(status);
  if (!slotPath.empty()) slotPath.pop_back();
  return token + slotPath;
}

DeviceIteratorInterface* BREMODeviceIteratorFactoryForBus::createIterator() {
  return new BREMODeviceIteratorWithBusToken(interfaceClassName_);
}

}  // namespace cvjsonconfig::internal
