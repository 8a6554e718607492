// The catch sequence of every host-facing boundary.
#pragma once

#include "errors/tStatus.h"

namespace cverr {

constexpr const char* kBoundaryComponent = "cvmalenoostrau";

// Call inside catch (...): rethrows the caught exception and turns it into a
// code in `status` with the boundary's component, `file` and `line`.
void translateExceptionToStatus(nCVBREMOS100::tStatus& status, const char* file, int line) noexcept;

}  // namespace cverr

