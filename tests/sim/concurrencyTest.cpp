// Requests from several threads while tests change the boards.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "cvsim/control.h"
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
  for (auto& worker : workers) worker.join();
  stop.store(true);
  control.join();
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
