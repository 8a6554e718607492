/*
 * Builds array and 64-bit transfers on top of the IO accessor's word and block requests. Single
 * 64-bit values run through the array methods with a count of one, so the exchange of halves
 * happens in one place per direction. Where a check is asked for, it follows the transfer.
 */
#include "halvex/user/session/basics/registerAccessor.h"

#include <memory>

#include "errors/exception.h"
#include "halvex/user/session/basics/byteCount.h"
#include "halvex/user/session/basics/sessionStatusCodes.h"

namespace cvzeru {
namespace {

constexpr uint32_t kControlErrorBit = 0x10;
constexpr uint32_t kAccessWidth = 4;
// Short 64-bit writes are staged on the stack.
constexpr uint32_t kStackElements = 16;

}  // namespace

uint32_t RegisterAccessor::checkStatus() {
  const uint32_t value = read32(controlRegister_);
  if (value & kControlErrorBit) cverr::throwStatus(kErrorControlBit10);
  return value;
}

void RegisterAccessor::readArray32(uint32_t offset, uint32_t* destination, uint32_t count, bool check) {
  if (count == 1) {
    destination[0] = read32(offset);
  } else {
    // The byte count is checked before the request: 0x40000000 elements would need 2^32 bytes and
    // are refused.
    ioAccessor_->readBlock(offset, destination, checkedByteCount(count, 4), kAccessWidth, 0);
  }
  if (check) checkStatus();
}

void RegisterAccessor::writeArray32(uint32_t offset, const uint32_t* source, uint32_t count, bool check) {
  if (count == 1) {
    write32(offset, source[0]);
  } else {
    ioAccessor_->writeBlock(offset, source, checkedByteCount(count, 4), kAccessWidth, 0);
  }
  if (check) checkStatus();
}

void RegisterAccessor::readArray64(uint32_t offset, uint64_t* destination, uint32_t count, bool check) {
  ioAccessor_->readBlock(offset, destination, checkedByteCount(count, 8), kAccessWidth, 0);
  // On a little-endian host, register words 1 and 2 arrive as 0x0000000200000001 and become
  // 0x0000000100000002.
  for (uint32_t i = 0; i < count; ++i) destination[i] = swapWordHalves(destination[i]);
  if (check) checkStatus();
}

void RegisterAccessor::writeArray64(uint32_t offset, const uint64_t* source, uint32_t count, bool check) {
  // Computed before the staging buffer, so an oversized count throws without allocating.
  const uint32_t bytes = checkedByteCount(count, 8);
  uint64_t onStack[kStackElements];
  std::unique_ptr<uint64_t[]> onHeap;
  uint64_t* staged = onStack;
  if (count > kStackElements) {
    onHeap = std::make_unique<uint64_t[]>(count);
    staged = onHeap.get();
  }
  // The exchange works on a copy because the source belongs to the caller and is const.
  for (uint32_t i = 0; i < count; ++i) staged[i] = swapWordHalves(source[i]);
  ioAccessor_->writeBlock(offset, staged, bytes, kAccessWidth, 0);
  if (check) checkStatus();
}

uint64_t RegisterAccessor::read64(uint32_t offset, bool check) {
  uint64_t value = 0;
  readArray64(offset, &value, 1, check);
  return value;
}

void RegisterAccessor::write64(uint32_t offset, uint64_t value, bool check) { writeArray64(offset, &value, 1, check); }

}  // namespace cvzeru
