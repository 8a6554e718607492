/*
 * Counts and names what the running process holds by reading /proc/self afresh on each call, with
 * nothing cached between calls. Thread and descriptor figures come from directory listings,
 * mapping figures from the lines of the maps file. The settling variants poll the plain thread
 * count, because a single reading can still include a thread that is ending.
 */
#include "plugin/processCensus.h"

#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

namespace plugintest {
namespace {

std::vector<std::string> listDirectory(const char* path) {
  std::vector<std::string> names;
  // A directory that cannot be opened gives an empty list, not an error.
  if (DIR* directory = opendir(path)) {
    while (dirent* entry = readdir(directory)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(directory);
  }
  return names;
}

std::vector<std::string> mappingLines() {
  std::ifstream maps("/proc/self/maps");
  std::vector<std::string> lines;
  for (std::string line; std::getline(maps, line);) lines.push_back(line);
  return lines;
}

}  // namespace

size_t countThreads() { return listDirectory("/proc/self/task").size(); }

size_t countThreadsSettledTo(size_t expected) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  size_t count = countThreads();
  // Only a count above the expected one is waited on; one already at or below it is returned at
  // once.
  while (count > expected && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    count = countThreads();
  }
  return count;
}

size_t countThreadsSettled() {
  size_t lowest = countThreads();
  // Twenty further samples about 1 ms apart; the minimum drops threads that were still ending at
  // the first one.
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    lowest = std::min(lowest, countThreads());
  }
  return lowest;
}

// The directory listing itself holds one descriptor while it runs.
size_t countDescriptors() { return listDirectory("/proc/self/fd").size() - 1; }

std::vector<std::string> threadNames() {
  std::vector<std::string> names;
  for (const std::string& task : listDirectory("/proc/self/task")) {
    std::ifstream comm("/proc/self/task/" + task + "/comm");
    std::string name;
    // A thread may end between the listing and this read; it is then left out.
    if (std::getline(comm, name)) names.push_back(name);
  }
  return names;
}

size_t countThreadsNamed(const std::string& name) {
  const std::vector<std::string> names = threadNames();
  return static_cast<size_t>(std::count(names.begin(), names.end(), name));
}

bool isMapped(const std::string& text) {
  const std::vector<std::string> lines = mappingLines();
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

size_t countMappings() { return mappingLines().size(); }

}  // namespace plugintest
