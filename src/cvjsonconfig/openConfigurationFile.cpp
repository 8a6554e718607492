#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "cvjsonconfig/fileFailure.h"
#include "cvjsonconfig/lockableFile.h"
#include "cvjsonconfig/sleepMilliseconds.h"

namespace cvjsonconfig {
namespace {

// Only a regular file reached without a symbolic link is taken; errno tells why not.
FILE* openRegularFile(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
  if (descriptor < 0) return nullptr;
  struct stat info {};
  if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(descriptor);
    errno = EINVAL;
    return nullptr;
  }
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags >= 0) fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
  FILE* stream = fdopen(descriptor, "r+");
  if (!stream) {
    const int saved = errno;
    ::close(descriptor);
    errno = saved;
  }
  return stream;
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

FILE* createAndOpenFile(const std::string& path, int retries) {
  int lastError = 0;
  for (int attempt = 0; attempt <= retries; ++attempt) {
    createFileExclusive(path);
    if (FILE* stream = openRegularFile(path)) return stream;
    lastError = errno;
    sleepMilliseconds(10);
  }
  throwOpenFailure(path, lastError);
}

FILE* openConfigurationFile(const std::string& path, bool create) {
  if (FILE* stream = openRegularFile(path)) return stream;
  if (create) return createAndOpenFile(path, 5);
  throwOpenFailure(path);
}

}  // namespace cvjsonconfig
