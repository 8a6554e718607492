// The monotonic time source, and times in the unit a caller asks for.
#pragma once

#include <cstdint>

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

// Codes of the units times are handed around in; each is 1000 of the one
// below it, except that a minute is 60 seconds.
enum class tTimeUnit : int32_t {
  kNanoseconds = 1,
  kMicroseconds = 2,
  kMilliseconds = 3,
  kSeconds = 4,
  kMinutes = 5,
};

// CLOCK_MONOTONIC in nanoseconds.
uint64_t readMonotonicClockNs();

// What the clock counts in natively, and by how much a raw reading is scaled.
struct tMonotonicClockUnits {
  tTimeUnit nativeUnit;
  uint64_t multiplier;
  bool initialised;
};

// Records the clock's description once per process and answers it.
const tMonotonicClockUnits& initMonotonicClockUnits();

// Moves value from one unit to another, a step at a time (truncating on the
// way up). Codes outside 1 to 5 are taken as the nearest valid unit.
uint64_t convertTime(uint64_t value, tTimeUnit from, tTimeUnit to);

// The monotonic clock in the requested unit.
uint64_t readMonotonicClock(tTimeUnit unit);

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000
