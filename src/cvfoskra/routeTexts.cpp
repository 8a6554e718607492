// The operations that answer with a JSON text.
#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "cvfoskra/FOSKRoutingAdaptorSession.h"
#include "cvfoskra/foskErrors.h"
#include "cvfoskra/outputText.h"
#include "cvfoskra/routeInputs.h"
#include "cvfoskra/routeOutputs.h"
#include "errors/exception.h"
#include "errors/locatedThrow.h"
#include "errors/statusCodes.h"

namespace cvfosk {
namespace {

using nCVBREMOS100::tStatus;
using nCVMALENOOSTRAU_24_0::RouteConflict;
using nCVMALENOOSTRAU_24_0::RouteResult;

constexpr cverr::SourceLocation kCalculateSite{kAdaptorFile, 233, kComponent, kTStatusMemoryFullConstant};
constexpr cverr::SourceLocation kConflictsSite{kAdaptorFile, 271, kComponent, kTStatusMemoryFullConstant};
constexpr cverr::SourceLocation kTerminalPathSite{kAdaptorFile, 318, kComponent, kTStatusMemoryFullConstant};
constexpr cverr::SourceLocation kConstraintsSite{kJsonUtilsFile, 88, kComponent, kMemoryFullConstant};

// The most conflicts that reserveRoute can report; the kernel is told this size through count.
constexpr uint32_t kConflictRoom = 8;

// The room getRouteTerminalPath starts with: raised to the largest count any answer reported.
std::atomic<uint32_t> gTerminalPathCapacityHint{32};

// Only ever raises the hint. A failed exchange reloads current, so if another thread stores 50
// while this one tries to replace 32 with 40, the loop ends and 50 stays.
void raiseTerminalPathHint(uint32_t count) {
  uint32_t current = gTerminalPathCapacityHint.load();
  while (current < count && !gTerminalPathCapacityHint.compare_exchange_weak(current, count)) {
  }
}

void throwIfFailed(const tStatus& status) {
  if (status.isFail()) cverr::throwStatus(static_cast<int32_t>(status.code));
}

uint32_t countOf(size_t size) {
  // Half the range, so that the doubling in calculateRoute cannot wrap: 2147483647 destinations
  // give a room of 4294967294.
  if (size > std::numeric_limits<uint32_t>::max() / 2) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  return static_cast<uint32_t>(size);
}

}  // namespace

// The text is built first so that a failed allocation is reported with a location; a null out is
// noticed only afterwards, inside writeOutputString.
void FOSKRoutingAdaptorSession::getHandledConstraints(char** out) {
  std::unique_ptr<JsonTextBuffer> buffer;
  try {
    buffer = std::make_unique<JsonTextBuffer>();
    writeHandledConstraints(*buffer);
  } catch (const std::bad_alloc&) {
    cverr::LocatedThrow(nCVBREMOS100::cvbremoerr_memoryFull, kConstraintsSite).raise();
  }
  writeOutputString(out, reallocate_, *buffer, kConstraintsSite);
}

// Reads the three texts, asks the kernel once and writes the routes it found. A null out is
// refused first, so that no route is calculated that could not be reported.
uint32_t FOSKRoutingAdaptorSession::calculateRoute(const char* seeds, const char* destinations,
                                                   const char* modifiers, char** out) {
  requireOutput(out);
  const auto routeSeeds = readSeeds(*this, seeds);
  const auto destinationIds = readDestinations(*this, destinations);
  const RouteModifiers routeModifiers = readModifiers(modifiers);
  // In these cases the kernel is not asked at all, and the caller gets "[]" and 0.
  if (routeSeeds.empty() || destinationIds.empty() || routeModifiers.unsupportedRequired) {
    writeEmptyOutput(out, reallocate_, kCalculateSite);
    return 0;
  }

  // Two records per destination: 3 destinations make room for 6. The kernel gets the room through
  // found and leaves its own count there.
  const uint32_t room = 2 * countOf(destinationIds.size());
  std::vector<RouteResult> results(room);
  uint32_t found = room;
  tStatus status(tStatus::kShortFormSize);
  const uint32_t result = proxy_.calculateRoute(sessionId(), routeSeeds.data(), countOf(routeSeeds.size()),
                                                destinationIds.data(), countOf(destinationIds.size()),
                                                routeModifiers.flags, results.data(), &found, &status);
  // A failed calculation still gives the caller "[]", written before the throw.
  if (status.isFail()) {
    writeEmptyOutput(out, reallocate_, kCalculateSite);
    throwIfFailed(status);
  }
  // Records beyond the room were never filled.
  const uint32_t kept = std::min(found, room);
  // Growing the text and getting the output buffer can both fail after the kernel has made the
  // routes, so both lie inside the try.
  try {
    JsonTextBuffer text;
    writeRoutes(text, *this, results.data(), kept);
    writeOutputString(out, reallocate_, text, kCalculateSite);
  } catch (...) {
    // The kernel keeps calculated routes until they are destroyed, and the
    // caller never learnt these tickets.
    destroyRoutesQuietly(results.data(), kept);
    throw;
  }
  return result;
}

// Statuses are discarded because this runs while another exception is being handled, and one
// failed destruction must not stop the rest.
void FOSKRoutingAdaptorSession::destroyRoutesQuietly(const RouteResult* results, uint32_t count) noexcept {
  for (uint32_t i = 0; i < count; ++i) {
    tStatus status(tStatus::kShortFormSize);
    proxy_.destroyRoute(results[i].ticket, &status);
  }
}

void FOSKRoutingAdaptorSession::reserveRoute(uint32_t ticket, char** conflictsOut) {
  requireOutput(conflictsOut);
  std::vector<RouteConflict> conflicts(kConflictRoom);
  uint32_t count = kConflictRoom;
  tStatus status(tStatus::kShortFormSize);
  proxy_.reserveRoute(ticket, conflicts.data(), &count, &status);
  // A conflict delivers both: the text with session ids and tickets goes to the caller, and the
  // code is still thrown below. On any other outcome conflictsOut is left alone.
  if (status.code == kRouteConflictsWithReservation) {
    JsonTextBuffer text;
    writeConflicts(text, conflicts.data(), std::min(count, kConflictRoom));
    writeOutputString(conflictsOut, reallocate_, text, kConflictsSite);
  }
  throwIfFailed(status);
}

void FOSKRoutingAdaptorSession::getRouteTerminalPath(uint32_t route, char** out) {
  requireOutput(out);
  // The hint is read once, so the vector and count agree even if another thread raises it
  // meanwhile.
  uint32_t room = gTerminalPathCapacityHint.load();
  std::vector<uint32_t> ids(room);
  uint32_t count = room;
  tStatus status(tStatus::kShortFormSize);
  proxy_.getRouteTerminalPath(route, ids.data(), &count, &status);
  // Here count holds the size needed. For 40 ids against a room of 32 the vector grows to 40 and
  // the request is repeated once; a second failure is thrown.
  if (status.code == nCVBREMOS100::cvbremoerr_bufferTooSmall && count > room) {
    room = count;
    ids.assign(room, 0);
    raiseTerminalPathHint(room);
    tStatus retry(tStatus::kShortFormSize);
    proxy_.getRouteTerminalPath(route, ids.data(), &count, &retry);
    throwIfFailed(retry);
  } else {
    throwIfFailed(status);
  }
  JsonTextBuffer text;
  // The smaller number keeps the writer within ids, should the last answer report more than the
  // room.
  writeTerminalPath(text, *this, ids.data(), std::min(count, room));
  writeOutputString(out, reallocate_, text, kTerminalPathSite);
}

}  // namespace cvfosk
