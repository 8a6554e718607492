/*
 * Takes and releases a flock on a descriptor it does not own, repeating calls that a signal
 * interrupted. The throwing lock runs the other one with a ThrowingStatus.
 */
#include "cvspira/fileLock.h"

#include <sys/file.h>

#include <cerrno>

#include "cvspira/errnoReport.h"
#include "errors/exception.h"

namespace cvspira {
namespace {

int flockRetryingInterrupts(int descriptor, int operation) {
  int result;
  do {
    result = flock(descriptor, operation);
  } while (result != 0 && errno == EINTR);
  return result;
}

}  // namespace

// A null file gets no descriptor, so lock reports EBADF instead of crashing.
FileLock::FileLock(FILE* file) : descriptor_(file ? fileno(file) : -1) {}

void FileLock::lock(cverr::Status& status) {
  // A status that failed earlier means the lock is not taken, so check it before relying on the
  // lock.
  if (status.isFail()) {
    return;
  }
  if (flockRetryingInterrupts(descriptor_, LOCK_EX) != 0) {
    reportErrno(status, -52008, CVERR_SITE("cvspira", "cvbremoerr_osFault"), errno);
  }
}

void FileLock::lock() {
  cverr::ThrowingStatus status;
  lock(status);
}

int FileLock::unlock() noexcept {
  return flockRetryingInterrupts(descriptor_, LOCK_UN);
}

}  // namespace cvspira
