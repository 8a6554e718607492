/*
 * Forks the children one after another, then collects their results in the order of the bodies.
 * The children run side by side under one common deadline.
 */
#include "aliases/childProcesses.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace aliastest {
namespace {

constexpr auto kDeadline = std::chrono::seconds(120);

int waitWithDeadline(pid_t child, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(child, &status, WNOHANG);
    // A child that exits with 3 gives 3; one ended by signal 9 gives 128 + 9 = 137.
    if (done == child) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (done < 0) return -1;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      // Waits once more after the kill so that no zombie remains.
      waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

std::vector<int> runChildren(const std::vector<std::function<int()>>& bodies) {
  std::vector<pid_t> children;
  for (const auto& body : bodies) {
    const pid_t child = fork();
    if (child == 0) {
      int result = 99;
      try {
        result = body();
      } catch (...) {
      }
      // Ends the child without the parent's exit handlers or a second flush of its buffered
      // output.
      _exit(result);
    }
    children.push_back(child);
  }
  const auto deadline = std::chrono::steady_clock::now() + kDeadline;
  std::vector<int> results;
  // A failed fork is not waited for, since waitpid(-1) would collect some other child.
  for (const pid_t child : children) results.push_back(child < 0 ? -1 : waitWithDeadline(child, deadline));
  return results;
}

}  // namespace aliastest
