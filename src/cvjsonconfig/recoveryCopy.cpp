/*
 * Keeps a copy of committed text in a second file at recoveryPath(), with steps to write, read and
 * remove it. Writing flushes the bytes first and the directory entry after them, and answers true
 * only once the bytes are flushed. A refusal for lack of permission is answered with false, while
 * other write failures throw.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "cvjsonconfig/fileFailure.h"
#include "cvjsonconfig/lockableFile.h"
#include "cvspira/fileDescriptor.h"

namespace cvjsonconfig {
namespace {

// One write may take only part of the text: if 4 of 10 bytes go out, the next round starts at
// offset 4 with 6 left. On false, errno is left for the caller to report.
bool writeFully(int descriptor, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t count = ::write(descriptor, text.data() + done, text.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    done += static_cast<size_t>(count);
  }
  return true;
}

// So that the copy's name survives a crash as well as its bytes.
void syncDirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // "a/b" gives "a", "/b" gives "/", and a bare "b" gives ".".
  const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  cvspira::FileDescriptor descriptor;
  descriptor.reset(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (descriptor.isOpen()) (void)fsync(descriptor.get());
}

bool isPermissionRefusal(int errorNumber) {
  return errorNumber == EACCES || errorNumber == EPERM || errorNumber == EROFS;
}

}  // namespace

// No value means that nothing could be opened or that it is not a regular file; an empty copy
// still gives an empty string, so callers can tell the two apart. A read error throws instead of
// returning part of the text.
std::optional<std::string> LockableFile::readRecoveryCopy() {
  cvspira::FileDescriptor descriptor;
  descriptor.reset(::open(recoveryPath().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (!descriptor.isOpen()) return std::nullopt;
  struct stat info {};
  if (fstat(descriptor.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t count = ::read(descriptor.get(), chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) throwFileFault("Failed to read file", errno);
    if (count == 0) break;
    text.append(chunk, static_cast<size_t>(count));
  }
  return text;
}

bool LockableFile::writeRecoveryCopy(const std::string& committed) {
  const std::string path = recoveryPath();
  cvspira::FileDescriptor descriptor;
  descriptor.reset(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666));
  if (!descriptor.isOpen()) {
    // A directory this process may not write to leaves only the plain rewrite.
    if (isPermissionRefusal(errno)) return false;
    throwFileFault("Failed to write file", errno);
  }
  struct stat info {};
  if (fstat(descriptor.get(), &info) != 0 || !S_ISREG(info.st_mode)) throwFileFault("Failed to write file", EINVAL);
  (void)fchmod(descriptor.get(), 0666);
  if (!writeFully(descriptor.get(), committed) || fsync(descriptor.get()) != 0) {
    // Saved first, because the close and the unlink may overwrite errno.
    const int failure = errno;
    descriptor.reset();
    (void)::unlink(path.c_str());
    throwFileFault("Failed to write file", failure);
  }
  descriptor.reset();
  syncDirectoryOf(path);
  return true;
}

void LockableFile::discardRecoveryCopy() {
  // A copy that is already gone counts as removed, so calling this twice does no harm.
  if (::unlink(recoveryPath().c_str()) != 0 && errno != ENOENT) {
    throwFileFault("Failed to remove the recovery copy", errno);
  }
}

}  // namespace cvjsonconfig
