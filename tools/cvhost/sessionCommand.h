// `cvhost session [BOARD]`: opens an FPGA session on a board with a
// generated bitfile, writes and reads a register and waits for an interrupt
// that the simulated FPGA raises.
#pragma once

#include <ostream>
#include <string>

#include "pluginLoader.h"

namespace cvhost {

// BOARD as for findBoard; the simulated board behind it raises the interrupt.
int runSession(PluginLoader& plugin, const std::string& board, std::ostream& out, std::ostream& errors);

}  // namespace cvhost
