// Why the plugin may have failed to start: its entry point answers only a
// code, so cvhost looks for the usual causes itself.
#pragma once

#include <string>

namespace cvhost {

// A stand-in library that cannot be loaded, a missing configuration
// directory or an unreadable (or, by elimination, damaged) configuration
// file; "" when none is found.
std::string startupFailureCause();

}  // namespace cvhost
