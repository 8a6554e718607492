// Requests from several threads while tests change the boards.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "cvsim/control.h"
#include "cvsim/fpga.h"
#include "sim/nodeAccess.h"

namespace {

using cvsimtest::get;
using cvsimtest::put;
using Bytes = std::vector<std::uint8_t>;

TEST(Concurrency, RequestsFromManyThreadsKeepTheirOwnRegisters) {
  constexpr int kThreads = 6;
  constexpr int kRounds = 300;
  std::atomic<int> mismatches{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([t, &mismatches] {
      cvsimtest::Node node(cvsimtest::productNode(t % 2 ? "board1" : "board0"));
      // Six threads get the distinct offsets 0x100 to 0x114, three threads on each board, so a
      // value other than the thread's own round number means that requests got mixed up.
      const std::uint32_t offset = 0x100 + 4 * static_cast<std::uint32_t>(t);
      for (int round = 0; round < kRounds; ++round) {
        Bytes write(12, 0), status(4), read(8, 0), value(8);
        put<std::uint32_t>(write, 0, offset);
        put<std::uint32_t>(write, 4, static_cast<std::uint32_t>(round));
        put<std::uint32_t>(read, 0, offset);
        if (node.request(0x40208317, write, status) != 0 || node.request(0x80208316, read, value) != 0 ||
            get<std::uint32_t>(value, 0) != static_cast<std::uint32_t>(round))
          ++mismatches;
      }
    });
  }
  // Meanwhile boards come and go and the log is read.
  std::thread control([&stop] {
    cvsim::BoardConfig extra = cvsim::defaultBoard(7);
    extra.name = "churn";
    while (!stop.load()) {
      cvsim::addBoard(extra);
      (void)cvsim::requestLog();
      cvsim::removeBoard("churn");
    }
  });
  // The workers are joined before stop is set, so boards keep being added and removed for as long
  // as the workers run.
  for (auto& worker : workers) worker.join();
  stop.store(true);
  control.join();
  EXPECT_EQ(mismatches.load(), 0);
}

// The wait for interrupts blocks up to its own time-out unless something
// wakes it; unplugging the board must.
TEST(Concurrency, UnpluggingABoardEndsTheInterruptWaitsOnIt) {
  cvsim::BoardConfig config = cvsim::defaultBoard(6);
  config.name = "unplugged";
  cvsim::addBoard(config);
  cvsimtest::Node node(cvsimtest::productNode(config.name));
  auto waiter = std::async(std::launch::async, [&node] {
    Bytes wait(12, 0), answer(12, 0);
    put<std::uint32_t>(wait, 0, 1);       // mask
    put<std::uint32_t>(wait, 4, 30000);  // milliseconds
    // The -1 keeps a failed request apart from a wait that ended with no interrupt, which gives 0.
    return node.request(0x40208320, wait, answer) == 0 ? static_cast<std::int64_t>(get<std::uint32_t>(answer, 0)) : -1;
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The board may go only once the wait is registered; removed earlier, it would leave no blocked
  // request to wake.
  while (cvsim::fpgaView(config.name).irqWaiters == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  ASSERT_EQ(cvsim::fpgaView(config.name).irqWaiters, 1);
  cvsim::removeBoard(config.name);
  // Ten seconds is well below the wait's own 30000 milliseconds, so running into that time-out
  // cannot pass for being woken by the removal.
  ASSERT_EQ(waiter.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(waiter.get(), 0);  // ended, no interrupt asserted
}

}  // namespace
