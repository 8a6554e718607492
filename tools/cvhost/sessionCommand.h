// `cvhost session`: opens an FPGA session on the first board with a
// generated bitfile, writes and reads a register and waits for an interrupt
// that the simulated FPGA raises.
#pragma once

#include <ostream>
#include <string>

#include "pluginLoader.h"

namespace cvhost {

// `simBoard` names the simulated board whose FPGA raises the interrupt.
int runSession(PluginLoader& plugin, const std::string& simBoard, std::ostream& out);

}  // namespace cvhost
