// Kernel requests report into a short status; a failure becomes an
// exception unless one is already on its way (then it is dropped).
#pragma once

#include <exception>

#include "errors/exception.h"
#include "errors/tStatus.h"

namespace cvzeru {

inline void throwIfFailed(const nCVBREMOS100::tStatus& status) {
  if (status.isFail() && std::uncaught_exceptions() == 0) cverr::throwStatus(static_cast<int32_t>(status.code));
}

// A short-form record for one request.
inline nCVBREMOS100::tStatus requestStatus() { return nCVBREMOS100::tStatus(nCVBREMOS100::tStatus::kShortFormSize); }

}  // namespace cvzeru
