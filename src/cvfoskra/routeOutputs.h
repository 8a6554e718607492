// Writes the result texts of the routing adaptor: compact JSON arrays.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cvfoskra/jsonTextBuffer.h"
#include "objects/codegen/cvmalenoostrau/routingRecords.h"
#include "routingAdaptorInterface/RoutingAdaptorSessionInterface.h"

namespace cvfosk {

// ["inversionNeeded"]: the names of the handled constraints, in table order.
void writeHandledConstraints(JsonTextBuffer& buffer);
// [{"ticket","destination","cost","indexOfStartingSeed","constraints"}, ...]
void writeRoutes(JsonTextBuffer& buffer, cvtrevo::RoutingAdaptorSessionInterface& session,
                 const nCVMALENOOSTRAU_24_0::RouteResult* results, size_t count);
// [{"sessionId","ticket"}, ...]
void writeConflicts(JsonTextBuffer& buffer, const nCVMALENOOSTRAU_24_0::RouteConflict* conflicts, size_t count);
// The terminal names of the ids, in order.
void writeTerminalPath(JsonTextBuffer& buffer, cvtrevo::RoutingAdaptorSessionInterface& session,
                       const uint32_t* ids, size_t count);

}  // namespace cvfosk
