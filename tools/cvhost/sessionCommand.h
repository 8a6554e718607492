// `cvhost session [--bitfile FILE] [BOARD]`: opens an FPGA session on a board
// with the user's bitfile or a generated one, writes and reads a register and waits for an interrupt
// that the simulated FPGA raises.
#pragma once

#include <ostream>
#include <string>

#include "pluginLoader.h"

namespace cvhost {

// BOARD as for findBoard; the simulated board behind it raises the interrupt.
// An empty `bitfile` opens a generated one.
int runSession(PluginLoader& plugin, const std::string& board, const std::string& bitfile, std::ostream& out,
               std::ostream& errors);

}  // namespace cvhost
