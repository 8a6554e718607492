// The simulated driver's side of the routing interface's requests.
#pragma once

#include "model/request.h"

namespace cvsim::model {

void handleCalculateRoute(RequestContext& request);
void handleDestroyRoute(RequestContext& request);
void handleReserveRoute(RequestContext& request);
void handleProgramRoute(RequestContext& request);
void handleUnreserveRoute(RequestContext& request);
void handleUnprogramRoute(RequestContext& request);
void handleGetRouteTerminalPath(RequestContext& request);
void handleGetTopographyName(RequestContext& request);
void handleResetTerminal(RequestContext& request);
void handleCalculateResetTerminal(RequestContext& request);

// Driver codes of the routing interface.
inline constexpr std::int32_t kStatusRouteConflict = -89137;
inline constexpr std::int32_t kStatusBufferTooSmall = -52019;

}  // namespace cvsim::model
