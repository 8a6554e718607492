// Waiting in tests: poll a condition until it holds or a generous deadline passes.
#pragma once

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace cvtest {

inline constexpr std::chrono::seconds kDeadline{20};

template <class tPredicate>
bool waitUntil(tPredicate predicate, std::chrono::milliseconds limit = kDeadline) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!predicate()) {
    if (std::chrono::steady_clock::now() > end) return predicate();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

inline pid_t currentTid() { return static_cast<pid_t>(syscall(SYS_gettid)); }

// One line of /proc/self/task/<tid>/<file>, without its newline.
inline std::string readTaskFile(pid_t tid, const char* file) {
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/" + file);
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace cvtest
