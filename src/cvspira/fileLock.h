// An exclusive advisory lock on an open file; it serialises processes, and
// threads that use different open files, working on the same file.
#pragma once

#include <cstdint>
#include <cstdio>

#include "errors/status.h"

namespace cvspira {

class FileLock {
 public:
  explicit FileLock(FILE* file);
  explicit FileLock(int descriptor) : descriptor_(descriptor) {}
  // Nothing: the lock ends with unlock or when the file is closed.
  ~FileLock() = default;

  // Blocks until the lock is held; -52008 on failure.
  void lock(cverr::Status& status);
  // Throws on failure.
  void lock();
  // The result of the release (0 or -1), no status.
  int unlock() noexcept;

 private:
  int32_t descriptor_;
};

}  // namespace cvspira
