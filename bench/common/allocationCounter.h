// Counts the allocations of the calling thread, the library's among them
// (operator new of the C++ library ends up in malloc too), so a benchmark can
// show that a hot path allocates nothing.
#pragma once

#include <cstdint>

uint64_t allocationCount();
