/*
 * Turns an errno into a status report. The code and its site go in first, and only if that changed
 * the status are the errno, its text and the caller's debug members added as JSON.
 */
#include "cvdorn/dornReport.h"

#include <string.h>

#include "errors/internalError.h"
#include "errors/jsonWriter.h"

namespace cvdorn {

void reportErrno(cverr::Status& status, int32_t code, const cverr::SourceLocation& site, int errorNumber,
                 std::initializer_list<DebugMember> debug) {
  if (!status.setCodeWithLocation(code, site)) {
    return;
  }
  char text[256];
  // The GNU form of strerror_r may answer a static string and leave `text` untouched, so only the
  // returned pointer is used.
  const char* description = strerror_r(errorNumber, text, sizeof text);
  const cverr::JsonGrowHook hook = status.growHook();
  char* cause = cverr::addInternalError(status, true, errorNumber, description);
  char* members = cverr::jsonAddObject(cause, "cvdorn_debug", hook);
  for (const DebugMember& member : debug) {
    members = member.text ? cverr::jsonAddString(members, member.name, member.text, hook)
                          : cverr::jsonAddULong(members, member.name, member.number, hook);
  }
}

}  // namespace cvdorn
