// The template library's containers report failures into either kind of status;
// these overloads hide which one the caller holds.
#pragma once

#include "errors/status.h"
#include "errors/tStatus.h"

namespace cvhtl {
namespace internal {

inline bool hasFailed(const nCVBREMOS100::tStatus& status) { return status.isFail(); }
inline bool hasFailed(const cverr::Status& status) { return status.isFail(); }

void reportMemoryFull(nCVBREMOS100::tStatus& status);
void reportMemoryFull(cverr::Status& status);
void reportInvalidParameter(nCVBREMOS100::tStatus& status);
void reportInvalidParameter(cverr::Status& status);

}  // namespace internal
}  // namespace cvhtl
