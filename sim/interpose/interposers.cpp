// The sim's definitions of the C library calls a driver client makes. Linked
// into a test binary (or preloaded), they take precedence for every library of
// the process; descriptors of simulated nodes go to the board model, every
// other call goes straight on to the C library.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/types.h>

#include <cstdarg>
#include <cstddef>

#include "interpose/nodeTable.h"
#include "interpose/realFunctions.h"
#include "model/model.h"

using cvsim::model::model;
namespace nodes = cvsim::nodes;
namespace real = cvsim::real;

namespace {

// O_TMPFILE contains the O_DIRECTORY bit, so the whole mask is compared; testing for any common
// bit would take a plain O_DIRECTORY open for one that carries a mode.
bool takesMode(int flags) { return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE; }

// Shared tail of the open family: the C library opens the path first, and the model hears of the
// descriptor only if that worked. A failed open passes through as -1 with nothing recorded.
int opened(int fd, const char* path) {
  if (fd >= 0) model().noteOpened(fd, path);
  return fd;
}

}  // namespace

extern "C" {

// The pattern of read, write and mmap too: nodes::find decides by descriptor alone, and a hit
// hands the call to the model with the board and interface decoded from the table's word.
__attribute__((visibility("default"))) int ioctl(int fd, unsigned long request, ...) {
  va_list arguments;
  va_start(arguments, request);
  // Taken as one pointer-sized word whatever the request expects, then forwarded unchanged to the
  // model or the C library.
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  if (const auto node = nodes::find(fd)) return model().ioctl(fd, node.board(), node.interface(), request, argument);
  return real::ioctl(fd, request, argument);
}

__attribute__((visibility("default"))) ssize_t read(int fd, void* buffer, size_t size) {
  if (const auto node = nodes::find(fd)) return model().read(fd, node.board(), node.interface(), buffer, size);
  return real::read(fd, buffer, size);
}

// Code built with _FORTIFY_SOURCE may call this name in place of read. Without a definition here
// such reads would reach the C library directly and miss the model.
__attribute__((visibility("default"))) ssize_t __read_chk(int fd, void* buffer, size_t size, size_t) {
  return read(fd, buffer, size);
}

__attribute__((visibility("default"))) ssize_t write(int fd, const void* data, size_t size) {
  if (const auto node = nodes::find(fd)) return model().write(fd, node.board(), node.interface(), data, size);
  return real::write(fd, data, size);
}

__attribute__((visibility("default"))) int close(int fd) {
  // Must come before the real close: once the number is free, another thread's open may get it at
  // once, and a late note would then hit the new descriptor's entry.
  if (nodes::find(fd)) model().noteClosed(fd);
  return real::close(fd);
}

__attribute__((visibility("default"))) void* mmap(void* address, size_t length, int protection, int flags, int fd,
                                                   off_t offset) {
  // Anonymous mappings usually pass fd -1, for which find answers none, so they go on to the C
  // library.
  if (const auto node = nodes::find(fd))
    return model().map(node.board(), node.interface(), address, length, protection, flags, offset);
  return real::mmap(address, length, protection, flags, fd, offset);
}

__attribute__((visibility("default"))) void* mmap64(void* address, size_t length, int protection, int flags, int fd,
                                                     off_t offset) {
  return mmap(address, length, protection, flags, fd, offset);
}

// No descriptor comes with an unmap, so the node table cannot tell whose mapping this is; the
// model gets the range of every successful munmap. After a failure the mapping still stands and
// the model is not told.
__attribute__((visibility("default"))) int munmap(void* address, size_t length) {
  const int result = real::munmap(address, length);
  if (result == 0) model().noteUnmapped(address, length);
  return result;
}

__attribute__((visibility("default"))) int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  // The mode argument exists only when the flags call for it; reading it with va_arg otherwise
  // would be undefined. In that case 0 is passed on, which the kernel ignores for such flags.
  if (takesMode(flags)) {
    va_list arguments;
    va_start(arguments, flags);
    mode = static_cast<mode_t>(va_arg(arguments, int));
    va_end(arguments);
  }
  return opened(real::open(path, flags, mode), path);
}

// A separate symbol that large-file builds call instead of open, so it needs its own definition to
// be noted by the model.
__attribute__((visibility("default"))) int open64(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (takesMode(flags)) {
    va_list arguments;
    va_start(arguments, flags);
    mode = static_cast<mode_t>(va_arg(arguments, int));
    va_end(arguments);
  }
  return opened(real::open(path, flags, mode), path);
}

__attribute__((visibility("default"))) int openat(int directory, const char* path, int flags, ...) {
  mode_t mode = 0;
  if (takesMode(flags)) {
    va_list arguments;
    va_start(arguments, flags);
    mode = static_cast<mode_t>(va_arg(arguments, int));
    va_end(arguments);
  }
  // The path is noted as the caller wrote it; the directory descriptor goes only to the real call.
  return opened(real::openat(directory, path, flags, mode), path);
}

__attribute__((visibility("default"))) int openat64(int directory, const char* path, int flags, ...) {
  mode_t mode = 0;
  if (takesMode(flags)) {
    va_list arguments;
    va_start(arguments, flags);
    mode = static_cast<mode_t>(va_arg(arguments, int));
    va_end(arguments);
  }
  return opened(real::openat(directory, path, flags, mode), path);
}

// The _2 names are what fortified code calls for an open without a mode argument, hence the fixed
// 0. They end in the same opened step, so these descriptors are noted like the others.
__attribute__((visibility("default"))) int __open_2(const char* path, int flags) {
  return opened(real::open(path, flags, 0), path);
}

__attribute__((visibility("default"))) int __open64_2(const char* path, int flags) {
  return opened(real::open(path, flags, 0), path);
}

__attribute__((visibility("default"))) int __openat_2(int directory, const char* path, int flags) {
  return opened(real::openat(directory, path, flags, 0), path);
}

__attribute__((visibility("default"))) int __openat64_2(int directory, const char* path, int flags) {
  return opened(real::openat(directory, path, flags, 0), path);
}

}  // extern "C"
