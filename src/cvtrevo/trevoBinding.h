// Loads the route-configuration client and resolves all its entry points.
#pragma once

#include "cvtrevo/autoLibWithInterface.h"
#include "cvtrevo/trevoCpp.h"

namespace cvtrevoapi {

using TrevoBinding = cvdynlib::AutoLibWithInterface<TrevoCpp>;

// Throws the load failure, or after looking every symbol up, the first missing
// one (in table order) with its report.
void fillTrevoBinding(TrevoBinding& binding);

}  // namespace cvtrevoapi
