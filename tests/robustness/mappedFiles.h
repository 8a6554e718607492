// Mappings of memory files: the FIFO rings the plugin maps and the board
// windows. (Anonymous mappings come and go with the allocator.)
#pragma once

#include <cstddef>
#include <fstream>
#include <string>

namespace robustness {

inline constexpr const char* kRingFile = "/memfd:mirroredBuffer";
inline constexpr const char* kWindowFile = "/memfd:cvsim-window";

inline size_t countMappingsOf(const char* file) {
  std::ifstream maps("/proc/self/maps");
  size_t count = 0;
  for (std::string line; std::getline(maps, line);) count += line.find(file) != std::string::npos;
  return count;
}

}  // namespace robustness
