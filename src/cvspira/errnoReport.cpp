#include "cvspira/errnoReport.h"

#include <string.h>

#include "errors/jsonWriter.h"

namespace cvspira {

char* reportErrno(cverr::Status& status, int32_t code, const cverr::SourceLocation& site, int errorNumber) {
  if (!status.setCodeWithLocation(code, site)) {
    return nullptr;
  }
  char text[256];
  const char* description = strerror_r(errorNumber, text, sizeof text);
  const cverr::JsonGrowHook hook = status.growHook();
  char* cause = cverr::jsonAddObject(status.reserveJson(2), "internal_error", hook);
  cause = cverr::jsonAddString(cause, "api", "errno", hook);
  cause = cverr::jsonAddInt(cause, "code", errorNumber, hook);
  cause = cverr::jsonAddString(cause, "string", description, hook);
  return cverr::jsonLeave(cause);
}

}  // namespace cvspira
