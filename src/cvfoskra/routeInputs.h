// Reads the route description texts of a calculation into kernel records.
#pragma once

#include <cstdint>
#include <vector>

#include "objects/codegen/cvmalenoostrau/routingRecords.h"
#include "routingAdaptorInterface/RoutingAdaptorSessionInterface.h"

namespace cvfosk {

struct RouteModifiers {
  uint32_t flags = 0;
  // A required modifier that this adaptor does not support: nothing is calculated.
  bool unsupportedRequired = false;
};

// One seed constraint the adaptor understands.
struct HandledConstraint {
  const char* name;
  uint32_t id;
  uint32_t expectedKind;
};
inline constexpr uint32_t kConstraintInversionNeeded = 1;
inline constexpr HandledConstraint kHandledConstraints[] = {{"inversionNeeded", kConstraintInversionNeeded, 2}};

// Malformed input throws -52005 with a report; a text that is not an array
// (an object for the modifiers) gives nothing.
std::vector<nCVMALENOOSTRAU_24_0::RouteSeed> readSeeds(cvtrevo::RoutingAdaptorSessionInterface& session,
                                                       const char* seeds);
std::vector<uint32_t> readDestinations(cvtrevo::RoutingAdaptorSessionInterface& session, const char* destinations);
RouteModifiers readModifiers(const char* modifiers);

// Offers a string modifier; answers whether it is known (none is), with its flag.
bool applyStringRouteModifier(const char* name, const char* value, uint32_t& flag);

}  // namespace cvfosk
