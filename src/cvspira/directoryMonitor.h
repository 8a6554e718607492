// Blocks until something changes in one of a set of watched paths, another
// thread calls wake, or a timeout passes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cvspira/fileDescriptor.h"
#include "errors/status.h"

namespace cvspira {

class DirectoryMonitor {
 public:
  static constexpr uint32_t kWaitForever = 0xFFFFFFFF;
  // Modify, attrib, close-write, moves, create, delete, delete-self, move-self.
  static constexpr uint32_t kWatchMask = 0xFCE;

  // Failures go into `status`; a watch that fails stops the ones after it.
  DirectoryMonitor(const char* const* paths, size_t count, cverr::Status& status);
  // Watches one path; throws on failure.
  explicit DirectoryMonitor(const char* path);
  DirectoryMonitor(const DirectoryMonitor&) = delete;
  DirectoryMonitor& operator=(const DirectoryMonitor&) = delete;
  ~DirectoryMonitor();

  // True when a watched path changed; `firedIndex` (may be null) then holds the
  // position of its watch, or the number of watches when the event is for none
  // of them. False when woken (from then on every wait answers false at once),
  // on timeout (-52007) or on failure (-52008).
  bool wait(uint32_t timeoutMs, int32_t* firedIndex, cverr::Status& status);
  bool wait(int32_t* firedIndex, cverr::Status& status) { return wait(kWaitForever, firedIndex, status); }
  // Waits forever; throws on failure.
  bool wait(int32_t* firedIndex = nullptr);

  // Ends the current and every later wait; callable from any thread.
  void wake() noexcept;

 private:
  enum class Ready { none, wakeUp, change };
  enum class Event { change, overflow, failed };

  void open(const char* const* paths, size_t count, cverr::Status& status);
  void openWakeUpPipe(cverr::Status& status);
  void openNotifier(cverr::Status& status);
  void addWatch(const char* path, cverr::Status& status);
  Ready pollUntil(uint32_t timeoutMs, cverr::Status& status);
  // Only the first event of what one read gives is looked at.
  Event readFirstEvent(int32_t* firedIndex, cverr::Status& status);

  std::vector<int32_t> watches_;
  FileDescriptor notifier_;
  FileDescriptor wakeRead_;
  FileDescriptor wakeWrite_;
};

}  // namespace cvspira
