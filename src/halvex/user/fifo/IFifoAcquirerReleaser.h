// The kernel's byte counter of one FIFO: counts are cumulative since the FIFO
// was started. Both do nothing when the status already holds an error.
#pragma once

#include <cstdint>

#include "errors/tStatus.h"

namespace cvzeru {

class IFifoAcquirerReleaser {
 public:
  virtual ~IFifoAcquirerReleaser() = default;
  // Waits up to timeout ms until requiredBytes have been made available in
  // all; sets *timedOut when they have not. Answers the bytes available in all.
  virtual uint64_t acquire(uint64_t requiredBytes, uint32_t timeout, bool* timedOut,
                           nCVBREMOS100::tStatus& status) = 0;
  // The host has finished with that many more bytes.
  virtual void release(uint64_t bytes, nCVBREMOS100::tStatus& status) = 0;
};

}  // namespace cvzeru
