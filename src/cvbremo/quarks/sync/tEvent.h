// A signalled flag with a condition variable whose timed waits run on the
// monotonic clock, so setting the wall clock neither shortens nor stretches them.
#pragma once

#include <pthread.h>
#include <time.h>

#include <cstdint>

#include "cvbremo/quarks/sync/tMutex.h"
#include "errors/tStatus.h"

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

class tEvent {
 public:
  // Not usable until initialise succeeds.
  tEvent() = default;
  // Initialises at once; see initialise.
  tEvent(bool autoReset, bool initiallySignalled, nCVBREMOS100::tStatus& status) {
    initialise(autoReset, initiallySignalled, status);
  }
  tEvent(const tEvent&) = delete;
  tEvent& operator=(const tEvent&) = delete;
  ~tEvent();

  // -52008 when the condition variable cannot be made, -52003 when the mutex
  // cannot. Does nothing when status already holds an error or the event exists.
  void initialise(bool autoReset, bool initiallySignalled, nCVBREMOS100::tStatus& status);
  bool isInitialised() const { return initialised_; }

  // Wakes one waiter of an auto-reset event, every waiter of a manual one.
  void set();
  void reset();

  // Waits until signalled; an auto-reset event is clear again afterwards.
  void wait();
  // As wait, for at most timeoutMs; -52007 when it runs out unsignalled
  // (at once for 0). Does nothing when status already holds an error.
  void waitWithTimeout(uint32_t timeoutMs, nCVBREMOS100::tStatus& status);

 private:
  void consumeSignalLocked();

  pthread_cond_t condition_ = PTHREAD_COND_INITIALIZER;
  tMutex mutex_;
  // The clock the condition's deadlines are measured on.
  clockid_t clock_ = CLOCK_MONOTONIC;
  bool conditionCreated_ = false;
  bool autoReset_ = false;
  bool signalled_ = false;
  bool initialised_ = false;
};

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000
