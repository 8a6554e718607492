/*
 * Walks the boards the platform lists for one interface class and turns their property files into
 * strings, numbers and tokens. The bus and device getters and the token builder all go through
 * readBytes, which keeps what it read in readings_ until next() or a failed read clears it. The
 * interface path and the device name are asked of the enumeration on every call instead. A failed
 * status becomes an exception, so a caller sees either a whole value or a throw.
 */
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
// The platform reads no more of a property file.
constexpr size_t kPropertyReadLimit = 4096;

void throwIfFailed(const tStatus& status) {
  if (status.isFail()) cverr::throwStatus(static_cast<int32_t>(status.code));
}

struct TokenPiece {
  const char* format;
  const char* property;
};

// The order and formats here fix the token text, and the configuration file stores boards under
// that text. A change to either would leave present boards unmatched with their stored settings.
// Each format must take exactly one unsigned number.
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

// The returned reference points into readings_, so it holds only until the next reading is added
// or the list is cleared; callers copy or decode the bytes before reading another property.
const std::string& BREMODeviceIteratorWithBusToken::readBytes(const char* group, const char* name) {
  for (const PropertyBytes& reading : readings_) {
    if (std::strcmp(reading.group, group) == 0 && reading.name == name) return reading.bytes;
  }
  char content[kPropertyReadLimit];
  uint64_t size = 0;
  tStatus status(tStatus::kShortFormSize);
  enumeration_->readProperty(group, name, content, sizeof content, &size, status);
  if (status.isFail()) {
    readings_.clear();
    throwIfFailed(status);
  }
  // The group is kept as a bare pointer, which works because callers pass the two file-level
  // constants; the name is copied and may be a temporary.
  readings_.push_back(PropertyBytes{group, name, std::string(content, size)});
  return readings_.back().bytes;
}

std::string BREMODeviceIteratorWithBusToken::readString(const char* group, const char* name) {
  std::string text = readBytes(group, name);
  // Only the terminating NUL goes; a text the driver did not end with one keeps its last byte.
  if (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

// Failures come only as exceptions, so the result is true whenever the call returns. An empty
// property gives 0, one of up to four bytes is copied over the zeroed value, and a longer one
// throws.
bool BREMODeviceIteratorWithBusToken::readU32(const char* group, const char* name, uint32_t* value) {
  const std::string& bytes = readBytes(group, name);
  if (bytes.size() > sizeof *value) {
    readings_.clear();
    cverr::throwStatus(nCVBREMOS100::cvbremoerr_bufferTooSmall);
  }
  // A short number reads as its zero-extended value.
  *value = 0;
  std::memcpy(value, bytes.data(), bytes.size());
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

// Deliberately not kept in readings_: the configuration pass calls this to learn whether a board
// has left, and a remembered path would hide that.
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

void BREMODeviceIteratorWithBusToken::next() {
  readings_.clear();
  enumeration_->next();
}

bool BREMODeviceIteratorWithBusToken::isEnd() { return enumeration_->isEnd(); }

// Vendor 0x10, device 0x2A, subsystem 0x1 and 0x2 and revision 3 give
// "PCI:VEN_0010&DEV_002A&SUBSYS_00010002&REV_03/", followed by the slot path. The widths are
// minimums, so a larger value prints more digits.
std::string BREMODeviceIteratorWithBusToken::makeBusToken() {
  std::string token;
  for (const TokenPiece& piece : kNumberPieces) {
    uint32_t value = 0;
    getBusU32(piece.property, &value);
    char text[33];
    std::snprintf(text, sizeof text, piece.format, value);
    token += text;
  }
  std::string slotPath = readBytes(kBusGroup, "pciSlotPath");
  if (!slotPath.empty()) slotPath.pop_back();
  return token + slotPath;
}

DeviceIteratorInterface* BREMODeviceIteratorFactoryForBus::createIterator() {
  return new BREMODeviceIteratorWithBusToken(interfaceClassName_);
}

}  // namespace cvjsonconfig::internal
