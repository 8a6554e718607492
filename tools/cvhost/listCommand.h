// `cvhost list`: every board with model, token, PXI slot name, PCI location code and alias.
#pragma once

#include <ostream>

#include "pluginLoader.h"

namespace cvhost {

int runList(PluginLoader& plugin, std::ostream& out);

}  // namespace cvhost
