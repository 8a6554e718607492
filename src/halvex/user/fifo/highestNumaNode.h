// The highest NUMA node of the machine, from the node directory of sysfs.
#pragma once

#include <cstdint>

namespace cvzeru {

inline constexpr const char* kNumaNodeDirectory = "/sys/devices/system/node";

// The largest N of the entries "nodeN" in `directory`; -1 when the directory
// cannot be read or holds no such entry.
int32_t getHighestNumaNodeIn(const char* directory);

int32_t getHighestNumaNode();

}  // namespace cvzeru
