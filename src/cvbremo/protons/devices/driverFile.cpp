/*
 * Fetches a driver file in one call: open with retries, read until end of file or a full buffer,
 * close, then turn a read failure into a status. Zero is returned for an empty file as well as for
 * a failure, so callers must look at the status. No NUL is added to the buffer.
 */
#include "cvbremo/protons/devices/driverFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "cvbremo/protons/devices/errnoStatus.h"
#include "errors/statusCodes.h"

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

namespace {

constexpr int kOpenAttempts = 10;

int openWithRetries(const char* path) {
  // Any open error is retried at once, without a pause or a look at errno.
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd != -1) return fd;
  }
  return -1;
}

// Reads until end of file or a full buffer; -1 on a read error.
ssize_t readAll(int fd, char* buffer, size_t capacity) {
  size_t count = 0;
  while (count < capacity) {
    const ssize_t got = ::read(fd, buffer + count, capacity - count);
    if (got == 0) break;
    if (got == -1) {
      // A signal arrived before any data did; count is unchanged, so the same read is repeated.
      if (errno == EINTR) continue;
      return -1;
    }
    count += static_cast<size_t>(got);
  }
  return static_cast<ssize_t>(count);
}

}  // namespace

size_t readDriverFile(const char* path, char (&buffer)[kDriverFileReadLimit], nCVBREMOS100::tStatus& status) {
  if (status.isFail()) return 0;
  const int fd = openWithRetries(path);
  if (fd == -1) {
    status.setCode(nCVBREMOS100::cvbremoerr_resourceNotFound, kPlatformComponent, __FILE__, __LINE__);
    return 0;
  }
  const ssize_t count = readAll(fd, buffer, sizeof buffer);
  ::close(fd);
  if (count == -1) {
    status.setCode(nCVBREMOS100::cvbremoerr_ioFault, kPlatformComponent, __FILE__, __LINE__);
    return 0;
  }
  return static_cast<size_t>(count);
}

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000
