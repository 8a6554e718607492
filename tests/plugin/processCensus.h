// What a process holds, read from /proc/self: threads, descriptors, mappings.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace plugintest {

size_t countThreads();
// A thread just joined can stay listed for a moment while the kernel ends it:
// the count once it has come down to `expected`, or after a deadline of two
// seconds, whatever it is then.
size_t countThreadsSettledTo(size_t expected);
// The lowest count seen over a short while, for a baseline taken just after
// threads were joined.
size_t countThreadsSettled();
size_t countDescriptors();
// The names of this process's threads.
std::vector<std::string> threadNames();
size_t countThreadsNamed(const std::string& name);
// Whether any mapping's path contains `text`.
bool isMapped(const std::string& text);
size_t countMappings();

}  // namespace plugintest
