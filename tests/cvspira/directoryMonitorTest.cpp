/*
 * Checks waiting for directory changes against real files in temporary directories. The fixture
 * watches two directories, and a wait that sees a change returns true and gives the index of the
 * directory, 0 for first and 1 for second. A false result is told apart by the status: -52007 for
 * a timeout, 0 for a wake, or the failure that was passed in. The tests outside the fixture open
 * their own monitors to cover failed opening and high descriptor numbers.
 */
#include "cvspira/directoryMonitor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "cvdynlib/reportMatch.h"
#include "cvspira/temporaryDirectory.h"
#include "errors/exception.h"

namespace {

using cvspira::DirectoryMonitor;

// Long enough never to pass in a healthy run; it bounds a broken one.
constexpr uint32_t kDeadlineMs = 10000;

// Opening with "w" creates or truncates the file, so calling this on a watched directory is itself
// a change. A failed ASSERT leaves only this helper, and the calling test runs on.
void writeFile(const std::string& path, const std::string& content) {
  FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr) << path;
  std::fputs(content.c_str(), file);
  std::fclose(file);
}

class MonitoredDirectories : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkdir(first.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(second.c_str(), 0700), 0);
    // Created before the monitor, so it does not count as a change, yet later cases have a file to
    // modify and rename.
    writeFile(root / "second/existing", "x");
    const char* paths[] = {first.c_str(), second.c_str()};
    monitor = std::make_unique<DirectoryMonitor>(paths, 2, openStatus);
    ASSERT_EQ(openStatus.code, 0) << openStatus.text();
  }

  cvtest::TemporaryDirectory root;
  std::string first = root / "first";
  std::string second = root / "second";
  cverr::Status openStatus;
  std::unique_ptr<DirectoryMonitor> monitor;
};

TEST_F(MonitoredDirectories, QuietDirectoryTimesOutWithTheRequestedTimeout) {
  for (uint32_t timeout : {0u, 20u}) {
    cverr::Status status;
    // An odd start value shows that a timeout leaves the index untouched.
    int32_t fired = -7;
    EXPECT_FALSE(monitor->wait(timeout, &fired, status));
    EXPECT_EQ(status.code, -52007);
    EXPECT_EQ(fired, -7);
    // The source file and line are neutralised before comparing, so moving code in the library
    // does not break the expected text.
    EXPECT_EQ(cvtest::withoutSite(status.text()),
              R"({"error_constant":"cvbremoerr_operationTimedOut","file":"<file>","line":0,"component":"cvspira",)"
              R"("cvspira_debug":{"requested_timeout_ms":)" +
                  std::to_string(timeout) + "}}");
  }
}

struct Change {
  const char* what;
  std::function<void(const std::string& directory)> make;
};

// The cases depend on their order: rename turns existing into renamed, and delete then removes
// that name. All of them act in second, hence index 1 each time.
TEST_F(MonitoredDirectories, EachKindOfChangeFiresTheWatchOfItsDirectory) {
  const Change changes[] = {
      {"create", [](const std::string& d) { writeFile(d + "/new", ""); }},
      {"modify", [](const std::string& d) { writeFile(d + "/existing", "changed"); }},
      {"attrib", [](const std::string& d) { chmod((d + "/existing").c_str(), 0600); }},
      {"rename", [](const std::string& d) { rename((d + "/existing").c_str(), (d + "/renamed").c_str()); }},
      {"delete", [](const std::string& d) { unlink((d + "/renamed").c_str()); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.make(second);
    cverr::Status status;
    int32_t fired = -1;
    EXPECT_TRUE(monitor->wait(kDeadlineMs, &fired, status));
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(status.code, 0) << status.text();
    // Drain what the change queued, so the next case starts quiet.
    while (monitor->wait(0, nullptr, status)) {
    }
  }
}

TEST_F(MonitoredDirectories, ChangeFromAnotherThreadEndsTheWait) {
  // The write may land before or after the wait begins. Either way the wait must end, since a
  // change made earlier stays queued.
  std::thread writer([this] { writeFile(first + "/fromThread", "x"); });
  cverr::Status status;
  int32_t fired = -1;
  EXPECT_TRUE(monitor->wait(kDeadlineMs, &fired, status));
  EXPECT_EQ(fired, 0);
  writer.join();
}

TEST_F(MonitoredDirectories, LongFileNameIsReadByGrowingTheBuffer) {
  // 200 characters is far longer than the other names used here, yet below the usual 255-byte
  // limit for a file name.
  writeFile(second + "/" + std::string(200, 'n'), "");
  cverr::Status status;
  int32_t fired = -1;
  EXPECT_TRUE(monitor->wait(kDeadlineMs, &fired, status));
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(status.code, 0) << status.text();
}

TEST_F(MonitoredDirectories, WakeEndsAWaitAndEveryLaterWait) {
  auto waiting = std::async(std::launch::async, [this] {
    cverr::Status status;
    const bool changed = monitor->wait(kDeadlineMs, nullptr, status);
    return std::make_pair(changed, status.code);
  });
  // The wake may come before the other thread has started to wait. The result is the same, because
  // a wake stays in force.
  monitor->wake();
  const auto [changed, code] = waiting.get();
  EXPECT_FALSE(changed);
  EXPECT_EQ(code, 0) << "woken, not timed out";

  // A change is now pending too, but the wake takes precedence over it.
  writeFile(first + "/afterWake", "");
  // Two rounds show that a wait does not use up the wake. Both return with code 0 and without
  // building a report.
  for (int i = 0; i < 2; ++i) {
    cverr::Status status;
    EXPECT_FALSE(monitor->wait(kDeadlineMs, nullptr, status));
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(status.json, nullptr);
  }
}

// A status that already holds an error makes wait return false at once, keeps its code -52005 and
// consumes nothing, so the wait with a fresh status still finds the change.
TEST_F(MonitoredDirectories, FailedStatusWaitsForNothing) {
  writeFile(first + "/pending", "");
  cverr::Status status;
  status.setCode(-52005);
  EXPECT_FALSE(monitor->wait(kDeadlineMs, nullptr, status));
  EXPECT_EQ(status.code, -52005);
  cverr::Status clean;
  EXPECT_TRUE(monitor->wait(kDeadlineMs, nullptr, clean)) << "the change is still there";
}

TEST_F(MonitoredDirectories, ThrowingWaitAnswersAChange) {
  // The change is made first because this form of wait takes no timeout and would otherwise have
  // nothing to end it.
  writeFile(second + "/pending", "");
  int32_t fired = -1;
  EXPECT_TRUE(monitor->wait(&fired));
  EXPECT_EQ(fired, 1);
}

// Builds the errno part of a report, closing only its own object, so callers add the outer brace.
// Taking the text from strerror keeps the expectation in step with the platform's wording.
std::string errnoReport(int errorNumber) {
  return R"("internal_error":{"api":"errno","code":)" + std::to_string(errorNumber) + R"(,"string":")" +
         std::strerror(errorNumber) + R"("})";
}

TEST(DirectoryMonitorOpen, MissingPathFailsAndStopsTheWatchesAfterIt) {
  cvtest::TemporaryDirectory root;
  const std::string missing = root / "missing";
  // The missing path stands first, so the existing one behind it shows whether opening went on
  // after the failure.
  const char* paths[] = {missing.c_str(), root.path().c_str()};
  cverr::Status status;
  DirectoryMonitor monitor(paths, 2, status);
  EXPECT_EQ(status.code, -52008);
  EXPECT_EQ(cvtest::withoutSite(status.text()),
            R"({"error_constant":"cvbremoerr_osFault","file":"<file>","line":0,"component":"cvspira",)" +
                errnoReport(ENOENT) + "}");

  writeFile(root / "unwatched", "");
  cverr::Status waitStatus;
  // The monitor can still be waited on after a failed open. The file just written goes unseen, so
  // the zero timeout simply runs out.
  EXPECT_FALSE(monitor.wait(0, nullptr, waitStatus));
  EXPECT_EQ(waitStatus.code, -52007) << "the second path was not watched";
}

TEST(DirectoryMonitorOpen, ThrowingFormThrowsTheReport) {
  try {
    DirectoryMonitor monitor("/nonexistent/cvspira/watched");
    FAIL() << "no exception";
  } catch (const cverr::ExceptionBase& error) {
    EXPECT_EQ(error.code(), -52008);
    // Only the errno part is searched for, as the full report also names a source position.
    EXPECT_NE(std::string(error.what()).find(errnoReport(ENOENT)), std::string::npos) << error.what();
  }
}

// Descriptors of 1024 and above are where select would write past its set.
TEST(DirectoryMonitorOpen, WorksWithDescriptorsAbove1024) {
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  // The fillers go up to 1030, and 1100 leaves numbers above them for the directory's and the
  // monitor's own descriptors.
  if (limit.rlim_cur < 1100) {
    GTEST_SKIP() << "descriptor limit below 1100";
  }
  std::vector<int> fillers;
  // open returns the lowest free number, so once a filler reaches 1030 every lower one is taken
  // and the monitor has to use higher ones.
  while (fillers.empty() || fillers.back() < 1030) {
    const int descriptor = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    fillers.push_back(descriptor);
  }
  cvtest::TemporaryDirectory root;
  {
    DirectoryMonitor monitor(root.path().c_str());
    writeFile(root / "high", "");
    int32_t fired = -1;
    cverr::Status status;
    EXPECT_TRUE(monitor.wait(kDeadlineMs, &fired, status));
    EXPECT_EQ(fired, 0);
    // The wake path is tried with high descriptors as well as the change path.
    monitor.wake();
    EXPECT_FALSE(monitor.wait(kDeadlineMs, nullptr, status));
    EXPECT_EQ(status.code, 0);
  }
  for (int descriptor : fillers) {
    close(descriptor);
  }
}

}  // namespace
