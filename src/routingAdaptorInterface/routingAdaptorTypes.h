// Functions the route-configuration service hands the routing adaptor.
#pragma once

#include <cstdint>

#include "errors/status.h"

namespace cvtrevo {

// Answers a buffer of at least `size` bytes (the previous one may be moved or
// replaced; its contents are not needed), or null when it cannot.
using ReallocateFunction = void* (*)(void* previous, uint64_t size);

// Called on the session's reader thread when the driver demotes a route; its
// result and what it sets in `status` are not used. It may wait for its
// caller's locks and open or close other sessions, but it must not destroy the
// session it is called for: destroying a session waits for its reader thread.
using DemotionFunction = int32_t (*)(void* context, int32_t code, cverr::Status* status);

// The interface version of the exported routing adaptor.
inline constexpr uint32_t kRoutingAdaptorApiVersion = 3;

}  // namespace cvtrevo
