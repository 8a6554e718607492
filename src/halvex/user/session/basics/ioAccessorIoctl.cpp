#include "halvex/user/session/basics/ioAccessor.h"

#include "errors/exception.h"
#include "halvex/user/session/basics/sessionStatusCodes.h"
#include "halvex/user/session/basics/throwIfFailed.h"

namespace cvzeru::user {
namespace {

uint32_t kernelOffset(uint32_t offset) {
  if (offset & 1u) cverr::throwStatus(kErrorOddRegisterOffset);
  return offset & ~3u;
}

}  // namespace

uint32_t IoAccessorIoctl::read32(uint32_t offset) {
  const uint32_t word = kernelOffset(offset);
  nCVBREMOS100::tStatus status = requestStatus();
  const uint32_t value = io_->read32(word, &status);
  throwIfFailed(status);
  return value;
}

void IoAccessorIoctl::write32(uint32_t offset, uint32_t value) {
  const uint32_t word = kernelOffset(offset);
  nCVBREMOS100::tStatus status = requestStatus();
  io_->write32(word, value, &status);
  throwIfFailed(status);
}

void IoAccessorIoctl::readBlock(uint32_t offset, void* buffer, uint32_t byteCount, uint32_t accessWidth,
                                uint32_t flags) {
  const uint32_t word = kernelOffset(offset);
  nCVBREMOS100::tStatus status = requestStatus();
  io_->readBlock(word, buffer, byteCount, accessWidth, flags, &status);
  throwIfFailed(status);
}

void IoAccessorIoctl::writeBlock(uint32_t offset, const void* buffer, uint32_t byteCount, uint32_t accessWidth,
                                 uint32_t flags) {
  const uint32_t word = kernelOffset(offset);
  nCVBREMOS100::tStatus status = requestStatus();
  io_->writeBlock(word, buffer, byteCount, accessWidth, flags, &status);
  throwIfFailed(status);
}

}  // namespace cvzeru::user
