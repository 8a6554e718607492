// cvhost: a small host that loads the plugin the way the host framework does.
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "listCommand.h"
#include "pluginLoader.h"

namespace {

void printUsage(std::ostream& out) {
  out << "usage: cvhost [--plugin PATH] COMMAND\n"
         "commands:\n"
         "  list    every board with model, PXI slot name, PCI location code and token\n";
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
  } catch (const std::exception& failure) {
    std::cerr << "cvhost: " << failure.what() << "\n";
    return 1;
  }
  printUsage(std::cerr);
  return 2;
}
