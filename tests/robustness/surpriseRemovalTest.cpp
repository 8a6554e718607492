// Board 0 pulled out while both boards stream, write registers and wait on
// interrupts: every call begun after the removal answers an error in bounded
// time, board 1 is untouched, board 0 plugged in again works, and nothing is
// left once the plugin is finalised. Timing is random from a printed seed
// (CV_STRESS_SEED repeats a run); CV_STRESS_ROUNDS sets the number of rounds.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "cvsim/control.h"
#include "cvsim/dma.h"
#include "cvsim/fpga.h"
#include "plugin/processCensus.h"
#include "robustness/boardBitfile.h"
#include "robustness/mappedFiles.h"
#include "robustness/pluginBoards.h"
#include "robustness/sanitizerThread.h"

namespace robustness {
namespace {

// Generous: a call that outlives it after the removal counts as hung.
constexpr auto kAnswerBound = std::chrono::seconds(10);
constexpr uint32_t kNoTimeLimit = 0xFFFFFFFF;
// Only the removal may end a read of a paused engine or a wait for held-back interrupts.
constexpr uint32_t kLongTimeoutMs = 60000;
constexpr size_t kBlock = 512;
constexpr int kCallsAfterFirstError = 3;

unsigned environmentNumber(const char* name, unsigned fallback) {
  const char* text = std::getenv(name);
  return text && *text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : fallback;
}

// What one round's workers saw, with the first violation of each kind.
struct Tally {
  std::atomic<uint64_t> calls{0}, refusedAfterRemoval{0}, elementsChecked{0}, registerChecks{0};
  std::mutex mutex;
  int64_t slowestAnswerMs = 0;
  std::string slowestCall = "none later than 0 ms";
  std::vector<std::string> violations;

  void answered(const std::string& call, std::chrono::milliseconds late) {
    std::lock_guard lock(mutex);
    if (late.count() <= slowestAnswerMs) return;
    slowestAnswerMs = late.count();
    slowestCall = call;
  }

  void violation(const std::string& text) {
    std::lock_guard lock(mutex);
    if (violations.size() < 20) violations.push_back(text);
  }
};

// The removal as the workers see it: when it began and when it was done
// (0: not yet).
class Removal {
 public:
  void begin() { begun_ = now(); }
  void done() { done_ = now(); }
  // Whether the removal was done by `t`.
  bool doneBy(Clock::time_point t) const { return isBy(done_, t); }
  bool begunBy(Clock::time_point t) const { return isBy(begun_, t); }
  // How long after the removal (or the call's start, if later) the call ended.
  std::chrono::milliseconds lateness(Clock::time_point start, Clock::time_point end) const {
    const int64_t at = done_.load();
    if (at == 0) return std::chrono::milliseconds(0);
    const Clock::time_point from = std::max(start, Clock::time_point(Clock::duration(at)));
    return std::chrono::duration_cast<std::chrono::milliseconds>(end - from);
  }

 private:
  static int64_t now() { return Clock::now().time_since_epoch().count(); }
  static bool isBy(const std::atomic<int64_t>& at, Clock::time_point t) {
    const int64_t value = at.load();
    return value != 0 && value <= t.time_since_epoch().count();
  }
  std::atomic<int64_t> begun_{0}, done_{0};
};

// Runs calls on one board until told to stop or, on the removed board, until
// a few calls after its first error.
class Worker {
 public:
  Worker(const char* what, unsigned board, bool removed, const Removal& removal, Tally& tally,
         const std::atomic<bool>& stop)
      : what_(what), board_(board), removed_(removed), removal_(removal), tally_(tally), stop_(stop) {}

  // `call` answers its status code and sets `intact` false on wrong data.
  template <class Call>
  void run(Call call) {
    int errorsLeft = kCallsAfterFirstError + 1;
    while (!stop_.load() && errorsLeft > 0) {
      bool intact = true;
      const auto start = Clock::now();
      const int64_t code = call(intact);
      const auto end = Clock::now();
      ++tally_.calls;
      judge(code, intact, start, end);
      if (code < 0) --errorsLeft;
    }
  }

 private:
  void judge(int64_t code, bool intact, Clock::time_point start, Clock::time_point end) {
    const std::string where = std::string(what_) + " on board " + std::to_string(board_);
    if (!removed_) {
      if (code < 0) tally_.violation(where + " failed with " + std::to_string(code) + " on the board left in place");
      if (!intact) tally_.violation(where + " brought wrong data on the board left in place");
      return;
    }
    if (code >= 0 && !intact) tally_.violation(where + " reported success with wrong data");
    if (removal_.doneBy(start) && code >= 0) tally_.violation(where + " begun after the removal succeeded");
    if (code < 0 && !removal_.begunBy(end)) tally_.violation(where + " failed with " + std::to_string(code) +
                                                             " before the removal");
    if (code < 0 && removal_.doneBy(end)) ++tally_.refusedAfterRemoval;
    const auto late = removal_.lateness(start, end);
    tally_.answered(where, late);
    if (late > kAnswerBound) tally_.violation(where + " answered " + std::to_string(late.count()) + " ms late");
  }

  const char* what_;
  unsigned board_;
  bool removed_;
  const Removal& removal_;
  Tally& tally_;
  const std::atomic<bool>& stop_;
};

struct RoundPlan {
  std::chrono::milliseconds delay;
  cvsim::HotPlugOrder removeOrder, addOrder;
  bool pauseEngine;
  bool holdInterrupts;  // board 0's interrupts never come: its waits block
  bool waitWithoutLimit;
};

RoundPlan planRound(std::mt19937& random) {
  auto coin = [&] { return (random() & 1) != 0; };
  return {std::chrono::milliseconds(random() % 40),
          coin() ? cvsim::HotPlugOrder::nodeFirst : cvsim::HotPlugOrder::treeFirst,
          coin() ? cvsim::HotPlugOrder::nodeFirst : cvsim::HotPlugOrder::treeFirst, coin(), coin(), coin()};
}

bool listsBoard0(cvzeru::IDeviceList& list) { return findDevice(list, slotName(0)) != nullptr; }
bool lacksBoard0(cvzeru::IDeviceList& list) { return !listsBoard0(list); }

// A call that never returns would leave nothing to join: end the test
// with a message instead of waiting for the test's time limit.
void awaitOrAbort(const std::atomic<int>& done, int count, const char* what) {
  const auto deadline = Clock::now() + 3 * kAnswerBound;
  while (done.load() < count) {
    if (Clock::now() > deadline) {
      std::fprintf(stderr, "%s did not end after the removal\n", what);
      std::abort();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool awaitIrqWaiter() {
  const auto deadline = Clock::now() + kAnswerBound;
  while (cvsim::fpgaView("board0").irqWaiters == 0) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

class SurpriseRemoval : public testing::Test {
 protected:
  // Starts the workers of both boards, removes board 0, stops board 1's.
  void streamAndRemove(const RoundPlan& plan, LoopedSession& gone, LoopedSession& kept, Tally& tally) {
    Removal removal;
    std::atomic<bool> stopKept{false}, stopGone{false}, stopFpga{false};
    std::atomic<int> goneDone{0};
    // Only the removal may end a wait blocked on board 0 when it goes.
    std::atomic<bool> raiseOnGone{!plan.holdInterrupts};
    std::vector<std::thread> threads;
    LoopedSession* sessions[2] = {&gone, &kept};
    for (unsigned board = 0; board < 2; ++board) {
      const bool removed = board == 0;
      const std::atomic<bool>& stop = removed ? stopGone : stopKept;
      LoopedSession& session = *sessions[board];
      threads.emplace_back([&, board, removed] {
        uint64_t next = uint64_t{board} << 40;
        Worker(removed ? "readFifo" : "stream", board, removed, removal, tally, stop).run([&](bool& intact) {
          const int64_t code = session.streamBlock(next, kBlock, kLongTimeoutMs, intact);
          if (code >= 0) tally.elementsChecked += kBlock;
          next += kBlock;
          return code;
        });
        if (removed) ++goneDone;
      });
      threads.emplace_back([&, board, removed] {
        uint32_t value = board << 24;
        Worker("register", board, removed, removal, tally, stop).run([&](bool& intact) {
          const int64_t code = session.registerRoundTrip(++value, intact);
          if (code >= 0) ++tally.registerChecks;
          return code;
        });
        if (removed) ++goneDone;
      });
      threads.emplace_back([&, board, removed] {
        const uint32_t mask = 1u << board;
        Worker("waitOnIrqs", board, removed, removal, tally, stop).run([&](bool& intact) {
          Status status;
          bool timedOut = false;
          const uint32_t asserted = session.session().waitOnIrqs(
              mask, plan.waitWithoutLimit ? kNoTimeLimit : kLongTimeoutMs, &timedOut, &status);
          if (!status.isFail() && !timedOut) {
            intact = asserted == mask;
            session.session().acknowledgeIrqs(asserted, &status);
          }
          return status.code;
        });
        if (removed) ++goneDone;
      });
    }
    // The FPGA side: interrupts for the waits (also to end board 1's).
    std::thread fpga([&] {
      while (!stopFpga.load()) {
        cvsim::raiseInterrupts("board1", 0x2);
        if (raiseOnGone.load()) cvsim::raiseInterrupts("board0", 0x1);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
      }
    });

    std::this_thread::sleep_for(plan.delay);
    // Removed while those calls are blocked in the driver.
    if (plan.pauseEngine) {
      cvsim::setFifoPaused("board0", kFromHost, true);
      if (!cvsim::awaitFifoWaiters("board0", kToHost, 1, kAnswerBound)) tally.violation("no read blocked");
    }
    raiseOnGone = false;
    if (plan.holdInterrupts && !awaitIrqWaiter()) tally.violation("no interrupt wait blocked");
    removal.begin();
    cvsim::removeBoard("board0", plan.removeOrder);
    removal.done();
    // Board 0's workers end by themselves; board 1 keeps streaming meanwhile.
    awaitOrAbort(goneDone, 3, "board 0's calls");
    threads[0].join();
    threads[1].join();
    threads[2].join();
    stopKept = true;
    for (size_t i = 3; i < threads.size(); ++i) threads[i].join();
    stopFpga = true;
    fpga.join();
  }

  // Board 0 plugged in again: listed and serving a session.
  void plugBackAndUse(cvzeru::IDeviceList& list, const RoundPlan& plan, Tally& tally) {
    cvsim::addBoard(cvsim::defaultBoard(0), plan.addOrder);
    // A board plugged in again starts blank (also where the model would keep
    // the old board's kernel sessions and FIFO records).
    cvsim::resetFpgaModel("board0");
    cvsim::resetFifos("board0");
    if (!refreshUntil(list, listsBoard0, std::chrono::seconds(20))) {
      tally.violation("board 0 is not listed again");
      return;
    }
    std::string problem;
    auto again = LoopedSession::open(list, 0, problem);
    if (!again) {
      tally.violation("board 0 again: " + problem);
      return;
    }
    bool intact = true;
    const int64_t streamed = again->streamBlock(7, kBlock, 5000, intact);
    bool registerIntact = true;
    const int64_t written = again->registerRoundTrip(0x1234, registerIntact);
    if (streamed < 0 || written < 0 || !intact || !registerIntact)
      tally.violation("board 0 again: stream " + std::to_string(streamed) + ", register " + std::to_string(written));
    if (again->close() < 0) tally.violation("board 0 again: close failed");
  }

  void runRound(plugintest::PluginHost& plugin, const RoundPlan& plan, Tally& tally) {
    ASSERT_EQ(plugin.initialize(), 0);
    cvzeru::IDeviceList* list = nullptr;
    ASSERT_EQ(plugin.getInterface(0, &list), 0);
    Status status;
    list->refresh(&status);
    {
      std::string problem;
      auto gone = LoopedSession::open(*list, 0, problem);
      auto kept = LoopedSession::open(*list, 1, problem);
      ASSERT_TRUE(gone && kept) << problem;
      streamAndRemove(plan, *gone, *kept, tally);
      if (!refreshUntil(*list, lacksBoard0, std::chrono::seconds(20))) tally.violation("board 0 still listed");
      gone->close();
      if (kept->close() < 0) tally.violation("closing board 1's session failed");
    }
    plugBackAndUse(*list, plan, tally);
    list->release();
    ASSERT_EQ(plugin.finalize(), 0);
  }
};

TEST_F(SurpriseRemoval, CallsAfterTheRemovalFailPromptlyAndTheOtherBoardStreamsOn) {
  const unsigned seed = environmentNumber("CV_STRESS_SEED", std::random_device{}());
  const unsigned rounds = environmentNumber("CV_STRESS_ROUNDS", 3);
  std::printf("seed %u (CV_STRESS_SEED=%u repeats it), %u rounds\n", seed, seed, rounds);
  std::mt19937 random(seed);
  plugintest::PluginHost plugin;
  letTheSanitizerStartItsThread();
  const size_t threads = plugintest::countThreadsSettled();
  const size_t descriptors = plugintest::countDescriptors();
  Tally tally;
  for (unsigned round = 0; round < rounds && tally.violations.empty(); ++round) {
    const RoundPlan plan = planRound(random);
    std::printf("round %u: after %lld ms, %s first, engine %s, interrupts %s, waits %s\n", round,
                static_cast<long long>(plan.delay.count()),
                plan.removeOrder == cvsim::HotPlugOrder::nodeFirst ? "node" : "tree",
                plan.pauseEngine ? "paused" : "running", plan.holdInterrupts ? "held back" : "raised",
                plan.waitWithoutLimit ? "without limit" : "of 60 s");
    runRound(plugin, plan, tally);
    ASSERT_FALSE(HasFatalFailure()) << "round " << round;
    EXPECT_EQ(plugintest::countThreadsSettledTo(threads), threads) << "round " << round;
    EXPECT_EQ(plugintest::countDescriptors(), descriptors) << "round " << round;
    EXPECT_EQ(countMappingsOf(kRingFile), 0u) << "round " << round;
  }
  std::printf("calls %llu, refused after the removal %llu, slowest answer after the removal %lld ms (%s), "
              "elements checked %llu, register values checked %llu\n",
              static_cast<unsigned long long>(tally.calls.load()),
              static_cast<unsigned long long>(tally.refusedAfterRemoval.load()),
              static_cast<long long>(tally.slowestAnswerMs), tally.slowestCall.c_str(),
              static_cast<unsigned long long>(tally.elementsChecked.load()),
              static_cast<unsigned long long>(tally.registerChecks.load()));
  for (const std::string& violation : tally.violations) ADD_FAILURE() << violation << " (seed " << seed << ")";
}

}  // namespace
}  // namespace robustness
