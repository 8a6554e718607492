/*
 * Starts this test binary again with a gtest filter and a changed environment, waits for it and
 * returns how it ended. The scenario travels in an environment variable that the child reads back
 * through childScenario().
 */
#include "plugin/childProcess.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace plugintest {
namespace {

constexpr const char* kScenarioVariable = "CV_PLUGIN_TEST_SCENARIO";

bool isReplaced(const char* entry) {
  return std::strncmp(entry, "LD_LIBRARY_PATH=", 16) == 0 ||
         std::strncmp(entry, kScenarioVariable, std::strlen(kScenarioVariable)) == 0;
}

}  // namespace

std::string childScenario() {
  const char* scenario = std::getenv(kScenarioVariable);
  return scenario ? scenario : "";
}

int runInChild(const std::string& testName, const std::string& scenario, const std::string& libraryPath) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    if (!isReplaced(*entry)) environment.emplace_back(*entry);
  }
  environment.push_back("LD_LIBRARY_PATH=" + libraryPath);
  environment.push_back(std::string(kScenarioVariable) + "=" + scenario);
  std::vector<char*> envp;
  // The pointers refer into the strings, so they are taken only once the list is complete; adding
  // another entry could move them.
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  std::string program = "/proc/self/exe";
  std::string filter = "--gtest_filter=" + testName;
  char* argv[] = {program.data(), filter.data(), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  // A child killed by a signal gives 128 plus its number, for example 139 for signal 11.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace plugintest
