// How the synchronisation primitives put a failure into the caller's status.
#pragma once

#include <cstdint>

#include "errors/tStatus.h"

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

inline constexpr const char* kSyncComponent = "cvmalenoostrau";

inline void setSyncFailure(nCVBREMOS100::tStatus& status, int32_t code, const char* file, uint32_t line) {
  status.setCode(code, kSyncComponent, file, line);
}

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000

#define CV_SYNC_FAIL(status, code) \
  ::nCVMALENOOSTRAU_24_0::nCVBREMO000::setSyncFailure((status), (code), __FILE__, __LINE__)
