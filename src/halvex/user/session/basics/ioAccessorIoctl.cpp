/*
 * Sends each block transfer to the kernel as one request through the io interface, and throws if
 * its status reports a failure.
 */
#include "halvex/user/session/basics/ioAccessor.h"

namespace cvzeru::user {

void IoAccessorIoctl::readBlock(uint32_t offset, void* buffer, uint32_t byteCount, uint32_t accessWidth,
                                uint32_t flags) {
  // Comes first, so an odd offset throws before any request is made; 0x16 is sent as 0x14.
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
