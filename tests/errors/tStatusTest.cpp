/*
 * Checks how a status record takes an error code, cuts names to its fixed-size fields and passes
 * its contents to another record. The tests write public fields directly to set up a state, then
 * call setCode or merge and look at the bytes left behind. Both calls follow a single precedence
 * rule and return whether the record changed. Short-form records run through the same calls, with
 * a check that the memory behind them stays untouched.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "errors/shortRecord.h"
#include "errors/tStatus.h"

namespace {

using nCVBREMOS100::tStatus;

// Pins the binary layout, since a moved field would break whoever shares the record by offset.
// component runs from 16 to 25, which is 10 bytes; file and the padding byte fill 26 to 127;
// extension takes the remaining 216 - 136 = 80 bytes.
static_assert(sizeof(tStatus) == 216);
static_assert(offsetof(tStatus, structSize) == 0);
static_assert(offsetof(tStatus, code) == 8);
static_assert(offsetof(tStatus, component) == 16);
static_assert(offsetof(tStatus, file) == 26);
static_assert(offsetof(tStatus, line) == 128);
static_assert(offsetof(tStatus, extension) == 136);

// One row of the precedence table: the code held, the code offered, the code expected afterwards,
// and the return value expected from both setCode and merge.
struct CodeRule {
  int64_t current;
  int64_t next;
  int64_t expected;
  bool changed;
};

class SetCodeRule : public testing::TestWithParam<CodeRule> {};

// Zero means no code, a positive code a warning and a negative one an error. An offered code gets
// in only over zero, or as an error over a warning.
TEST_P(SetCodeRule, KeepsTheFirstErrorAndLetsAnErrorReplaceAWarning) {
  const CodeRule rule = GetParam();
  tStatus record;
  record.code = rule.current;
  EXPECT_EQ(record.setCode(rule.next, "comp", "file.cpp", 9), rule.changed);
  EXPECT_EQ(record.code, rule.expected);

  // merge follows the same rule.
  tStatus target;
  // Fresh records are needed because setCode above may already have changed the first one.
  target.code = rule.current;
  tStatus source;
  source.code = rule.next;
  EXPECT_EQ(target.merge(source), rule.changed);
  EXPECT_EQ(target.code, rule.expected);
}

// Traced rows: 5 then 7 stays 5, as the first warning wins; 5 then -52000 becomes -52000, as an
// error outranks a warning; -52005 then -52000 stays -52005, as the first error wins. Offering 0
// clears nothing.
INSTANTIATE_TEST_SUITE_P(Table, SetCodeRule,
                         testing::Values(CodeRule{0, 0, 0, false}, CodeRule{0, 5, 5, true},
                                         CodeRule{0, -52000, -52000, true}, CodeRule{5, 0, 5, false},
                                         CodeRule{5, 7, 5, false}, CodeRule{5, -52000, -52000, true},
                                         CodeRule{-52005, -52000, -52005, false}, CodeRule{-52005, 3, -52005, false},
                                         CodeRule{-52005, 0, -52005, false}));

// The extension starts with a stale 77, so the final zero proves that setCode ends the old
// extension when it stores a new code.
TEST(TStatus, StoresTheLocationOnAChangeOfAFullFormRecord) {
  tStatus record;
  record.extension[0] = 77;
  ASSERT_TRUE(record.setCode(-52008, "cvmalenoostrau", "a/b.cpp", 42));
  // The 14-character name is cut to 9 characters, leaving the tenth byte of the field for the
  // terminator.
  EXPECT_STREQ(record.component, "cvmalenoo");
  EXPECT_EQ(record.component[9], '\0');
  EXPECT_STREQ(record.file, "a/b.cpp");
  EXPECT_EQ(record.line, 42u);
  EXPECT_EQ(record.extension[0], 0u);
}

// A name over 100 characters keeps its first 49 and last 49, joined by two dots: 49 + 2 + 49 =
// 100. For 150 characters the tail therefore starts at index 101.
TEST(TStatus, CutsALongFileNameAroundTwoDots) {
  std::string name;
  // Letters that change with the position make a slice taken one character too early or too late
  // visible.
  for (int i = 1; i <= 150; ++i) name += static_cast<char>('A' + i % 26);
  tStatus record;
  record.setCode(-1, "c", name.c_str(), 1);
  EXPECT_EQ(std::string(record.file), name.substr(0, 49) + ".." + name.substr(101, 49));
  EXPECT_EQ(std::strlen(record.file), 100u);
}

// The boundary case: 100 characters still fit in front of the terminator, so no dots appear.
TEST(TStatus, StoresAFileOfExactlyTheFieldLengthWhole) {
  const std::string name(100, 'f');
  tStatus record;
  record.setCode(-1, "c", name.c_str(), 1);
  EXPECT_EQ(std::string(record.file), name);
}

TEST(TStatus, AnEmptyFileNameLeavesTheFieldAllNul) {
  tStatus record;
  // Filling the field first shows that each byte is cleared, not just the first.
  std::memset(record.file, 'x', sizeof record.file);
  record.setCode(-1, "c", "", 1);
  for (char c : record.file) ASSERT_EQ(c, '\0');
}

// A structSize of 16 covers structSize and code alone, so setCode and merge must still report the
// change but write nothing from offset 16 on. tailIntact checks the memory behind the record.
TEST(TStatus, AShortFormRecordKeepsOnlyTheCode) {
  testing_support::ShortRecord record;
  EXPECT_TRUE(record->setCode(-52005, "cvmalenoostrau", "some/file.cpp", 12));
  EXPECT_EQ(record->code, -52005);
  EXPECT_EQ(record->structSize, 16u);
  EXPECT_TRUE(record.tailIntact());

  tStatus full;
  full.setCode(3, "comp", "x.cpp", 5);
  full.extension[0] = 9;
  testing_support::ShortRecord warned;
  EXPECT_TRUE(warned->merge(full));
  EXPECT_EQ(warned->code, 3);
  EXPECT_TRUE(warned->merge(tStatus()) == false);
  // Only the code changes here, so the source still carries a location and an extension that must
  // not reach the short record.
  full.code = -52000;
  EXPECT_TRUE(warned->merge(full));
  EXPECT_TRUE(warned.tailIntact());
}

// The source ends after its code, so merge has no location to read. It must empty the target's
// fields instead of leaving old text or reading the memory behind the source.
TEST(TStatus, MergeFromAShortFormRecordGivesAnEmptyLocation) {
  testing_support::ShortRecord source;
  source->code = -52003;
  tStatus target;
  std::memset(target.component, 'z', sizeof target.component - 1);
  ASSERT_TRUE(target.merge(*source));
  EXPECT_EQ(target.code, -52003);
  EXPECT_STREQ(target.component, "");
  EXPECT_STREQ(target.file, "");
  EXPECT_EQ(target.line, 0u);
  EXPECT_TRUE(source.tailIntact());
}

// The copy stops at the first zero word: 11, 12 and 0 arrive, the source's 14 is not copied, and
// the target keeps its own 99 behind the zero.
TEST(TStatus, MergeCopiesExtensionWordsUpToTheFirstZero) {
  tStatus source;
  source.setCode(-52006, "comp", "f.cpp", 3);
  source.extension[0] = 11;
  source.extension[1] = 12;
  source.extension[2] = 0;
  source.extension[3] = 14;
  tStatus target;
  target.extension[3] = 99;
  ASSERT_TRUE(target.merge(source));
  EXPECT_EQ(target.extension[0], 11u);
  EXPECT_EQ(target.extension[1], 12u);
  EXPECT_EQ(target.extension[2], 0u);
  EXPECT_EQ(target.extension[3], 99u);
  EXPECT_STREQ(target.component, "comp");
  EXPECT_STREQ(target.file, "f.cpp");
  EXPECT_EQ(target.line, 3u);
}

// No NUL ends the file field here, and the padding and line bytes behind it are nonzero too, so
// reading too far would change the tail. The 101 characters of the field exceed 100 and are cut to
// 49, two dots and the last 49, ending in the 'r'.
TEST(TStatus, MergeReadsAnUnterminatedFileFieldNoFurtherThanTheField) {
  tStatus source;
  source.setCode(-52006, "comp", "f.cpp", 3);
  std::memset(source.file, 'q', sizeof source.file);
  source.file[100] = 'r';
  source.padding = 'p';
  source.line = 0x7373737373737373u;
  tStatus target;
  ASSERT_TRUE(target.merge(source));
  EXPECT_EQ(std::string(target.file), std::string(49, 'q') + ".." + std::string(48, 'q') + "r");
}

}  // namespace
