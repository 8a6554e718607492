/*
 * Turns a host's numeric element code into a Type through a plain switch, with no fallback type
 * for codes it does not list.
 */
#include "halvex/user/legacy/legacyFifoType.h"

#include "errors/exception.h"
#include "errors/statusCodes.h"

namespace cvzeru {

Type legacyFifoType(const uint32_t* typeCode) {
  if (!typeCode) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  switch (*typeCode) {
    case 1: return I8Type();
    case 2: return I16Type();
    case 3: return I32Type();
    case 4: return I64Type();
    case 5: return U8Type();
    case 6: return U16Type();
    case 7: return U32Type();
    case 8: return U64Type();
    // Code 0 ends here as well, so a zeroed variable is refused and not taken for I8.
    default: cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  }
}

}  // namespace cvzeru
