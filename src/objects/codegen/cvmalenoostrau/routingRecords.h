// The arrays that routing requests exchange with the kernel.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nCVMALENOOSTRAU_24_0 {

// Bit 0, value 1, so it can be combined with other flags by OR.
inline constexpr uint32_t kRouteModifierCalculateIgnoresReservations = 1u << 0;

// The fields have no default values, so whoever declares a seed must set the reserved bytes too,
// for example with RouteSeed seed{}.
struct RouteSeed {
  uint32_t terminalId;
  uint32_t cost;
  uint8_t inversionNeeded;
  uint8_t reserved[3];
};
static_assert(sizeof(RouteSeed) == 12);
static_assert(offsetof(RouteSeed, cost) == 4);
static_assert(offsetof(RouteSeed, inversionNeeded) == 8);

// Array elements lie 20 bytes apart, so the third result starts at byte 40.
struct RouteResult {
  uint32_t ticket;
  uint32_t destinationTerminalId;
  uint32_t cost;
  uint32_t seedIndex;
  uint8_t inversionNeeded;
  uint8_t reserved[3];
};
static_assert(sizeof(RouteResult) == 20);
static_assert(offsetof(RouteResult, destinationTerminalId) == 4);
static_assert(offsetof(RouteResult, cost) == 8);
static_assert(offsetof(RouteResult, seedIndex) == 12);
static_assert(offsetof(RouteResult, inversionNeeded) == 16);

struct RouteConflict {
  uint64_t sessionId;
  uint32_t ticket;
  // Names the four bytes that alignment would otherwise add as padding.
  uint32_t reserved;
};
static_assert(sizeof(RouteConflict) == 16);
static_assert(offsetof(RouteConflict, ticket) == 8);

}  // namespace nCVMALENOOSTRAU_24_0
