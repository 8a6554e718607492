/*
 * Checks a growable array that reports through a status: its capacity steps, inserting at a
 * position, resizing, and keeping its content when an operation fails. Append, insert and resize
 * take the status last and change nothing if it has already failed. Inserting is tested both with
 * room in the current block and with a move to a new one, since a range taken from the vector
 * itself shifts differently in each.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cvhtl/vector.h"
#include "errors/status.h"
#include "errors/statusCodes.h"
#include "errors/tStatus.h"

namespace {

using cvhtl::ByteVector;
using nCVBREMOS100::tStatus;

// Built from the range, so zero bytes inside the content are kept.
std::string text(const ByteVector& bytes) { return std::string(bytes.begin(), bytes.end()); }

void appendText(ByteVector& bytes, const char* chars, tStatus& status) {
  auto* first = reinterpret_cast<const uint8_t*>(chars);
  // strlen leaves out the terminator, so only the visible characters are added.
  bytes.append(first, first + std::strlen(chars), status);
}

struct GrowthCase {
  uint64_t initialLength;  // filled by one insert first
  uint64_t inserted;
  uint64_t expectedCapacity;
};

class VectorGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(VectorGrowth, GrowsToTheLargestOf8HalfAgainAndNeeded) {
  const GrowthCase& c = GetParam();
  std::vector<uint8_t> source(c.initialLength + c.inserted, 0x5A);
  ByteVector bytes;
  tStatus status;
  // An initial length of 0 makes this an empty range, and the second append then starts from an
  // empty vector.
  bytes.append(source.data(), source.data() + c.initialLength, status);
  bytes.append(source.data(), source.data() + c.inserted, status);
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(bytes.capacity(), c.expectedCapacity);
  EXPECT_EQ(bytes.size(), c.initialLength + c.inserted);
}

// From a full 8, one more needs 9, but half again is 12. With 30 more, 38 is needed, which is
// above 12 and is taken as it is. With 3 and 5 the total of 8 still fits the first block.
INSTANTIATE_TEST_SUITE_P(Cases, VectorGrowth,
                         ::testing::Values(GrowthCase{0, 3, 8}, GrowthCase{8, 1, 12}, GrowthCase{0, 20, 20},
                                           GrowthCase{12, 1, 18}, GrowthCase{8, 30, 38}, GrowthCase{3, 5, 8}));

TEST(VectorGrowthOfIntegers, FollowsTheSameRule) {
  cvhtl::Vector<int32_t> descriptors;
  cverr::Status status;
  for (int32_t i = 0; i < 9; ++i) descriptors.pushBack(i, status);
  EXPECT_EQ(status.code, 0);
  // Capacity counts elements and not bytes: the ninth integer takes it from 8 to 12.
  EXPECT_EQ(descriptors.capacity(), 12u);
  for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(descriptors[i], i);
}

TEST(VectorInsert, KeepsPrefixRangeAndSuffixInOrder) {
  ByteVector bytes;
  tStatus status;
  appendText(bytes, "abef", status);  // capacity 8: the next insert is in place
  const uint8_t middle[] = {'c', 'd'};
  bytes.insert(2, middle, middle + 2, status);
  EXPECT_EQ(text(bytes), "abcdef");
  appendText(bytes, "ghijklm", status);  // grows into a new block
  // The 13 elements fill their block, since 13 was more than half again of 8, so this insert at
  // the front has to grow as well.
  bytes.insert(0, middle, middle + 1, status);
  EXPECT_EQ(text(bytes), "cabcdefghijklm");
  EXPECT_EQ(status.code, 0);
}

struct SelfInsertCase {
  uint64_t position;
  uint64_t from;
  uint64_t count;
  const char* expected;
};

class VectorSelfInsert : public ::testing::TestWithParam<SelfInsertCase> {};

// A range taken from the vector itself stays what it was, whether the
// elements move in place or into a new block.
TEST_P(VectorSelfInsert, CopiesTheRangeAsItWasBefore) {
  const SelfInsertCase& c = GetParam();
  for (bool roomy : {true, false}) {
    ByteVector bytes;
    tStatus status;
    // The roomy run relies on clear() keeping the block of 64. In the other run the eight
    // characters fill the first block exactly, so any insert needs a new one.
    if (roomy) {
      std::vector<uint8_t> spare(64, 0);
      bytes.append(spare.data(), spare.data() + 64, status);
      bytes.clear();
    }
    appendText(bytes, "01234567", status);
    bytes.insert(c.position, bytes.data() + c.from, bytes.data() + c.from + c.count, status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(text(bytes), c.expected) << (roomy ? "in place" : "new block");
  }
}

// For position 3 and the four elements from 1, the range is "1234". Opening the gap in place
// leaves "12" where it was and moves "34" up by four, so the range must be gathered from two
// places: 012, 1234, 34567.
INSTANTIATE_TEST_SUITE_P(Cases, VectorSelfInsert,
                         ::testing::Values(SelfInsertCase{2, 4, 3, "01456234567"},   // range after the gap
                                           SelfInsertCase{6, 0, 3, "01234501267"},   // range before the gap
                                           SelfInsertCase{3, 1, 4, "012123434567"} // range across the gap
                                           ));

TEST(VectorInsert, FailedStatusChangesNothing) {
  ByteVector bytes;
  tStatus status;
  status.setCode(nCVBREMOS100::cvbremoerr_invalidParameter);
  appendText(bytes, "abc", status);
  EXPECT_EQ(bytes.size(), 0u);
  EXPECT_EQ(bytes.capacity(), 0u);
  EXPECT_EQ(status.code, nCVBREMOS100::cvbremoerr_invalidParameter);
}

TEST(VectorInsert, PositionPastTheEndIsRefused) {
  ByteVector bytes;
  tStatus status;
  appendText(bytes, "abc", status);
  const uint8_t one = 'x';
  // Position 3 would be the end and still valid; 4 is the first one refused.
  bytes.insert(4, &one, &one + 1, status);
  EXPECT_EQ(status.code, nCVBREMOS100::cvbremoerr_invalidParameter);
  EXPECT_EQ(text(bytes), "abc");
}

TEST(VectorResize, ZeroFillsAndTruncates) {
  ByteVector bytes;
  tStatus status;
  appendText(bytes, "ab", status);
  bytes.resize(5, status);
  // The explicit length is needed because the literal would otherwise end at its first zero byte.
  EXPECT_EQ(text(bytes), std::string("ab\0\0\0", 5));
  bytes.resize(1, status);
  EXPECT_EQ(text(bytes), "a");
  EXPECT_EQ(status.code, 0);
}

TEST(VectorMemoryFull, ReportsInBothStatusKindsAndKeepsTheContent) {
  ByteVector bytes;
  tStatus host;
  appendText(bytes, "keep", host);
  bytes.resize(uint64_t{1} << 62, host);  // more than any machine has
  EXPECT_EQ(host.code, nCVBREMOS100::cvbremoerr_memoryFull);
  EXPECT_EQ(text(bytes), "keep");

  // The same vector is used with the other status type, which also carries a report text with the
  // name of the error.
  cverr::Status status;
  bytes.resize(~uint64_t{0}, status);  // more than any object may be
  EXPECT_EQ(status.code, nCVBREMOS100::cvbremoerr_memoryFull);
  EXPECT_NE(std::string(status.text()).find("\"cvbremoerr_memoryFull\""), std::string::npos) << status.text();
  EXPECT_EQ(text(bytes), "keep");
}

}  // namespace
