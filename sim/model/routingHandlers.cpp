/*
 * Answers the routing interface's requests from the state kept per board: calculateRoute creates
 * routes and their tickets, and later requests look a ticket up to change or describe its route.
 * Most handlers read their fixed input fields, then pass a lambda to withRouting, which clears the
 * output, runs the lambda under the routing lock and stores its return value as the status. A
 * route must be reserved before it is programmed, and unprogrammed before it is unreserved. Arrays
 * such as seeds and results lie outside the records, which carry only their addresses for readAt
 * and writeAt.
 */
#include "model/routingHandlers.h"

#include <algorithm>

#include "model/boardState.h"
#include "model/handlers.h"
#include "model/routingState.h"

namespace cvsim::model {
namespace {

using routing::BoardRouting;
using routing::Route;

// Kernel records, little-endian (same process: the driver reads and writes the caller's arrays).
constexpr std::uint32_t kSeedBytes = 12;
constexpr std::uint32_t kResultBytes = 20;
constexpr std::uint32_t kConflictBytes = 16;

template <typename T>
T readAt(std::uint64_t address, std::uint64_t offset) {
  // Copied bytewise because the caller's address need not be aligned for T. Nothing is checked
  // here: the handlers first refuse a null array that has a nonzero count.
  T value;
  std::memcpy(&value, reinterpret_cast<const std::uint8_t*>(address) + offset, sizeof value);
  return value;
}

template <typename T>
void writeAt(std::uint64_t address, std::uint64_t offset, T value) {
  std::memcpy(reinterpret_cast<std::uint8_t*>(address) + offset, &value, sizeof value);
}

template <typename Action>
void withRouting(RequestContext& request, Action&& action) {
  // Cleared before the action runs, so a refused request leaves zeros in the fields the action did
  // not reach. The status goes in last, after the lock is released.
  std::memset(request.output, 0, request.outputSize);
  request.setStatus(routing::withBoardRouting(request.board.name, action));
}

// A route request of the form {u32 route, caller status} that changes one route.
template <typename Change>
void changeRoute(RequestContext& request, Change&& change) {
  const auto ticket = request.in<std::uint32_t>(0);
  withRouting(request, [&](BoardRouting& state) -> std::int32_t {
    const auto found = state.routes.find(ticket);
    if (found == state.routes.end()) return kStatusInvalidParameter;
    return change(state, found->second);
  });
}

}  // namespace

void handleCalculateRoute(RequestContext& request) {
  routing::Calculation calculation;
  calculation.sessionId = request.in<std::uint64_t>(0);
  const auto seeds = request.in<std::uint64_t>(8);
  const auto seedCount = request.in<std::uint32_t>(16);
  const auto destinations = request.in<std::uint64_t>(24);
  const auto destinationCount = request.in<std::uint32_t>(32);
  calculation.flags = request.in<std::uint32_t>(36);
  const auto results = request.in<std::uint64_t>(40);
  calculation.capacity = request.in<std::uint32_t>(48);
  withRouting(request, [&](BoardRouting& state) -> std::int32_t {
    // A null array is accepted only with a count of zero. This refusal comes before the request is
    // recorded, so calculations() does not show it.
    if ((seeds == 0 && seedCount) || (destinations == 0 && destinationCount) || (results == 0 && calculation.capacity))
      return kStatusInvalidParameter;
    for (std::uint32_t i = 0; i < seedCount; ++i)
      calculation.seeds.push_back({readAt<std::uint32_t>(seeds, i * kSeedBytes),
                                   readAt<std::uint32_t>(seeds, i * kSeedBytes + 4),
                                   readAt<std::uint8_t>(seeds, i * kSeedBytes + 8)});
    for (std::uint32_t i = 0; i < destinationCount; ++i)
      calculation.destinations.push_back(readAt<std::uint32_t>(destinations, i * 4));
    // Recorded before the seeds are checked, so a request without seeds is refused but still shows
    // in calculations().
    state.calculations.push_back(calculation);
    if (calculation.seeds.empty()) return kStatusInvalidParameter;
    const routing::Seed& first = calculation.seeds.front();
    // Runs on across destinations, as the results form one flat array. On a fresh board set to two
    // routes per destination, destinations 7 and 8 with a first cost of 10 give tickets 1 to 4
    // with costs 11, 12, 11 and 12.
    std::uint32_t found = 0;
    for (const std::uint32_t destination : calculation.destinations) {
      for (std::uint32_t r = 0; r < state.routesPerDestination; ++r, ++found) {
        const Route route{state.nextTicket++, calculation.sessionId, first.terminalId, destination, false, false};
        state.routes[route.ticket] = route;
        // A route beyond the capacity is held and counted all the same; only its result record is
        // left out. With room for 3 of 4 routes, the fourth has a ticket that the results do not
        // list.
        if (found >= calculation.capacity) continue;
        const std::uint64_t at = std::uint64_t{found} * kResultBytes;
        // Also clears bytes 17 to 19, which follow the one-byte inversion value and are not
        // written below.
        std::memset(reinterpret_cast<std::uint8_t*>(results) + at, 0, kResultBytes);
        writeAt<std::uint32_t>(results, at, route.ticket);
        writeAt<std::uint32_t>(results, at + 4, destination);
        writeAt<std::uint32_t>(results, at + 8, first.cost + 1 + r);
        writeAt<std::uint32_t>(results, at + 12, 0);
        writeAt<std::uint8_t>(results, at + 16, first.inversionNeeded);
      }
    }
    request.out<std::uint32_t>(0, found);
    request.out<std::uint32_t>(4, found);
    return 0;
  });
}

void handleReserveRoute(RequestContext& request) {
  const auto ticket = request.in<std::uint32_t>(0);
  const auto conflicts = request.in<std::uint64_t>(8);
  const auto capacity = request.in<std::uint32_t>(16);
  withRouting(request, [&](BoardRouting& state) -> std::int32_t {
    const auto found = state.routes.find(ticket);
    if (found == state.routes.end() || (conflicts == 0 && capacity)) return kStatusInvalidParameter;
    Route& wanted = found->second;
    std::uint32_t count = 0;
    // A conflict is a reserved route of another session to the same destination, whatever its
    // source. Routes of the same session are skipped, so a repeated reserve does not conflict with
    // itself.
    for (const auto& [otherTicket, other] : state.routes) {
      if (!other.reserved || other.sessionId == wanted.sessionId || other.destination != wanted.destination) continue;
      if (count < capacity) {
        const std::uint64_t at = std::uint64_t{count} * kConflictBytes;
        std::memset(reinterpret_cast<std::uint8_t*>(conflicts) + at, 0, kConflictBytes);
        writeAt<std::uint64_t>(conflicts, at, other.sessionId);
        writeAt<std::uint32_t>(conflicts, at + 8, otherTicket);
      }
      // Counted past the capacity too, so the caller learns how many records a full answer takes.
      ++count;
    }
    request.out<std::uint32_t>(0, count);
    if (count) return kStatusRouteConflict;
    wanted.reserved = true;
    return 0;
  });
}

void handleProgramRoute(RequestContext& request) {
  changeRoute(request, [](BoardRouting&, Route& route) -> std::int32_t {
    if (!route.reserved) return kStatusInvalidParameter;
    route.programmed = true;
    return 0;
  });
}

void handleUnprogramRoute(RequestContext& request) {
  changeRoute(request, [](BoardRouting&, Route& route) -> std::int32_t {
    if (!route.programmed) return kStatusInvalidParameter;
    route.programmed = false;
    return 0;
  });
}

void handleUnreserveRoute(RequestContext& request) {
  changeRoute(request, [](BoardRouting&, Route& route) -> std::int32_t {
    // Were a programmed route unreserved, it would stay programmed while another session could
    // reserve the same destination.
    if (!route.reserved || route.programmed) return kStatusInvalidParameter;
    route.reserved = false;
    return 0;
  });
}

void handleDestroyRoute(RequestContext& request) {
  changeRoute(request, [](BoardRouting& state, Route& route) -> std::int32_t {
    // Allowed in any state, even programmed; later requests for the ticket are refused as unknown.
    state.routes.erase(route.ticket);
    return 0;
  });
}

void handleGetRouteTerminalPath(RequestContext& request) {
  const auto ticket = request.in<std::uint32_t>(0);
  const auto ids = request.in<std::uint64_t>(8);
  const auto capacity = request.in<std::uint32_t>(16);
  withRouting(request, [&](BoardRouting& state) -> std::int32_t {
    const auto found = state.routes.find(ticket);
    if (found == state.routes.end() || (ids == 0 && capacity)) return kStatusInvalidParameter;
    const auto path = state.terminalPaths.find(ticket);
    const std::vector<std::uint32_t> terminals = path != state.terminalPaths.end()
                                                     ? path->second
                                                     : std::vector<std::uint32_t>{found->second.source,
                                                                                  found->second.destination};
    const auto count = static_cast<std::uint32_t>(terminals.size());
    // Stored before the size check, so a caller can ask with capacity 0, get kStatusBufferTooSmall
    // with the count (2 for the default path) and call again with enough room. No ids are written
    // when they do not all fit.
    request.out<std::uint32_t>(0, count);
    if (count > capacity) return kStatusBufferTooSmall;
    for (std::uint32_t i = 0; i < count; ++i) writeAt<std::uint32_t>(ids, std::uint64_t{i} * 4, terminals[i]);
    return 0;
  });
}

void handleGetTopographyName(RequestContext& request) {
  const auto buffer = request.in<std::uint64_t>(0);
  const auto size = request.in<std::uint32_t>(8);
  withRouting(request, [&](BoardRouting& state) -> std::int32_t {
    const std::string& name = state.topographyName;
    if (buffer == 0 || size == 0) return kStatusInvalidParameter;
    // The terminating zero counts: the default name has 17 characters and needs a size of 18.
    if (name.size() + 1 > size) return kStatusBufferTooSmall;
    std::memcpy(reinterpret_cast<char*>(buffer), name.c_str(), name.size() + 1);
    return 0;
  });
}

void handleResetTerminal(RequestContext& request) {
  std::memset(request.output, 0, request.outputSize);
  request.setStatus(request.in<std::uint32_t>(4) > 1 ? kStatusInvalidParameter : 0);
}

// Answers the terminal id with the floating value in bit 16, so a test sees both.
void handleCalculateResetTerminal(RequestContext& request) {
  const auto terminal = request.in<std::uint32_t>(8);
  const auto floating = request.in<std::uint32_t>(12);
  std::memset(request.output, 0, request.outputSize);
  if (floating > 1) return request.setStatus(kStatusInvalidParameter);
  // Terminal 5 with floating 1 gives 0x10005.
  request.out<std::uint32_t>(0, terminal | floating << 16);
  request.setStatus(0);
}

}  // namespace cvsim::model
