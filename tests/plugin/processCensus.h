// What a process holds, read from /proc/self: threads, descriptors, mappings.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace plugintest {

size_t countThreads();
size_t countDescriptors();
// The names of this process's threads.
std::vector<std::string> threadNames();
size_t countThreadsNamed(const std::string& name);
// Whether any mapping's path contains `text`.
bool isMapped(const std::string& text);
size_t countMappings();

}  // namespace plugintest
