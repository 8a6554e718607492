/*
 * Checks unit conversion against a table of values, then compares clock readings with the system's
 * monotonic clock. Readings are bracketed by earlier and later ones, so the checks hold however
 * long the calls take.
 */
#include <time.h>

#include <gtest/gtest.h>

#include "cvbremo/quarks/sync/monotonicClock.h"

namespace {

using namespace nCVMALENOOSTRAU_24_0::nCVBREMO000;

struct ConversionCase {
  uint64_t value;
  tTimeUnit from;
  tTimeUnit to;
  uint64_t expected;
};

class TimeConversion : public testing::TestWithParam<ConversionCase> {};

TEST_P(TimeConversion, MovesOneUnitAtATime) {
  const ConversionCase& c = GetParam();
  EXPECT_EQ(convertTime(c.value, c.from, c.to), c.expected);
}

// Going to a larger unit drops the remainder: 119 seconds give 1 minute, and 1999999 nanoseconds
// give 1 millisecond. Code 9 is taken as minutes, so 5 becomes 300 seconds; code 0 is taken as
// nanoseconds, so 7000 becomes 7 microseconds.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeConversion,
    testing::Values(ConversionCase{1500, tTimeUnit::kMilliseconds, tTimeUnit::kSeconds, 1},
                    ConversionCase{1999999, tTimeUnit::kNanoseconds, tTimeUnit::kMilliseconds, 1},
                    ConversionCase{3, tTimeUnit::kSeconds, tTimeUnit::kNanoseconds, 3000000000ULL},
                    ConversionCase{2, tTimeUnit::kMinutes, tTimeUnit::kSeconds, 120},
                    ConversionCase{2, tTimeUnit::kMinutes, tTimeUnit::kMilliseconds, 120000},
                    ConversionCase{119, tTimeUnit::kSeconds, tTimeUnit::kMinutes, 1},
                    ConversionCase{120000000000ULL, tTimeUnit::kNanoseconds, tTimeUnit::kMinutes, 2},
                    ConversionCase{42, tTimeUnit::kMicroseconds, tTimeUnit::kMicroseconds, 42},
                    // Unknown codes count as the nearest unit.
                    ConversionCase{5, static_cast<tTimeUnit>(9), tTimeUnit::kSeconds, 300},
                    ConversionCase{7000, static_cast<tTimeUnit>(0), tTimeUnit::kMicroseconds, 7}));

TEST(MonotonicClock, NativeUnitIsNanoseconds) {
  const tMonotonicClockUnits& units = initMonotonicClockUnits();
  EXPECT_TRUE(units.initialised);
  EXPECT_EQ(units.nativeUnit, tTimeUnit::kNanoseconds);
  EXPECT_EQ(units.multiplier, 1u);
  // Equal addresses show that repeated calls hand out one shared object.
  EXPECT_EQ(&units, &initMonotonicClockUnits());
}

TEST(MonotonicClock, ReadingsAgreeWithTheSystemClockInEveryUnit) {
  timespec before{};
  clock_gettime(CLOCK_MONOTONIC, &before);
  const uint64_t ns = readMonotonicClockNs();
  const uint64_t ms = readMonotonicClock(tTimeUnit::kMilliseconds);
  const uint64_t later = readMonotonicClockNs();
  const uint64_t beforeNs = static_cast<uint64_t>(before.tv_sec) * 1000000000ULL + before.tv_nsec;
  EXPECT_LE(beforeNs, ns);
  EXPECT_LE(ns, later);
  // The millisecond reading was taken between two nanosecond readings. Dividing those by 1000000
  // rounds down just as the conversion does, so the order survives, with equality when all fall in
  // the same millisecond.
  EXPECT_LE(ns / 1000000, ms);
  EXPECT_LE(ms, later / 1000000);
}

}  // namespace
