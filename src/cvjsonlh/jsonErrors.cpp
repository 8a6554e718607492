/*
 * Turns the failures of JSON handling into exceptions that carry a status code and a site tag.
 * Not-an-object, not-an-array and the general mismatch share cvbremoerr_typeMismatch, so only the
 * site tag tells them apart.
 */
#include "cvjsonlh/jsonErrors.h"

#include "errors/exception.h"
#include "errors/statusCodes.h"

namespace cJSONUtils {

using namespace nCVBREMOS100;

void throwInvalidJson() {
  // The declaration is [[noreturn]], so raise() has to throw; returning from here would be
  // undefined behaviour.
  cverr::LocatedThrow(cvbremoerr_invalidParameter, CVERR_SITE("cvmalenoostrau", "jsonErrorsInvalidJSON")).raise();
}

void throwNotAnObject() {
  cverr::LocatedThrow(cvbremoerr_typeMismatch, CVERR_SITE("cvmalenoostrau", "jsonErrorsNotAnObject")).raise();
}

void throwNotAnArray() {
  cverr::LocatedThrow(cvbremoerr_typeMismatch, CVERR_SITE("cvmalenoostrau", "jsonErrorsNotAnArray")).raise();
}

void throwObjectItemNotFound() {
  cverr::LocatedThrow(cvbremoerr_resourceNotFound, CVERR_SITE("cvmalenoostrau", "jsonErrorsObjectItemNotFound"))
      .raise();
}

void throwTypeMismatch() {
  cverr::LocatedThrow(cvbremoerr_typeMismatch, CVERR_SITE("cvmalenoostrau", "jsonErrorsTypeMismatch")).raise();
}

}  // namespace cJSONUtils
