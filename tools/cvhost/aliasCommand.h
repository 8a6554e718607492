// `cvhost alias BOARD NAME [--take-over]`: gives a board an alias ("" removes it).
#pragma once

#include <ostream>
#include <string>

#include "pluginLoader.h"

namespace cvhost {

// BOARD is the board's number in `cvhost list`, its token, its PXI slot name
// or its present alias. Answers 0, or 1 when the plugin refused the alias.
int runAlias(PluginLoader& plugin, const std::string& board, const std::string& alias, bool takeOver,
             std::ostream& out, std::ostream& errors);

}  // namespace cvhost
