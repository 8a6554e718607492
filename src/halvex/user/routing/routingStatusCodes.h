// Codes of the PXI trigger reservation.
#pragma once

#include <cstdint>

namespace cvzeru {

enum : int32_t {
  // The line is held by this manager already, or by others through the service.
  kRoutingErrorTriggerReserved = -63050,
  kRoutingErrorTriggerNotReserved = -63051,
  kRoutingErrorNotSupported = -63193,
  kRoutingErrorAttributeNotHandled = -63196,
};

// What the route-configuration service answers for a route that conflicts
// with routes reserved by other sessions.
constexpr int32_t kRouteServiceConflict = -89137;

}  // namespace cvzeru
