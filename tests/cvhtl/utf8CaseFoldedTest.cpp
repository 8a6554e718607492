/*
 * Checks a comparison of UTF-8 text that ignores case, together with the two steps it is built
 * from: decoding one code point from a byte range, and folding it into one to three code points.
 * The comparison answers -1, 0 or 1 and works on folded code points, so texts of different byte
 * lengths can be equal. Code points outside the folding table stand for themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cvhtl/utf8CaseFolded.h"

namespace {

int compare(const std::string& left, const std::string& right) {
  // The ranges carry their own ends, so no terminator is needed.
  return cvhtl::compareUtf8CaseFolded(left.data(), left.data() + left.size(), right.data(),
                                      right.data() + right.size());
}

struct CompareCase {
  const char* left;
  const char* right;
  int expected;
};

class CaseFoldedCompare : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CaseFoldedCompare, OrdersByFoldedCodePoints) {
  const CompareCase& c = GetParam();
  EXPECT_EQ(compare(c.left, c.right), c.expected) << c.left << " vs " << c.right;
  // Swapping the sides must turn the sign around, or sorting with this comparison would not be
  // consistent.
  EXPECT_EQ(compare(c.right, c.left), -c.expected) << c.right << " vs " << c.left;
}

// The literal is split after \x9F because a hex escape takes in all hex digits that follow, and
// the letter e is one. Unfolded code points are compared by value: U+03A3 is below U+03C3, which
// gives -1, and U+1E9E is above the letter s, which gives 1. In the last case b is 0x62 and comes
// before U+00E4.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaseFoldedCompare,
    ::testing::Values(CompareCase{"Stra\xC3\x9F" "e", "STRASSE", 0},  // U+00DF folds to "ss"
                      CompareCase{"\xEF\xAC\x81le", "FILE", 0},       // ligature U+FB01
                      CompareCase{"\xC3\x84", "\xC3\xA4", 0},           // U+00C4, U+00E4
                      CompareCase{"\xCE\xA3", "\xCF\x83", -1},          // sigmas lie outside the table
                      CompareCase{"abc", "ABCD", -1}, CompareCase{"", "", 0}, CompareCase{"", "a", -1},
                      CompareCase{"DMA_FIFO", "dma_fifo", 0}, CompareCase{"PXI_Trig0", "pxi_trig1", -1},
                      CompareCase{"\xE2\x85\xA0", "\xE2\x85\xB0", 0},   // Roman numeral one
                      CompareCase{"\xE2\x92\xB6", "\xE2\x93\x90", 0},   // circled A
                      CompareCase{"\xEF\xBC\xA1", "\xEF\xBD\x81", 0},   // fullwidth A
                      CompareCase{"\xE1\xBA\x9B", "\xE1\xB9\xA1", 0},   // U+1E9B long s with dot
                      CompareCase{"\xE1\xBA\x9E", "ss", 1},             // U+1E9E lies outside the table
                      CompareCase{"\xEF\xAC\x83", "FFI", 0},             // three code points
                      CompareCase{"a\xF0\x9F\x98\x80", "A\xF0\x9F\x98\x80", 0},  // four-byte sequence
                      CompareCase{"b", "\xC3\xA4", -1}));                 // unsigned code point order

TEST(CaseFoldedSort, IsAConsistentOrdering) {
  std::vector<std::string> words = {"beta", "Alpha", "ALPHA2", "stra\xC3\x9F" "e", "Strasse", "gamma", "", "\xC3\x84"};
  // std::sort needs a strict order, so words that compare equal must answer false both ways round.
  std::sort(words.begin(), words.end(), [](const std::string& a, const std::string& b) { return compare(a, b) < 0; });
  // Equal neighbours are allowed, since the two spellings of "strasse" fold to the same text.
  for (size_t i = 1; i < words.size(); ++i) EXPECT_LE(compare(words[i - 1], words[i]), 0);
  EXPECT_EQ(words.front(), "");
  // U+00C4 folds to U+00E4, which is above the ASCII letters, so it sorts after "gamma".
  EXPECT_EQ(words.back(), "\xC3\x84");
}

struct DecodeCase {
  std::string bytes;
  uint32_t codePoint;
  size_t consumed;
};

class DecodeUtf8 : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeUtf8, TakesOneCodePointWithinTheRange) {
  const DecodeCase& c = GetParam();
  auto* begin = reinterpret_cast<const uint8_t*>(c.bytes.data());
  const uint8_t* cursor = begin;
  EXPECT_EQ(cvhtl::decodeUtf8(cursor, begin + c.bytes.size()), c.codePoint);
  // decodeUtf8 advances the cursor it is given, so the distance from begin is the number of bytes
  // taken.
  EXPECT_EQ(static_cast<size_t>(cursor - begin), c.consumed);
}

// C3 9F decodes as 3 * 64 + 0x1F = 0xDF. A byte that starts no complete sequence stands for its
// own value and takes one byte: E2 asks for three bytes, so E2 82 gives 0xE2 and leaves the cursor
// on 82. The cursor thus moves on even over malformed text.
INSTANTIATE_TEST_SUITE_P(Cases, DecodeUtf8,
                         ::testing::Values(DecodeCase{"A", 0x41, 1}, DecodeCase{"\xC3\x9F", 0xDF, 2},
                                           DecodeCase{"\xEF\xAC\x81", 0xFB01, 3},
                                           DecodeCase{"\xF0\x9F\x98\x80", 0x1F600, 4},
                                           DecodeCase{"\x80", 0x80, 1}, DecodeCase{"\xFF", 0xFF, 1},
                                           DecodeCase{"\xF8\x80", 0xF8, 1},
                                           DecodeCase{"\xE2\x82", 0xE2, 1},  // cut short by the end
                                           DecodeCase{"\xF0\x9F\x98", 0xF0, 1}));

TEST(DecodeUtf8Bounds, NeverReadsPastTheEnd) {
  // Only the lead byte lies inside the range; the byte after it is not looked at.
  const uint8_t bytes[] = {0xC3, 0x9F};
  const uint8_t* cursor = bytes;
  // With the second byte in range the result would be 0xDF; with the range cut after the lead byte
  // it is 0xC3.
  EXPECT_EQ(cvhtl::decodeUtf8(cursor, bytes + 1), 0xC3u);
  EXPECT_EQ(cursor, bytes + 1);
}

TEST(FoldCodePoint, WritesOneToThreeCodePoints) {
  // The buffer is reused by the calls below, so only as many entries as a call returns belong to
  // that call.
  uint32_t folded[cvhtl::kMaxFoldedCodePoints] = {};
  EXPECT_EQ(cvhtl::foldCodePoint(0x41, folded), 1u);
  EXPECT_EQ(folded[0], 0x61u);
  EXPECT_EQ(cvhtl::foldCodePoint(0xDF, folded), 2u);
  EXPECT_EQ(folded[0], 0x73u);
  EXPECT_EQ(folded[1], 0x73u);
  EXPECT_EQ(cvhtl::foldCodePoint(0x130, folded), 2u);  // full folding: i and a combining dot
  EXPECT_EQ(folded[1], 0x307u);
  // The ligature U+FB03 unfolds to f, f, i, and 0x69 is the i.
  EXPECT_EQ(cvhtl::foldCodePoint(0xFB03, folded), 3u);
  EXPECT_EQ(folded[2], 0x69u);
  EXPECT_EQ(cvhtl::foldCodePoint(0x61, folded), 1u);
  EXPECT_EQ(folded[0], 0x61u);
  // Capital sigma comes back unchanged, which is why the comparison cases above find the two
  // sigmas different.
  EXPECT_EQ(cvhtl::foldCodePoint(0x3A3, folded), 1u);
  EXPECT_EQ(folded[0], 0x3A3u);
}

}  // namespace
