// The caller's status as the stand-in libraries see it: the C layout whose
// first field is the signed code. The stand-ins only ever set the code.
#pragma once

#include <cstdint>

namespace cvsim::standin {

struct StatusRecord {
  std::int32_t code;
};

inline bool failed(const StatusRecord* status) { return status && status->code < 0; }

inline void setCode(StatusRecord* status, std::int32_t code) {
  if (status && status->code >= 0) status->code = code;
}

inline constexpr std::int32_t kInvalidParameter = -52005;
inline constexpr std::int32_t kNotFound = -52006;

}  // namespace cvsim::standin
