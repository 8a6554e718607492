// The host side of a FIFO's ring: positions, the kernel's byte counts, and
// the copies in and out. Callers serialise access; every operation reports
// into its status record and does nothing once it holds an error.
#pragma once

#include <cstdint>

#include "errors/tStatus.h"

namespace cvzeru {

class IFifoDataAccessStrategy {
 public:
  virtual ~IFifoDataAccessStrategy() = default;

  // Attaches the ring (null, 0, 0 detaches) and clears every count.
  virtual void setBuffer(void* buffer, uint64_t depth, uint64_t mirror) = 0;
  // Elements handed out in place and not yet released.
  virtual uint64_t getElementsAcquired() const = 0;
  // Copies count elements out of the ring (or nothing on a time-out).
  virtual void read(void* destination, uint64_t count, uint32_t timeout, bool* timedOut, uint64_t* remaining,
                    nCVBREMOS100::tStatus& status) = 0;
  // Copies count elements into the ring (or nothing on a time-out).
  virtual void write(const void* source, uint64_t count, uint32_t timeout, bool* timedOut, uint64_t* remaining,
                     nCVBREMOS100::tStatus& status) = 0;
  // Hands out up to count contiguous elements in place.
  virtual void acquire(void** elements, uint64_t count, uint32_t timeout, bool* timedOut, uint64_t* acquiredCount,
                       uint64_t* remaining, nCVBREMOS100::tStatus& status) = 0;
  // Gives count acquired elements back to the DMA engine.
  virtual void release(uint64_t count, nCVBREMOS100::tStatus& status) = 0;
};

}  // namespace cvzeru
