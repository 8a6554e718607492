// Reads, writes and acquisitions: one attempt at a time through the
// strategy, with kernel waits in slices and waits for room between them.
#include <chrono>

#include "errors/statusCodes.h"
#include "halvex/user/fifo/dmaFifo.h"

namespace cvzeru {
namespace {

using nCVBREMOS100::tStatus;

constexpr int32_t kWaitWithoutLimit = -1;
// A wait without limit asks the kernel this long at a time.
constexpr uint32_t kSliceMs = 3000;

// Pointers a caller must give.
template <typename T>
void require(T* pointer) {
  if (!pointer) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
}

}  // namespace

void Fifo::read(const Type& type, void* destination, uint64_t count, int32_t timeout, bool* timedOut,
                uint64_t* remaining, uint64_t sessionToken) {
  checkReadSide(type);
  // Arguments are checked before the lock is taken, so a bad call neither waits for other callers
  // nor starts the FIFO. A null destination passes only when no elements are asked for.
  require(timedOut);
  if (count != 0) require(destination);
  Lock lock(fifoMutex);
  FifoAccessOperationRead operation(destination, count, remaining);
  runBlockingAccess(lock, operation, timeout, timedOut);
  // Reached only after the transfer went through or timed out; a failure throws first and adds no
  // session.
  addSession(sessionToken);
}

void Fifo::write(const Type& type, const void* source, uint64_t count, int32_t timeout, bool* timedOut,
                 uint64_t* remaining, uint64_t sessionToken) {
  checkWriteSide(type);
  require(timedOut);
  if (count != 0) require(source);
  Lock lock(fifoMutex);
  FifoAccessOperationWrite operation(source, count, remaining);
  runBlockingAccess(lock, operation, timeout, timedOut);
  addSession(sessionToken);
}

void Fifo::acquireForRead(const Type& type, void** elements, uint64_t count, int32_t timeout, bool* timedOut,
                          uint64_t* acquired, uint64_t* remaining, uint64_t sessionToken) {
  acquirePlain(type, true, elements, count, timeout, timedOut, acquired, remaining, sessionToken);
}

void Fifo::acquireForWrite(const Type& type, void** elements, uint64_t count, int32_t timeout, bool* timedOut,
                           uint64_t* acquired, uint64_t* remaining, uint64_t sessionToken) {
  acquirePlain(type, false, elements, count, timeout, timedOut, acquired, remaining, sessionToken);
}

void Fifo::acquireRegionForRead(const Type& type, uint64_t** region, void** elements, uint64_t count,
                                int32_t timeout, bool* timedOut, uint64_t* acquired, uint64_t* remaining,
                                uint64_t sessionToken) {
  acquireRegion(type, true, region, elements, count, timeout, timedOut, acquired, remaining, sessionToken);
}

void Fifo::acquireRegionForWrite(const Type& type, uint64_t** region, void** elements, uint64_t count,
                                 int32_t timeout, bool* timedOut, uint64_t* acquired, uint64_t* remaining,
                                 uint64_t sessionToken) {
  acquireRegion(type, false, region, elements, count, timeout, timedOut, acquired, remaining, sessionToken);
}

// Both directions share this path: readSide only chooses the check, and the operation does not
// know the direction.
void Fifo::acquirePlain(const Type& type, bool readSide, void** elements, uint64_t count, int32_t timeout,
                        bool* timedOut, uint64_t* acquired, uint64_t* remaining, uint64_t sessionToken) {
  readSide ? checkReadSide(type) : checkWriteSide(type);
  require(elements);
  require(timedOut);
  require(acquired);
  Lock lock(fifoMutex);
  // Refuses early, before the loop below could start the FIFO. The operation repeats the check in
  // each attempt, because a wait for room gives up the lock and another caller may take a region
  // meanwhile.
  checkNoRegionsOutstanding();
  FifoAccessOperationAcquire operation(FifoAccessOperationAcquire::Kind::plain, elements, count, acquired, remaining,
                                       regionRing);
  runBlockingAccess(lock, operation, timeout, timedOut);
  addSession(sessionToken);
}

void Fifo::acquireRegion(const Type& type, bool readSide, uint64_t** region, void** elements, uint64_t count,
                         int32_t timeout, bool* timedOut, uint64_t* acquired, uint64_t* remaining,
                         uint64_t sessionToken) {
  readSide ? checkReadSide(type) : checkWriteSide(type);
  require(region);
  require(elements);
  require(timedOut);
  require(acquired);
  Lock lock(fifoMutex);
  checkNoPlainAcquisitions();
  if (regionRing && regionRing->isFull() && count != 0) cverr::throwStatus(kFifoErrorRegionRingFull);
  // The operation checks both again right before it takes the elements: a
  // start or a wait for room in between may change them.
  FifoAccessOperationAcquire operation(FifoAccessOperationAcquire::Kind::region, elements, count, acquired,
                                       remaining, regionRing);
  runBlockingAccess(lock, operation, timeout, timedOut);
  // The operation saw a free entry under this same lock hold, so push cannot overrun the ring. The
  // entry records what was acquired, not what was asked for. After a timeout or a count of zero
  // nothing is recorded and *region keeps its old value.
  if (!*timedOut && count != 0) *region = regionRing->push(*acquired);
  addSession(sessionToken);
}

// Repeats attempts until one succeeds, times out within a finite limit, or fails with a code other
// than no room, which is thrown. The lock is held throughout except inside waitForRoom. A finite
// timeout applies to each attempt and each wait for room anew, while a wait without limit is cut
// into slices so that the loop regularly gets to look at the FIFO's state again.
void Fifo::runBlockingAccess(Lock& lock, IFifoAccessOperation& operation, int32_t timeout, bool* timedOut) {
  const uint32_t slice = timeout == kWaitWithoutLimit ? kSliceMs : static_cast<uint32_t>(timeout);
  for (;;) {
    // A reset or a removal may have stopped the FIFO since the last attempt.
    if (!started) startLocked();
    // Read before the attempt: a release that happens after this point changes the count, so
    // waitForRoom notices it even if it came before the wait began.
    const uint64_t releasesSeen = releaseCount;
    const int64_t code = performOnce(operation, slice, timedOut);
    if (code == kFifoErrorNoRoom) {
      if (waitForRoom(lock, releasesSeen, slice)) continue;
      if (timeout != kWaitWithoutLimit) cverr::throwStatus(kFifoErrorNoRoom);
      // A whole slice passed without a release, so nothing here has touched the kernel for that
      // long. Asking it now keeps an endless wait from outliving a stopped run.
      checkRunGoesOn();
      continue;
    }
    if (code < 0) cverr::throwStatus(static_cast<int32_t>(code));
    // For an endless wait a timed-out slice is no result, only a reason to try again. With a
    // finite timeout it returns normally, and the caller learns of it through *timedOut.
    if (timeout == kWaitWithoutLimit && *timedOut) continue;
    return;
  }
}

int64_t Fifo::performOnce(IFifoAccessOperation& operation, uint32_t slice, bool* timedOut) {
  // Compared after a failure to tell whether the attempt left elements acquired that no caller
  // knows about.
  const uint64_t acquiredBefore = strategy->getElementsAcquired();
  tStatus status(tStatus::kShortFormSize);
  operation.perform(*strategy, slice, timedOut, status);
  if (status.code == kFifoErrorStopped) {
    markStoppedLocked();
  } else if (status.code == nCVBREMOS100::cvbremoerr_notLoaded) {
    // The kernel no longer runs the FIFO: start it again, once.
    markStoppedLocked();
    startLocked();
    // The second attempt needs a fresh status, since the first still holds the failure that led to
    // the restart.
    status = tStatus(tStatus::kShortFormSize);
    operation.perform(*strategy, slice, timedOut, status);
    // One restart per attempt: losing the run again is reported as stopped, which makes the loop
    // throw instead of restarting without end.
    if (status.code == nCVBREMOS100::cvbremoerr_notLoaded || status.code == kFifoErrorStopped) {
      markStoppedLocked();
      return kFifoErrorStopped;
    }
  } else if (status.isFail() && status.code != kFifoErrorNoRoom &&
             strategy->getElementsAcquired() != acquiredBefore) {
    // A copy whose release the kernel refused: the host would hold elements
    // nobody acquired. Start afresh on both sides with the next access.
    abandonRunLocked();
  }
  return status.code;
}

void Fifo::checkRunGoesOn() {
  tStatus status(tStatus::kShortFormSize);
  bool timedOut = false;
  // Zero bytes and zero time: the call is made for its status alone, and timedOut is ignored.
  // Failures other than the two below are left for the next attempt to meet.
  fifoProxy->waitForBytes(ownerToken, channel.getNumber(), 0, 0, &timedOut, &status);
  if (status.code == kFifoErrorStopped) {
    markStoppedLocked();
    cverr::throwStatus(kFifoErrorStopped);
  }
  // The kernel lost the run: the next attempt starts it again.
  if (status.code == nCVBREMOS100::cvbremoerr_notLoaded) markStoppedLocked();
}

// Answers true once a release was noted after `seen` was read, false when the slice runs out.
// Waiting gives up the lock, which is what lets another caller release elements; it can also start
// or stop the FIFO, so callers must check its state again afterwards.
bool Fifo::waitForRoom(Lock& lock, uint64_t seen, uint32_t slice) {
  // The deadline is fixed once, so wakeups without a new release do not lengthen the wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(slice);
  ++callersWaitingForRoom;
  const bool released = roomCondition.wait_until(lock, deadline, [&] { return releaseCount != seen; });
  --callersWaitingForRoom;
  return released;
}

}  // namespace cvzeru
