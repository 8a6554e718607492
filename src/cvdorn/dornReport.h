// Reports of the standard-path component: the code at its site, then
// "internal_error" with the errno and "cvdorn_debug" with what was being done.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "errors/sourceLocation.h"
#include "errors/status.h"

namespace cvdorn {

// One member of "cvdorn_debug": a string when `text` is set, else an unsigned number.
struct DebugMember {
  const char* name;
  const char* text;
  uint64_t number = 0;
};

// Sets `code`; when that changed the status, adds the errno member and the
// debug object.
void reportErrno(cverr::Status& status, int32_t code, const cverr::SourceLocation& site, int errorNumber,
                 std::initializer_list<DebugMember> debug);

}  // namespace cvdorn
