// Each tool's command line: help and version, and wrong inputs, which must
// name what is wrong and exit 2 without doing anything.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolRun.h"

namespace {

struct ArgumentCase {
  std::vector<std::string> argv;  // argv[0] is the tool
  int exitCode;
  const char* printed;  // expected in stdout for exit 0, else in stderr
};

// googletest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// ArgumentCase. Without it a failing case would be shown as raw bytes. The quotes keep empty
// arguments and arguments with spaces readable.
void PrintTo(const ArgumentCase& c, std::ostream* out) {
  for (const std::string& a : c.argv) *out << "'" << a << "' ";
}

class ToolArguments : public testing::TestWithParam<ArgumentCase> {};

TEST_P(ToolArguments, ExitCodeAndMessage) {
  const ArgumentCase& c = GetParam();
  const cvtest::ToolResult result = cvtest::runTool(c.argv, std::chrono::seconds(20));
  // A child ended by the deadline has exit code -1 and perhaps cut-off output, so comparing
  // further would only add noise.
  ASSERT_FALSE(result.timedOut());
  EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
  // The expected code selects the stream, which also checks that help and version go to stdout and
  // complaints to stderr.
  const std::string& text = c.exitCode == 0 ? result.out : result.err;
  EXPECT_NE(text.find(c.printed), std::string::npos) << "stdout:\n" << result.out << "stderr:\n" << result.err;
}

// runTool passes argv[0] to execv, which does not search PATH, so these have to be paths and not
// bare program names.
const std::string kHost = CVHOST_PATH;
const std::string kSim = CVSIM_LAUNCHER;
const std::string kGen = CVBITFILEGEN_PATH;

// cvhost under the launcher, as a user runs it.
std::vector<std::string> host(std::vector<std::string> arguments) {
  // For example, host({"list", "x"}) yields the launcher, run --boards 1 --, then cvhost list x.
  // The exit code the test sees is the launcher's, so these cases also need it to hand on the code
  // of the command it ran.
  std::vector<std::string> argv = {kSim, "run", "--boards", "1", "--", kHost};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return argv;
}

// The text is searched for as a substring, so a case can give just the telling part of a message,
// such as "not \"9999" for the long number. That number has 23 digits and fits no 64-bit integer,
// so the parser must refuse it instead of wrapping or clamping. The last case expects 1, not 2,
// because its command line is well formed and the failure comes from loading the plugin.
INSTANTIATE_TEST_SUITE_P(
    Cvhost, ToolArguments,
    testing::Values(ArgumentCase{{kHost, "--help"}, 0, "usage: cvhost"},
                    ArgumentCase{{kHost, "--version"}, 0, "cvhost 1."},
                    ArgumentCase{{kHost}, 2, "no command"},
                    ArgumentCase{{kHost, "bogus"}, 2, "unknown command bogus"},
                    ArgumentCase{{kHost, "--bogus"}, 2, "unknown option --bogus"},
                    ArgumentCase{{kHost, "--plugin"}, 2, "--plugin needs a path"},
                    ArgumentCase{host({"list", "x"}), 2, "list: unexpected argument \"x\""},
                    ArgumentCase{host({"alias", "0"}), 2, "alias: missing argument"},
                    ArgumentCase{host({"alias", "0", "A", "--force"}), 2, "unexpected argument \"--force\""},
                    ArgumentCase{host({"stream", "-5"}), 2, "MIB takes a whole number from 1 to 65536, not \"-5\""},
                    ArgumentCase{host({"stream", "1x"}), 2, "not \"1x\""},
                    ArgumentCase{host({"stream", "abc"}), 2, "not \"abc\""},
                    ArgumentCase{host({"stream", "0"}), 2, "not \"0\""},
                    ArgumentCase{host({"stream", "99999999999999999999999"}), 2, "not \"9999"},
                    ArgumentCase{host({"session", "--bitfile"}), 2, "--bitfile needs a file"},
                    ArgumentCase{host({"session", "--bitfile", "/nonexistent.xml"}), 2, "cannot read the bitfile"},
                    ArgumentCase{host({"session", "0", "1"}), 2, "unexpected argument \"1\""},
                    ArgumentCase{{kHost, "--plugin", "/nonexistent.so", "list"}, 1, "cannot load the plugin"}));

// The cases with a bad option also pass "true" as the command, so the refusal can be put down to
// the option and not to a missing command. The values -1 and 65 lie just outside the range 0 to
// 64.
INSTANTIATE_TEST_SUITE_P(
    Cvsim, ToolArguments,
    testing::Values(ArgumentCase{{kSim, "--help"}, 0, "usage: cvsim run"},
                    ArgumentCase{{kSim, "--version"}, 0, "cvsim 1."},
                    ArgumentCase{{kSim}, 2, "no command"},
                    ArgumentCase{{kSim, "walk"}, 2, "unknown command walk"},
                    ArgumentCase{{kSim, "run"}, 2, "no command to run"},
                    ArgumentCase{{kSim, "run", "--boards"}, 2, "--boards needs a value"},
                    ArgumentCase{{kSim, "run", "--boards", "-1", "true"}, 2, "--boards takes a whole number from 0 to 64"},
                    ArgumentCase{{kSim, "run", "--boards", "1x", "true"}, 2, "not \"1x\""},
                    ArgumentCase{{kSim, "run", "--boards", "65", "true"}, 2, "not \"65\""},
                    ArgumentCase{{kSim, "run", "--standins", "/nonexistent", "true"}, 2, "no directory /nonexistent"},
                    ArgumentCase{{kSim, "run", "--wrong", "true"}, 2, "unknown option --wrong"}));

// Bad values come with "-o /dev/null", as otherwise the missing output file could be the error
// reported. The upper limit 1073741824 is 1024 * 1024 * 1024.
INSTANTIATE_TEST_SUITE_P(
    Cvbitfilegen, ToolArguments,
    testing::Values(ArgumentCase{{kGen, "--help"}, 0, "usage: cvbitfilegen"},
                    ArgumentCase{{kGen, "--version"}, 0, "cvbitfilegen 1."},
                    ArgumentCase{{kGen}, 2, "no output file"},
                    ArgumentCase{{kGen, "--bogus"}, 2, "unknown argument --bogus"},
                    ArgumentCase{{kGen, "-o"}, 2, "-o needs a value"},
                    ArgumentCase{{kGen, "--bitstream-bytes", "-1", "-o", "/dev/null"}, 2,
                                 "--bitstream-bytes takes a whole number from 0 to 1073741824, not \"-1\""},
                    ArgumentCase{{kGen, "--line-length", "abc", "-o", "/dev/null"}, 2, "not \"abc\""},
                    ArgumentCase{{kGen, "--signature", "XYZ", "-o", "/dev/null"}, 2, "32 hexadecimal digits"},
                    ArgumentCase{{kGen, "--broken", "nothing", "-o", "/dev/null"}, 2, "no broken kind nothing"}));

}  // namespace
