// Codes the DMA FIFOs, their properties and their data access raise besides
// the platform ones.
#pragma once

#include <cstdint>

namespace cvzeru {

enum : int32_t {
  // The kernel reports the FIFO stopped.
  kFifoErrorStopped = -50405,
  // A ring of zero bytes, a size that cannot be represented, or a depth
  // that cannot be met.
  kFifoErrorBadDepth = -61072,
  // More elements than the ring holds, than are acquired, or no region outstanding.
  kFifoErrorBadElementCount = -61073,
  // No room until acquired elements are released.
  kFifoErrorNoRoom = -61219,
  // A caller's buffer type without a buffer.
  kFifoErrorNoBuffer = -63081,
  // Elements are acquired (or regions outstanding) where that is not allowed.
  kFifoErrorElementsAcquired = -63083,
  // Properties are frozen while the FIFO runs.
  kFifoErrorStarted = -63086,
  // An attribute read or set through another value kind than its own.
  kFifoErrorWrongAttributeType = -63087,
  // No free entry in the ring of regions.
  kFifoErrorRegionRingFull = -63088,
  // A read-only attribute, or an operation the object does not offer.
  kFifoErrorNotSupported = -63193,
  // No attribute of that id.
  kFifoErrorAttributeNotHandled = -63196,
};

}  // namespace cvzeru
