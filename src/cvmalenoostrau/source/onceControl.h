// Runs a routine once per process without a mutex: a busy flag taken by
// compare-and-swap, losers sleeping and trying again. A failed run is tried
// again by the next caller.
#pragma once

#include <atomic>
#include <cstdint>

#include "errors/tStatus.h"

namespace cvmalenoostrau {

struct OnceControl {
  std::atomic<int32_t> done{0};
  std::atomic<int32_t> busy{0};
  void (*routine)(nCVBREMOS100::tStatus* status) = nullptr;
  void (*teardown)() = nullptr;
  uint32_t sleepMilliseconds = 1;
};

// Calls the routine unless it has succeeded before; `done` is set only when
// the status is not an error afterwards.
void runOnce(OnceControl& control, nCVBREMOS100::tStatus* status);

// At exit: undoes a successful run.
void undoOnce(OnceControl& control);

}  // namespace cvmalenoostrau
