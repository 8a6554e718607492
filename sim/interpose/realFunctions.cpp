/*
 * Calls the C library's functions from inside a library that defines the same names itself. Each
 * wrapper asks next for the following definition in the loader's search order, keeps the address
 * in its own atomic cache, and calls it. If the lookup finds none, the wrapper makes the system
 * call directly, so the call still reaches the kernel.
 */
#include "interpose/realFunctions.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

namespace cvsim::real {
namespace {

// Looked up once; a race only looks the same symbol up twice.
template <typename Function>
Function next(std::atomic<void*>& cache, const char* name) {
  void* found = cache.load(std::memory_order_acquire);
  if (!found) {
    // RTLD_NEXT searches only the objects loaded after the one holding this code. A plain lookup
    // could return the sim's own definition, and the wrapper would then call itself without end. A
    // null result leaves the cache empty, so the next call looks again.
    found = ::dlsym(RTLD_NEXT, name);
    cache.store(found, std::memory_order_release);
  }
  return reinterpret_cast<Function>(found);
}

std::atomic<void*> gIoctl, gRead, gWrite, gClose, gMmap, gMunmap, gOpen, gOpenat;

}  // namespace

int ioctl(int fd, unsigned long request, void* argument) {
  using F = int (*)(int, unsigned long, ...);
  if (auto f = next<F>(gIoctl, "ioctl")) return f(fd, request, argument);
  // syscall reports failure as the C library does, with -1 and errno set, so callers need not know
  // which way was taken.
  return static_cast<int>(::syscall(SYS_ioctl, fd, request, argument));
}

ssize_t read(int fd, void* buffer, std::size_t size) {
  using F = ssize_t (*)(int, void*, std::size_t);
  if (auto f = next<F>(gRead, "read")) return f(fd, buffer, size);
  return ::syscall(SYS_read, fd, buffer, size);
}

ssize_t write(int fd, const void* data, std::size_t size) {
  using F = ssize_t (*)(int, const void*, std::size_t);
  if (auto f = next<F>(gWrite, "write")) return f(fd, data, size);
  return ::syscall(SYS_write, fd, data, size);
}

int close(int fd) {
  using F = int (*)(int);
  if (auto f = next<F>(gClose, "close")) return f(fd);
  return static_cast<int>(::syscall(SYS_close, fd));
}

void* mmap(void* address, std::size_t length, int protection, int flags, int fd, off_t offset) {
  using F = void* (*)(void*, std::size_t, int, int, int, off_t);
  if (auto f = next<F>(gMmap, "mmap")) return f(address, length, protection, flags, fd, offset);
  // A failed call returns -1, which as a pointer is MAP_FAILED, the value callers of mmap test
  // for.
  return reinterpret_cast<void*>(::syscall(SYS_mmap, address, length, protection, flags, fd, offset));
}

int munmap(void* address, std::size_t length) {
  using F = int (*)(void*, std::size_t);
  if (auto f = next<F>(gMunmap, "munmap")) return f(address, length);
  return static_cast<int>(::syscall(SYS_munmap, address, length));
}

int open(const char* path, int flags, mode_t mode) {
  using F = int (*)(const char*, int, ...);
  if (auto f = next<F>(gOpen, "open")) return f(path, flags, mode);
  // openat with AT_FDCWD resolves relative paths against the working directory just as open does,
  // and it exists on architectures that have no separate open system call.
  return static_cast<int>(::syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

int openat(int directory, const char* path, int flags, mode_t mode) {
  using F = int (*)(int, const char*, int, ...);
  if (auto f = next<F>(gOpenat, "openat")) return f(directory, path, flags, mode);
  return static_cast<int>(::syscall(SYS_openat, directory, path, flags, mode));
}

}  // namespace cvsim::real
