/*
 * Sets up the two mutexes, gives the route session back and reports the held lines as a mask.
 */
#include "halvex/user/routing/routingManager.h"

#include <mutex>

#include "errors/exception.h"
#include "errors/statusCodes.h"

namespace cvzeru {
namespace {

void initialiseMutex(nCVMALENOOSTRAU_24_0::nCVBREMO000::tMutex& mutex) {
  nCVBREMOS100::tStatus status(nCVBREMOS100::tStatus::kShortFormSize);
  mutex.initialise(status);
  if (status.isFail()) cverr::throwStatus(nCVBREMOS100::cvbremoerr_internalError);
}

}  // namespace

RoutingManager::RoutingManager(const std::string& deviceToken, cvtrevoapi::TrevoCpp* routeLibrary,
                               IAliasManager* aliasManager, IAttributeHandler* pxiHandler)
    : routeLibrary_(routeLibrary), deviceToken_(deviceToken), aliasManager_(aliasManager), pxiHandler_(pxiHandler) {
  initialiseMutex(sessionMutex_);
  initialiseMutex(reservationsMutex_);
}

RoutingManager::~RoutingManager() {
  // Zero is the member's initial value and means there is no session to give back.
  if (routeSession_ != 0) routeLibrary_->destroySession(routeSession_);
}

uint32_t RoutingManager::getReservedTriggers() {
  std::lock_guard lock(reservationsMutex_);
  uint32_t mask = 0;
  for (const auto& [line, route] : reservations_) mask |= uint32_t{1} << (line & 31);
  return mask;
}

}  // namespace cvzeru
