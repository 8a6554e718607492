// The two entry points of the peer-to-peer stream registry library, loaded on first use.
#pragma once

#include <cstdint>

#include "halvex/user/p2p/endpointInterface.h"

namespace cvzeru {

inline constexpr const char* kP2PRegistryLibrary = "libcvp2p.so";
// The library or its entry point is not there.
inline constexpr int32_t kP2PErrorRegistryMissing = -308001;

// The registry's answer; it writes the endpoint's id.
int32_t registerP2PEndpoint(nCVP2P::iEndpointSession* endpoint, uint32_t* endpointId);
int32_t unregisterP2PEndpoint(uint32_t endpointId);

}  // namespace cvzeru
