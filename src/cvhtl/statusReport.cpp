/*
 * Puts the memory-full or invalid-parameter code into whichever of the two status types a
 * container was given. Overload resolution picks the function, so template code makes the same
 * call for both.
 */
#include "cvhtl/statusReport.h"

#include "errors/statusCodes.h"

namespace cvhtl {
namespace internal {

namespace {
constexpr const char* kComponent = "cvmalenoostrau";
}

void reportMemoryFull(nCVBREMOS100::tStatus& status) {
  // The file and line recorded are those of this function, not of the container that failed.
  status.setCode(nCVBREMOS100::cvbremoerr_memoryFull, kComponent, __FILE__, __LINE__);
}

void reportMemoryFull(cverr::Status& status) {
  status.setCodeWithLocation(nCVBREMOS100::cvbremoerr_memoryFull, CVERR_SITE(kComponent, "cvbremoerr_memoryFull"));
}

void reportInvalidParameter(nCVBREMOS100::tStatus& status) {
  status.setCode(nCVBREMOS100::cvbremoerr_invalidParameter, kComponent, __FILE__, __LINE__);
}

void reportInvalidParameter(cverr::Status& status) {
  status.setCodeWithLocation(nCVBREMOS100::cvbremoerr_invalidParameter,
                             CVERR_SITE(kComponent, "cvbremoerr_invalidParameter"));
}

}  // namespace internal
}  // namespace cvhtl
