#include "allocationCounter.h"

#include <cstddef>

namespace {
// Per thread: the plugin's own threads (the hot-plug observer, the
// configuration watcher) allocate now and then, and a call's count is the
// calling thread's. Static TLS of the executable: reading it never allocates.
thread_local uint64_t tAllocations = 0;
}

extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);

extern "C" void* malloc(std::size_t size) {
  ++tAllocations;
  return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size) {
  ++tAllocations;
  return __libc_calloc(count, size);
}
extern "C" void* realloc(void* old, std::size_t size) {
  ++tAllocations;
  return __libc_realloc(old, size);
}

uint64_t allocationCount() { return tAllocations; }
