// For test binaries linked with cvsim_gtest_main: the board set their sandbox
// starts with. The default is two default boards; a test binary may define
// this function itself to start with other boards (for example none).
#pragma once

#include "cvsim/sandbox.h"

namespace cvsim {

SandboxOptions testSandboxOptions();

}  // namespace cvsim
