/*
 * Supplies the file behind a mirrored ring, from memfd_create if the kernel has it and from /tmp
 * if not. Either way the caller owns the descriptor, and the storage lasts until the last
 * descriptor and mapping are gone.
 */
#include "halvex/user/fifo/mirrorMemoryFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "errors/exception.h"
#include "errors/statusCodes.h"

namespace cvzeru {

namespace {

[[noreturn]] void raiseFileFailure(int errorNumber, const char* what) {
  cverr::LocatedThrow(nCVBREMOS100::cvbremoerr_internalError, CVERR_SITE("cvmalenoostrau", "cvbremoerr_internalError"))
      .errnoCause(errorNumber)
      .comment(what)
      .raise();
}

int openUnlinkedTemporaryFile() {
  char path[] = "/tmp/mirrorAllocationXXXXXX";
  static_assert(sizeof path == sizeof "/tmp/mirrorAllocationXXXXXX");
  const int descriptor = mkostemp(path, O_CLOEXEC);
  if (descriptor < 0) raiseFileFailure(errno, "mkostemp failed");
  if (unlink(path) != 0) {
    // Saved first, because close may overwrite errno.
    const int errorNumber = errno;
    close(descriptor);
    raiseFileFailure(errorNumber, "unlink of the temporary file failed");
  }
  return descriptor;
}

}  // namespace

int openMirrorMemoryFile() {
  const long descriptor = syscall(SYS_memfd_create, kMirrorMemoryFileName, MFD_CLOEXEC);
  if (descriptor >= 0) return static_cast<int>(descriptor);
  const int errorNumber = errno;
  // Only a missing system call leads to the temporary file; other errors, such as running out of
  // descriptors, are thrown.
  if (errorNumber == ENOSYS) return openUnlinkedTemporaryFile();
  raiseFileFailure(errorNumber, "memfd_create failed");
}

}  // namespace cvzeru
