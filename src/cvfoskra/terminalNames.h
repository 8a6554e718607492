// Terminal names and kernel terminal ids, by walking the session's terminals
// through the exported iterator functions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "routingAdaptorInterface/RoutingAdaptorSessionInterface.h"

namespace cvfosk {

// The id of the first terminal whose name equals the raw text under case
// folding, or 0. An iterator failure is thrown with its status.
uint32_t terminalIdByName(cvtrevo::RoutingAdaptorSessionInterface& session, const char* raw, size_t rawLength);
// The name of the first terminal with this id, or "".
const char* terminalNameById(cvtrevo::RoutingAdaptorSessionInterface& session, uint32_t id);

}  // namespace cvfosk
