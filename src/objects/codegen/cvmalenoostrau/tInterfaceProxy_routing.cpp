/*
 * Turns each routing operation into one kernel request: the arguments are packed into that
 * request's input record, issueRequest sends it, and values from the output record are handed
 * back. A caller status that has already failed stops the request before it is sent, so several
 * operations can share one status that is checked at the end. Results are taken over whenever the
 * output record was delivered, even if the driver reported an error in it, so the status decides
 * whether a result counts.
 */
#include "objects/codegen/cvmalenoostrau/tInterfaceProxy_routing.h"

#include "objects/codegen/cvmalenoostrau/routingRequests.h"

namespace nCVMALENOOSTRAU_24_0 {

using nCVBREMOS100::tStatus;
namespace rq = routingRequests;

namespace {

// Reported as the source file, together with the request's fixed line, when the driver returns a
// nonzero status.
constexpr const char* kSource = "objects/codegen/cvmalenoostrau/tInterfaceProxy_routing";

// The records carry only the address, so the memory behind it has to stay valid until the request
// returns.
uint64_t addressOf(const void* pointer) { return reinterpret_cast<uint64_t>(pointer); }

}  // namespace

// Issues request R of this proxy at the line its table row fixes.
#define CV_ISSUE(R, output, ...) \
  issueRequest<rq::R>(*this, rq::R::Input{__VA_ARGS__}, output, status, kSource, rq::R::line)

tInterfaceProxy_routing::~tInterfaceProxy_routing() { close(); }

void tInterfaceProxy_routing::getRoutingValue(uint32_t* out, tStatus* status) {
  rq::getRoutingValue::Output output{};
  // The request goes out even when `out` is null; only the value is dropped.
  if (CV_ISSUE(getRoutingValue, output) && out) *out = output.value;
}

uint32_t tInterfaceProxy_routing::calculateRoute(uint64_t sessionId, const RouteSeed* seeds, uint32_t seedCount,
                                                 const uint32_t* destinations, uint32_t destinationCount,
                                                 uint32_t modifierFlags, RouteResult* results, uint32_t* capacity,
                                                 tStatus* status) {
  rq::calculateRoute::Output output{};
  // The initialisers must keep the record's member order. callerStatus is left out because
  // issueRequest fills it in.
  if (!CV_ISSUE(calculateRoute, output, .sessionId = sessionId, .seeds = addressOf(seeds), .seedCount = seedCount,
                .destinations = addressOf(destinations), .destinationCount = destinationCount,
                .modifierFlags = modifierFlags, .results = addressOf(results),
                .resultCapacity = capacity ? *capacity : 0)) {
    return 0;
  }
  // Nothing clamps the count: if 4 was passed in and the driver answers 6, the caller reads 6 and
  // must not walk past its own 4 entries.
  if (capacity) *capacity = output.routeCount;
  return output.result;
}

void tInterfaceProxy_routing::destroyRoute(uint32_t route, tStatus* status) {
  rq::destroyRoute::Output output{};
  CV_ISSUE(destroyRoute, output, .route = route);
}

void tInterfaceProxy_routing::reserveRoute(uint32_t ticket, RouteConflict* conflicts, uint32_t* capacity,
                                           tStatus* status) {
  rq::reserveRoute::Output output{};
  // The request comes first in the condition, so a null `capacity` still sends it, with capacity
  // 0, and only the count is lost.
  if (CV_ISSUE(reserveRoute, output, .key = ticket, .array = addressOf(conflicts),
               .capacity = capacity ? *capacity : 0) &&
      capacity) {
    *capacity = output.value;
  }
}

void tInterfaceProxy_routing::programRoute(uint32_t route, tStatus* status) {
  rq::programRoute::Output output{};
  CV_ISSUE(programRoute, output, .route = route);
}

void tInterfaceProxy_routing::unreserveRoute(uint32_t route, tStatus* status) {
  rq::unreserveRoute::Output output{};
  CV_ISSUE(unreserveRoute, output, .route = route);
}

void tInterfaceProxy_routing::unprogramRoute(uint32_t route, tStatus* status) {
  rq::unprogramRoute::Output output{};
  CV_ISSUE(unprogramRoute, output, .route = route);
}

void tInterfaceProxy_routing::getRouteTerminalPath(uint32_t route, uint32_t* ids, uint32_t* capacity,
                                                   tStatus* status) {
  rq::getRouteTerminalPath::Output output{};
  if (CV_ISSUE(getRouteTerminalPath, output, .key = route, .array = addressOf(ids),
               .capacity = capacity ? *capacity : 0) &&
      capacity) {
    *capacity = output.value;
  }
}

void tInterfaceProxy_routing::getTopographyName(char* buffer, uint32_t size, tStatus* status) {
  rq::getTopographyName::Output output{};
  // An unsent or failed request leaves the buffer untouched. Size 0 must skip the termination, as
  // size - 1 would wrap to 0xFFFFFFFF.
  const bool sent = CV_ISSUE(getTopographyName, output, .buffer = addressOf(buffer), .size = size);
  // The driver fills the whole buffer when the name is that long; keep it a string.
  if (sent && buffer && size > 0) buffer[size - 1] = '\0';
}

void tInterfaceProxy_routing::resetTerminal(uint32_t terminalId, uint32_t floating, tStatus* status) {
  rq::resetTerminal::Output output{};
  CV_ISSUE(resetTerminal, output, .terminalId = terminalId, .floating = floating);
}

uint32_t tInterfaceProxy_routing::calculateResetTerminal(uint64_t sessionId, uint32_t terminalId, uint32_t floating,
                                                         tStatus* status) {
  rq::calculateResetTerminal::Output output{};
  // A 0 can also mean that nothing was delivered; only the status tells the two apart.
  return CV_ISSUE(calculateResetTerminal, output, .sessionId = sessionId, .terminalId = terminalId,
                  .floating = floating)
             ? output.value
             : 0;
}

#undef CV_ISSUE

}  // namespace nCVMALENOOSTRAU_24_0
