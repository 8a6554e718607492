// The status record every host-facing and platform-layer operation takes; it
// is part of what a host sees, so it lives with the public headers.
#pragma once

#include "cvmalenoostrau/include/tStatus.h"
