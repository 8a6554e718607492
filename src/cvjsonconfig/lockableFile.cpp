#include "cvjsonconfig/lockableFile.h"

#include <stdio_ext.h>
#include <unistd.h>

#include <cerrno>

#include "cvjsonconfig/fileFailure.h"
#include "errors/exception.h"

namespace cvjsonconfig {

LockableFile::LockableFile(const std::string& path, bool create)
    : path_(path), stream_(openConfigurationFile(path, create)), fileLock_(stream_.get()) {
  cverr::ThrowingTStatus status;
  mutex_.initialise(status);
}

// The file lock ends with the close.
LockableFile::~LockableFile() = default;

void LockableFile::lock() {
  mutex_.lock();
  try {
    fileLock_.lock();
  } catch (...) {
    mutex_.unlock();
    throw;
  }
}

void LockableFile::unlock() {
  fileLock_.unlock();
  mutex_.unlock();
}

void LockableFile::readAll(std::string& text) {
  std::rewind(stream_.get());
  text.clear();
  char chunk[128];
  for (;;) {
    const size_t count = std::fread(chunk, 1, sizeof chunk, stream_.get());
    if (count == 0) break;
    text.append(chunk, count);
    if (count < sizeof chunk) break;
  }
  if (std::ferror(stream_.get())) throwFileFault("Failed to read file", errno);
}

void LockableFile::writeAll(const char* begin, const char* end) {
  FILE* stream = stream_.get();
  try {
    std::rewind(stream);
    const size_t size = static_cast<size_t>(end - begin);
    if (size != 0 && std::fwrite(begin, 1, size, stream) != size) throwFileFault("Failed to write file", errno);
    // Truncating after a flush that failed would keep a mix of old and new bytes.
    if (std::fflush(stream) != 0) throwFileFault("Failed to flush file", errno);
    if (ftruncate(fileno(stream), static_cast<off_t>(size)) != 0) throwFileFault("Failed to truncate file", errno);
    if (fsync(fileno(stream)) != 0) throwFileFault("Failed to fsync file", errno);
    if (std::ferror(stream)) throwFileFault("Failed to flush file", errno);
  } catch (...) {
    // Bytes left in the stream's buffer must not reach the file later, at
    // some other position, when the stream is next moved or closed.
    __fpurge(stream);
    std::clearerr(stream);
    throw;
  }
}

void LockableFile::rewrite(const std::string& text, const std::string& committed) {
  const bool protectedByCopy = writeRecoveryCopy(committed);
  writeAll(text.data(), text.data() + text.size());
  if (protectedByCopy) discardRecoveryCopy();
}

}  // namespace cvjsonconfig
