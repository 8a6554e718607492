#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "cvjsonconfig/fileFailure.h"
#include "cvjsonconfig/lockableFile.h"
#include "cvjsonconfig/sleepMilliseconds.h"

namespace cvjsonconfig {
namespace {

// Only a regular file reached without a symbolic link is taken; errno tells
// why not. O_NONBLOCK keeps a FIFO in the file's place from blocking the open.
int openRegularFile(const std::string& path, int access) {
  const int descriptor = ::open(path.c_str(), access | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
  if (descriptor < 0) return -1;
  struct stat info {};
  if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(descriptor);
    errno = EINVAL;
    return -1;
  }
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags >= 0) fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
  return descriptor;
}

bool isWriteRefusal(int errorNumber) { return errorNumber == EACCES || errorNumber == EPERM || errorNumber == EROFS; }

// True when opened; errno tells why not.
bool tryOpen(const std::string& path, OpenedFile& opened) {
  opened.descriptor = openRegularFile(path, O_RDWR);
  if (opened.descriptor >= 0) {
    opened.writable = true;
    return true;
  }
  const int refusal = errno;
  if (isWriteRefusal(refusal)) {
    opened.descriptor = openRegularFile(path, O_RDONLY);
    opened.writable = false;
    opened.writeRefusal = refusal;
    if (opened.descriptor >= 0) return true;
  }
  errno = refusal;
  return false;
}

}  // namespace

void createFileExclusive(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0) return;
  // The umask must not narrow what other users' processes may do with the file.
  (void)fchmod(descriptor, 0666);
  (void)fsync(descriptor);
  ::close(descriptor);
}

OpenedFile openConfigurationFile(const std::string& path, bool create) {
  OpenedFile opened;
  if (tryOpen(path, opened)) return opened;
  if (!create) throwOpenFailure(path, errno);
  int lastError = errno;
  for (int attempt = 0; attempt < 6; ++attempt) {
    createFileExclusive(path);
    if (tryOpen(path, opened)) return opened;
    lastError = errno;
    sleepMilliseconds(10);
  }
  throwOpenFailure(path, lastError);
}

}  // namespace cvjsonconfig
