/*
 * Drives the reader-writer lock and checks its inner counters as well as who gets in. The reader
 * count rests at 1 while no writer is about; each reader adds one, and an announced writer takes
 * the resting 1 away. So 3 means two readers and no writer, 2 with a writer announced means two
 * readers it must wait for, and 0 means it has the lock to itself. Most tests end by checking that
 * the count is back at 1. Threads that hold the lock publish their progress through atomics, which
 * the tests poll.
 */
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "errors/statusCodes.h"
#include "errors/tStatus.h"
#include "halvex/shared/rwlock/ReaderWriterLock.h"
#include "threads/deadline.h"

namespace {

using nCVBREMOS100::tStatus;

// Looks at the lock's inner state, which is what tells a reader that left
// from one that never came.
class InspectedLock : public cvzeru::ReaderWriterLock {
 public:
  explicit InspectedLock(tStatus& status) : ReaderWriterLock(status) {}
  int32_t readers() const { return readerCount.load(); }
  bool writerAnnounced() const { return writerActive.load() != 0; }
  // The zero timeout asks without blocking; code 0 means the event was signalled.
  bool noReadersSignalled() {
    tStatus status;
    noReaders.waitWithTimeout(0, status);
    return status.code == 0;
  }
  // Must run on the same thread as releaseMutexes, since a mutex belongs to the thread that locked
  // it. The release goes in the reverse order.
  void holdMutexes() {
    writerMutex.lock();
    countMutex.lock();
  }
  void releaseMutexes() {
    countMutex.unlock();
    writerMutex.unlock();
  }
};

class ReaderWriterLockTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(status.code, 0); }

  // Declared before the lock, because members are built in that order and the lock's constructor
  // uses it.
  tStatus status;
  InspectedLock lock{status};
};

// A thread that takes the lock one way and keeps it until told to let go.
class Holder {
 public:
  // Returns once the thread is started, not once the lock is held, so a test has to wait for
  // `inside` before relying on it.
  Holder(cvzeru::ReaderWriterLock& lock, bool writer) {
    thread_ = std::thread([this, &lock, writer] {
      writer ? lock.lockWrite() : lock.lockRead();
      inside = true;
      // The limit keeps a forgotten holder from blocking for good, and is long enough not to end a
      // hold in the middle of a test.
      cvtest::waitUntil([this] { return leave.load(); }, std::chrono::minutes(5));
      // Cleared while the lock is still held. Done after the unlock, the next holder could already
      // be inside and the two would seem to overlap.
      inside = false;
      writer ? lock.unlockWrite() : lock.unlockRead();
      left = true;
    });
  }
  ~Holder() {
    leave = true;
    thread_.join();
  }
  // Waits for `left`, which is set after the unlock, so the lock has been given back when this
  // returns without a failure.
  void letGo() {
    leave = true;
    EXPECT_TRUE(cvtest::waitUntil([this] { return left.load(); }));
  }

  std::atomic<bool> inside{false};
  std::atomic<bool> leave{false};
  std::atomic<bool> left{false};

 private:
  std::thread thread_;
};

TEST_F(ReaderWriterLockTest, ReadersWithoutAWriterTakeNoMutex) {
  // With both mutexes held elsewhere, a reader that touched one would hang.
  std::atomic<bool> held{false}, done{false};
  // A separate thread owns the mutexes, so they are closed to the reader thread and to the test's
  // own thread.
  std::thread owner([&] {
    lock.holdMutexes();
    held = true;
    cvtest::waitUntil([&] { return done.load(); });
    lock.releaseMutexes();
  });
  ASSERT_TRUE(cvtest::waitUntil([&] { return held.load(); }));
  auto readers = std::async(std::launch::async, [&] {
    for (int i = 0; i < 1000; ++i) {
      lock.lockRead();
      lock.unlockRead();
    }
  });
  const bool finished = readers.wait_for(cvtest::kDeadline) == std::future_status::ready;
  done = true;
  // The owner is let go and joined before the readers are waited for. Readers stuck on a mutex can
  // then finish, and the test reports a failure instead of hanging.
  owner.join();
  readers.wait();
  EXPECT_TRUE(finished);
  EXPECT_EQ(lock.readers(), 1);
}

TEST_F(ReaderWriterLockTest, WriterWithoutReadersProceedsAtOnceAndLeavesNoSignal) {
  lock.lockWrite();
  EXPECT_TRUE(lock.writerAnnounced());
  // The writer has taken away the resting 1 and no reader has added to it.
  EXPECT_EQ(lock.readers(), 0);
  lock.unlockWrite();
  EXPECT_FALSE(lock.writerAnnounced());
  EXPECT_FALSE(lock.noReadersSignalled());
  EXPECT_EQ(lock.readers(), 1);
}

TEST_F(ReaderWriterLockTest, AReaderMayReadLockAgainWhileNoWriterIsAbout) {
  lock.lockRead();
  lock.lockRead();
  // The resting 1 plus two read locks by the same thread.
  EXPECT_EQ(lock.readers(), 3);
  lock.unlockRead();
  lock.unlockRead();
  EXPECT_EQ(lock.readers(), 1);
  // A writer that gets in proves that both read locks were really given back.
  Holder writer(lock, true);
  EXPECT_TRUE(cvtest::waitUntil([&] { return writer.inside.load(); }));
}

TEST_F(ReaderWriterLockTest, WriterWaitsForReadersAndNewReadersWaitForTheWriter) {
  auto firstReader = std::make_unique<Holder>(lock, false);
  auto secondReader = std::make_unique<Holder>(lock, false);
  ASSERT_TRUE(cvtest::waitUntil([&] { return firstReader->inside && secondReader->inside; }));

  // Two readers make the count 3; the writer's announcement brings it to 2, the number it still
  // has to wait for.
  Holder writer(lock, true);
  // Announced: the bias is gone and two readers are still counted.
  ASSERT_TRUE(cvtest::waitUntil([&] { return lock.writerAnnounced() && lock.readers() == 2; }));
  EXPECT_FALSE(writer.inside);

  Holder lateReader(lock, false);
  // One of two readers leaves, which must not be enough to admit the writer.
  firstReader->letGo();
  EXPECT_FALSE(writer.inside) << "one reader is still inside";
  EXPECT_FALSE(lateReader.inside);

  secondReader->letGo();
  ASSERT_TRUE(cvtest::waitUntil([&] { return writer.inside.load(); }));
  EXPECT_FALSE(lateReader.inside) << "a reader must step back while the writer holds the lock";

  writer.letGo();
  ASSERT_TRUE(cvtest::waitUntil([&] { return lateReader.inside.load(); }));
  lateReader.letGo();
  EXPECT_EQ(lock.readers(), 1);
  EXPECT_FALSE(lock.writerAnnounced());
}

TEST_F(ReaderWriterLockTest, WritersQueueOneAfterTheOther) {
  Holder first(lock, true);
  ASSERT_TRUE(cvtest::waitUntil([&] { return first.inside.load(); }));
  Holder second(lock, true);
  Holder reader(lock, false);
  EXPECT_FALSE(second.inside);
  first.letGo();
  // Either may come next, never both together.
  ASSERT_TRUE(cvtest::waitUntil([&] { return second.inside || reader.inside; }));
  EXPECT_FALSE(second.inside && reader.inside);
  // The order is not fixed, so the test follows whichever thread got in and expects the other
  // after it.
  Holder& next = second.inside ? second : reader;
  Holder& last = second.inside ? reader : second;
  next.letGo();
  ASSERT_TRUE(cvtest::waitUntil([&] { return last.inside.load(); }));
  last.letGo();
  EXPECT_EQ(lock.readers(), 1);
}

TEST_F(ReaderWriterLockTest, NestedWriteLockKeepsReadersOutUntilTheOuterUnlock) {
  lock.lockWrite();
  lock.lockWrite();
  lock.unlockWrite();
  // The inner unlock must neither withdraw the announcement nor restore the resting 1, or readers
  // would enter while the outer write lock is held.
  EXPECT_TRUE(lock.writerAnnounced());
  EXPECT_EQ(lock.readers(), 0);

  Holder reader(lock, false);
  std::atomic<bool> otherWriterIn{false};
  auto otherWriter = std::async(std::launch::async, [&] {
    lock.lockWrite();
    otherWriterIn = true;
    lock.unlockWrite();
  });
  EXPECT_FALSE(reader.inside);
  EXPECT_FALSE(otherWriterIn);
  lock.unlockWrite();
  EXPECT_TRUE(cvtest::waitUntil([&] { return reader.inside.load(); }));
  reader.letGo();
  EXPECT_EQ(otherWriter.wait_for(cvtest::kDeadline), std::future_status::ready);
  EXPECT_EQ(lock.readers(), 1);
}

// Readers and writers hammer one record; a writer must always be alone, and
// readers must see each write whole. ThreadSanitizer checks the ordering.
TEST_F(ReaderWriterLockTest, WritersAreAloneUnderLoad) {
  struct Record {
    int64_t first = 0;
    int64_t second = 0;
  } record;
  std::atomic<int> readersInside{0}, writersInside{0};
  std::atomic<int> violations{0};
  constexpr int kRounds = 2000;

  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        lock.lockRead();
        readersInside.fetch_add(1);
        // Unequal fields would mean the reader saw a write half done, between the two increments.
        if (writersInside.load() != 0 || record.first != record.second) violations.fetch_add(1);
        readersInside.fetch_sub(1);
        lock.unlockRead();
      }
    });
  }
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds / 4; ++i) {
        lock.lockWrite();
        // fetch_add gives the value before the addition, so anything but 0 means another writer
        // was already inside.
        if (writersInside.fetch_add(1) != 0 || readersInside.load() != 0) violations.fetch_add(1);
        ++record.first;
        ++record.second;
        // Lowered before the unlock, so the next thread to enter cannot count this writer as still
        // present.
        writersInside.fetch_sub(1);
        lock.unlockWrite();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(violations, 0);
  // Two writers make 2000 / 4 = 500 rounds each, so 1000 increments; a lost update would leave
  // fewer.
  EXPECT_EQ(record.first, 2 * (kRounds / 4));
  EXPECT_EQ(lock.readers(), 1);
  EXPECT_FALSE(lock.writerAnnounced());
}

}  // namespace
