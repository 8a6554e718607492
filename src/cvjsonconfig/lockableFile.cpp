#include "cvjsonconfig/lockableFile.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "cvjsonconfig/fileFailure.h"
#include "cvspira/fileLock.h"
#include "errors/exception.h"

namespace cvjsonconfig {
namespace {

// Replacements of the file between our open and our lock before we give up.
constexpr int kReplacedAttempts = 5;

void writeFullyAt(int descriptor, const char* begin, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t count = ::pwrite(descriptor, begin + done, size - done, static_cast<off_t>(done));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) throwFileFault("Failed to write file", count < 0 ? errno : EIO);
    done += static_cast<size_t>(count);
  }
}

// A write past the process's file size limit would stop in the middle of the
// old text.
bool isBeyondSizeLimit(off_t size) {
  rlimit limit{};
  return getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
         static_cast<rlim_t>(size) > limit.rlim_cur;
}

[[noreturn]] void throwTooLarge() { throwFileFault("Configuration file too large", EFBIG); }

}  // namespace

LockableFile::LockableFile(const std::string& path, bool create) : path_(path), create_(create) {
  {
    cverr::ThrowingTStatus status;
    mutex_.initialise(status);
  }
  try {
    open();
  } catch (const cverr::ExceptionBase&) {
    // Thrown again by the first lock that still cannot open the file.
  }
}

// The file lock ends with the close.
LockableFile::~LockableFile() = default;

void LockableFile::open() {
  const OpenedFile opened = openConfigurationFile(path_, create_);
  descriptor_.reset(opened.descriptor);
  writable_ = opened.writable;
  writeRefusal_ = opened.writeRefusal;
}

bool LockableFile::namesOpenFile() const {
  struct stat named {}, open {};
  if (::lstat(path_.c_str(), &named) != 0 || fstat(descriptor_.get(), &open) != 0) return false;
  return named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

void LockableFile::lockCurrentFile() {
  for (int attempt = 1;; ++attempt) {
    // A file that may only be read is opened again, in case it may be written now.
    if (!descriptor_.isOpen() || !writable_) open();
    cvspira::FileLock(descriptor_.get()).lock();
    if (namesOpenFile()) return;
    (void)cvspira::FileLock(descriptor_.get()).unlock();
    descriptor_.reset();
    if (attempt == kReplacedAttempts) throwOpenFailure(path_, ESTALE);
  }
}

void LockableFile::lock() {
  mutex_.lock();
  try {
    lockCurrentFile();
  } catch (...) {
    mutex_.unlock();
    throw;
  }
}

void LockableFile::unlock() {
  if (descriptor_.isOpen()) (void)cvspira::FileLock(descriptor_.get()).unlock();
  mutex_.unlock();
}

void LockableFile::readAll(std::string& text) {
  text.clear();
  struct stat info {};
  if (fstat(descriptor_.get(), &info) != 0) throwFileFault("Failed to read file", errno);
  if (static_cast<uint64_t>(info.st_size) > kMaxFileSize) throwTooLarge();
  char chunk[4096];
  for (;;) {
    const ssize_t count = ::pread(descriptor_.get(), chunk, sizeof chunk, static_cast<off_t>(text.size()));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) throwFileFault("Failed to read file", errno);
    if (count == 0) break;
    // Another program may make the file grow while it is read.
    if (text.size() + static_cast<size_t>(count) > kMaxFileSize) throwTooLarge();
    text.append(chunk, static_cast<size_t>(count));
  }
}

void LockableFile::writeAll(const char* begin, const char* end) {
  if (!writable_) throwOpenFailure(path_, writeRefusal_);
  const int descriptor = descriptor_.get();
  const size_t size = static_cast<size_t>(end - begin);
  struct stat info {};
  if (fstat(descriptor, &info) != 0) throwFileFault("Failed to write file", errno);
  const off_t oldSize = info.st_size;
  const off_t newSize = static_cast<off_t>(size);
  if (isBeyondSizeLimit(newSize)) throwFileFault("Failed to write file", EFBIG);
  if (newSize > oldSize) {
    // Only the room beyond the old text is made, so the old bytes stay as they are.
    const int refusal = posix_fallocate(descriptor, oldSize, newSize - oldSize);
    if (refusal != 0) {
      (void)ftruncate(descriptor, oldSize);
      throwFileFault("Failed to write file", refusal);
    }
  }
  writeFullyAt(descriptor, begin, size);
  if (newSize < oldSize && ftruncate(descriptor, newSize) != 0) throwFileFault("Failed to truncate file", errno);
  if (fsync(descriptor) != 0) throwFileFault("Failed to fsync file", errno);
}

}  // namespace cvjsonconfig
