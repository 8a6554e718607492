/*
 * Checks complete debug lines as the output hook receives them: plain and located prints, the
 * level filter, failed assertions and a replaced formatter. Most fixtures build on the captured
 * output, and those that swap a further global hook save it in SetUp and put it back in TearDown.
 * Line lengths are checked against a limit of 511 characters, with a 51-character prefix on
 * located lines.
 */
#include <cstring>
#include <string>

#include "captureOutput.h"

namespace {

// The component column is ten wide, so it shows only the last ten characters of the name that the
// assertion marker prints in full.
const std::string kComponentColumn = "lenoostrau";

using PlainPrint = CapturedOutput;

TEST_F(PlainPrint, HandsTheFormattedTextOnWithoutPrefixOrLineEnd) {
  cvsdbg_printf("value %d of %s", 3, "four");
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], "value 3 of four");
}

TEST_F(PlainPrint, CutsAt511Characters) {
  std::string longText(700, 'x');
  cvsdbg_printf("%s", longText.c_str());
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], std::string(511, 'x'));
}

using LocatedPrint = CapturedOutput;

TEST_F(LocatedPrint, PrefixesComponentFileAndLine) {
  static const cvsdbg_Location location{"dir/file.cpp", 7, "\n"};
  cvsdbg_printfAt(location, "opened %s", "board0");
  ASSERT_EQ(lines().size(), 1u);
  // The file column is 32 wide: "dir/file.cpp" has 12 characters and gets 20 spaces in front. The
  // line number is filled with zeros to four digits.
  EXPECT_EQ(lines()[0], "[" + kComponentColumn + "|" + std::string(20, ' ') + "dir/file.cpp|0007] opened board0\n");
}

TEST_F(LocatedPrint, LongMessageIsCutBeforeTheSuffix) {
  static const cvsdbg_Location location{"a.cpp", 1, "\n"};
  std::string message(600, 'm');
  cvsdbg_printfAt(location, "%s", message.c_str());
  ASSERT_EQ(lines().size(), 1u);
  const std::string& line = lines()[0];
  // Bracket, component, bar, file, bar, line number, then the closing bracket and space: 51
  // characters.
  const size_t prefixLength = 1 + 10 + 1 + 32 + 1 + 4 + 2;
  EXPECT_EQ(line.size(), 511u);
  EXPECT_EQ(line.back(), '\n');
  // Of the 600 characters, 511 - 51 - 1 = 459 remain, so the line end still has its place.
  EXPECT_EQ(line.substr(prefixLength, 511 - prefixLength - 1), std::string(511 - prefixLength - 1, 'm'));
}

TEST_F(LocatedPrint, LongerSuffixIsKeptWhole) {
  static const cvsdbg_Location location{"a.cpp", 1, " <end>\n"};
  std::string message(600, 'm');
  cvsdbg_printfAt(location, "%s", message.c_str());
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0].size(), 511u);
  // This suffix has 7 characters, so the message gives way further, to 511 - 51 - 7 = 453.
  EXPECT_EQ(lines()[0].substr(511 - 7), " <end>\n");
}

TEST_F(LocatedPrint, MessageThatFitsExactlyIsNotCut) {
  static const cvsdbg_Location location{"a.cpp", 1, "\n"};
  const size_t prefixLength = 51;
  // The boundary case: 459 characters fill the line to exactly 511 together with the prefix and
  // line end.
  std::string message(511 - prefixLength - 1, 'k');
  cvsdbg_printfAt(location, "%s", message.c_str());
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0].substr(prefixLength), message + "\n");
}

struct LevelCase {
  int32_t level;
  bool prints;
};

class LevelledLog : public CapturedOutput, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelledLog, PrintsOnlyFromTheThresholdOn) {
  static const cvsdbg_Location location{"log.cpp", 12, "\n"};
  cvsdbg_log(GetParam().level, location, "level %d", 1);
  EXPECT_EQ(lines().size(), GetParam().prints ? 1u : 0u);
  if (GetParam().prints) {
    // Skips the 51 characters of the prefix.
    EXPECT_EQ(lines()[0].substr(51), "level 1\n");
  }
}

// 0x0FFF and 0x1000 lie on either side of the threshold. Zero and negative levels are below it and
// print nothing.
INSTANTIATE_TEST_SUITE_P(Levels, LevelledLog,
                         ::testing::Values(LevelCase{0, false}, LevelCase{-5, false}, LevelCase{0x0FFF, false},
                                           LevelCase{0x1000, true}, LevelCase{0x4000, true}));

TEST_F(LocatedPrint, LogMacroCarriesItsOwnSite) {
  CVSDBG_LOG(0x4000, "%s", "from the macro");
  // Must stay directly below the macro call, since the expected line is worked out as one less
  // than this one.
  const int expectedLine = __LINE__ - 1;
  ASSERT_EQ(lines().size(), 1u);
  char lineColumn[8];
  // The column keeps only the last four digits, hence the modulo.
  std::snprintf(lineColumn, sizeof lineColumn, "|%04d] ", expectedLine % 10000);
  EXPECT_NE(lines()[0].find(lineColumn), std::string::npos) << lines()[0];
  EXPECT_NE(lines()[0].find("printTest.cpp|"), std::string::npos) << lines()[0];
}

// Adds a recording assertion handler to the captured output. The base fixture is set up first and
// torn down last.
class Assertion : public CapturedOutput {
 protected:
  void SetUp() override {
    CapturedOutput::SetUp();
    // The report is static and outlives a test, so each test has to clear it.
    reported() = {};
    savedHandler_ = cvsdbg_assertHandler.exchange(&record);
  }
  void TearDown() override {
    cvsdbg_assertHandler.store(savedHandler_);
    CapturedOutput::TearDown();
  }
  struct Report {
    int calls = 0;
    const cvsdbg_Location* location = nullptr;
    std::string text;
  };
  static Report& reported() {
    static Report report;
    return report;
  }

 private:
  // The hook is a plain function pointer with no room for a fixture, which is why it records into
  // static state. The text is copied, while the location is kept by address so a test can check
  // that the very same object was passed.
  static void record(const cvsdbg_Location& location, const char* text) {
    ++reported().calls;
    reported().location = &location;
    reported().text = text;
  }
  cvsdbg_AssertHook savedHandler_ = nullptr;
};

TEST_F(Assertion, PrintsMarkerThenLocatedTextThenCallsTheHandler) {
  static const cvsdbg_Location location{"src/array.h", 42, "\n"};
  cvsdbg_assertionFailed(location, "ASSERT(n <= kMaxSize)");
  ASSERT_EQ(lines().size(), 2u);
  // The marker line has its own form: the full component name, and file and line without padding.
  EXPECT_EQ(lines()[0], "[cvmalenoostrau|src/array.h|42] !!ASSERT!!\n");
  // The second line uses the normal columns, with a space between the text and the suffix.
  EXPECT_EQ(lines()[1], "[" + kComponentColumn + "|" + std::string(21, ' ') + "src/array.h|0042] ASSERT(n <= kMaxSize) \n");
  EXPECT_EQ(reported().calls, 1);
  EXPECT_EQ(reported().location, &location);
  EXPECT_EQ(reported().text, "ASSERT(n <= kMaxSize)");
}

TEST_F(Assertion, MacroReportsOnlyAFalseCondition) {
  size_t n = 3;
  const size_t kMaxSize = 2;
  // The macro yields the value of its condition: 2 <= 3 passes silently, while 3 <= 2 below is
  // reported once with the condition's source text.
  EXPECT_TRUE(CVSDBG_ASSERT(kMaxSize <= n));
  EXPECT_EQ(reported().calls, 0);
  EXPECT_FALSE(CVSDBG_ASSERT(n <= kMaxSize));
  EXPECT_EQ(reported().calls, 1);
  EXPECT_EQ(reported().text, "ASSERT(n <= kMaxSize)");
}

class FormatHook : public CapturedOutput {
 protected:
  void SetUp() override {
    CapturedOutput::SetUp();
    savedFormat_ = cvsdbg_format.load();
  }
  // The formatter is global to the process, so a hook left in place would garble the output of
  // later tests.
  void TearDown() override {
    cvsdbg_format.store(savedFormat_);
    CapturedOutput::TearDown();
  }
  // Fills the whole room and leaves no NUL, as a careless hook might.
  static int fillWithoutNul(char* buffer, size_t room, const char*, va_list) {
    std::memset(buffer, 'z', room);
    return static_cast<int>(room);
  }

 private:
  cvsdbg_FormatHook savedFormat_ = nullptr;
};

TEST_F(FormatHook, TextWithoutNulIsStillEndedInsideTheBuffer) {
  cvsdbg_format.store(&fillWithoutNul);
  cvsdbg_printf("ignored");
  static const cvsdbg_Location location{"a.cpp", 1, "\n"};
  cvsdbg_printfAt(location, "ignored");
  ASSERT_EQ(lines().size(), 2u);
  EXPECT_EQ(lines()[0], std::string(511, 'z'));
  EXPECT_EQ(lines()[1].size(), 511u);
  // The formatter's text gets the 459 characters after the prefix, and the suffix still follows
  // it.
  EXPECT_EQ(lines()[1].substr(51), std::string(511 - 51 - 1, 'z') + "\n");
}

TEST(DefaultOutput, GoesToStandardError) {
  // No capturing fixture is used here, so this also shows that earlier tests put the output hook
  // back.
  ASSERT_EQ(cvsdbg_output.load(), &cvsdbg_writeStderr);
  ::testing::internal::CaptureStderr();
  cvsdbg_printf("to stderr %d", 5);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "to stderr 5");
}

}  // namespace
