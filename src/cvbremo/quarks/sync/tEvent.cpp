/*
 * Keeps a flag under the mutex and uses the condition variable only to wake threads, which then
 * look at the flag again. A set with nobody waiting is therefore kept for the next wait, and
 * several sets before that wait count as one for an auto-reset event.
 */
#include "cvbremo/quarks/sync/tEvent.h"

#include <cerrno>
#include <mutex>

#include "cvbremo/quarks/sync/syncFailure.h"
#include "errors/statusCodes.h"

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

namespace {

// Prefers the monotonic clock; when the attributes cannot say so, the
// condition gets the default ones, and clock tells which one it measures on.
bool createCondition(pthread_cond_t& condition, clockid_t& clock) {
  pthread_condattr_t attributes;
  const bool haveAttributes = pthread_condattr_init(&attributes) == 0;
  const bool monotonic = haveAttributes && pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC) == 0;
  // Deadlines must be taken from the clock the condition compares them with, so the choice is
  // handed back to the caller.
  clock = monotonic ? CLOCK_MONOTONIC : CLOCK_REALTIME;
  const bool created = pthread_cond_init(&condition, monotonic ? &attributes : nullptr) == 0;
  if (haveAttributes) pthread_condattr_destroy(&attributes);
  return created;
}

timespec deadlineAfter(clockid_t clock, uint32_t timeoutMs) {
  constexpr long kNsPerSecond = 1000000000L;
  timespec deadline{};
  clock_gettime(clock, &deadline);
  deadline.tv_sec += timeoutMs / 1000;
  deadline.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
  // One carry is enough, as both parts are below a second: 1500 ms added to 10 s and 700000000 ns
  // gives 11 s and 1200000000 ns, so 12 s and 200000000 ns.
  if (deadline.tv_nsec >= kNsPerSecond) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= kNsPerSecond;
  }
  return deadline;
}

}  // namespace

void tEvent::initialise(bool autoReset, bool initiallySignalled, nCVBREMOS100::tStatus& status) {
  if (status.isFail() || initialised_) return;
  if (!createCondition(condition_, clock_)) {
    CV_SYNC_FAIL(status, nCVBREMOS100::cvbremoerr_osFault);
    return;
  }
  conditionCreated_ = true;
  mutex_.initialise(status);
  if (status.isFail()) {
    // Undone together with its flag, so the destructor does not destroy the condition a second
    // time.
    pthread_cond_destroy(&condition_);
    conditionCreated_ = false;
    return;
  }
  autoReset_ = autoReset;
  signalled_ = initiallySignalled;
  initialised_ = true;
}

tEvent::~tEvent() {
  if (conditionCreated_) pthread_cond_destroy(&condition_);
}

void tEvent::set() {
  std::lock_guard<tMutex> hold(mutex_);
  signalled_ = true;
  if (autoReset_) {
    pthread_cond_signal(&condition_);
  } else {
    pthread_cond_broadcast(&condition_);
  }
}

void tEvent::reset() {
  std::lock_guard<tMutex> hold(mutex_);
  signalled_ = false;
}

void tEvent::consumeSignalLocked() {
  if (autoReset_) signalled_ = false;
}

void tEvent::wait() {
  std::lock_guard<tMutex> hold(mutex_);
  // Wake-ups can be spurious, or another waiter may have taken an auto-reset signal first.
  while (!signalled_) {
    if (pthread_cond_wait(&condition_, mutex_.native()) != 0) break;
  }
  consumeSignalLocked();
}

void tEvent::waitWithTimeout(uint32_t timeoutMs, nCVBREMOS100::tStatus& status) {
  if (status.isFail()) return;
  std::lock_guard<tMutex> hold(mutex_);
  if (!signalled_ && timeoutMs == 0) {
    CV_SYNC_FAIL(status, nCVBREMOS100::cvbremoerr_operationTimedOut);
    return;
  }
  // An absolute deadline, taken once, so repeated wake-ups do not lengthen the wait.
  const timespec deadline = deadlineAfter(clock_, timeoutMs);
  while (!signalled_) {
    const int result = pthread_cond_timedwait(&condition_, mutex_.native(), &deadline);
    // A signal that arrives as the time runs out still counts as success.
    if (result == ETIMEDOUT && !signalled_) {
      CV_SYNC_FAIL(status, nCVBREMOS100::cvbremoerr_operationTimedOut);
      return;
    }
    if (result != 0) break;
  }
  consumeSignalLocked();
}

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000
