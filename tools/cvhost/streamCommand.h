// `cvhost stream [MIB]`: streams MIB MiB (default 256) through a FIFO pair of
// board 0 that the simulated board loops into itself, with a progress bar,
// checks every element and prints the throughput.
#pragma once

#include <cstdint>
#include <ostream>

#include "pluginLoader.h"

namespace cvhost {

int runStream(PluginLoader& plugin, uint64_t mebibytes, std::ostream& out, bool drawInPlace);

}  // namespace cvhost
