/*
 * Checks a shared pointer on two levels. CountingStorage drives the reference counts directly and
 * shows when the object is disposed and when its storage is destroyed. The other tests go through
 * SharedPtr with objects that note their own deletion in a variable outside them, which therefore
 * has to outlive the last owner. The thread tests let owners go concurrently and count the
 * deletions after joining.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "cvhtl/sharedPtr.h"

namespace {

using cvhtl::SharedPtr;
using cvhtl::internal::SharedPtrStorageBase;

// Storage that only counts, so the release rule is seen directly.
class CountingStorage final : public SharedPtrStorageBase {
 public:
  void dispose() override { ++disposed; }
  // Frees nothing, so a storage on the stack can be used and its counters can still be read after
  // the last release.
  void destroy() override { ++destroyed; }
  int disposed = 0;
  int destroyed = 0;
};

TEST(SharedPtrRelease, OnlyTheLastOfTwoOwnersDisposesAndDestroys) {
  CountingStorage storage;
  // A new storage already counts one owner, so two calls of release() are needed to bring it to
  // zero.
  storage.addReference();  // second owner
  storage.release();
  EXPECT_EQ(storage.disposed, 0);
  EXPECT_EQ(storage.destroyed, 0) << "an owner that is not the last freed the storage";
  storage.release();
  EXPECT_EQ(storage.disposed, 1);
  EXPECT_EQ(storage.destroyed, 1);
}

TEST(SharedPtrRelease, WeakReferenceKeepsTheStorageAfterTheObject) {
  CountingStorage storage;
  // This pulls the two steps apart: release() by the only owner disposes the object, while
  // destroy() waits for releaseWeak().
  storage.addWeakReference();
  storage.release();
  EXPECT_EQ(storage.disposed, 1);
  EXPECT_EQ(storage.destroyed, 0);
  storage.releaseWeak();
  EXPECT_EQ(storage.destroyed, 1);
}

struct Tracked {
  explicit Tracked(std::atomic<int>& deletions) : deletions(deletions) {}
  virtual ~Tracked() { deletions.fetch_add(1); }
  int value = 7;
  std::atomic<int>& deletions;
};

struct Interface {
  virtual ~Interface() = default;
  virtual int answer() const = 0;
};

struct Implementation : Interface {
  explicit Implementation(bool& deleted) : deleted(deleted) {}
  ~Implementation() override { deleted = true; }
  int answer() const override { return 42; }
  bool& deleted;
};

TEST(SharedPtr, SecondOwnerKeepsTheObjectAfterTheFirstLeaves) {
  std::atomic<int> deletions{0};
  // Created with new so that this owner can be ended by delete while the second one lives on.
  auto* first = new SharedPtr<Tracked>(new Tracked(deletions));
  SharedPtr<Tracked> second = *first;
  EXPECT_EQ(second.useCount(), 2);
  delete first;
  EXPECT_EQ(deletions.load(), 0);
  EXPECT_EQ(second.useCount(), 1);
  EXPECT_EQ(second->value, 7);
  second.reset();
  EXPECT_EQ(deletions.load(), 1);
}

TEST(SharedPtr, MovesAndAssignmentsKeepOneCountPerOwner) {
  std::atomic<int> deletions{0};
  SharedPtr<Tracked> a(new Tracked(deletions));
  SharedPtr<Tracked> b(std::move(a));
  EXPECT_FALSE(a);
  EXPECT_EQ(b.useCount(), 1);
  SharedPtr<Tracked> c;
  c = b;
  EXPECT_EQ(c.useCount(), 2);
  // c gives up its share of the first object, which takes b back to 1. The temporary's share moves
  // into c, so the second object counts 1 and not 2.
  c = SharedPtr<Tracked>(new Tracked(deletions));
  EXPECT_EQ(b.useCount(), 1);
  EXPECT_EQ(c.useCount(), 1);
  SharedPtr<Tracked>& alias = b;
  // b is the only owner here. Letting go of the old object before taking the new one would delete
  // the very object being assigned.
  b = alias;  // assignment to itself keeps the one count
  EXPECT_EQ(b.useCount(), 1);
  b.reset();
  c.reset();
  EXPECT_EQ(deletions.load(), 2);
}

TEST(SharedPtr, DeletesTheObjectAsTheTypeItWasCreatedWith) {
  bool deleted = false;
  {
    // The pointer is typed as Interface, but only the destructor of Implementation sets the flag.
    SharedPtr<Interface> held(new Implementation(deleted));
    SharedPtr<Interface> copy = held;
    EXPECT_EQ(copy->answer(), 42);
  }
  EXPECT_TRUE(deleted);
}

TEST(SharedPtr, NullHoldsNoStorage) {
  SharedPtr<Tracked> empty(static_cast<Tracked*>(nullptr));
  EXPECT_FALSE(empty);
  EXPECT_EQ(empty.useCount(), 0);
  SharedPtr<Tracked> copy = empty;
  EXPECT_EQ(copy.get(), nullptr);
}

// Two owners on two threads let go at the same moment, many times over: the
// object goes exactly once and the storage is never touched after it is freed
// (the sanitizers see the latter).
TEST(SharedPtrThreads, TwoOwnersReleasingTogetherDeleteOnce) {
  constexpr int kRounds = 2000;
  std::atomic<int> deletions{0};
  for (int round = 0; round < kRounds; ++round) {
    SharedPtr<Tracked> mine(new Tracked(deletions));
    SharedPtr<Tracked> theirs = mine;
    std::atomic<bool> go{false};
    // The share is moved into the thread, so theirs is empty and exactly two owners remain. The
    // lambda is mutable because reset() changes the captured pointer.
    std::thread other([&go, owned = std::move(theirs)]() mutable {
      while (!go.load(std::memory_order_acquire)) {
      }
      owned.reset();
    });
    go.store(true, std::memory_order_release);
    mine.reset();
    // The join has to come before the count is read, and before go, which the thread uses by
    // reference, ends with the round.
    other.join();
    ASSERT_EQ(deletions.load(), round + 1);
  }
}

TEST(SharedPtrThreads, ManyCopiesAcrossThreadsDeleteOnce) {
  std::atomic<int> deletions{0};
  {
    SharedPtr<Tracked> shared(new Tracked(deletions));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      // Capturing by value gives each thread its own share. Those shares end with the threads, so
      // one owner is left after the joins.
      threads.emplace_back([shared]() {
        for (int i = 0; i < 1000; ++i) {
          SharedPtr<Tracked> copy = shared;
          EXPECT_EQ(copy->value, 7);
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(shared.useCount(), 1);
  }
  EXPECT_EQ(deletions.load(), 1);
}

}  // namespace
