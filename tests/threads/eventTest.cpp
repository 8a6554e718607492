/*
 * Exercises the event through the status code its waits leave: 0 when a wait found the signal, the
 * timed-out code when it did not. The table cases poll one event twice on a single thread, so the
 * second result shows what the first poll left of the signal. The later tests bring in other
 * threads, first a setter that ends one wait and then four waiters that share an event. Threads
 * report progress through atomic counters and flags, which the tests watch with a bounded wait
 * before they act again.
 */
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cvbremo/quarks/sync/monotonicClock.h"
#include "cvbremo/quarks/sync/tEvent.h"
#include "errors/statusCodes.h"
#include "errors/tStatus.h"
#include "threads/deadline.h"

namespace {

using nCVBREMOS100::cvbremoerr_operationTimedOut;
using nCVBREMOS100::tStatus;
using nCVMALENOOSTRAU_24_0::nCVBREMO000::readMonotonicClockNs;
using nCVMALENOOSTRAU_24_0::nCVBREMO000::tEvent;

// An upper bound, not an expected duration: set() should end such a wait early, and a lost signal
// then shows as a time-out instead of a hang.
constexpr uint32_t kLongWaitMs = 20000;

// A zero timeout turns the wait into a look at the flag. On an auto-reset event a successful poll
// also takes the signal, so the call changes the state being checked. The status is new each time
// because a failed one would make the wait do nothing.
int64_t pollCode(tEvent& event) {
  tStatus status;
  event.waitWithTimeout(0, status);
  return status.code;
}

struct SignalCase {
  const char* name;
  bool autoReset;
  bool initiallySignalled;
  bool setFirst;
  bool resetAfterSet;
  int64_t firstPoll;
  int64_t secondPoll;
};

class EventSignal : public testing::TestWithParam<SignalCase> {};

TEST_P(EventSignal, PollsSeeTheFlagAsTheResetKindLeavesIt) {
  const SignalCase& c = GetParam();
  tStatus status;
  tEvent event(c.autoReset, c.initiallySignalled, status);
  ASSERT_EQ(status.code, 0);
  ASSERT_TRUE(event.isInitialised());
  // The set comes before the reset, so a case with both flags checks that the reset withdraws a
  // signal nobody has waited for.
  if (c.setFirst) event.set();
  if (c.resetAfterSet) event.reset();
  EXPECT_EQ(pollCode(event), c.firstPoll);
  EXPECT_EQ(pollCode(event), c.secondPoll);
}

constexpr int64_t kTimedOut = cvbremoerr_operationTimedOut;

// In autoSetClearsOnWait the first poll returns 0 and takes the signal, so the second times out.
// In manualSetStaysSet both polls return 0, as only reset() clears that kind.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventSignal,
    testing::Values(SignalCase{"clear", false, false, false, false, kTimedOut, kTimedOut},
                    SignalCase{"manualSetStaysSet", false, false, true, false, 0, 0},
                    SignalCase{"manualInitiallySet", false, true, false, false, 0, 0},
                    SignalCase{"manualReset", false, false, true, true, kTimedOut, kTimedOut},
                    SignalCase{"autoSetClearsOnWait", true, false, true, false, 0, kTimedOut},
                    SignalCase{"autoInitiallySet", true, true, false, false, 0, kTimedOut},
                    SignalCase{"autoReset", true, false, true, true, kTimedOut, kTimedOut}),
    [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

TEST(Event, TimedWaitOnAClearEventRunsOutAfterItsTimeout) {
  tStatus status;
  tEvent event(false, false, status);
  const uint64_t start = readMonotonicClockNs();
  event.waitWithTimeout(30, status);
  // The clock is read outside the wait on both sides, so the elapsed time can only come out longer
  // than the wait. There is no upper limit in the check, since a busy machine may wake the thread
  // late.
  const uint64_t elapsed = readMonotonicClockNs() - start;
  EXPECT_EQ(status.code, cvbremoerr_operationTimedOut);
  EXPECT_GE(elapsed, 30u * 1000000u) << "the wait must last at least its timeout";
}

TEST(Event, WaitDoesNothingWhenTheStatusAlreadyFailed) {
  tStatus status;
  // Auto-reset and already signalled, so a wait that ran despite the failed status would use up
  // the signal and the last poll would time out.
  tEvent event(true, true, status);
  tStatus failed;
  failed.setCode(nCVBREMOS100::cvbremoerr_ioFault);
  event.waitWithTimeout(0, failed);
  EXPECT_EQ(failed.code, nCVBREMOS100::cvbremoerr_ioFault);
  EXPECT_EQ(pollCode(event), 0) << "the signal must still be there";
}

class EventWake : public testing::TestWithParam<bool> {};

TEST_P(EventWake, TimedWaitIsEndedBySetFromAnotherThread) {
  const bool autoReset = GetParam();
  tStatus status;
  tEvent event(autoReset, false, status);
  std::atomic<bool> waiting{false};
  std::thread setter([&] {
    cvtest::waitUntil([&] { return waiting.load(); });
    event.set();
  });
  // Raised just before the wait, so set() may come before the thread blocks or after. Both must
  // end in code 0, because the event keeps the signal until a wait sees it.
  waiting = true;
  event.waitWithTimeout(kLongWaitMs, status);
  setter.join();
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(pollCode(event), autoReset ? kTimedOut : 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EventWake, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "autoReset" : "manualReset");
                         });

struct Waiters {
  static constexpr int kCount = 4;

  // The threads hold this object and the event by address, so both must stay in place until the
  // destructor has joined them.
  Waiters(tEvent& event, bool timed) {
    for (int i = 0; i < kCount; ++i) {
      threads.emplace_back([this, &event, timed] {
        // Counts threads about to wait; one of them may not be blocked yet.
        started.fetch_add(1);
        tStatus status;
        if (timed) {
          event.waitWithTimeout(kLongWaitMs, status);
        } else {
          event.wait();
        }
        // The untimed wait leaves the status alone, so its return always counts as a release. A
        // timed wait counts only when it was signalled.
        if (status.code == 0) released.fetch_add(1);
      });
    }
  }
  ~Waiters() {
    for (std::thread& thread : threads) thread.join();
  }

  std::atomic<int> started{0};
  std::atomic<int> released{0};
  std::vector<std::thread> threads;
};

TEST(Event, ManualResetSetReleasesEveryWaiterAndStaysSet) {
  tStatus status;
  tEvent event(false, false, status);
  Waiters waiters(event, false);
  EXPECT_TRUE(cvtest::waitUntil([&] { return waiters.started == Waiters::kCount; }));
  event.set();
  EXPECT_TRUE(cvtest::waitUntil([&] { return waiters.released == Waiters::kCount; }));
  EXPECT_EQ(pollCode(event), 0);
  EXPECT_EQ(pollCode(event), 0);
}

TEST(Event, AutoResetSetReleasesOneWaiterAtATime) {
  tStatus status;
  tEvent event(true, false, status);
  // Timed waits, so that when an assertion leaves the test early the destructor's join still comes
  // to an end.
  Waiters waiters(event, true);
  ASSERT_TRUE(cvtest::waitUntil([&] { return waiters.started == Waiters::kCount; }));
  for (int round = 1; round <= Waiters::kCount; ++round) {
    event.set();
    // Each release is awaited before the next set(), because two sets with no wait between them
    // would leave just one signal. The exact comparison after it catches a set() that let out more
    // than one waiter.
    ASSERT_TRUE(cvtest::waitUntil([&] { return waiters.released >= round; }));
    EXPECT_EQ(waiters.released.load(), round);
  }
  EXPECT_EQ(pollCode(event), kTimedOut);
}

}  // namespace
