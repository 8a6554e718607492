/*
 * Appends an operating system or loader failure to a status's report by chaining writer calls,
 * each continuing from the position the previous one answered; the code is written for errno
 * alone.
 */
#include "errors/internalError.h"

#include "errors/jsonWriter.h"

namespace cverr {

char* addInternalError(Status& status, bool fromErrno, int errorNumber, const char* text) {
  const JsonGrowHook hook = status.growHook();
  char* position = jsonAddObject(status.reserveJson(2), "internal_error", hook);
  position = jsonAddString(position, "api", fromErrno ? "errno" : "dlerror", hook);
  if (fromErrno) position = jsonAddInt(position, "code", errorNumber, hook);
  position = jsonAddString(position, "string", text ? text : "", hook);
  return jsonLeave(position);
}

}  // namespace cverr
