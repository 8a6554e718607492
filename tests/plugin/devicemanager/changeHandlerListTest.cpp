// Calling the change handlers while they add and remove themselves.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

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

}  // namespace
