// The frame every slot of the legacy adapter runs in (for its own sources).
#pragma once

#include <cstdint>

#include "errors/tStatus.h"
#include "errors/translateException.h"

namespace cvzeru {

// The source every status record of the adapter names.
constexpr const char* kLegacySessionSource = "halvex/user/legacy/FpgaSessionTraditional";

// A host that hands no status still gets a guarded call; what would have been
// reported goes to a record of the calling thread.
inline nCVBREMOS100::tStatus& legacyStatus(nCVBREMOS100::tStatus* status) {
  if (status) return *status;
  thread_local nCVBREMOS100::tStatus scratch;
  scratch = nCVBREMOS100::tStatus();
  return scratch;
}

inline void reportLegacy(nCVBREMOS100::tStatus& status, int32_t code, int line) {
  status.setCode(code, cverr::kBoundaryComponent, kLegacySessionSource, static_cast<uint64_t>(line));
}

// Runs `work` unless the status already holds an error; anything thrown
// lands in the status. Answers whether the work ran to its end.
template <class Work>
bool legacyFrame(nCVBREMOS100::tStatus& status, int line, Work work) {
  if (status.isFail()) return false;
  try {
    work();
    return true;
  } catch (...) {
    cverr::translateExceptionToStatus(status, kLegacySessionSource, line);
    return false;
  }
}

}  // namespace cvzeru
