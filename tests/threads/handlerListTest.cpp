#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "cvbremo/protons/threads/HandlerList.h"
#include "threads/deadline.h"

namespace {

using nCVMALENOOSTRAU_24_0::nCVBREMO000::HandlerList;

class RecordingHandler {
 public:
  RecordingHandler(char name, std::string& journal) : name_(name), journal_(journal) {}
  virtual ~RecordingHandler() = default;
  virtual void notifyChange() { journal_ += name_; }

 private:
  char name_;
  std::string& journal_;
};

using List = HandlerList<RecordingHandler>;

TEST(HandlerList, NotifiesInRegistrationOrderOncePerHandler) {
  std::string journal;
  RecordingHandler a('a', journal), b('b', journal), c('c', journal);
  List list;
  list.add(&a);
  list.add(&b);
  list.add(&a);
  list.add(&c);
  list.notify();
  EXPECT_EQ(journal, "abc");
}

TEST(HandlerList, EachAddNeedsItsOwnRemove) {
  std::string journal;
  RecordingHandler a('a', journal), b('b', journal);
  List list;
  list.add(&a);
  list.add(&a);
  list.add(&b);
  list.remove(&a);
  list.notify();
  EXPECT_EQ(journal, "ab");
  list.remove(&a);
  list.remove(&a);  // no longer listed: ignored
  list.notify();
  EXPECT_EQ(journal, "abb");
  list.add(&a);
  list.notify();
  EXPECT_EQ(journal, "abbba") << "a handler added again goes to the end";
}

TEST(HandlerList, UnknownAndNullHandlersAreIgnored) {
  std::string journal;
  RecordingHandler a('a', journal), stranger('s', journal);
  List list;
  list.add(nullptr);
  list.add(&a);
  list.remove(&stranger);
  list.remove(nullptr);
  list.notify();
  EXPECT_EQ(journal, "a");
}

class ThrowingHandler : public RecordingHandler {
 public:
  using RecordingHandler::RecordingHandler;
  void notifyChange() override {
    RecordingHandler::notifyChange();
    throw std::runtime_error("handler failed");
  }
};

TEST(HandlerList, AThrowingHandlerLeavesTheListUnlocked) {
  std::string journal;
  ThrowingHandler thrower('t', journal);
  RecordingHandler a('a', journal);
  List list;
  list.add(&thrower);
  list.add(&a);
  EXPECT_THROW(list.notify(), std::runtime_error);
  EXPECT_EQ(journal, "t");

  // Another thread can take the mutex again.
  auto other = std::async(std::launch::async, [&] { list.remove(&thrower); });
  ASSERT_EQ(other.wait_for(cvtest::kDeadline), std::future_status::ready);
  list.notify();
  EXPECT_EQ(journal, "ta");
}

// A handler that unregisters itself (or another) while being notified, on the
// notifying thread, which the recursive mutex lets in.
class UnregisteringHandler : public RecordingHandler {
 public:
  UnregisteringHandler(char name, std::string& journal, List& list, RecordingHandler* victim)
      : RecordingHandler(name, journal), list_(list), victim_(victim) {}
  void notifyChange() override {
    RecordingHandler::notifyChange();
    list_.remove(victim_);
  }

 private:
  List& list_;
  RecordingHandler* victim_;
};

TEST(HandlerList, HandlersMayRemoveHandlersWhileBeingNotified) {
  std::string journal;
  List list;
  RecordingHandler last('z', journal);
  UnregisteringHandler removesLast('r', journal, list, &last);
  UnregisteringHandler selfRemover('x', journal, list, &selfRemover);
  list.add(&selfRemover);
  list.add(&removesLast);
  list.add(&last);
  list.notify();
  EXPECT_EQ(journal, "xr") << "a handler removed during the walk is not called any more";
  list.notify();
  EXPECT_EQ(journal, "xrr");
}

// A handler that stays inside its call until released.
class BlockingHandler {
 public:
  void notifyChange() {
    entered.set_value();
    released.get_future().wait();
    finished.store(true);
  }
  std::promise<void> entered, released;
  std::atomic<bool> finished{false};
};

// Threads left blocked by a failure keep what they use and are not joined.
struct Blocked {
  HandlerList<BlockingHandler> list;
  BlockingHandler inside, other;
};

TEST(HandlerList, AHandlerIsCalledWithoutTheListLocked) {
  auto blocked = std::make_shared<Blocked>();
  blocked->list.add(&blocked->inside);
  std::thread notifier([blocked] { blocked->list.notify(); });
  blocked->inside.entered.get_future().wait();
  auto changer = std::async(std::launch::async, [blocked] {
    blocked->list.add(&blocked->other);
    blocked->list.remove(&blocked->other);
  });
  const bool changed = changer.wait_for(cvtest::kDeadline) == std::future_status::ready;
  blocked->inside.released.set_value();
  if (!changed) {
    notifier.detach();
    new std::future<void>(std::move(changer));  // its destructor would wait
    FAIL() << "another thread could not change the list while a handler ran";
  }
  notifier.join();
}

// Runs `removal` inside a call of a list of its own, as a teardown started
// from a handler of another list does.
class CallingHandler {
 public:
  explicit CallingHandler(std::function<void()> call) : call_(std::move(call)) {}
  void notifyChange() { call_(); }

 private:
  std::function<void()> call_;
};

// Plain, and from inside a call of another list: the removal returns only once
// the call on the other thread has ended.
class RemovalWait : public testing::TestWithParam<bool> {};

TEST_P(RemovalWait, WaitsForTheCallInProgressOnAnotherThread) {
  const bool insideAnotherList = GetParam();
  auto blocked = std::make_shared<Blocked>();
  blocked->list.add(&blocked->inside);
  std::thread notifier([blocked] { blocked->list.notify(); });
  blocked->inside.entered.get_future().wait();
  std::atomic<bool> removed{false};
  std::atomic<pid_t> removerTid{0};
  std::thread remover([&] {
    removerTid.store(cvtest::currentTid());
    auto removal = [&] {
      blocked->list.remove(&blocked->inside);
      removed.store(true);
      EXPECT_TRUE(blocked->inside.finished.load()) << "the removal returned while the handler still ran";
    };
    if (!insideAnotherList) return removal();
    CallingHandler caller(removal);
    HandlerList<CallingHandler> another;
    another.add(&caller);
    another.notify();
  });
  // Once the remover sleeps (waiting, or already done), the call is let go.
  EXPECT_TRUE(cvtest::waitUntil([&] {
    const pid_t tid = removerTid.load();
    return removed.load() || (tid != 0 && cvtest::readTaskFile(tid, "stat").find(") S ") != std::string::npos);
  }));
  blocked->inside.released.set_value();
  notifier.join();
  remover.join();
  EXPECT_TRUE(removed.load());
}

INSTANTIATE_TEST_SUITE_P(HandlerList, RemovalWait, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "InsideACallOfAnotherList" : "Plain";
                         });

// Repeats listed: each add is its own entry, called in its place; one removal
// unlists them all. A failure handler lets the walk go on past a throwing handler.
TEST(HandlerList, ListedRepeatsAndAFailureHandler) {
  std::string journal;
  RecordingHandler a('a', journal), b('b', journal);
  ThrowingHandler thrower('t', journal);
  List list(List::Repeats::listed);
  list.add(&a);
  list.add(&thrower);
  list.add(&b);
  list.add(&a);
  int failures = 0;
  list.notify([&] { ++failures; });
  EXPECT_EQ(journal, "atba");
  EXPECT_EQ(failures, 1);
  list.remove(&a);
  list.remove(&thrower);
  list.notify();
  EXPECT_EQ(journal, "atbab");
}

}  // namespace
