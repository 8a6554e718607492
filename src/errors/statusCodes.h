// The platform status codes shared by every subsystem; a host sees them too,
// so they live with the public headers.
#pragma once

#include "cvmalenoostrau/include/statusCodes.h"
