// Runs one of the project's programs as a child process with a deadline and
// collects what it printed, so tests can check a tool's exit code and output.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace cvtest {

struct ToolResult {
  int exitCode = -1;  // -1 when the deadline ended the child
  std::string out;
  std::string err;
  bool timedOut() const { return exitCode == -1; }
};

// Runs argv[0] (a path) with the rest as its arguments; a child still running
// at the deadline is killed with its process group.
ToolResult runTool(const std::vector<std::string>& argv,
                   std::chrono::seconds deadline = std::chrono::seconds(60));

}  // namespace cvtest
