/*
 * Adds a system error's number and text to a status that accepted the code.
 */
#include "cvspira/errnoReport.h"

#include <string.h>

#include "errors/internalError.h"

namespace cvspira {

char* reportErrno(cverr::Status& status, int32_t code, const cverr::SourceLocation& site, int errorNumber) {
  if (!status.setCodeWithLocation(code, site)) {
    return nullptr;
  }
  char text[256];
  // The GNU variant may return a static string and leave the buffer unused, so use the returned
  // pointer.
  const char* description = strerror_r(errorNumber, text, sizeof text);
  return cverr::addInternalError(status, true, errorNumber, description);
}

}  // namespace cvspira
