/*
 * Covers the growth, gap insertion, failure handling and string ownership of the vector. Insertion
 * is tested through insertGap, which opens room at a position and may reallocate, and through
 * insert and pushBack, which add one element. A failed allocation must set the flag and leave the
 * size and elements as they were.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "cvbremo/protons/containers/tVector.h"

namespace {

using nCVMALENOOSTRAU_24_0::nCVBREMO000::clearOwnedStrings;
using nCVMALENOOSTRAU_24_0::nCVBREMO000::tVector;

struct GapCase {
  uint64_t initialSize;  // made by one gap first
  uint64_t gap;
  uint64_t expectedCapacity;
};

class VectorGap : public ::testing::TestWithParam<GapCase> {};

TEST_P(VectorGap, GrowsToTwiceTheCapacityOrTheNeededSize) {
  tVector<uint32_t> values;
  // The first gap brings the vector to a known size and capacity, so the second call alone decides
  // the growth. A size of 0 also requires that an empty gap in an empty vector succeeds.
  ASSERT_TRUE(values.insertGap(0, GetParam().initialSize));
  ASSERT_TRUE(values.insertGap(values.size(), GetParam().gap));
  EXPECT_EQ(values.capacity(), GetParam().expectedCapacity);
  EXPECT_EQ(values.size(), GetParam().initialSize + GetParam().gap);
  EXPECT_FALSE(values.hasAllocationFailed());
}

// The larger of twice the capacity and the needed size wins. From 2 elements, one more needs 3, so
// 4 is used; from 4 elements, ten more need 14, which beats 8. A gap of 0 leaves the capacity at
// 3.
INSTANTIATE_TEST_SUITE_P(Cases, VectorGap,
                         ::testing::Values(GapCase{0, 1, 1}, GapCase{1, 1, 2}, GapCase{2, 1, 4}, GapCase{4, 1, 8},
                                           GapCase{8, 1, 16}, GapCase{4, 10, 14}, GapCase{3, 0, 3}));

TEST(VectorGapPlacement, MovesLaterElementsUp) {
  tVector<uint32_t> values;
  for (uint32_t v : {1u, 2u, 5u}) ASSERT_TRUE(values.pushBack(v));
  ASSERT_TRUE(values.insertGap(2, 2));
  EXPECT_EQ(values[2], 0u);
  EXPECT_EQ(values[3], 0u);
  values[2] = 3;
  values[3] = 4;
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(values[i], i + 1);
  // Position 6 lies past the end of 5 elements; position 5 would be the last valid one.
  EXPECT_FALSE(values.insertGap(6, 1));
  EXPECT_EQ(values.size(), 5u);
}

TEST(VectorGapPlacement, InsertsAnElementOfItself) {
  tVector<uint32_t> values;
  for (uint32_t v : {10u, 20u}) ASSERT_TRUE(values.pushBack(v));
  ASSERT_EQ(values.capacity(), 2u);
  ASSERT_TRUE(values.insert(0, values[1]));  // grows, freeing the old block
  EXPECT_EQ(values[0], 20u);
  EXPECT_EQ(values[1], 10u);
  EXPECT_EQ(values[2], 20u);
}

TEST(VectorFailure, SetsTheFlagAndKeepsTheElements) {
  tVector<uint64_t> values;
  ASSERT_TRUE(values.pushBack(9));
  EXPECT_FALSE(values.insertGap(1, uint64_t{1} << 58));  // 2^61 bytes
  EXPECT_TRUE(values.hasAllocationFailed());
  EXPECT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0], 9u);
}

TEST(VectorOfOwnedStrings, IsEmptiedByDeletingEachString) {
  tVector<char*> names;
  for (const char* name : {"cvmalenoostrak", "other"}) {
    char* copy = new char[std::strlen(name) + 1];
    std::strcpy(copy, name);
    ASSERT_TRUE(names.pushBack(copy));
  }
  clearOwnedStrings(names);  // the leak checker sees a string left behind
  EXPECT_EQ(names.size(), 0u);
  // Only the strings are released; the vector keeps its block with room for two.
  EXPECT_EQ(names.capacity(), 2u);
}

}  // namespace
