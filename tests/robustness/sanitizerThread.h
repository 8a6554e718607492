// A thread sanitizer starts a thread of its own with the first thread of the
// process; a census of threads taken before that would count it as left over.
#pragma once

#include <thread>

namespace robustness {

inline void letTheSanitizerStartItsThread() { std::thread([] {}).join(); }

}  // namespace robustness
