// The launcher, run as a child of the test like any user would run it.
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "cvsim/sandbox.h"
#include "sim/outside.h"

#if !defined(CVSIM_PROBE) || !defined(CVSIM_CONTROL_PROBE)
#error "CVSIM_PROBE and CVSIM_CONTROL_PROBE name the probe programs"
#endif

namespace {

// Runs the launcher through a shell and judges it by its exit code and by everything it prints.
// `run` builds the command line, collects the output to its end and returns both as one result.
// The tests use ordinary commands and two probe programs to look at the sandbox from inside, then
// check from the outside that nothing written there got out.
struct Outcome {
  int exitCode;
  std::string output;
};

// Runs the launcher with these arguments from `directory` (the test's own
// working directory when empty).
Outcome run(const std::string& arguments, const std::string& directory = {}) {
  // The arguments reach the shell as they are, so callers do their own quoting. Error messages are
  // merged into the output, which lets tests search for them.
  const std::string command =
      (directory.empty() ? "" : "cd '" + directory + "' && ") + cvsim::launcherPath() + " run " + arguments + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  Outcome result{-1, {}};
  if (!pipe) return result;
  char buffer[4096];
  while (const size_t got = ::fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, got);
  // The output is read to its end before this waits for the child, which could otherwise block on
  // a full pipe.
  const int status = ::pclose(pipe);
  // A command ended by a signal has no exit code and is reported as -1, the same value as when the
  // pipe could not be opened.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

class Launcher : public testing::Test {
 protected:
  // Uninstrumented commands get a sanitizer build's runtime preloaded; their
  // own leaks are not ours to report.
  void SetUp() override { ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1); }
};

TEST_F(Launcher, ListsTheNodesOfTheBoardsAsked) {
  const Outcome listing = run("--boards 2 -- ls /dev/cv");
  ASSERT_EQ(listing.exitCode, 0) << listing.output;
  EXPECT_EQ(listing.output,
            "board0\\cvmalenoostrak_cvmalenoostra\\0\nboard0\\routing_routing\\0\n"
            "board1\\cvmalenoostrak_cvmalenoostra\\0\nboard1\\routing_routing\\0\n");
  // With no boards the directory is still there, so `ls` succeeds and prints nothing.
  const Outcome none = run("--boards 0 -- ls /proc/driver/cv");
  EXPECT_EQ(none.exitCode, 0);
  EXPECT_EQ(none.output, "");
}

TEST_F(Launcher, TakesBoardsFromAConfigFile) {
  const std::string path = "/var/local/corvane/launcher-test.conf";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the launcher reads it.
  std::ofstream(path) << "[board]\nname = fromConfig\nrouting = no\n";
  const Outcome listing = run("--config " + path + " ls /dev/cv");
  EXPECT_EQ(listing.exitCode, 0);
  EXPECT_EQ(listing.output, "fromConfig\\cvmalenoostrak_cvmalenoostra\\0\n");
  EXPECT_NE(run("--config /nonexistent/file ls").exitCode, 0);
}

TEST_F(Launcher, PreloadsTheBoardModelAndPointsAtTheStandins) {
  const Outcome probe = run(std::string("--boards 1 -- ") + CVSIM_PROBE);
  EXPECT_EQ(probe.output, "write=0 read=0 value=77\n");
  // The single quotes keep the outer shell from expanding the variable, so the value printed is
  // the one the launcher gave its command.
  const Outcome paths = run("-- sh -c 'echo \"$LD_LIBRARY_PATH\"'");
  EXPECT_EQ(paths.output.rfind(cvsim::standinDirectory(), 0), 0u) << paths.output;
}

TEST_F(Launcher, TheCommandChangesTheLaunchersBoardsThroughTheControlApi) {
  const Outcome changed = run(std::string("--boards 2 -- ") + CVSIM_CONTROL_PROBE);
  EXPECT_EQ(changed.exitCode, 0);
  EXPECT_EQ(changed.output,
            "before=board0,board1\n"
            "after=added,board0\n"
            "board1=0 added=1\n"
            "path=/dev/cv/elsewhere\n");
}

TEST_F(Launcher, LeavesNothingOnTheMachine) {
  // Exit code 0 shows that both files really were created inside, which gives the check from
  // outside its meaning.
  ASSERT_EQ(run("--boards 3 -- touch /etc/corvane/left /var/local/corvane/cv-maleno/left").exitCode, 0);
  CVSIM_EXPECT_OUTSIDE(([] {
    struct stat info;
    return ::stat("/etc/corvane/left", &info) != 0 && ::stat("/var/local/corvane/cv-maleno/left", &info) != 0 &&
           ::stat("/dev/cv/board2\\routing_routing\\0", &info) != 0 && ::stat("/proc/driver/cvsim", &info) != 0;
  }));
}

// The test's own sandbox is "outside" for a launcher it runs.
TEST_F(Launcher, KeepsWhatTheCommandWritesInTmpPrivate) {
  // A directory left by an earlier run is accepted.
  ASSERT_TRUE(::mkdir("/tmp/cvsim-cwd", 0755) == 0 || errno == EEXIST);
  // The relative path tests the working directory itself: it lies under /tmp and must lead into
  // the private copy too.
  const Outcome relative = run("-- sh -c 'echo x > written-relative'", "/tmp/cvsim-cwd");
  EXPECT_EQ(relative.exitCode, 0) << relative.output;
  struct stat info;
  EXPECT_NE(::stat("/tmp/cvsim-cwd/written-relative", &info), 0);

  // A launcher inside a launcher: overlays stack only so deep, and the inner
  // /tmp must not then be the outer one's.
  const std::string inner = cvsim::launcherPath() + " run -- sh -c \"echo x > /tmp/cvsim-cwd/f && echo ran\"";
  // The closing `true` makes the exit code meaningless here, so the result is judged by the
  // printed words alone.
  const Outcome nested = run("-- sh -c '" + inner + "; test -e /tmp/cvsim-cwd/f && echo LEAKED; true'");
  EXPECT_EQ(nested.output.find("LEAKED"), std::string::npos) << nested.output;
  // The inner launcher may refuse to run, but then it must say that it could not get a private
  // /tmp.
  if (nested.output.find("ran") == std::string::npos) {
    EXPECT_NE(nested.output.find("cvsim: sandbox: no private /tmp"), std::string::npos) << nested.output;
  }
}

TEST_F(Launcher, RefusesAMissingCommand) {
  // Exit code 2 is expected both when no command follows the options and when an option is
  // unknown.
  EXPECT_EQ(run("--boards 1 --").exitCode, 2);
  EXPECT_EQ(run("--frobnicate ls").exitCode, 2);
}

}  // namespace
