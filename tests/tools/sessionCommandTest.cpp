// `cvhost session` on each way of naming a board, on three simulated boards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolRun.h"

namespace {

struct SessionCase {
  std::vector<std::string> arguments;
  int exitCode;
  const char* printed;  // expected in stdout (exit 0) or stderr
};

class SessionCommand : public testing::TestWithParam<SessionCase> {};

// What follows "--" is the command the launcher runs, so the case {"2"} becomes `cvhost session 2`
// on three boards.
TEST_P(SessionCommand, OpensTheNamedBoardOrSaysWhyNot) {
  const SessionCase& c = GetParam();
  std::vector<std::string> argv = {CVSIM_LAUNCHER, "run", "--boards", "3", "--", CVHOST_PATH, "session"};
  argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
  const cvtest::ToolResult result = cvtest::runTool(argv, std::chrono::seconds(20));
  ASSERT_FALSE(result.timedOut()) << result.out << result.err;
  EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
  // The stream is picked by the expected exit code, not the actual one; on a mismatch both streams
  // are printed.
  const std::string& text = c.exitCode == 0 ? result.out : result.err;
  EXPECT_NE(text.find(c.printed), std::string::npos) << "stdout:\n" << result.out << "stderr:\n" << result.err;
}

// A board can be named by index, by device name or by chassis and slot. Index 2 is in slot 4 and
// board1 in slot 3, so indexes start at 0, and "3" is the first index past the three boards.
INSTANTIATE_TEST_SUITE_P(
    Boards, SessionCommand,
    testing::Values(SessionCase{{}, 0, "asserted 0x00000001"},
                    SessionCase{{"2"}, 0, "Slot=4"},
                    SessionCase{{"board1"}, 0, "Slot=3"},
                    SessionCase{{"PXI1Slot4"}, 0, "asserted 0x00000001"},
                    SessionCase{{"board7"}, 1, "no board board7"},
                    SessionCase{{"3"}, 1, "no board 3"}));

}  // namespace
