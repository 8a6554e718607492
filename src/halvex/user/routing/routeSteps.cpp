// One call of the route-configuration client per step, each with a fresh
// status whose failure is thrown with the client's report; warnings are dropped.
#include <mutex>

#include "errors/exception.h"
#include "halvex/user/routing/routingManager.h"

namespace cvzeru {
namespace {

// The client takes pointers as plain integers, so nothing keeps the target alive: it has to last
// until the call returns, as the callers' local statuses and string arguments do.
cvtrevoapi::Word asWord(const void* pointer) { return reinterpret_cast<cvtrevoapi::Word>(pointer); }

// Merges the client's whole status into the exception, where throwing by code alone would lose its
// report.
[[noreturn]] void throwWithReport(cverr::Status& status) {
  cverr::Exception exception;
  exception.status.merge(status);
  throw exception;
}

}  // namespace

// A creation that failed with a null handle is tried again on the next need.
uint64_t RoutingManager::getRouteSession() {
  // Held while the session is created, so two threads that need it first at the same time do not
  // create two. A handle of 0 means there is none yet.
  std::lock_guard lock(sessionMutex_);
  if (routeSession_ == 0) {
    cverr::Status status;
    routeSession_ = routeLibrary_->createSession(asWord(&status));
    if (status.isFail()) throwWithReport(status);
  }
  return routeSession_;
}

// Fetches the session first, so a failed creation throws before the step runs. The session lock is
// already released by then: it protects the handle and does not serialise the steps.
void RoutingManager::runRouteStep(const std::function<void(uint64_t session, cverr::Status& status)>& step) {
  const uint64_t session = getRouteSession();
  cverr::Status status;
  step(session, status);
  if (status.isFail()) throwWithReport(status);
}

uint32_t RoutingManager::calculateRoute(const std::string& source, const std::string& destination) {
  uint32_t route = 0;
  // Capturing by reference works because the step has run by the time runRouteStep returns. A
  // failure throws, so the initial 0 is not returned in its place.
  runRouteStep([&](uint64_t session, cverr::Status& status) {
    route = routeLibrary_->calculateRoute(session, asWord(source.c_str()), asWord(destination.c_str()), 0,
                                          asWord(&status));
  });
  return route;
}

// Expects a number from calculateRoute. Nothing here records how far a route has come, so keeping
// the steps in order is up to the caller.
void RoutingManager::reserveRoute(uint32_t route) {
  runRouteStep([&](uint64_t session, cverr::Status& status) {
    routeLibrary_->reserveRoute(session, route, asWord(&status));
  });
}

void RoutingManager::programRoute(uint32_t route) {
  runRouteStep([&](uint64_t session, cverr::Status& status) {
    routeLibrary_->programRoute(session, route, asWord(&status));
  });
}

// Undoing steps throw just as the others do; a caller that must carry on with the rest of the
// teardown has to catch.
void RoutingManager::unprogramRoute(uint32_t route) {
  runRouteStep([&](uint64_t session, cverr::Status& status) {
    routeLibrary_->unprogramRoute(session, route, asWord(&status));
  });
}

void RoutingManager::unreserveRoute(uint32_t route) {
  runRouteStep([&](uint64_t session, cverr::Status& status) {
    routeLibrary_->unreserveRoute(session, route, asWord(&status));
  });
}

void RoutingManager::destroyRoute(uint32_t route) {
  runRouteStep([&](uint64_t session, cverr::Status& status) {
    routeLibrary_->destroyRoute(session, route, asWord(&status));
  });
}

}  // namespace cvzeru
