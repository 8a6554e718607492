/*
 * Tests the mutex from two sides: who can lock it, tried through the native pthread handle, and
 * how the kernel sees a blocked waiter, read from the thread's task files. Probes for ownership
 * run on a second thread, since the holder itself is always let in.
 */
#include <linux/futex.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <future>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "cvbremo/quarks/sync/tMutex.h"
#include "errors/statusCodes.h"
#include "errors/tStatus.h"
#include "threads/deadline.h"

namespace {

using nCVBREMOS100::tStatus;
using nCVMALENOOSTRAU_24_0::nCVBREMO000::tMutex;

int tryLockElsewhere(tMutex& mutex) {
  return std::async(std::launch::async, [&mutex] {
           // A try-lock reports EBUSY instead of blocking, so a held mutex cannot hang the test.
           // On success the same thread unlocks again, which leaves the mutex as it was found.
           const int result = pthread_mutex_trylock(mutex.native());
           if (result == 0) pthread_mutex_unlock(mutex.native());
           return result;
         }).get();
}

TEST(Mutex, RecursiveHolderLocksAgainAndOthersWaitUntilTheLastUnlock) {
  tStatus status;
  tMutex mutex(status);
  ASSERT_EQ(status.code, 0);
  ASSERT_TRUE(mutex.isInitialised());

  mutex.lock();
  // Try-locks are used here so that a mutex that was not recursive would fail the assertion
  // instead of deadlocking. With the first lock the depth becomes three, so two unlocks still
  // leave it held.
  ASSERT_EQ(pthread_mutex_trylock(mutex.native()), 0) << "a second lock by the holder must succeed";
  ASSERT_EQ(pthread_mutex_trylock(mutex.native()), 0);
  EXPECT_EQ(tryLockElsewhere(mutex), EBUSY);
  mutex.unlock();
  mutex.unlock();
  EXPECT_EQ(tryLockElsewhere(mutex), EBUSY) << "still held once";
  mutex.unlock();
  EXPECT_EQ(tryLockElsewhere(mutex), 0);
}

// The kernel sees which protocol a mutex uses: a waiter on a priority-
// inheritance mutex blocks in the futex lock-pi operation, which is what lets
// the kernel lend its priority to the holder.
int futexOperationOfBlockedThread(pid_t tid) {
  std::string line;
  const bool blocked = cvtest::waitUntil([&] {
    line = cvtest::readTaskFile(tid, "syscall");
    // The thread may still be on its way to the lock, so the file is read again until the line
    // shows this call number. The trailing space keeps longer numbers from matching.
    return line.rfind("202 ", 0) == 0;
  });
  if (!blocked) return -1;
  std::istringstream fields(line);
  unsigned long number = 0, address = 0, operation = 0;
  // The call number is decimal and the arguments after it are hexadecimal. The operation is the
  // second argument; the mask strips its option flags so that just the command is compared.
  fields >> std::dec >> number >> std::hex >> address >> operation;
  return static_cast<int>(operation & FUTEX_CMD_MASK);
}

TEST(Mutex, WaitersBlockWithPriorityInheritance) {
  if (cvtest::readTaskFile(cvtest::currentTid(), "syscall").empty()) {
    GTEST_SKIP() << "this system does not show a thread's current system call";
  }
  tStatus status;
  tMutex mutex(status);
  ASSERT_EQ(status.code, 0);

  mutex.lock();
  std::atomic<pid_t> waiterTid{0};
  std::atomic<bool> acquired{false};
  std::thread waiter([&] {
    waiterTid = cvtest::currentTid();
    mutex.lock();
    acquired = true;
    mutex.unlock();
  });
  ASSERT_TRUE(cvtest::waitUntil([&] { return waiterTid.load() != 0; }));
  // Must come before the unlock, which would let the waiter out of the call being inspected.
  const int operation = futexOperationOfBlockedThread(waiterTid);
  mutex.unlock();
  waiter.join();

  EXPECT_TRUE(acquired);
#ifdef FUTEX_LOCK_PI2
  EXPECT_TRUE(operation == FUTEX_LOCK_PI || operation == FUTEX_LOCK_PI2) << "futex operation " << operation;
#else
  EXPECT_EQ(operation, FUTEX_LOCK_PI);
#endif
}

TEST(Mutex, FailedStatusLeavesTheMutexUncreated) {
  tStatus status;
  status.setCode(nCVBREMOS100::cvbremoerr_ioFault);
  tMutex mutex(status);
  EXPECT_FALSE(mutex.isInitialised());
  EXPECT_EQ(status.code, nCVBREMOS100::cvbremoerr_ioFault);
}

}  // namespace
