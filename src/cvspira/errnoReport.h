// The report of a failed system call: the code at its site and
// "internal_error" {"api":"errno","code":...,"string":...}.
#pragma once

#include <cstdint>

#include "errors/sourceLocation.h"
#include "errors/status.h"

namespace cvspira {

// Sets `code`; when that changed the status, adds the errno member and
// answers the root's insertion point for more members (null otherwise).
char* reportErrno(cverr::Status& status, int32_t code, const cverr::SourceLocation& site, int errorNumber);

}  // namespace cvspira
