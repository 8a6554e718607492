// The peer-to-peer stream registry: endpoints get ids from 1 up and are
// asked back, at registration, for their FIFO value and stream formats.
#include <cstdint>
#include <map>
#include <mutex>

#include "cvsim/standins.h"

// C linkage keeps the symbol names unmangled, so a client can look them up by plain name; default
// visibility exports them even in a build that hides symbols.
#define CVP2P_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr std::int32_t kInvalidParameter = -52005;
constexpr std::int32_t kNotFound = -52006;

struct Registry {
  // Guards both fields below; askEndpoint must run without it.
  std::mutex mutex;
  std::map<std::uint32_t, cvp2psim_EndpointInfo> endpoints;
  // The last id handed out. It is incremented before use, so the first endpoint gets 1, and
  // erasing an endpoint does not free its id for the next one.
  std::uint32_t next = 0;
};

Registry& registry() {
  // Destroyed when the library is unloaded.
  static Registry instance;
  return instance;
}

// The calls an endpoint answers (outside the registry's lock: an endpoint may
// issue kernel requests meanwhile).
void askEndpoint(cvp2psim_EndpointInfo& info) {
  nCVP2P::iEndpointSession* endpoint = info.endpoint;
  info.queryStatus = endpoint->queryP2pFifo(&info.queryValue);
  // A null format pointer asks for the number of formats alone. If this fails or reports none,
  // format and formatStatus keep what info already held.
  info.formatCountStatus = endpoint->getStreamFormats(nullptr, &info.formatCount);
  if (info.formatCountStatus == 0 && info.formatCount > 0) {
    // Room for one format, in a variable of its own so that info.formatCount keeps the total from
    // the first call.
    std::int32_t count = 1;
    info.formatStatus = endpoint->getStreamFormats(&info.format, &count);
  }
}

}  // namespace

CVP2P_EXPORT std::int32_t cvstreamuRegisterEndpointInternal(nCVP2P::iEndpointSession* endpoint,
                                                             std::uint32_t* endpointId) {
  if (!endpoint || !endpointId) return kInvalidParameter;
  cvp2psim_EndpointInfo info{};
  info.endpoint = endpoint;
  // Asked before the lock is taken and before an id exists. Failing answers are only recorded in
  // info; the registration still succeeds.
  askEndpoint(info);
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  info.id = ++r.next;
  r.endpoints[info.id] = info;
  *endpointId = info.id;
  return 0;
}

CVP2P_EXPORT std::int32_t cvstreamuUnregisterEndpointInternal(std::uint32_t endpointId) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // erase returns the number of entries removed, so unregistering the same id twice answers 0 and
  // then -52006.
  return r.endpoints.erase(endpointId) ? 0 : kNotFound;
}

CVP2P_EXPORT std::uint32_t cvp2psim_endpointCount() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  return static_cast<std::uint32_t>(r.endpoints.size());
}

CVP2P_EXPORT bool cvp2psim_endpointInfo(std::uint32_t endpointId, cvp2psim_EndpointInfo* info) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const auto found = r.endpoints.find(endpointId);
  if (found == r.endpoints.end() || !info) return false;
  *info = found->second;
  return true;
}

CVP2P_EXPORT bool cvp2psim_askAgain(std::uint32_t endpointId) {
  // Works on a copy: the record is read under the lock, refreshed without it, and written back
  // under it.
  cvp2psim_EndpointInfo info{};
  {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto found = r.endpoints.find(endpointId);
    if (found == r.endpoints.end()) return false;
    info = found->second;
  }
  askEndpoint(info);
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // Looked up again because the endpoint may have been unregistered while the lock was free, which
  // would leave the earlier iterator dangling.
  const auto found = r.endpoints.find(endpointId);
  if (found == r.endpoints.end()) return false;
  found->second = info;
  return true;
}
