/*
 * Starts real threads through the controller and checks their names, scheduling, flags and
 * shutdown. A body records what it sees of its own thread, signals that it has started, then
 * blocks until the test releases it, which gives the test a live thread to inspect. The usual
 * order is therefore start, wait for the signal, inspect, release, join. Tests of refused starts
 * check instead that the body never ran and that the controller's flags are unchanged.
 */
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <string>

#include <gtest/gtest.h>

#include "cvbremo/protons/threads/iThread.h"
#include "cvbremo/protons/threads/tThreadController.h"
#include "cvbremo/quarks/sync/tEvent.h"
#include "errors/statusCodes.h"
#include "errors/tStatus.h"
#include "threads/deadline.h"

namespace {

using nCVBREMOS100::tStatus;
using namespace nCVMALENOOSTRAU_24_0::nCVBREMO000;

// Long enough for a slow machine to start a thread, yet it lets a test fail if the thread never
// signals.
constexpr uint32_t kLongWaitMs = 20000;

// A body that reports where it runs and then waits until the test lets it end.
class GatedBody : public iThread {
 public:
  GatedBody() {
    tStatus status;
    // Both events are manual-reset, so a signal given early is kept: release may be set before the
    // body even starts. One status passes through both calls and is checked once.
    started.initialise(false, false, status);
    release.initialise(false, false, status);
    EXPECT_EQ(status.code, 0);
  }

  void run() override {
    sched_param parameters{};
    int schedulingPolicy = -1;
    pthread_getschedparam(pthread_self(), &schedulingPolicy, &parameters);
    policy = schedulingPolicy;
    priority = parameters.sched_priority;
    tid = cvtest::currentTid();
    runs.fetch_add(1);
    // Signalled after the fields above are stored, so a test that has waited for it reads this
    // run's values.
    started.set();
    // A join before release is set would wait forever.
    release.wait();
  }

  bool waitStarted() {
    tStatus status;
    started.waitWithTimeout(kLongWaitMs, status);
    return status.code == 0;
  }

  tEvent started;
  tEvent release;
  std::atomic<pid_t> tid{0};
  std::atomic<int> runs{0};
  std::atomic<int> policy{-1};
  std::atomic<int> priority{-1};
};

struct NameCase {
  const char* given;
  const char* shown;
};

class ThreadName : public testing::TestWithParam<NameCase> {};

TEST_P(ThreadName, TheSystemShowsTheFirstFifteenCharacters) {
  GatedBody body;
  tThreadController controller;
  tStatus status;
  controller.start(body, 0, GetParam().given, status);
  ASSERT_EQ(status.code, 0);
  ASSERT_TRUE(body.waitStarted());
  // Read while the body is still held, because the system drops a thread's files when it ends.
  const std::string comm = cvtest::readTaskFile(body.tid, "comm");
  body.release.set();
  controller.join();
  EXPECT_EQ(comm, GetParam().shown);
}

// The first name is cut to 15 characters, the 14-character one is shown whole, and the
// 16-character one loses its last character.
INSTANTIATE_TEST_SUITE_P(Names, ThreadName,
                         testing::Values(NameCase{"cvzeru::DeviceNotificationObserver", "cvzeru::DeviceN"},
                                         NameCase{"cvmalenoostrau", "cvmalenoostrau"},
                                         NameCase{"cvmalenoostrau12", "cvmalenoostrau1"}));

TEST(ThreadController, WithoutANameTheThreadKeepsItsCreatorsName) {
  GatedBody body;
  tThreadController controller;
  tStatus status;
  controller.start(body, 0, nullptr, status);
  ASSERT_EQ(status.code, 0);
  ASSERT_TRUE(body.waitStarted());
  const std::string comm = cvtest::readTaskFile(body.tid, "comm");
  body.release.set();
  controller.join();
  // A new Linux thread inherits the name of the thread that created it, here the one running the
  // test.
  EXPECT_EQ(comm, cvtest::readTaskFile(cvtest::currentTid(), "comm"));
}

TEST(ThreadController, StartWhileRunningFailsAndLeavesTheThreadAlone) {
  GatedBody body;
  tThreadController controller;
  tStatus status;
  controller.start(body, 0, "cvmalenoostrau", status);
  ASSERT_EQ(status.code, 0);
  ASSERT_TRUE(body.waitStarted());

  GatedBody other;
  tStatus second;
  // A second body is used so that its run count shows whether the refused start launched anything.
  controller.start(other, 0, "cvmalenoostrau", second);
  EXPECT_EQ(second.code, nCVBREMOS100::cvbremoerr_alreadyRunning);
  EXPECT_TRUE(controller.isRunning());
  EXPECT_TRUE(controller.isJoinable());

  body.release.set();
  controller.join();
  EXPECT_EQ(body.runs, 1);
  EXPECT_EQ(other.runs, 0);
}

TEST(ThreadController, FlagsStayUntilJoinAndTheControllerCanStartAgain) {
  tThreadController controller;
  EXPECT_FALSE(controller.isRunning());
  EXPECT_FALSE(controller.isJoinable());
  for (int round = 1; round <= 2; ++round) {
    // A new body for each round, joined before it goes out of scope, since the thread runs on it.
    GatedBody body;
    body.release.set();  // the body returns at once
    tStatus status;
    controller.start(body, 0, "cvmalenoostrau", status);
    ASSERT_EQ(status.code, 0);
    ASSERT_TRUE(body.waitStarted());
    // The body may have returned by now. The flags must still be true, as it is the join that
    // clears them.
    EXPECT_TRUE(controller.isRunning());
    EXPECT_TRUE(controller.isJoinable());
    controller.join();
    EXPECT_FALSE(controller.isRunning());
    EXPECT_FALSE(controller.isJoinable());
    EXPECT_EQ(body.runs, 1);
  }
  controller.join();  // nothing to join
}

TEST(ThreadController, StartDoesNothingWhenTheStatusAlreadyFailed) {
  GatedBody body;
  tThreadController controller;
  tStatus status;
  status.setCode(nCVBREMOS100::cvbremoerr_ioFault);
  controller.start(body, 0, "cvmalenoostrau", status);
  EXPECT_EQ(status.code, nCVBREMOS100::cvbremoerr_ioFault);
  EXPECT_FALSE(controller.isRunning());
  EXPECT_FALSE(controller.isJoinable());
}

TEST(ThreadController, PriorityZeroRunsUnderTheNormalPolicy) {
  GatedBody body;
  tThreadController controller;
  tStatus status;
  controller.start(body, 0, "cvmalenoostrau", status);
  ASSERT_EQ(status.code, 0);
  ASSERT_TRUE(body.waitStarted());
  body.release.set();
  controller.join();
  EXPECT_EQ(body.policy, SCHED_OTHER);
  EXPECT_EQ(body.priority, 0);
}

// Whether a process may use real-time scheduling depends on its privileges:
// either the thread runs round-robin at that priority, or the start fails and
// the controller stays idle.
TEST(ThreadController, PositivePriorityAsksForRoundRobinOrFailsCleanly) {
  GatedBody body;
  tThreadController controller;
  tStatus status;
  // Real-time scheduling is a privilege on Linux, so both outcomes are accepted, but each is
  // checked in full.
  controller.start(body, 10, "cvmalenoostrau", status);
  if (status.isFail()) {
    EXPECT_EQ(status.code, nCVBREMOS100::cvbremoerr_osFault);
    EXPECT_FALSE(controller.isRunning());
    EXPECT_FALSE(controller.isJoinable());
    // A refused start must not have run the body under some other policy first.
    EXPECT_EQ(body.runs, 0);
    return;
  }
  ASSERT_TRUE(body.waitStarted());
  body.release.set();
  controller.join();
  EXPECT_EQ(body.policy, SCHED_RR);
  EXPECT_EQ(body.priority, 10);
}

TEST(ThreadController, PriorityOutsideTheNormalPolicyRangeIsAnOsFault) {
  GatedBody body;
  tThreadController controller;
  tStatus status;
  controller.start(body, -1, "cvmalenoostrau", status);
  EXPECT_EQ(status.code, nCVBREMOS100::cvbremoerr_osFault);
  EXPECT_FALSE(controller.isJoinable());
  // No join is needed here, because no thread was created.
  EXPECT_EQ(body.runs, 0);
}

// How every owner ends its worker: a stop flag, a wake-up of what the body
// waits on, then join.
class WakeableWorker : public iThread {
 public:
  WakeableWorker() {
    tStatus status;
    // Auto-reset, so one set() gives one turn of the loop. The other event is manual-reset and
    // stays signalled once the loop has ended.
    wake.initialise(true, false, status);
    finished.initialise(false, false, status);
    EXPECT_EQ(status.code, 0);
  }

  void run() override {
    while (!stop.load()) {
      wake.wait();
      // The flag is read again after waking, so the wake-up that brings the stop is not counted as
      // a pass.
      if (!stop.load()) passes.fetch_add(1);
    }
    finished.set();
  }

  std::atomic<bool> stop{false};
  std::atomic<int> passes{0};
  tEvent wake;
  tEvent finished;
};

TEST(ThreadController, OwnerStopsTheBodyByFlagAndWakeThenJoins) {
  WakeableWorker worker;
  tThreadController controller;
  tStatus status;
  controller.start(worker, 0, "cvmalenoostrau", status);
  ASSERT_EQ(status.code, 0);

  worker.wake.set();
  // Waits until the first wake-up has been used. If the stop followed at once, the worker could
  // see the flag first and end with no pass counted.
  EXPECT_TRUE(cvtest::waitUntil([&] { return worker.passes == 1; }));

  // The flag goes up before the wake-up. The other way round, the worker could use the signal,
  // find the flag still down and go back to sleep, and the join would never return.
  worker.stop = true;
  worker.wake.set();
  tStatus finished;
  // This bounded wait reports a worker that did not stop before the unbounded join is reached.
  worker.finished.waitWithTimeout(kLongWaitMs, finished);
  EXPECT_EQ(finished.code, 0);
  controller.join();
  EXPECT_FALSE(controller.isRunning());
  EXPECT_EQ(worker.passes, 1);
}

}  // namespace
