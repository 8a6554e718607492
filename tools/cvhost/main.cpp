// cvhost: a small host that loads the plugin the way the host framework does.
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "aliasCommand.h"
#include "listCommand.h"
#include "pluginLoader.h"
#include "sessionCommand.h"
#include "streamCommand.h"

namespace {

void printUsage(std::ostream& out) {
  out << "usage: cvhost [--plugin PATH] COMMAND\n"
         "commands:\n"
         "  list    every board with model, PXI slot name, PCI location code, token and alias\n"
         "  alias BOARD NAME [--take-over]\n"
         "          gives the board (number in list, token, slot name or alias) an alias; \"\" removes it\n"
         "  session [SIMBOARD]\n"
         "          opens an FPGA session on the first board with a generated bitfile, writes and reads a\n"
         "          register and waits for an interrupt raised by the simulated board (default board0)\n"
         "  stream [MIB]\n"
         "          streams MIB MiB (default 256) through a FIFO pair that the simulated board0 loops,\n"
         "          with a progress bar, checks every element and prints the throughput\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::string pluginPath = cvhost::defaultPluginPath();
  int argument = 1;
  if (argument + 1 < argc && std::strcmp(argv[argument], "--plugin") == 0) {
    pluginPath = argv[argument + 1];
    argument += 2;
  }
  if (argument >= argc) {
    printUsage(std::cerr);
    return 2;
  }
  const std::string command = argv[argument];
  try {
    if (command == "list") {
      cvhost::PluginLoader plugin(pluginPath);
      return cvhost::runList(plugin, std::cout);
    }
    if (command == "alias" && (argc - argument == 3 || argc - argument == 4)) {
      const bool takeOver = argc - argument == 4 && std::strcmp(argv[argument + 3], "--take-over") == 0;
      if (argc - argument == 4 && !takeOver) {
        printUsage(std::cerr);
        return 2;
      }
      cvhost::PluginLoader plugin(pluginPath);
      return cvhost::runAlias(plugin, argv[argument + 1], argv[argument + 2], takeOver, std::cout, std::cerr);
    }
    if (command == "session" && argc - argument <= 2) {
      cvhost::PluginLoader plugin(pluginPath);
      return cvhost::runSession(plugin, argc - argument == 2 ? argv[argument + 1] : "0", std::cout, std::cerr);
    }
    if (command == "stream" && argc - argument <= 2) {
      const uint64_t mebibytes = argc - argument == 2 ? std::stoull(argv[argument + 1]) : 256;
      if (mebibytes == 0) {
        printUsage(std::cerr);
        return 2;
      }
      cvhost::PluginLoader plugin(pluginPath);
      return cvhost::runStream(plugin, mebibytes, std::cout);
    }
  } catch (const std::exception& failure) {
    std::cerr << "cvhost: " << failure.what() << "\n";
    return 1;
  }
  printUsage(std::cerr);
  return 2;
}
