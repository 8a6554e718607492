// Mappings of files, among them the memory files of the FIFO rings the plugin
// maps and of the board windows. (Anonymous mappings come and go with the
// allocator, the more so under a sanitizer.)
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

// Mappings of any file: libraries, memory files, node windows.
inline size_t countFileMappings() {
  std::ifstream maps("/proc/self/maps");
  size_t count = 0;
  for (std::string line; std::getline(maps, line);) count += line.find(" /") != std::string::npos;
  return count;
}

}  // namespace robustness
