// cvhost: a small host that loads the plugin the way the host framework does.
#include <unistd.h>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "aliasCommand.h"
#include "commandLine.h"
#include "listCommand.h"
#include "pluginLoader.h"
#include "sessionCommand.h"
#include "streamCommand.h"

namespace {

using cvtools::UsageError;

constexpr uint64_t kMostMebibytes = 65536;

void printUsage(std::ostream& out) {
  out << "usage: cvhost [--plugin PATH] COMMAND\n"
         "       cvhost --help | --version\n"
         "commands:\n"
         "  list    every board with model, PXI slot name, PCI location code, token and alias\n"
         "  alias BOARD NAME [--take-over]\n"
         "          gives the board an alias; \"\" removes it\n"
         "  session [--bitfile FILE] [BOARD]\n"
         "          opens an FPGA session on the board (default 0) with FILE or a generated bitfile,\n"
         "          writes and reads a register and waits for an interrupt that the simulated board raises\n"
         "  stream [MIB]\n"
         "          streams MIB MiB (1 to 65536, default 256) through a FIFO pair that the simulated\n"
         "          board0 loops, with a progress bar, checks every element and prints the throughput\n"
         "BOARD is the board's number in `cvhost list`, its token, its PXI slot name, its alias or the\n"
         "name of its simulated board (board1). Run it under `cvsim run`.\n";
}

struct CommandLine {
  std::string pluginPath = cvhost::defaultPluginPath();
  std::string command;
  std::vector<std::string> arguments;
};

CommandLine parse(int argc, char** argv) {
  CommandLine line;
  int i = 1;
  for (; i < argc && line.command.empty(); ++i) {
    const std::string argument = argv[i];
    if (argument == "--plugin") {
      if (++i >= argc) throw UsageError("--plugin needs a path");
      line.pluginPath = argv[i];
    } else if (argument.rfind("-", 0) == 0 && argument != "--help" && argument != "--version") {
      throw UsageError("unknown option " + argument);
    } else {
      line.command = argument;
    }
  }
  if (line.command.empty()) throw UsageError("no command");
  line.arguments.assign(argv + i, argv + argc);
  return line;
}

void expectArguments(const CommandLine& line, size_t lowest, size_t highest) {
  const size_t count = line.arguments.size();
  if (count > highest)
    throw UsageError(line.command + ": unexpected argument \"" + line.arguments[highest] + "\"");
  if (count < lowest) throw UsageError(line.command + ": missing argument");
}

int runAlias(const CommandLine& line) {
  expectArguments(line, 2, 3);
  const bool takeOver = line.arguments.size() == 3;
  if (takeOver && line.arguments[2] != "--take-over")
    throw UsageError("alias: unexpected argument \"" + line.arguments[2] + "\"");
  cvhost::PluginLoader plugin(line.pluginPath);
  return cvhost::runAlias(plugin, line.arguments[0], line.arguments[1], takeOver, std::cout, std::cerr);
}

int runSession(const CommandLine& line) {
  std::string bitfile;
  std::vector<std::string> rest;
  for (size_t i = 0; i < line.arguments.size(); ++i) {
    if (line.arguments[i] == "--bitfile") {
      if (++i >= line.arguments.size()) throw UsageError("session: --bitfile needs a file");
      bitfile = line.arguments[i];
    } else if (line.arguments[i].rfind("--", 0) == 0) {
      throw UsageError("session: unknown option " + line.arguments[i]);
    } else {
      rest.push_back(line.arguments[i]);
    }
  }
  if (rest.size() > 1) throw UsageError("session: unexpected argument \"" + rest[1] + "\"");
  if (bitfile.empty() && line.arguments.size() > rest.size()) throw UsageError("session: --bitfile needs a file");
  if (!bitfile.empty() && access(bitfile.c_str(), R_OK) != 0)
    throw UsageError("session: cannot read the bitfile " + bitfile);
  cvhost::PluginLoader plugin(line.pluginPath);
  return cvhost::runSession(plugin, rest.empty() ? "0" : rest[0], bitfile, std::cout, std::cerr);
}

int runStream(const CommandLine& line) {
  expectArguments(line, 0, 1);
  const uint64_t mebibytes =
      line.arguments.empty() ? 256 : cvtools::numberArgument("stream: MIB", line.arguments[0], 1, kMostMebibytes);
  cvhost::PluginLoader plugin(line.pluginPath);
  return cvhost::runStream(plugin, mebibytes, std::cout, isatty(STDOUT_FILENO) == 1);
}

int run(const CommandLine& line) {
  if (line.command == "--help") {
    printUsage(std::cout);
    return 0;
  }
  if (line.command == "--version") {
    std::cout << "cvhost " << CV_VERSION << "\n";
    return 0;
  }
  if (line.command == "list") {
    expectArguments(line, 0, 0);
    cvhost::PluginLoader plugin(line.pluginPath);
    return cvhost::runList(plugin, std::cout);
  }
  if (line.command == "alias") return runAlias(line);
  if (line.command == "session") return runSession(line);
  if (line.command == "stream") return runStream(line);
  throw UsageError("unknown command " + line.command);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(parse(argc, argv));
  } catch (const UsageError& wrong) {
    std::cerr << "cvhost: " << wrong.what() << " (see cvhost --help)\n";
    return cvtools::kUsageExitCode;
  } catch (const std::exception& failure) {
    std::cerr << "cvhost: " << failure.what() << "\n";
    return 1;
  }
}
