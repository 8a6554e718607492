// Runs pieces of a test in forked children, several at a time, each with a
// deadline: a crash or a hang in one is its outcome, not the end of the test.
// The parent must have a single thread when it forks (the children start
// with a copy of the board model and must not find its lock held).
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace robustness {

struct ChildOutcome {
  bool finished = false;  // false: killed at its deadline
  int exitCode = -1;      // when it exited
  int signal = 0;         // when a signal ended it
  std::string output;     // what it wrote to its report descriptor
};

// The work of child `index`; it writes its report to `reportFd` and answers
// its exit code.
using ChildWork = std::function<int(size_t index, int reportFd)>;

std::vector<ChildOutcome> runInChildren(size_t count, const ChildWork& work, size_t parallel,
                                        std::chrono::milliseconds deadline);

// Writes all of `text` to the descriptor.
void report(int fd, const std::string& text);

}  // namespace robustness
