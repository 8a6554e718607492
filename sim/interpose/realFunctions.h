// The C library's own functions, past the sim's definitions of the same names.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace cvsim::real {

[[gnu::visibility("hidden")]] int ioctl(int fd, unsigned long request, void* argument);
ssize_t read(int fd, void* buffer, std::size_t size);
ssize_t write(int fd, const void* data, std::size_t size);
int close(int fd);
void* mmap(void* address, std::size_t length, int protection, int flags, int fd, off_t offset);
int munmap(void* address, std::size_t length);
int open(const char* path, int flags, mode_t mode);
int openat(int directory, const char* path, int flags, mode_t mode);

}  // namespace cvsim::real
