/*
 * Checks what a process sees inside the sandbox and that its writes stay there. No test enters the
 * sandbox: they expect the process to be inside already, and the last one relies on that when a
 * second entry has to throw. For the view from the machine, a check runs in a forked child that
 * returns to the outer mount namespace.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "cvsim/sandbox.h"
#include "sim/outside.h"

namespace {

namespace fs = std::filesystem;

// Uses lstat, so a symbolic link counts as present even when its target is missing.
bool exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

TEST(Sandbox, ProvidesTheFixedDirectoriesAndStandardNodes) {
  EXPECT_TRUE(cvsim::insideSandbox());
  EXPECT_TRUE(fs::is_directory("/proc/driver/cv/board0"));
  EXPECT_TRUE(fs::is_directory("/var/local/corvane/cv-maleno"));
  EXPECT_TRUE(fs::is_directory("/etc/corvane"));
  for (const char* node : {"/dev/null", "/dev/zero", "/dev/full", "/dev/random", "/dev/urandom"}) {
    struct stat info;
    ASSERT_EQ(::stat(node, &info), 0) << node;
    EXPECT_TRUE(S_ISCHR(info.st_mode)) << node;
  }
  EXPECT_TRUE(fs::is_directory("/dev/pts"));
  EXPECT_TRUE(fs::is_directory("/dev/shm"));
  const int fd = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  char byte = 1;
  EXPECT_EQ(::read(fd, &byte, 1), 1);
  EXPECT_EQ(byte, 0);
  ::close(fd);
}

TEST(Sandbox, KeepsTheMachinesFilesReadableUnderAnOverlay) {
  // "/etc" got an overlay so that "/etc/corvane" could be made privately.
  std::ifstream passwd("/etc/passwd");
  std::string line;
  EXPECT_TRUE(std::getline(passwd, line));
}

TEST(Sandbox, ShowsNothingToTheMachine) {
  std::ofstream("/etc/corvane/written-inside") << "x";
  std::ofstream("/var/local/corvane/cv-maleno/written-inside") << "x";
  std::ofstream("/tmp/cvsim-written-inside") << "x";
  // Without this, a write that had failed would make the absence outside look like isolation.
  ASSERT_TRUE(exists("/etc/corvane/written-inside"));
  CVSIM_EXPECT_OUTSIDE(([] {
    return !exists("/dev/cv/board0\\cvmalenoostrak_cvmalenoostra\\0") && !exists("/proc/driver/cv/board0") &&
           !exists("/proc/driver/cvsim") && !exists("/etc/corvane/written-inside") &&
           !exists("/var/local/corvane/cv-maleno/written-inside") && !exists("/tmp/cvsim-written-inside");
  }));
}

TEST(Sandbox, CannotBeEnteredTwice) { EXPECT_THROW(cvsim::enterSandbox({}), std::logic_error); }

}  // namespace
