/*
 * Scans a directory for names of the form nodeN and keeps the largest N, so gaps and the order of
 * the entries do not matter. Names that do not fit count as -1 and can never raise the result.
 */
#include "halvex/user/fifo/highestNumaNode.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace cvzeru {

namespace {

// The node number of an entry "nodeN" (decimal digits only), or -1.
int32_t nodeNumberOf(const char* name) {
  if (std::strncmp(name, "node", 4) != 0 || name[4] == '\0') return -1;
  int64_t number = 0;
  for (const char* digit = name + 4; *digit != '\0'; ++digit) {
    if (*digit < '0' || *digit > '9') return -1;
    number = number * 10 + (*digit - '0');
    // Tested after each digit, so the 64-bit value stays below 2^35 and cannot overflow, however
    // long the name is.
    if (number > INT32_MAX) return -1;
  }
  return static_cast<int32_t>(number);
}

}  // namespace

int32_t getHighestNumaNodeIn(const char* directory) {
  const int descriptor = open(directory, O_RDONLY | O_CLOEXEC | O_DIRECTORY);
  if (descriptor < 0) return -1;
  DIR* stream = fdopendir(descriptor);
  if (stream == nullptr) {
    // Until fdopendir succeeds the descriptor is still ours to close; afterwards closedir closes
    // it too.
    close(descriptor);
    return -1;
  }
  int32_t highest = -1;
  while (const dirent* entry = readdir(stream)) {
    const int32_t node = nodeNumberOf(entry->d_name);
    if (node > highest) highest = node;
  }
  closedir(stream);
  return highest;
}

int32_t getHighestNumaNode() { return getHighestNumaNodeIn(kNumaNodeDirectory); }

}  // namespace cvzeru
