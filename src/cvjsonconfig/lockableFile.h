// The configuration file, open for the owner's whole life, with the in-process
// mutex and the whole-file lock that serialise passes over it.
//
// A rewrite keeps the file (every process locks that one file) and first puts
// the content committed before into a synced recovery copy beside it, which is
// removed once the rewrite is complete. A copy that is still there tells the
// next pass that a rewrite was interrupted.
#pragma once

#include <boost/noncopyable.hpp>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "cvbremo/quarks/sync/tMutex.h"
#include "cvspira/fileLock.h"

namespace cvjsonconfig {

struct StreamCloser {
  void operator()(FILE* stream) const { std::fclose(stream); }
};
using StreamHolder = std::unique_ptr<FILE, StreamCloser>;

// Opens the existing regular file (a symbolic link is not followed) for
// reading and writing; with `create`, a missing file is made first (six
// attempts). Failure: -52006.
FILE* openConfigurationFile(const std::string& path, bool create);
FILE* createAndOpenFile(const std::string& path, int retries);
// Results are ignored: an existing file simply fails the exclusive open.
void createFileExclusive(const std::string& path);

class LockableFile : private boost::noncopyable {
 public:
  LockableFile(const std::string& path, bool create);
  ~LockableFile();

  // The mutex, then the file lock; the mutex is released again when the file
  // lock fails (-52008).
  void lock();
  void unlock();

  // Callers hold the lock for everything below.
  void readAll(std::string& text);
  void writeAll(const char* begin, const char* end);

  // The content of an interrupted rewrite's recovery copy, if one is left.
  std::optional<std::string> readRecoveryCopy();
  // Writes `committed` to the recovery copy and syncs it, rewrites the file
  // with `text`, then removes the copy. A failure before the file is touched
  // leaves the file as it was; a later failure leaves the copy.
  void rewrite(const std::string& text, const std::string& committed);
  // Drops a copy that holds nothing usable.
  void discardRecoveryCopy();

  const std::string& path() const { return path_; }
  std::string recoveryPath() const { return path_ + ".recovery"; }

 private:
  bool writeRecoveryCopy(const std::string& committed);

  std::string path_;
  StreamHolder stream_;
  nCVMALENOOSTRAU_24_0::nCVBREMO000::tMutex mutex_;
  cvspira::FileLock fileLock_;
};

}  // namespace cvjsonconfig
