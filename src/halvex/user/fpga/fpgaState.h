// The two low bits of the FPGA's control register.
#pragma once

#include <cstdint>

namespace cvzeru::user {

enum FpgaState : uint32_t {
  kFpgaStateIdle = 0,
  kFpgaStateFault = 1,
  kFpgaStateRunning = 2,
  kFpgaStateStopped = 3,
};

}  // namespace cvzeru::user
