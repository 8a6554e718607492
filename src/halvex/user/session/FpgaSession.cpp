/*
 * Carries calls of the host interface into a C++ user session and turns the exceptions it throws
 * into a status. open has the factory build a user session and stores it in userSession_; the
 * operations then hand forward a lambda that works on that session, along with their own line for
 * the error report. clone wraps a copied user session in a second object over the same device and
 * factory. Methods that must tell a failure before the work from a failure of the work call enter
 * first. close deletes the object, so it has to be the last call made on it.
 */
#include "halvex/user/session/FpgaSession.h"

#include <cstdlib>

#include "errors/exception.h"
#include "errors/statusCodes.h"
#include "halvex/user/session/FpgaSessionFrame.h"
#include "halvex/user/session/basics/openFlags.h"
#include "halvex/user/session/basics/sessionStatusCodes.h"

namespace cvzeru {
namespace {

// The lookups write their result through an int32_t pointer, where this same bit pattern reads as
// -1.
constexpr uint32_t kNotFound = 0xFFFFFFFF;

// Frees the buffer of a bitfile read from a file on every path.
struct FileBuffer {
  // Null until a file has been read; free accepts null, so an open that reads no file needs no
  // special case.
  char* bytes = nullptr;
  ~FileBuffer() { std::free(bytes); }
};

}  // namespace

// Leaves userSession_ empty, so operations on the FPGA have nothing to work on until open
// succeeds.
FpgaSession::FpgaSession(const std::shared_ptr<DeviceInfo>& device, ISessionFactory* sessionFactory)
    : device_(device), sessionFactory_(sessionFactory) {}

FpgaSession::FpgaSession(const std::shared_ptr<DeviceInfo>& device, ISessionFactory* sessionFactory,
                         std::unique_ptr<user::Session>& userSession)
    : device_(device), sessionFactory_(sessionFactory), userSession_(std::move(userSession)) {}

FpgaSession::~FpgaSession() = default;

IFpgaSessionTraditional* FpgaSession::createTraditionalSession(uint32_t kind, tStatus* status) {
  // The result is dereferenced right away, so from here on the code must use it and not the
  // pointer the caller passed.
  status = usableStatus(status);
  if (status->isFail()) return nullptr;
  try {
    // The kind is checked before the factory, so an unsupported kind gives the same error whether
    // or not a factory is present.
    if (kind != 0) cverr::throwStatus(kErrorNotSupported);
    if (!sessionFactory_) cverr::throwStatus(nCVBREMOS100::cvbremoerr_notLoaded);
    return sessionFactory_->createTraditionalSession(device_);
  } catch (...) {
    cverr::translateExceptionToStatus(*status, kFpgaSessionSource, __LINE__);
  }
  return nullptr;
}

IFpgaSession* FpgaSession::clone(tStatus* status) {
  IFpgaSession* copy = nullptr;
  // copy is assigned only as the last step of the work, so a user session that fails to clone
  // leaves the result null.
  forward(status, __LINE__, [&](user::Session& session) {
    std::unique_ptr<user::Session> cloned = session.clone();
    // The constructor moves out of cloned, which is why it is a named variable and not passed as a
    // temporary.
    copy = new FpgaSession(device_, sessionFactory_, cloned);
  });
  return copy;
}

void FpgaSession::open(const char* bitfile, const char* expectedSignature, uint32_t openFlags, tStatus* status) {
  status = usableStatus(status);
  // Conflicting flags are recorded before the failure test, so that one test covers both them and
  // an error the caller brought in. Neither the bitfile nor the present session has been touched
  // at that point.
  if (hasConflictingOpenFlags(openFlags))
    status->setCode(nCVBREMOS100::cvbremoerr_invalidParameter, cverr::kBoundaryComponent, kFpgaSessionSource,
                    __LINE__);
  if (status->isFail()) return;
  // Declared outside the try block so that the buffer outlives createSession, which is given the
  // text, and is freed on success and failure alike.
  FileBuffer file;
  try {
    if (!bitfile) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
    if (!sessionFactory_) cverr::throwStatus(nCVBREMOS100::cvbremoerr_notLoaded);
    // The flag decides how bitfile is read: set, it is the bitfile's text itself; clear, it is the
    // path of a file to load.
    const bool isPath = !(openFlags & kOpenFlagBitfileIsText);
    const char* text = cverr::readWholeFile(isPath, bitfile, &file.bytes, kErrorBitfileUnreadable);
    std::unique_ptr<user::Session> opened =
        sessionFactory_->createSession(device_, text, expectedSignature, openFlags);
    // Swapping only after createSession has returned keeps the earlier user session usable when
    // the new open fails. On success opened holds the earlier session and destroys it at the end
    // of the try block, so both sessions exist for a short while.
    std::swap(userSession_, opened);
  } catch (...) {
    cverr::translateExceptionToStatus(*status, kFpgaSessionSource, __LINE__);
  }
}

// The session ends here whatever happens; refusals only reach the status.
void FpgaSession::close(uint32_t closeFlags, tStatus* status) {
  status = usableStatus(status);
  // The incoming status is not tested for failure, because a caller that already has an error must
  // still be able to end the session.
  if (userSession_) {
    try {
      // Has to be set before the delete below, since the user session is destroyed with this
      // object.
      if (!(closeFlags & kCloseFlagNoReset)) userSession_->setResetOnClose(true);
      // The state itself is dropped; the call matters only for an exception it may throw, which
      // then reaches the caller's status.
      userSession_->getFpgaState();
    } catch (...) {
      cverr::translateExceptionToStatus(*status, kFpgaSessionSource, __LINE__);
    }
  }
  // Destroys userSession_ as well. Nothing after this line may touch a member.
  delete this;
}

void FpgaSession::download(bool* downloadFailed, tStatus* status) {
  // Cleared before any early return, so the caller never reads a stale value.
  if (downloadFailed) *downloadFailed = false;
  status = usableStatus(status);
  // Returning here leaves downloadFailed false: without a user session, or with an error already
  // in the status, no download was tried.
  if (!enter(status, __LINE__)) return;
  forward(status, __LINE__, [](user::Session& session) { session.download(); });
  // enter has ensured a status without error, so a failure seen here comes from the download step
  // itself.
  if (downloadFailed && status->isFail()) *downloadFailed = true;
}

void FpgaSession::reset(tStatus* status) {
  forward(status, __LINE__, [](user::Session& session) { session.reset(); });
}

void FpgaSession::abort(tStatus* status) {
  forward(status, __LINE__, [](user::Session& session) { session.abort(); });
}

void FpgaSession::run(uint32_t runFlags, bool* wasRunning, tStatus* status) {
  // wasRunning goes to the user session as given; nothing is stored in it here when the call
  // fails.
  forward(status, __LINE__, [&](user::Session& session) { session.run(runFlags, wasRunning); });
}

void FpgaSession::reserveIrqContext(tStatus* status) {
  forward(status, __LINE__, [](user::Session& session) { session.reserveIrqContext(); });
}

void FpgaSession::unreserveIrqContext(tStatus* status) {
  forward(status, __LINE__, [](user::Session& session) { session.unreserveIrqContext(); });
}

uint32_t FpgaSession::waitOnIrqs(uint32_t irqMask, uint32_t timeout, bool* timedOut, tStatus* status) {
  uint32_t asserted = 0;
  const bool done = forward(status, __LINE__, [&](user::Session& session) {
    asserted = session.waitOnIrqs(irqMask, timeout, timedOut);
  });
  // A failed wait reads as no interrupt asserted, so the status is what tells the two apart.
  return done ? asserted : 0;
}

void FpgaSession::acknowledgeIrqs(uint32_t irqs, tStatus* status) {
  forward(status, __LINE__, [&](user::Session& session) { session.acknowledgeIrqs(irqs); });
}

const char* FpgaSession::getBitfileXml(tStatus* status) {
  const char* text = nullptr;
  const bool done = forward(status, __LINE__, [&](user::Session& session) { text = session.getBitfileXml(); });
  return done ? text : nullptr;
}

void FpgaSession::reserved107(void*, void*, tStatus* status) {
  status = usableStatus(status);
  // Fails on each call without needing a user session, and reads neither pointer.
  status->setCode(kErrorNotSupported, cverr::kBoundaryComponent, kFpgaSessionSource, __LINE__);
}

void FpgaSession::getBitfileSignature(uint32_t* words, size_t* count, tStatus* status) {
  forward(status, __LINE__, [&](user::Session& session) {
    // The user session counts in 64 bits while the host's size_t may be narrower, so the count
    // goes through a local copy. The null test in the initialiser keeps count from being
    // dereferenced before the next line rejects it.
    uint64_t wordCount = count ? *count : 0;
    if (!count) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
    try {
      // The count is written back on the failing path too, before the exception goes on, so the
      // caller sees what the user session left in it.
      session.getBitfileSignature(words, &wordCount);
    } catch (...) {
      *count = wordCount;
      throw;
    }
    *count = wordCount;
  });
}

void FpgaSession::findRegister(const char* name, int32_t selector, uint32_t* id, tStatus* status) {
  status = usableStatus(status);
  // Leaves before the not-found test below, so *id is not inspected when the lookup never ran.
  if (!enter(status, __LINE__)) return;
  forward(status, __LINE__, [&](user::Session& session) {
    if (!id) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
    session.findRegister(name, selector, reinterpret_cast<int32_t*>(id));
  });
  // The lookup can finish without an exception and still find nothing; the marker is left in *id
  // and the error is added to the status.
  if (id && *id == kNotFound)
    status->setCode(nCVBREMOS100::cvbremoerr_resourceNotFound, cverr::kBoundaryComponent, kFpgaSessionSource,
                    __LINE__);
}

void FpgaSession::findFifo(const char* name, int32_t selector, uint32_t* fifo, tStatus* status) {
  status = usableStatus(status);
  // As in findRegister, an early failure must not lead to a test of a value that no lookup has
  // written.
  if (!enter(status, __LINE__)) return;
  forward(status, __LINE__, [&](user::Session& session) {
    if (!fifo) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
    session.findFifo(name, selector, reinterpret_cast<int32_t*>(fifo));
  });
  if (fifo && *fifo == kNotFound)
    status->setCode(nCVBREMOS100::cvbremoerr_resourceNotFound, cverr::kBoundaryComponent, kFpgaSessionSource,
                    __LINE__);
}

void FpgaSession::getP2PEndpointId(uint32_t fifo, uint32_t* endpointId, tStatus* status) {
  forward(status, __LINE__, [&](user::Session& session) {
    session.getP2PEndpointId(fifo, reinterpret_cast<int32_t*>(endpointId));
  });
}

void FpgaSession::handleRequest(uint32_t target, uint32_t operation, const void* input, size_t inputSize,
                                void* output, size_t outputSize, tStatus* status) {
  forward(status, __LINE__, [&](user::Session& session) {
    // The operation keeps its bits and only changes sign: 0xFFFFFFFF arrives as -1.
    session.handleRequest(target, static_cast<int32_t>(operation), input, inputSize, output, outputSize);
  });
}

uint32_t FpgaSession::getFpgaState(tStatus* status) {
  uint32_t state = user::kFpgaStateFault;
  const bool done = forward(status, __LINE__, [&](user::Session& session) { state = session.getFpgaState(); });
  // The fault state stands in for an unknown one, so a caller that ignores the status does not
  // take a failed query for a healthy FPGA.
  return done ? state : static_cast<uint32_t>(user::kFpgaStateFault);
}

void FpgaSession::mapP2PSink(uint32_t fifo, uint64_t* size, void** address, void** ownerRecord,
                             FpgaMappedRegionReleaseFunction* release, tStatus* status) {
  forward(status, __LINE__, [&](user::Session& session) {
    session.mapP2PSink(fifo, size, address, ownerRecord, release);
  });
}

void FpgaSession::getMemoryBlock(const char* name, uint64_t* size, void** address, void** ownerRecord,
                                 FpgaReleaseFunction* release, tStatus* status) {
  forward(status, __LINE__, [&](user::Session& session) {
    session.getMemoryBlock(name, size, address, ownerRecord, release);
  });
}

void FpgaSession::getHmbInfo(const char* name, void* info0, void* info1, void* info2, void* info3, void* info4,
                             void* info5, void* info6, void* info7, tStatus* status) {
  forward(status, __LINE__, [&](user::Session& session) {
    // Gathers the separate arguments in order, info0 at index 0 and info7 at index 7. The array
    // lives only for this call, while the pointers in it are the host's.
    void* info[8] = {info0, info1, info2, info3, info4, info5, info6, info7};
    session.getHmbInfo(name, info);
  });
}

void FpgaSession::reserved131(uint32_t value, void* first, void* second, void* third, tStatus* status) {
  // The value and the three pointers pass through uninterpreted.
  forward(status, __LINE__, [&](user::Session& session) { session.reserved(value, first, second, third); });
}

}  // namespace cvzeru
