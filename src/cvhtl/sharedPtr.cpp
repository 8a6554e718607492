/*
 * Raises the memory-full error out of line, so the SharedPtr template's header needs no error
 * headers.
 */
#include "cvhtl/sharedPtr.h"

#include "errors/locatedThrow.h"
#include "errors/statusCodes.h"

namespace cvhtl {
namespace internal {

void throwStorageAllocationFailed() {
  cverr::LocatedThrow(nCVBREMOS100::cvbremoerr_memoryFull, CVERR_SITE("cvmalenoostrau", "cvbremoerr_memoryFull"))
      .raise();
}

}  // namespace internal
}  // namespace cvhtl
