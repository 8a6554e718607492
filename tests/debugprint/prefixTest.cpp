/*
 * Checks the pieces that build the prefix of a debug line: aligning text in a column, chaining the
 * prefix writers, and turning numbers into text. Each function writes into a caller's buffer and
 * returns a pointer to the closing NUL, which lets the next piece continue there.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "debugprint/debugPrint.h"

namespace {

struct AlignCase {
  const char* text;
  size_t width;
  char fill;
  const char* expected;
};

class WriteAligned : public ::testing::TestWithParam<AlignCase> {};

TEST_P(WriteAligned, AlignsWithinTheWidth) {
  const AlignCase& c = GetParam();
  char buffer[64];
  // The filler makes a missing NUL show up, since leftover '#' characters would then follow the
  // text.
  std::memset(buffer, '#', sizeof buffer);
  char* end = cvsdbg_writeAligned(buffer, sizeof buffer, c.text, c.width, c.fill);
  EXPECT_STREQ(buffer, c.expected);
  EXPECT_EQ(end, buffer + std::strlen(c.expected));
}

// Short text is padded on the left and long text loses its front: "abc" in width 5 gives two
// spaces and "abc", while "abcdef" in width 4 gives "cdef". Width 0 leaves the text as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteAligned,
    ::testing::Values(AlignCase{"abc", 0, ' ', "abc"}, AlignCase{"abc", 5, ' ', "  abc"},
                      AlignCase{"abc", 3, ' ', "abc"}, AlignCase{"abcdef", 4, ' ', "cdef"},
                      AlignCase{"7", 4, '0', "0007"}, AlignCase{"12345", 4, '0', "2345"},
                      AlignCase{"", 3, '-', "---"},
                      AlignCase{"0123456789", 32, ' ', "                      0123456789"},
                      AlignCase{"abcdefghijklmnopq/0123456789012345678901234567890123", 32, ' ',
                                "23456789012345678901234567890123"}));

TEST(WriteAlignedRoom, CutTextEndsInNulInsideTheRoom) {
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  // Aligned to 6 the text would be three spaces and "abc". Room 4 holds three characters and the
  // NUL, so only the spaces remain: lack of room cuts the end, not the front.
  char* end = cvsdbg_writeAligned(buffer, 4, "abc", 6, ' ');
  EXPECT_STREQ(buffer, "   ");
  EXPECT_EQ(end, buffer + 3);
  EXPECT_EQ(buffer[4], '#');

  std::memset(buffer, '#', sizeof buffer);
  end = cvsdbg_writeAligned(buffer, 5, "abcdef", 0, ' ');
  EXPECT_STREQ(buffer, "abcd");
  EXPECT_EQ(end, buffer + 4);
  EXPECT_EQ(buffer[5], '#');
}

TEST(WriteAlignedRoom, NoRoomWritesNothing) {
  char buffer[2] = {'#', '#'};
  EXPECT_EQ(cvsdbg_writeAligned(buffer, 0, "abc", 0, ' '), buffer);
  EXPECT_EQ(buffer[0], '#');
}

TEST(PrefixWriters, BuildTheWholePrefixInOrder) {
  static const cvsdbg_Location location{"/a/very/long/path/to/the/source/file/x.cpp", 123456, "\n"};
  char buffer[128];
  char* cursor = buffer;
  for (const cvsdbg_PrefixWriter* writer = cvsdbg_prefixWriters; *writer; ++writer) {
    cursor = (*writer)(cursor, static_cast<size_t>(buffer + sizeof buffer - cursor), location);
  }
  EXPECT_STREQ(buffer, "[lenoostrau|ng/path/to/the/source/file/x.cpp|3456] ");
  EXPECT_EQ(cursor, buffer + std::strlen(buffer));
}

struct NumberCase {
  uint64_t value;
  uint32_t base;
  const char* expected;
};

class UnsignedToText : public ::testing::TestWithParam<NumberCase> {};

TEST_P(UnsignedToText, WritesDigitsBehindTheBasePrefix) {
  // The longest case is UINT64_MAX in base 2, which needs "2#", 64 digits and a NUL, 67 characters
  // in all.
  char buffer[kUnsignedTextSize];
  char* end = unsignedToText(buffer, GetParam().value, GetParam().base);
  EXPECT_STREQ(buffer, GetParam().expected);
  EXPECT_EQ(end, buffer + std::strlen(GetParam().expected));
}

// Base 10 has no prefix, base 16 has 0x, and the others show the base and '#'. Bases 0 and 1 have
// no usable digits, so only the prefix is written.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnsignedToText,
    ::testing::Values(NumberCase{0, 10, "0"}, NumberCase{511, 10, "511"}, NumberCase{255, 16, "0xFF"},
                      NumberCase{0, 16, "0x0"}, NumberCase{5, 2, "2#101"}, NumberCase{35, 36, "36#Z"},
                      NumberCase{UINT64_MAX, 10, "18446744073709551615"},
                      NumberCase{UINT64_MAX, 16, "0xFFFFFFFFFFFFFFFF"},
                      NumberCase{UINT64_MAX, 2,
                                 "2#1111111111111111111111111111111111111111111111111111111111111111"},
                      NumberCase{9, 1, "1#"}, NumberCase{9, 0, "0#"}));

}  // namespace
