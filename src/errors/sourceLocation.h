// Where a failure was raised; one static record per failure site.
#pragma once

#include <cstdint>

namespace cverr {

struct SourceLocation {
  const char* file;
  int32_t line;
  const char* component;      // may be null
  const char* errorConstant;  // the name of the code
};

}  // namespace cverr

// A static location of the current line, e.g.
//   CVERR_SITE("cvmalenoostrau", "cvbremoerr_osFault")
#define CVERR_SITE(component, errorConstant)                                                  \
  ([]() -> const ::cverr::SourceLocation& {                                                  \
    static constexpr ::cverr::SourceLocation kSite{__FILE__, __LINE__, component, errorConstant}; \
    return kSite;                                                                             \
  }())
