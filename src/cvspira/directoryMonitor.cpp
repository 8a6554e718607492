/*
 * Waits on an inotify queue and a pipe together, so that another thread can end a wait. Opening
 * makes the pipe, then the queue, then one watch per path, and a failed step keeps the later ones
 * from running. A wait repeats pollUntil and readFirstEvent until there is a change, a wake-up, a
 * timeout or an error. A wake-up only writes to the pipe, which nothing drains. The place of a
 * watch in watches_ is the index reported, so it follows the order of the paths.
 */
#include "cvspira/directoryMonitor.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>

#include "cvspira/errnoReport.h"
#include "errors/exception.h"
#include "errors/jsonWriter.h"

namespace cvspira {
namespace {

constexpr const char* kComponent = "cvspira";
// An event header takes 16 bytes, so 31 bytes can hold one event but not two. Growing by 15 keeps
// that true: an event that did not fit in 31 bytes has at least 32, which leaves at most 14 of the
// next 46. Each read therefore takes one event and later ones stay queued for the next wait.
constexpr size_t kFirstReadSize = 31;
constexpr size_t kReadGrowth = 15;

using Clock = std::chrono::steady_clock;

timespec remainingUntil(Clock::time_point deadline) {
  // A passed deadline is clamped to zero, because ppoll rejects a negative time. With 2500 ms left
  // the result is 2 s and 500000000 ns.
  const auto left = std::max(Clock::duration::zero(), deadline - Clock::now());
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds);
  return timespec{static_cast<time_t>(seconds.count()), static_cast<long>(nanoseconds.count())};
}

void reportTimeout(cverr::Status& status, uint32_t timeoutMs) {
  if (!status.setCodeWithLocation(-52007, CVERR_SITE(kComponent, "cvbremoerr_operationTimedOut"))) {
    return;
  }
  const cverr::JsonGrowHook hook = status.growHook();
  char* debug = cverr::jsonAddObject(status.reserveJson(2), "cvspira_debug", hook);
  cverr::jsonAddUInt(debug, "requested_timeout_ms", timeoutMs, hook);
}

}  // namespace

DirectoryMonitor::DirectoryMonitor(const char* const* paths, size_t count, cverr::Status& status) {
  open(paths, count, status);
}

// Members own every resource, so a throw from the guard leaks nothing.
DirectoryMonitor::DirectoryMonitor(const char* path) {
  cverr::ThrowingStatus status;
  open(&path, 1, status);
}

DirectoryMonitor::~DirectoryMonitor() {
  // The body runs before the members are destroyed, so the notifier is still open here. If it
  // never opened, the list is empty.
  for (int32_t watch : watches_) {
    inotify_rm_watch(notifier_.get(), watch);
  }
}

void DirectoryMonitor::open(const char* const* paths, size_t count, cverr::Status& status) {
  openWakeUpPipe(status);
  openNotifier(status);
  for (size_t i = 0; i < count && status.isNotFatal(); ++i) {
    addWatch(paths[i], status);
  }
}

void DirectoryMonitor::openWakeUpPipe(cverr::Status& status) {
  if (status.isFail()) {
    return;
  }
  int ends[2];
  int result;
  do {
    // Non-blocking ends keep wake from hanging when the pipe is full.
    result = pipe2(ends, O_NONBLOCK | O_CLOEXEC);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    reportErrno(status, -52008, CVERR_SITE(kComponent, "cvbremoerr_osFault"), errno);
    return;
  }
  wakeRead_.reset(ends[0]);
  wakeWrite_.reset(ends[1]);
}

void DirectoryMonitor::openNotifier(cverr::Status& status) {
  if (status.isFail()) {
    return;
  }
  const int descriptor = inotify_init1(IN_CLOEXEC);
  if (descriptor < 0) {
    reportErrno(status, -52008, CVERR_SITE(kComponent, "cvbremoerr_osFault"), errno);
    return;
  }
  notifier_.reset(descriptor);
}

void DirectoryMonitor::addWatch(const char* path, cverr::Status& status) {
  const int watch = inotify_add_watch(notifier_.get(), path, kWatchMask);
  if (watch < 0) {
    reportErrno(status, -52008, CVERR_SITE(kComponent, "cvbremoerr_osFault"), errno);
    return;
  }
  try {
    // Capacity grows by half from a minimum of 8: 8, 12, 18.
    if (watches_.size() == watches_.capacity()) {
      watches_.reserve(std::max<size_t>(8, watches_.capacity() + watches_.capacity() / 2));
    }
    watches_.push_back(watch);
  } catch (const std::exception&) {
    // The kernel already holds this watch but the list does not, so the destructor would not
    // remove it.
    inotify_rm_watch(notifier_.get(), watch);
    status.setCodeWithLocation(-52000, CVERR_SITE(kComponent, "nCVBREMOS100::tStatus::kMemoryFull"));
  }
}

bool DirectoryMonitor::wait(uint32_t timeoutMs, int32_t* firedIndex, cverr::Status& status) {
  if (status.isFail()) {
    return false;
  }
  if (!notifier_.isOpen() || !wakeRead_.isOpen()) {
    // A monitor that failed to open could never be woken.
    reportErrno(status, -52008, CVERR_SITE(kComponent, "cvbremoerr_osFault"), EBADF);
    return false;
  }
  for (;;) {
    if (pollUntil(timeoutMs, status) != Ready::change) {
      return false;
    }
    // The break on overflow leaves only the switch, so the loop polls again.
    switch (readFirstEvent(firedIndex, status)) {
      case Event::change:
        return true;
      case Event::failed:
        return false;
      case Event::overflow:
        break;  // names no path: wait for the next change
    }
  }
}

bool DirectoryMonitor::wait(int32_t* firedIndex) {
  cverr::ThrowingStatus status;
  return wait(kWaitForever, firedIndex, status);
}

// poll, not select: select cannot take descriptors of 1024 and above.
DirectoryMonitor::Ready DirectoryMonitor::pollUntil(uint32_t timeoutMs, cverr::Status& status) {
  const bool forever = timeoutMs == kWaitForever;
  // Fixed once, so that signals which interrupt ppoll do not lengthen the wait; the time left is
  // worked out anew on each try. When waiting forever the deadline is not used.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  pollfd sources[2] = {{notifier_.get(), POLLIN, 0}, {wakeRead_.get(), POLLIN, 0}};
  int result;
  do {
    const timespec left = remainingUntil(deadline);
    result = ppoll(sources, 2, forever ? nullptr : &left, nullptr);
  } while (result < 0 && errno == EINTR);
  if (result < 0) {
    reportErrno(status, -52008, CVERR_SITE(kComponent, "cvbremoerr_osFault"), errno);
    return Ready::none;
  }
  if (result == 0) {
    reportTimeout(status, timeoutMs);
    return Ready::none;
  }
  // The wake-up bytes stay in the pipe, so a woken monitor stays woken.
  if (sources[1].revents != 0) {
    // Tested before the notifier, so a wake-up wins when both are ready.
    return Ready::wakeUp;
  }
  return Ready::change;
}

DirectoryMonitor::Event DirectoryMonitor::readFirstEvent(int32_t* firedIndex, cverr::Status& status) {
  // Large enough for any event (header and the longest name), so no allocation.
  alignas(inotify_event) char buffer[sizeof(inotify_event) + NAME_MAX + 1 + kReadGrowth] = {};
  size_t size = kFirstReadSize;
  ssize_t got;
  for (;;) {
    got = read(notifier_.get(), buffer, size);
    if (got >= 0) {
      break;
    }
    if (errno == EINTR) {
      continue;
    }
    // Inotify answers EINVAL when the next event is larger than the buffer given. The largest
    // event has 16 + 256 = 272 bytes; sizes run 31, 46 and so on to 271 and 286, and the 287-byte
    // buffer still allows that last step.
    if (errno != EINVAL || size + kReadGrowth > sizeof buffer) {
      reportErrno(status, -52008, CVERR_SITE(kComponent, "cvbremoerr_osFault"), errno);
      return Event::failed;
    }
    size += kReadGrowth;  // the next event does not fit yet
  }
  inotify_event event{};
  std::memcpy(&event, buffer, std::min(sizeof event, static_cast<size_t>(got)));
  if (event.mask & IN_Q_OVERFLOW) {
    return Event::overflow;
  }
  if (firedIndex) {
    // Paths that lead to the same file share one watch number, so the first of them is reported.
    const auto found = std::find(watches_.begin(), watches_.end(), event.wd);
    *firedIndex = static_cast<int32_t>(found - watches_.begin());
  }
  return Event::change;
}

void DirectoryMonitor::wake() noexcept {
  // The values do not matter, since pollUntil looks only at whether the pipe is readable.
  static const char kWakeUp[4] = {0, 0, 0, 0};
  // A full pipe already wakes the waiter, so a failed write is harmless.
  while (write(wakeWrite_.get(), kWakeUp, sizeof kWakeUp) < 0 && errno == EINTR) {
  }
}

}  // namespace cvspira
