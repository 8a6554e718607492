/*
 * Reads CLOCK_MONOTONIC in nanoseconds and converts times between units by stepping through the
 * neighbouring ones.
 */
#include "cvbremo/quarks/sync/monotonicClock.h"

#include <time.h>

#include <algorithm>

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

namespace {

int32_t clampUnit(tTimeUnit unit) {
  return std::clamp(static_cast<int32_t>(unit), static_cast<int32_t>(tTimeUnit::kNanoseconds),
                    static_cast<int32_t>(tTimeUnit::kMinutes));
}

// The factor between a unit and the next larger one.
uint64_t stepFactor(int32_t smallerUnit) {
  return smallerUnit == static_cast<int32_t>(tTimeUnit::kSeconds) ? 60 : 1000;
}

}  // namespace

uint64_t readMonotonicClockNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Widened before multiplying, so the product is computed in 64 bits whatever the size of tv_sec.
  return static_cast<uint64_t>(now.tv_sec) * 1000000000ULL + static_cast<uint64_t>(now.tv_nsec);
}

const tMonotonicClockUnits& initMonotonicClockUnits() {
  // A function-local static is built exactly once, also under concurrent callers.
  static const tMonotonicClockUnits kUnits{tTimeUnit::kNanoseconds, 1, true};
  return kUnits;
}

uint64_t convertTime(uint64_t value, tTimeUnit from, tTimeUnit to) {
  int32_t unit = clampUnit(from);
  const int32_t target = clampUnit(to);
  // Each step truncates: 90000 ms becomes 90 s, then 1 minute.
  for (; unit < target; ++unit) value /= stepFactor(unit);
  // The factor belongs to the smaller unit, hence unit - 1: 2 minutes become 120 s, then 120000
  // ms. A product past 64 bits wraps around.
  for (; unit > target; --unit) value *= stepFactor(unit - 1);
  return value;
}

uint64_t readMonotonicClock(tTimeUnit unit) {
  const tMonotonicClockUnits& units = initMonotonicClockUnits();
  return convertTime(readMonotonicClockNs() * units.multiplier, units.nativeUnit, unit);
}

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000
