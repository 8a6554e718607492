// Several host threads on the chains of one board.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "halvex/user/routing/attributeHandlerRouting.h"
#include "triggerTestSupport.h"

namespace triggertest {
namespace {

using cvzeru::AttributeHandlerRouting;

// The handler gets plain pointers to the three fakes, so callers declare the fakes first and they
// outlive it.
std::unique_ptr<AttributeHandlerRouting> makeHandler(RecordingTrevo& trevo, FakeAliasManager& aliases,
                                                     FakePxiHandler& pxi) {
  return std::make_unique<AttributeHandlerRouting>("token-of-board1", &trevo, &aliases, &pxi,
                                                   "libcvmalenoostrau.so", "/dev/cv/board1\\routing_routing\\0", true);
}

TEST(TriggerConcurrency, ThreadsClaimingTheirOwnLinesOfOneChain) {
  RecordingTrevo trevo;
  FakeAliasManager aliases;
  FakePxiHandler pxi(1, 3);
  auto handler = makeHandler(trevo, aliases, pxi);
  constexpr int kRounds = 50;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (uint32_t line = 0; line < 8; ++line) {
    // line is captured by value because the loop changes it while threads run. The rest is
    // captured by reference, which holds because all threads are joined before those locals go
    // away.
    threads.emplace_back([&, line] {
      for (int round = 0; round < kRounds; ++round) {
        bool handled = false;
        try {
          handler->setU32Attribute(AttributeHandlerRouting::kU32ReservePxiTrigger, line, &handled);
          // Only the thread's own bit is tested: the other seven threads change their bits at the
          // same time, so the whole mask has no predictable value here.
          if ((handler->getU32Attribute(AttributeHandlerRouting::kU32ReservedPxiTriggers, &handled) &
               (1u << line)) == 0)
            ++failures;
          handler->setU32Attribute(AttributeHandlerRouting::kU32UnreservePxiTrigger, line, &handled);
        } catch (...) {
          // An exception leaving a thread function would end the whole program, so it is counted
          // and judged after the join.
          ++failures;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  bool handled = false;
  EXPECT_EQ(handler->getU32Attribute(AttributeHandlerRouting::kU32ReservedPxiTriggers, &handled), 0u);
  const std::vector<std::string> steps = trevo.steps();
  // Eight threads may all find the route session missing at the start, yet it must be made just
  // once.
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "createSession"), 1);
}

TEST(TriggerConcurrency, TwoChainsRacingForOneLineGiveItToOne) {
  RecordingTrevo trevo;
  FakeAliasManager aliases;
  FakePxiHandler pxi(1, 3);
  auto first = makeHandler(trevo, aliases, pxi);
  auto second = makeHandler(trevo, aliases, pxi);
  for (int round = 0; round < 30; ++round) {
    std::atomic<int> winners{0};
    std::atomic<int> refused{0};
    // thrownCode gives 0 when nothing was thrown, which marks the winner. A code other than the
    // two refusals raises neither counter, so the checks after the join catch it.
    auto claim = [&](AttributeHandlerRouting& handler) {
      bool handled = false;
      const int32_t code = thrownCode(
          [&] { handler.setU32Attribute(AttributeHandlerRouting::kU32ReservePxiTrigger, 2, &handled); });
      if (code == 0) ++winners;
      // Refused at the calculation, or at the reservation when both calculated first.
      if (code == -63050 || code == -89137) ++refused;
    };
    std::thread a([&] { claim(*first); });
    std::thread b([&] { claim(*second); });
    a.join();
    b.join();
    // ASSERT ends the test here, since a round with no winner or two would leave the next one
    // starting from a wrong state.
    ASSERT_EQ(winners.load(), 1);
    ASSERT_EQ(refused.load(), 1);
    bool handled = false;
    for (AttributeHandlerRouting* holder : {first.get(), second.get()}) {
      if (holder->getU32Attribute(AttributeHandlerRouting::kU32ReservedPxiTriggers, &handled) != 0)
        holder->setU32Attribute(AttributeHandlerRouting::kU32UnreservePxiTrigger, 2, &handled);
    }
  }
}

}  // namespace
}  // namespace triggertest
