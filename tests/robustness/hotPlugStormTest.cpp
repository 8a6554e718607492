// Boards plugged in and out hundreds of times while two others stream and a
// host refreshes its list in a loop: the streams stay intact, no list ever
// names a board twice, and the final list is the boards that are there.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cvsim/control.h"
#include "plugin/pluginHost.h"
#include "robustness/pluginBoards.h"

namespace robustness {
namespace {

// Two stream threads, one refresher thread and one flapper thread per entry here run against the
// same simulated boards. The flappers end by themselves after a fixed number of rounds, while the
// streams and the refresher loop until the stop flag is set, so they cover the whole storm. The
// threads only count what goes wrong, and the main thread asserts on the counts once it has joined
// them. Both sessions are closed before the list is released and the plugin finalised.
constexpr unsigned kFlappingBoards[] = {2, 3, 4};
constexpr unsigned kFlapsPerBoard = 100;
constexpr size_t kBlock = 512;

cvsim::HotPlugOrder anyOrder(std::mt19937& random) {
  return (random() & 1) ? cvsim::HotPlugOrder::nodeFirst : cvsim::HotPlugOrder::treeFirst;
}

// Takes a copy, so sorting leaves the caller's list order alone. Sorting puts equal tokens side by
// side: b, a, b becomes a, b, b and the last pair is found.
bool hasDuplicate(std::vector<std::string> tokens) {
  std::sort(tokens.begin(), tokens.end());
  return std::adjacent_find(tokens.begin(), tokens.end()) != tokens.end();
}

// The slots of boards 0, 1 and 2 and nothing else.
bool listsExactlyTheStayingBoards(cvzeru::IDeviceList& list) {
  std::set<std::string> slots;
  for (uint32_t i = 0; i < list.getCount(); ++i) {
    Status status;
    cvzeru::IDevice* device = list.getDevice(i, 0, &status);
    if (!device) return false;
    slots.insert(device->getPxiSlotName());
  }
  // The set alone would hide repeats, so the count is checked too: slots 0, 1, 2, 2 give the right
  // set but a count of 4.
  return list.getCount() == 3 && slots == std::set<std::string>{slotName(0), slotName(1), slotName(2)};
}

TEST(HotPlugStorm, FlappingBoardsLeaveTheStreamsAndTheListRight) {
  plugintest::PluginHost plugin;
  ASSERT_EQ(plugin.initialize(), 0);
  cvzeru::IDeviceList* list = nullptr;
  ASSERT_EQ(plugin.getInterface(0, &list), 0);
  Status status;
  list->refresh(&status);
  std::string problem;
  auto first = LoopedSession::open(*list, 0, problem);
  auto second = LoopedSession::open(*list, 1, problem);
  ASSERT_TRUE(first && second) << problem;

  std::atomic<bool> stop{false};
  std::atomic<uint64_t> elements{0}, streamFailures{0}, refreshes{0}, duplicateLists{0}, longestList{0};
  // Guards refreshCodes while the refresher runs; the main thread reads the map without it only
  // after the join.
  std::mutex codesMutex;
  std::map<int64_t, uint64_t> refreshCodes;
  std::vector<std::thread> streams;
  for (LoopedSession* session : {first.get(), second.get()}) {
    // The session pointer is captured by value because the loop variable changes, the counters by
    // reference because they are shared.
    streams.emplace_back([&, session] {
      for (uint64_t next = 0; !stop.load(); next += kBlock) {
        // Set afresh for each block, since streamBlock writes it only when both transfers succeed.
        bool intact = true;
        if (session->streamBlock(next, kBlock, 10000, intact) < 0 || !intact) ++streamFailures;
        elements += kBlock;
      }
    });
  }
  std::thread refresher([&] {
    while (!stop.load()) {
      Status refreshStatus;
      list->refresh(&refreshStatus);
      ++refreshes;
      {
        std::lock_guard lock(codesMutex);
        ++refreshCodes[refreshStatus.code];
      }
      const std::vector<std::string> tokens = listedTokens(*list);
      if (hasDuplicate(tokens)) ++duplicateLists;
      // A separate load and store are enough because only this thread writes longestList.
      if (tokens.size() > longestList.load()) longestList = tokens.size();
    }
  });

  std::vector<std::thread> flappers;
  for (unsigned index : kFlappingBoards) {
    flappers.emplace_back([index] {
      // Seeding with the board index repeats the same orders and pauses in every run, though the
      // threads still interleave differently.
      std::mt19937 random(index);
      for (unsigned flap = 0; flap < kFlapsPerBoard; ++flap) {
        cvsim::addBoard(cvsim::defaultBoard(index), anyOrder(random));
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
        cvsim::removeBoard(cvsim::defaultBoard(index).name, anyOrder(random));
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
      }
    });
  }
  for (std::thread& flapper : flappers) flapper.join();
  // Each flapper's last act is a removal, so board 2 is put back to make the final list differ
  // from the two streaming boards.
  cvsim::addBoard(cvsim::defaultBoard(2));
  stop = true;
  refresher.join();
  for (std::thread& stream : streams) stream.join();

  // The refresher's last pass may have missed that board, so the list is refreshed again here, now
  // by this thread alone.
  EXPECT_TRUE(refreshUntil(*list, listsExactlyTheStayingBoards, std::chrono::seconds(20)));
  const std::vector<std::string> tokens = listedTokens(*list);
  EXPECT_FALSE(hasDuplicate(tokens));
  std::printf("flaps %zu, refreshes %llu (codes:", std::size(kFlappingBoards) * kFlapsPerBoard,
              static_cast<unsigned long long>(refreshes.load()));
  for (const auto& [code, count] : refreshCodes) std::printf(" %lld x%llu", static_cast<long long>(code),
                                                              static_cast<unsigned long long>(count));
  std::printf("), longest list %llu, elements streamed and checked %llu, final list:",
              static_cast<unsigned long long>(longestList.load()), static_cast<unsigned long long>(elements.load()));
  for (const std::string& token : tokens) std::printf(" [%s]", token.c_str());
  std::printf("\n");
  EXPECT_EQ(streamFailures.load(), 0u);
  EXPECT_EQ(duplicateLists.load(), 0u) << "a list named a board twice";

  // Closed by hand so the status can be checked; the destructor's own close then does nothing.
  EXPECT_EQ(first->close(), 0);
  EXPECT_EQ(second->close(), 0);
  first.reset();
  second.reset();
  list->release();
  EXPECT_EQ(plugin.finalize(), 0);
  cvsim::removeBoard(cvsim::defaultBoard(2).name);
}

}  // namespace
}  // namespace robustness
