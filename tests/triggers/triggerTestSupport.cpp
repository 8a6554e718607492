/*
 * Puts a recording layer in front of the route client and gives canned answers for aliases and two
 * attributes. Route steps that carry a status pass through record(), which logs them and decides
 * under the mutex whether an injected failure replaces the forwarded call. destroySession has no
 * status to fail through, so it logs by itself and then forwards. A test arms failures with
 * failNext(), runs the code under test and then reads calls() or steps().
 */
#include "triggerTestSupport.h"

#include <memory>

#include "errors/status.h"

namespace triggertest {

cvtrevoapi::TrevoCpp& loadedRouteClient() {
  // Filled on the first call and owned by the static pointer until exit, so the returned reference
  // stays usable across tests.
  static const std::unique_ptr<cvtrevoapi::TrevoBinding> binding = [] {
    auto filled = std::make_unique<cvtrevoapi::TrevoBinding>();
    cvtrevoapi::fillTrevoBinding(*filled);
    return filled;
  }();
  return binding->entryPoints();
}

void RecordingTrevo::failNext(const std::string& step, int32_t code, int count) {
  std::lock_guard lock(mutex_);
  // Replaces any earlier setting for this step instead of adding to it; a count of 0 disarms it.
  failures_[step] = {code, count};
}

std::vector<RouteCall> RecordingTrevo::calls() {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<std::string> RecordingTrevo::steps() {
  std::vector<std::string> names;
  // calls() takes the mutex and returns a copy. Locking here as well would deadlock, because
  // std::mutex is not recursive.
  for (const RouteCall& call : calls()) names.push_back(call.step);
  return names;
}

void RecordingTrevo::clearCalls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

bool RecordingTrevo::record(const std::string& step, uint32_t route, cvtrevoapi::Word status,
                            const std::string& terminal) {
  std::lock_guard lock(mutex_);
  // Logged before the failure is decided, so a call that is made to fail still shows up in the
  // list.
  calls_.push_back({step, route, terminal});
  const auto failure = failures_.find(step);
  // A used-up entry stays in the map with count 0: after a count of 2, two calls fail and the
  // third is forwarded.
  if (failure == failures_.end() || failure->second.second == 0) return false;
  --failure->second.second;
  static constexpr cverr::SourceLocation kSite{"routeClient.c", 7, "cvtrevoapi", "injected"};
  reinterpret_cast<cverr::Status*>(status)->setCodeWithLocation(failure->second.first, kSite);
  return true;
}

cvtrevoapi::Word RecordingTrevo::createSession(cvtrevoapi::Word status) {
  if (record("createSession", 0, status)) return 0;
  return real_.createSession(status);
}

void RecordingTrevo::destroySession(cvtrevoapi::Word session) {
  {
    std::lock_guard lock(mutex_);
    // The route field carries the session here, cut to 32 bits.
    calls_.push_back({"destroySession", static_cast<uint32_t>(session), ""});
  }
  real_.destroySession(session);
}

uint32_t RecordingTrevo::calculateRoute(cvtrevoapi::Word session, cvtrevoapi::Word source,
                                        cvtrevoapi::Word destination, cvtrevoapi::Word attributes,
                                        cvtrevoapi::Word status) {
  // The source word is read as a C string for the log, so it must point to terminated text even
  // when the call is to fail.
  if (record("calculateRoute", 0, status, reinterpret_cast<const char*>(source))) return 0;
  return real_.calculateRoute(session, source, destination, attributes, status);
}

#define FORWARD_ROUTE_STEP(step)                                                                  \
  void RecordingTrevo::step(cvtrevoapi::Word session, uint32_t route, cvtrevoapi::Word status) { \
    if (!record(#step, route, status)) real_.step(session, route, status);                       \
  }
// The method name doubles as the logged step and the failNext() key, so renaming a method also
// changes the string tests must pass.
FORWARD_ROUTE_STEP(reserveRoute)
FORWARD_ROUTE_STEP(programRoute)
FORWARD_ROUTE_STEP(unprogramRoute)
FORWARD_ROUTE_STEP(unreserveRoute)
FORWARD_ROUTE_STEP(destroyRoute)
#undef FORWARD_ROUTE_STEP

void FakeAliasManager::setAliasText(const std::string& token, const std::string& alias) {
  std::lock_guard lock(mutex_);
  aliases_[token] = alias;
}

std::string FakeAliasManager::getAlias(const cvzeru::DeviceInfo& board) {
  std::lock_guard lock(mutex_);
  const auto found = aliases_.find(board.persistentToken);
  return found == aliases_.end() ? "" : found->second;
}

uint32_t FakePxiHandler::getU32Attribute(uint32_t id, bool* handled) {
  // Anything not claimed goes to the base class, which then decides what happens to `handled`.
  if (!claims_ || (id != 27 && id != 28)) return AttributeHandlerNone::getU32Attribute(id, handled);
  *handled = true;
  return id == 27 ? chassis_ : slot_;
}

}  // namespace triggertest
