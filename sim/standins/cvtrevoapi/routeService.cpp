/*
 * Keeps sessions and their routes in one process-wide Service and arbitrates terminals between
 * sessions. A route is calculated first, then reserved, then programmed, and each step finds it by
 * id and owning session. Only a reservation blocks other sessions; a calculated route blocks
 * nobody. Every public function holds the service's mutex for its whole run, so a check and the
 * change that follows it cannot be split by another thread. Functions that take a status do
 * nothing when it already holds a failure.
 */
#include "standins/cvtrevoapi/routeService.h"

#include <map>
#include <mutex>
#include <set>

namespace cvsim::standin::trevo {
namespace {

struct Route {
  std::uint64_t session;
  // A set, so a route whose source and destination are the same has one entry.
  std::set<std::string> terminals;
  bool reserved = false;
  // True only while reserved is true as well: programRoute demands the reservation and
  // unreserveRoute clears both.
  bool programmed = false;
};

struct Service {
  std::mutex mutex;
  std::set<std::uint64_t> sessions;
  std::map<std::uint32_t, Route> routes;
  // Both counters start at 1, which leaves 0 free as the answer for failure.
  std::uint64_t nextSession = 1;
  std::uint32_t nextRoute = 1;

  // Routes of the asking session are skipped, so a session may overlap itself. If session 1 has
  // reserved {A, B}, session 2 asking for {B, C} is refused because of B.
  bool heldByOther(std::uint64_t session, const std::set<std::string>& terminals) const {
    for (const auto& [id, route] : routes) {
      if (route.session == session || !route.reserved) continue;
      for (const std::string& terminal : terminals)
        if (route.terminals.count(terminal)) return true;
    }
    return false;
  }

  // The route of this session, or null with -52005 set.
  Route* find(std::uint64_t session, std::uint32_t id, StatusRecord* status) {
    const auto found = routes.find(id);
    // Another session's route gets the same answer as an id that does not exist.
    if (found == routes.end() || found->second.session != session) {
      setCode(status, kInvalidParameter);
      return nullptr;
    }
    return &found->second;
  }
};

Service& service() {
  // Destroyed when the library is unloaded.
  static Service instance;
  return instance;
}

}  // namespace

std::uint64_t createSession() {
  Service& s = service();
  std::lock_guard lock(s.mutex);
  const std::uint64_t session = s.nextSession++;
  s.sessions.insert(session);
  return session;
}

void destroySession(std::uint64_t session) {
  Service& s = service();
  std::lock_guard lock(s.mutex);
  s.sessions.erase(session);
  // Drops the reservations too, which frees their terminals for other sessions.
  std::erase_if(s.routes, [&](const auto& entry) { return entry.second.session == session; });
}

std::uint32_t calculateRoute(std::uint64_t session, const std::string& source, const std::string& destination,
                             StatusRecord* status) {
  Service& s = service();
  std::lock_guard lock(s.mutex);
  if (failed(status)) return 0;
  if (!s.sessions.count(session) || source.empty() || destination.empty()) {
    setCode(status, kInvalidParameter);
    return 0;
  }
  const std::set<std::string> terminals{source, destination};
  if (s.heldByOther(session, terminals)) {
    setCode(status, kRouteConflict);
    return 0;
  }
  const std::uint32_t id = s.nextRoute++;
  s.routes[id] = Route{session, terminals};
  return id;
}

void reserveRoute(std::uint64_t session, std::uint32_t route, StatusRecord* status) {
  Service& s = service();
  std::lock_guard lock(s.mutex);
  if (failed(status)) return;
  Route* r = s.find(session, route, status);
  if (!r) return;
  // Checked again because another session may have reserved a shared terminal since the route was
  // calculated.
  if (s.heldByOther(session, r->terminals)) return setCode(status, kRouteConflict);
  r->reserved = true;
}

void programRoute(std::uint64_t session, std::uint32_t route, StatusRecord* status) {
  Service& s = service();
  std::lock_guard lock(s.mutex);
  if (failed(status)) return;
  Route* r = s.find(session, route, status);
  if (!r) return;
  if (!r->reserved) return setCode(status, kInvalidParameter);
  r->programmed = true;
}

void unprogramRoute(std::uint64_t session, std::uint32_t route, StatusRecord* status) {
  Service& s = service();
  std::lock_guard lock(s.mutex);
  if (failed(status)) return;
  if (Route* r = s.find(session, route, status)) r->programmed = false;
}

void unreserveRoute(std::uint64_t session, std::uint32_t route, StatusRecord* status) {
  Service& s = service();
  std::lock_guard lock(s.mutex);
  if (failed(status)) return;
  if (Route* r = s.find(session, route, status)) {
    r->programmed = false;
    r->reserved = false;
  }
}

void destroyRoute(std::uint64_t session, std::uint32_t route, StatusRecord* status) {
  Service& s = service();
  std::lock_guard lock(s.mutex);
  if (failed(status)) return;
  if (s.find(session, route, status)) s.routes.erase(route);
}

}  // namespace cvsim::standin::trevo
