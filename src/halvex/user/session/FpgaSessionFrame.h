// The frames every slot of the FPGA session runs in (for its own sources).
#pragma once

#include "errors/statusCodes.h"
#include "errors/translateException.h"
#include "halvex/user/fpga/lockHolders.h"
#include "halvex/user/session/FpgaSession.h"

namespace cvzeru {

// The source every status record of the session names.
constexpr const char* kFpgaSessionSource = "halvex/user/session/FpgaSession";

// A host that hands no status still gets a guarded call; what would have been
// reported goes to a record of the calling thread.
inline nCVBREMOS100::tStatus* usableStatus(nCVBREMOS100::tStatus* status) {
  if (status) return status;
  thread_local nCVBREMOS100::tStatus scratch;
  scratch = nCVBREMOS100::tStatus();
  return &scratch;
}

// Inline: every register access starts here.
inline bool FpgaSession::enter(tStatus* status, int line) {
  if (!userSession_) status->setCode(nCVBREMOS100::cvbremoerr_notLoaded, cverr::kBoundaryComponent,
                                     kFpgaSessionSource, static_cast<uint64_t>(line));
  return !status->isFail();
}

template <class Work>
bool FpgaSession::forward(tStatus* status, int line, Work work) {
  status = usableStatus(status);
  if (!enter(status, line)) return false;
  try {
    work(*userSession_);
    return true;
  } catch (...) {
    cverr::translateExceptionToStatus(*status, kFpgaSessionSource, line);
    return false;
  }
}

template <class Access>
void FpgaSession::registerFrame(tStatus* status, int line, Access access) {
  status = usableStatus(status);
  if (!enter(status, line)) return;
  user::Session& session = *userSession_;
  user::ReadLockHolder reader(session.fpga().lock());
  try {
    session.checkNotIdleLocked(session.appliedLocked());
    access(session.registers());
  } catch (...) {
    cverr::translateExceptionToStatus(*status, kFpgaSessionSource, line);
  }
}

}  // namespace cvzeru
