// The "internal_error" member of a report: what the operating system or the
// loader said about a failure.
#pragma once

#include "errors/status.h"

namespace cverr {

// Adds "internal_error" {"api":"errno","code":...,"string":...} (or
// {"api":"dlerror","string":...}) at the root's end; answers the root's
// insertion point after it, null when the text could not grow.
char* addInternalError(Status& status, bool fromErrno, int errorNumber, const char* text);

}  // namespace cverr
