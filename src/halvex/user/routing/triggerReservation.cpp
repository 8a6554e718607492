// Claiming and giving back a trigger line, each under the reservations mutex
// from start to end so the map and the service never disagree.
#include <mutex>

#include "errors/exception.h"
#include "errors/translateException.h"
#include "halvex/user/routing/routingManager.h"
#include "halvex/user/routing/routingStatusCodes.h"

namespace cvzeru {
namespace {

// The code a failure reduces to at a boundary, without its report.
int32_t codeOfCurrentException() {
  nCVBREMOS100::tStatus status(nCVBREMOS100::tStatus::kShortFormSize);
  cverr::translateExceptionToStatus(status, __FILE__, __LINE__);
  return static_cast<int32_t>(status.code);
}

}  // namespace

uint32_t RoutingManager::calculateTriggerRoute(const std::string& terminal) {
  int32_t code = 0;
  try {
    return calculateRoute(terminal, terminal);
  } catch (...) {
    code = codeOfCurrentException();
  }
  if (code == kRouteServiceConflict) cverr::throwStatus(kRoutingErrorTriggerReserved);
  cverr::throwStatus(code);
}

// Cleanup after a failed claim: its own failure must not replace the one
// that made the claim fail.
void RoutingManager::discardRoute(uint32_t route) noexcept {
  try {
    destroyRoute(route);
  } catch (...) {
  }
}

void RoutingManager::reserveTrigger(uint32_t line) {
  std::lock_guard lock(reservationsMutex_);
  if (reservations_.count(line) != 0) cverr::throwStatus(kRoutingErrorTriggerReserved);
  const std::string terminal = makeTriggerTerminalName(line);
  const uint32_t route = calculateTriggerRoute(terminal);
  try {
    // The entry is allocated before the route takes effect, so only the
    // service's steps can fail once it has.
    Reservations pending;
    pending.emplace(line, route);
    reserveRoute(route);
    programRoute(route);
    reservations_.insert(pending.extract(line));
  } catch (...) {
    discardRoute(route);
    throw;
  }
}

void RoutingManager::unreserveTrigger(uint32_t line) {
  std::lock_guard lock(reservationsMutex_);
  const auto held = reservations_.find(line);
  if (held == reservations_.end()) cverr::throwStatus(kRoutingErrorTriggerNotReserved);
  unprogramRoute(held->second);
  unreserveRoute(held->second);
  destroyRoute(held->second);
  reservations_.erase(held);
}

}  // namespace cvzeru
