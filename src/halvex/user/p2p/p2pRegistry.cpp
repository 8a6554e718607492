/*
 * Forwards endpoint registration to functions looked up by name in the registry library on each
 * call. A failed lookup becomes a negative code, which the endpoint's constructor throws and its
 * destructor ignores.
 */
#include "halvex/user/p2p/p2pRegistry.h"

#include "cvdynlib/lazyLibrary.h"

namespace cvzeru {
namespace {

using RegisterFunction = int32_t (*)(nCVP2P::iEndpointSession* endpoint, uint32_t* endpointId);
using UnregisterFunction = int32_t (*)(uint32_t endpointId);

// The cast is unchecked: Function has to match the exported symbol's real signature, or the call
// has undefined behaviour.
template <class Function>
Function lookUp(const char* name) {
  return reinterpret_cast<Function>(cvdynlib::getLazyLibrarySymbol(name, kP2PRegistryLibrary));
}

}  // namespace

int32_t registerP2PEndpoint(nCVP2P::iEndpointSession* endpoint, uint32_t* endpointId) {
  const auto function = lookUp<RegisterFunction>("cvstreamuRegisterEndpointInternal");
  return function ? function(endpoint, endpointId) : kP2PErrorRegistryMissing;
}

int32_t unregisterP2PEndpoint(uint32_t endpointId) {
  const auto function = lookUp<UnregisterFunction>("cvstreamuUnregisterEndpointInternal");
  return function ? function(endpointId) : kP2PErrorRegistryMissing;
}

}  // namespace cvzeru
