/*
 * Pins down how the string type manages its buffer and reports trouble. Capacity grows to exactly
 * the needed length and does not shrink, and the terminator is not counted in it. Failed
 * reservations set a flag on the string and keep the text, while the calls that take a status do
 * nothing once that status holds an error. The erase test is parameterised over positions and
 * counts at and beyond the ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "cvbremo/protons/containers/tBasicString.h"
#include "errors/statusCodes.h"

namespace {

using nCVBREMOS100::tStatus;
using nCVMALENOOSTRAU_24_0::nCVBREMO000::tBasicString;

TEST(BasicStringReserve, AllocatesExactlyWhatIsAsked) {
  tBasicString text;
  EXPECT_TRUE(text.reserve(5));
  EXPECT_EQ(text.capacity(), 5u);
  // A smaller request succeeds without shrinking, so the capacity stays 5; the next one, for 6,
  // gives 6 and not a doubled size.
  EXPECT_TRUE(text.reserve(3));
  EXPECT_EQ(text.capacity(), 5u);
  EXPECT_TRUE(text.reserve(6));
  EXPECT_EQ(text.capacity(), 6u);
  EXPECT_FALSE(text.hasAllocationFailed());
}

TEST(BasicStringReserve, AllOnesFailsAndSetsTheFlag) {
  tBasicString text;
  tStatus status;
  text.assign("kept", status);
  // Adding 1 to this value for a terminator would wrap to 0 and look like a tiny request, so it
  // has to be refused.
  EXPECT_FALSE(text.reserve(~uint64_t{0}));
  EXPECT_TRUE(text.hasAllocationFailed());
  EXPECT_STREQ(text.c_str(), "kept");
}

TEST(BasicStringReserve, FailedAllocationSetsTheFlagAndKeepsTheText) {
  tBasicString text;
  tStatus status;
  text.assign("kept", status);
  // Unlike all ones, this size does not wrap when a terminator is added, so it is the allocation
  // itself that fails. The old buffer must survive it, which the capacity of 4 for the kept text
  // confirms.
  EXPECT_FALSE(text.reserve(uint64_t{1} << 62));
  EXPECT_TRUE(text.hasAllocationFailed());
  EXPECT_STREQ(text.c_str(), "kept");
  EXPECT_EQ(text.capacity(), 4u);
}

TEST(BasicStringConstruct, CopiesTheText) {
  tStatus status;
  tBasicString text("board0", status);
  EXPECT_STREQ(text.c_str(), "board0");
  EXPECT_EQ(text.length(), 6u);
  EXPECT_EQ(text.capacity(), 6u);
  EXPECT_EQ(status.code, 0);
}

TEST(BasicStringConstruct, FailedStatusGivesAnEmptyString) {
  tStatus status;
  status.setCode(nCVBREMOS100::cvbremoerr_invalidParameter);
  tBasicString text("board0", status);
  EXPECT_STREQ(text.c_str(), "");
  EXPECT_EQ(status.code, nCVBREMOS100::cvbremoerr_invalidParameter);
}

TEST(BasicStringAssign, ReplacesAndEmpties) {
  tStatus status;
  tBasicString text("longer text", status);
  text.assign("short", status);
  EXPECT_STREQ(text.c_str(), "short");
  // The 11 characters of the first text set the capacity, and the shorter text reuses that buffer.
  EXPECT_EQ(text.capacity(), 11u);
  text.assign("", status);
  EXPECT_STREQ(text.c_str(), "");
  EXPECT_EQ(text.length(), 0u);
  EXPECT_TRUE(text.assign("abc", 2));
  EXPECT_STREQ(text.c_str(), "ab");
  EXPECT_EQ(status.code, 0);
}

TEST(BasicStringAppend, TextFromItsOwnBufferIsDoubled) {
  tStatus status;
  tBasicString text("abc", status);
  // The source points into the string's own buffer, which is full at capacity 3 and must grow to
  // 6. The old characters have to stay readable until they are copied.
  text.append(text.c_str(), status);
  EXPECT_STREQ(text.c_str(), "abcabc");
  // Offset 4 of abcabc is the tail bc, so the length goes from 6 to 8 and the buffer has to grow
  // again while its own text is being read.
  text.append(text.c_str() + 4, status);
  EXPECT_STREQ(text.c_str(), "abcabcbc");
  EXPECT_EQ(text.capacity(), 8u);
  EXPECT_EQ(status.code, 0);
}

TEST(BasicStringAppend, FailedStatusChangesNothing) {
  tStatus status;
  tBasicString text("abc", status);
  status.setCode(nCVBREMOS100::cvbremoerr_osFault);
  text.append("def", status);
  EXPECT_STREQ(text.c_str(), "abc");
  EXPECT_EQ(status.code, nCVBREMOS100::cvbremoerr_osFault);
}

struct EraseCase {
  uint64_t position;
  uint64_t count;
  const char* expected;
};

class BasicStringErase : public ::testing::TestWithParam<EraseCase> {};

TEST_P(BasicStringErase, RemovesAtMostCountWithinTheLength) {
  tStatus status;
  tBasicString text("0123456789", status);
  text.erase(GetParam().position, GetParam().count);
  EXPECT_STREQ(text.c_str(), GetParam().expected);
  EXPECT_EQ(text.length(), std::string(GetParam().expected).size());
}

// The count is cut to what remains: position 7 with count 100 removes the last 3 characters.
// Position 10 equals the length, so it and 20 remove nothing. The all-ones count would overflow if
// it were added to a position before being compared.
INSTANTIATE_TEST_SUITE_P(Cases, BasicStringErase,
                         ::testing::Values(EraseCase{0, 3, "3456789"}, EraseCase{4, 2, "01236789"},
                                           EraseCase{7, 100, "0123456"}, EraseCase{10, 1, "0123456789"},
                                           EraseCase{20, 1, "0123456789"}, EraseCase{3, 0, "0123456789"},
                                           EraseCase{0, ~uint64_t{0}, ""}));

TEST(BasicStringResize, FillsOrTruncates) {
  tStatus status;
  tBasicString text("ab", status);
  EXPECT_TRUE(text.resize(5, '.'));
  EXPECT_STREQ(text.c_str(), "ab...");
  EXPECT_TRUE(text.resize(1, '.'));
  EXPECT_STREQ(text.c_str(), "a");
  EXPECT_EQ(text.capacity(), 5u);
}

TEST(BasicStringMove, TakesTheBuffer) {
  tStatus status;
  tBasicString text("moved", status);
  tBasicString other(std::move(text));
  EXPECT_STREQ(other.c_str(), "moved");
  // The moved-from string must still be readable, as an empty text, and it is then assigned to
  // again.
  EXPECT_STREQ(text.c_str(), "");
  text = std::move(other);
  EXPECT_STREQ(text.c_str(), "moved");
}

}  // namespace
