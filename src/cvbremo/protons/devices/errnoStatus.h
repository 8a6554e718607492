// Turns an operating-system error number into a platform status code.
#pragma once

#include <cstdint>

#include "errors/tStatus.h"

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

// The component every platform-layer failure is reported under.
inline constexpr const char* kPlatformComponent = "cvmalenoostrau";

// Numbers outside the table (above 130, or negative) are an operating-system fault.
int32_t statusCodeFromErrno(int errnoValue);

// Sets the mapped code of errnoValue into status with the given location.
void setErrnoStatus(nCVBREMOS100::tStatus& status, int errnoValue, const char* file, uint32_t line);

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000
