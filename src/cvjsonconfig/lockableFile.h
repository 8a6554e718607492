// The configuration file with the in-process mutex and the whole-file lock
// that serialise passes over it.
//
// The file is rewritten in place and never replaced by another file, because
// every process locks that one file. A rewrite first extends the file to the
// new length, so that a refusal for space or size comes before any byte of the
// old text is overwritten.
//
// While the lock is held the path still names the open file: one that another
// program renamed over it or removed is opened again. A file that cannot be
// opened costs the passes, not the owner: its failure is thrown by every lock
// until the file can be opened.
#pragma once

#include <boost/noncopyable.hpp>
#include <cstddef>
#include <string>

#include "cvbremo/quarks/sync/tMutex.h"
#include "cvspira/fileDescriptor.h"

namespace cvjsonconfig {

// Start-up reads the whole file and holds it several times over in memory.
constexpr size_t kMaxFileSize = 16u << 20;

struct OpenedFile {
  int descriptor = -1;
  // False when the file may only be read; `writeRefusal` is the errno then.
  bool writable = false;
  int writeRefusal = 0;
};

// Opens the existing regular file (a symbolic link is not followed) for
// reading and writing, or for reading when writing is refused; with `create`,
// a missing file is made first (six attempts). Failure: -52006.
OpenedFile openConfigurationFile(const std::string& path, bool create);
// Results are ignored: an existing file simply fails the exclusive open.
void createFileExclusive(const std::string& path);

class LockableFile : private boost::noncopyable {
 public:
  // Only a mutex that cannot be made (-52003) is thrown here.
  LockableFile(const std::string& path, bool create);
  ~LockableFile();

  // The mutex, then the file (opened again when needed: -52006), then its
  // file lock (-52008); the mutex is released again on failure.
  void lock();
  void unlock();

  // Callers hold the lock for everything below.
  // -52012; a file beyond kMaxFileSize is refused without reading it.
  void readAll(std::string& text);
  // -52012, or -52006 when the file may only be read. A refusal for space or
  // size leaves the old text whole.
  void writeAll(const char* begin, const char* end);
  bool isWritable() const { return writable_; }

  const std::string& path() const { return path_; }

 private:
  void open();
  void lockCurrentFile();
  bool namesOpenFile() const;

  std::string path_;
  bool create_;
  cvspira::FileDescriptor descriptor_;
  bool writable_ = false;
  int writeRefusal_ = 0;
  nCVMALENOOSTRAU_24_0::nCVBREMO000::tMutex mutex_;
};

}  // namespace cvjsonconfig
