/*
 * Checks an exclusive lock on an open stdio file, both through the status form, which records an
 * error code, and through the form that throws. The fixture opens the same path several times,
 * because flock locks belong to the open file and so conflict even within one process. A separate
 * probe tells whether the lock is taken.
 */
#include "cvspira/fileLock.h"

#include <gtest/gtest.h>
#include <sys/file.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "cvdynlib/reportMatch.h"
#include "cvspira/temporaryDirectory.h"
#include "errors/exception.h"

namespace {

using cvspira::FileLock;

// unique_ptr skips the deleter for null, so a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

class LockedFile : public ::testing::Test {
 protected:
  File open() {
    // "a+" creates the file when missing and never truncates it, so repeated opens are harmless.
    File file(std::fopen(path.c_str(), "a+"));
    EXPECT_NE(file, nullptr);
    return file;
  }
  // Asks a third open file whether the lock is free, without waiting.
  bool isHeldElsewhere() {
    File probe = open();
    // A successful probe takes the lock itself, and closing the probe on return releases it again.
    if (flock(fileno(probe.get()), LOCK_EX | LOCK_NB) == 0) {
      return false;
    }
    EXPECT_EQ(errno, EWOULDBLOCK);
    return true;
  }

  cvtest::TemporaryDirectory root;
  std::string path = root / "config";
};

TEST_F(LockedFile, LockHoldsUntilUnlock) {
  File file = open();
  FileLock lock(file.get());
  cverr::Status status;
  lock.lock(status);
  EXPECT_EQ(status.code, 0);
  EXPECT_TRUE(isHeldElsewhere());
  EXPECT_EQ(lock.unlock(), 0);
  EXPECT_FALSE(isHeldElsewhere());
}

TEST_F(LockedFile, SecondOpenFileWaitsForTheRelease) {
  File holderFile = open();
  File waiterFile = open();
  FileLock holder(holderFile.get());
  holder.lock();

  std::atomic<bool> released{false};
  std::atomic<bool> waiterStarted{false};
  bool acquiredAfterRelease = false;
  std::thread waiter([&] {
    FileLock lock(waiterFile.get());
    waiterStarted = true;
    lock.lock();
    acquiredAfterRelease = released.load();
    lock.unlock();
  });
  // This only makes sure the thread is running. It may not have reached lock() yet, and the test
  // holds in that case too.
  while (!waiterStarted.load()) {
    std::this_thread::yield();
  }
  // Set before the unlock: the waiter can get the lock only afterwards, so it must read true.
  // Setting it later would be a race.
  released = true;
  EXPECT_EQ(holder.unlock(), 0);
  waiter.join();
  EXPECT_TRUE(acquiredAfterRelease);
}

TEST_F(LockedFile, FailedStatusTakesNoLock) {
  File file = open();
  FileLock lock(file.get());
  cverr::Status status;
  status.setCode(-52006);
  lock.lock(status);
  EXPECT_EQ(status.code, -52006);
  EXPECT_FALSE(isHeldElsewhere());
}

// A memory stream has no descriptor at all.
TEST(FileLockFailure, FileWithoutDescriptorReportsEbadf) {
  char storage[16] = {};
  File memory(fmemopen(storage, sizeof storage, "r+"));
  ASSERT_NE(memory, nullptr);
  FileLock lock(memory.get());
  cverr::Status status;
  lock.lock(status);
  EXPECT_EQ(status.code, -52008);
  EXPECT_EQ(cvtest::withoutSite(status.text()),
            R"({"error_constant":"cvbremoerr_osFault","file":"<file>","line":0,"component":"cvspira",)"
            R"("internal_error":{"api":"errno","code":)" +
                std::to_string(EBADF) + R"(,"string":")" + std::strerror(EBADF) + R"("}})");
  // unlock reports failure through its return value, -1, not through a status.
  EXPECT_EQ(lock.unlock(), -1);
  try {
    lock.lock();
    FAIL() << "no exception";
  } catch (const cverr::ExceptionBase& error) {
    EXPECT_EQ(error.code(), -52008);
  }
}

TEST(FileLockFailure, NullFileReportsEbadf) {
  FileLock lock(nullptr);
  cverr::Status status;
  lock.lock(status);
  EXPECT_EQ(status.code, -52008);
}

}  // namespace
