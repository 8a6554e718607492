// Calling the change handlers while they add and remove themselves.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "cvjsonconfig/configurationChangeNotifier.h"
#include "cvjsonconfig/quietConfiguration.h"
#include "halvex/user/devicemanager/changeHandlerList.h"

namespace {

struct Handler : cvzeru::IChangeNotificationHandler {
  std::function<void()> action;
  int calls = 0;
  void notifyChange() override {
    ++calls;
    if (action) action();
  }
};

TEST(ChangeHandlerList, CallsInOrderWithDuplicatesAndRemovesEveryRegistration) {
  cvzeru::ChangeHandlerList list;
  Handler a, b;
  list.add(&a);
  list.add(&b);
  list.add(&a);
  list.add(nullptr);
  list.notifyAll();
  EXPECT_EQ(a.calls, 2);
  EXPECT_EQ(b.calls, 1);
  list.remove(&a);
  list.notifyAll();
  EXPECT_EQ(a.calls, 2);
  EXPECT_EQ(b.calls, 2);
}

TEST(ChangeHandlerList, AHandlerRemovingItselfDoesNotBreakTheWalk) {
  cvzeru::ChangeHandlerList list;
  Handler leaving, staying;
  leaving.action = [&] { list.remove(&leaving); };
  list.add(&leaving);
  list.add(&staying);
  list.notifyAll();
  EXPECT_EQ(leaving.calls, 1);
  EXPECT_EQ(staying.calls, 1);
  list.notifyAll();
  EXPECT_EQ(leaving.calls, 1);
  EXPECT_EQ(staying.calls, 2);
}

TEST(ChangeHandlerList, AHandlerRemovedDuringTheWalkIsNotCalledAfterwards) {
  cvzeru::ChangeHandlerList list;
  Handler first, second;
  first.action = [&] { list.remove(&second); };
  list.add(&first);
  list.add(&second);
  list.notifyAll();
  EXPECT_EQ(second.calls, 0);
}

TEST(ChangeHandlerList, AThrowingHandlerEndsTheWalkAndLeavesTheListUsable) {
  cvzeru::ChangeHandlerList list;
  Handler thrower, later;
  thrower.action = [&] {
    list.remove(&thrower);
    throw std::runtime_error("handler failed");
  };
  list.add(&thrower);
  list.add(&later);
  EXPECT_THROW(list.notifyAll(), std::runtime_error);
  EXPECT_EQ(later.calls, 0);
  list.notifyAll();
  EXPECT_EQ(thrower.calls, 1);
  EXPECT_EQ(later.calls, 1);
}

// The board side and the alias side call their handlers on threads of their
// own. A host handler may add or remove handlers from inside its call; it does
// so through its device list, which reaches both sides.
namespace twolists {

using namespace std::chrono_literals;

// Holds each caller until `count` callers are inside, or the deadline passed.
class Meeting {
 public:
  explicit Meeting(int count) : count_(count) {}
  void arrive() {
    std::unique_lock hold(mutex_);
    ++inside_;
    everyone_.notify_all();
    everyone_.wait_for(hold, 10s, [&] { return inside_ >= count_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable everyone_;
  int inside_ = 0;
  const int count_;
};

struct Lists {
  cvzeru::ChangeHandlerList boards;
  cvjsonconfig::QuietConfiguration configuration;
  cvjsonconfig::ConfigurationChangeNotifier aliases{&configuration};
  Handler spareBoardHandler, spareAliasHandler;
  Meeting bothInside{2}, bothRemoved{2};
  Handler onBoardSide, onAliasSide;
};

TEST(ChangeHandlerLists, HandlersCalledOnBothSidesAtOnceMayChangeTheOtherSidesList) {
  // Left behind, not destroyed, if the threads never come back.
  auto* lists = new Lists;
  lists->onBoardSide.action = [lists] {
    lists->bothInside.arrive();
    lists->aliases.removeHandler(&lists->spareAliasHandler);
    lists->bothRemoved.arrive();
  };
  lists->onAliasSide.action = [lists] {
    lists->bothInside.arrive();
    lists->boards.remove(&lists->spareBoardHandler);
    lists->bothRemoved.arrive();
  };
  lists->boards.add(&lists->onBoardSide);
  lists->boards.add(&lists->spareBoardHandler);
  lists->aliases.addHandler(&lists->onAliasSide);
  lists->aliases.addHandler(&lists->spareAliasHandler);

  // Shared so that threads left blocked by a failure keep what they use.
  auto finished = std::make_shared<std::atomic<int>>(0);
  std::thread boardSide([lists, finished] {
    lists->boards.notifyAll();
    ++*finished;
  });
  std::thread aliasSide([lists, finished] {
    lists->aliases.notifyHandlers();
    ++*finished;
  });
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (finished->load() < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  if (finished->load() < 2) {
    boardSide.detach();
    aliasSide.detach();
    FAIL() << "the two sides wait for each other";
  }
  boardSide.join();
  aliasSide.join();
  lists->boards.notifyAll();
  lists->aliases.notifyHandlers();
  EXPECT_EQ(lists->spareBoardHandler.calls, 0);
  EXPECT_EQ(lists->spareAliasHandler.calls, 0);
  delete lists;
}

}  // namespace twolists
}  // namespace
