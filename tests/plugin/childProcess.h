// Runs one test of this binary in a child process whose loader searches
// another stand-in directory (the loader reads LD_LIBRARY_PATH only at start).
#pragma once

#include <string>

namespace plugintest {

// The scenario the child runs, or "" in a normal run.
std::string childScenario();

// Runs `testName` (a gtest filter) in a child with LD_LIBRARY_PATH set to
// `libraryPath` and the scenario variable set; answers the child's exit status.
int runInChild(const std::string& testName, const std::string& scenario, const std::string& libraryPath);

}  // namespace plugintest
