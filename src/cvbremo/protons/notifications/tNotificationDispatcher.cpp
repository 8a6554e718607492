/*
 * Watches "/dev" and "/dev/cv" with inotify and turns created and deleted names into a queue of
 * events, handed out one per wait. A wait serves the queue first and otherwise polls the inotify
 * descriptor and a wake pipe; what it reads is filtered by class and queued, and the loop starts
 * over. When something was created, a missing watch is tried again and a newly watched "/dev/cv"
 * is scanned. Event records move between the pending and the free list on the waiting thread
 * alone; cancel touches only stopped_ and the pipe.
 */
#include "cvbremo/protons/notifications/tNotificationDispatcher.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "cvbremo/protons/devices/errnoStatus.h"
#include "errors/statusCodes.h"

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

using namespace nCVBREMOS100;

namespace {

constexpr const char* kDevDirectory = "/dev";
constexpr const char* kDevCvDirectory = "/dev/cv";
constexpr uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_DELETE_SELF;
static_assert(kWatchMask == 0x700);
// One event with the longest name fits.
constexpr size_t kBatchBytes = 272;
// 16 + 255 + 1 = 272. A read into a buffer too small for the next event fails instead of returning
// part of it.
static_assert(kBatchBytes == sizeof(inotify_event) + NAME_MAX + 1);
constexpr uint32_t kMaxFreeRecords = 8;
constexpr char kClassSeparator = '\\';

void setMemoryFull(tStatus& status, uint32_t line) {
  status.setCode(cvbremoerr_memoryFull, kPlatformComponent, __FILE__, line);
}

}  // namespace

// Sits in the pending or the free list, both linked through next. A recycled record keeps its old
// names until queue assigns new ones.
struct tNotificationDispatcher::Event {
  Event* next = nullptr;
  bool arrival = false;
  bool hasNames = false;
  tBasicString deviceName;
  tBasicString className;
};

tNotificationDispatcher::tNotificationDispatcher(const char* interfaceClass, tStatus& status) {
  int pipeEnds[2];
  if (!status.isFail()) {
    if (::pipe2(pipeEnds, O_CLOEXEC) == -1) {
      setErrnoStatus(status, errno, __FILE__, __LINE__);
    } else {
      wakeRead_ = pipeEnds[0];
      wakeWrite_ = pipeEnds[1];
    }
  }
  copyClassName(interfaceClass, status);
  if (!status.isFail()) {
    inotifyFd_ = ::inotify_init1(IN_CLOEXEC);
    if (inotifyFd_ == -1) setErrnoStatus(status, errno, __FILE__, __LINE__);
  }
  stopped_ = status.isFail();
  addWatches(false, status);
  // Stays true when a step failed: wait then returns at once, and cancel returns before writing to
  // a pipe that may not exist.
  stopped_ = status.isFail();
}

tNotificationDispatcher::~tNotificationDispatcher() {
  for (int32_t fd : {inotifyFd_, wakeRead_, wakeWrite_}) {
    if (fd != -1) ::close(fd);
  }
  clearOwnedStrings(classNames_);
  freeList(pendingFirst_);
  freeList(freeFirst_);
}

void tNotificationDispatcher::copyClassName(const char* interfaceClass, tStatus& status) {
  if (status.isFail()) return;
  if (interfaceClass == nullptr || interfaceClass[0] == '\0') {
    allClasses_ = true;
    clearOwnedStrings(classNames_);
    return;
  }
  const size_t length = std::strlen(interfaceClass);
  char* copy = new (std::nothrow) char[length + 1];
  if (copy == nullptr) return setMemoryFull(status, __LINE__);
  std::memcpy(copy, interfaceClass, length + 1);
  // The list holds the copy only once pushBack succeeds; until then it has to be freed here.
  if (!classNames_.pushBack(copy)) {
    delete[] copy;
    return setMemoryFull(status, __LINE__);
  }
  // passesFilter searches by halves and relies on strcmp order.
  std::sort(classNames_.begin(), classNames_.end(),
            [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
}

// Can be repeated: a watch already in place is skipped. A directory that does not exist is no
// failure; devCvWatch_ stays -1 and the next creation read from inotify tries again.
void tNotificationDispatcher::addWatches(bool rescan, tStatus& status) {
  if (status.isFail()) return;
  if (!devWatched_) {
    if (::inotify_add_watch(inotifyFd_, kDevDirectory, kWatchMask) == -1) {
      if (errno != ENOENT) setErrnoStatus(status, errno, __FILE__, __LINE__);
      return;
    }
    devWatched_ = true;
  }
  if (devCvWatch_ != -1) return;
  // Watching comes before scanning, so a node made while the scan runs is not missed.
  devCvWatch_ = ::inotify_add_watch(inotifyFd_, kDevCvDirectory, kWatchMask);
  if (devCvWatch_ == -1) {
    if (errno != ENOENT) setErrnoStatus(status, errno, __FILE__, __LINE__);
    return;
  }
  // Nodes made before the watch existed are found by looking.
  if (rescan) scanDevCv(status);
}

void tNotificationDispatcher::scanDevCv(tStatus& status) {
  DIR* directory = ::opendir(kDevCvDirectory);
  if (directory == nullptr) {
    if (errno != ENOENT) setErrnoStatus(status, errno, __FILE__, __LINE__);
    return;
  }
  while (!status.isFail()) {
    // readdir returns null both at the end and on an error; only errno tells them apart, so it is
    // cleared first.
    errno = 0;
    const dirent* entry = ::readdir(directory);
    if (entry == nullptr) {
      if (errno != 0) setErrnoStatus(status, errno, __FILE__, __LINE__);
      break;
    }
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    offer(entry->d_name, true, status);
  }
  ::closedir(directory);
}

bool tNotificationDispatcher::passesFilter(const char* className, uint64_t classLength) const {
  if (allClasses_) return true;
  // Binary search over the sorted names, comparing the class part of the node name.
  uint64_t low = 0;
  uint64_t high = classNames_.size();
  while (low < high) {
    const uint64_t middle = low + (high - low) / 2;
    const char* candidate = classNames_[middle];
    // The class part is not terminated at classLength, so only that many characters are compared.
    // Candidate "cam2" equals class "cam" in 3 characters but goes on with '2', so it sorts after
    // the class and the search moves to the lower half.
    int order = std::strncmp(candidate, className, classLength);
    if (order == 0 && candidate[classLength] != '\0') order = 1;
    if (order == 0) return true;
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return false;
}

void tNotificationDispatcher::offer(const char* name, bool arrival, tStatus& status) {
  // "<device>\<class>\<rest>": a name without two separators has no class.
  const char* first = std::strchr(name, kClassSeparator);
  const char* second = first ? std::strchr(first + 1, kClassSeparator) : nullptr;
  if (second == nullptr) {
    // With a class filter such a name is ignored; without one the whole name is handed on as the
    // class name, and the device name is empty.
    if (allClasses_) queue(arrival, "", 0, name, std::strlen(name), status);
    return;
  }
  const char* className = first + 1;
  // For "dev0\cam\1" the separators are at 4 and 8: the device name is "dev0" and the class "cam",
  // 8 - 5 = 3 long.
  const uint64_t classLength = static_cast<uint64_t>(second - className);
  if (!passesFilter(className, classLength)) return;
  queue(arrival, name, static_cast<uint64_t>(first - name), className, classLength, status);
}

tNotificationDispatcher::Event* tNotificationDispatcher::takeRecord() {
  if (freeFirst_ == nullptr) return new (std::nothrow) Event;
  Event* event = freeFirst_;
  freeFirst_ = event->next;
  --freeCount_;
  event->next = nullptr;
  return event;
}

void tNotificationDispatcher::recycle(Event* event) {
  // Caps what is kept for reuse at 8 records, so a burst of events does not hold its memory
  // afterwards.
  if (freeCount_ >= kMaxFreeRecords) {
    delete event;
    return;
  }
  event->next = freeFirst_;
  freeFirst_ = event;
  ++freeCount_;
}

void tNotificationDispatcher::freeList(Event* first) {
  while (first != nullptr) {
    Event* next = first->next;
    delete first;
    first = next;
  }
}

void tNotificationDispatcher::queue(bool arrival, const char* deviceName, uint64_t deviceLength,
                                    const char* className, uint64_t classLength, tStatus& status) {
  Event* event = takeRecord();
  if (event == nullptr) return setMemoryFull(status, __LINE__);
  // The record is not linked in yet, so a failure leaves the pending list as it was.
  if (!event->deviceName.assign(deviceName, deviceLength) || !event->className.assign(className, classLength)) {
    recycle(event);
    return setMemoryFull(status, __LINE__);
  }
  event->arrival = arrival;
  event->hasNames = true;
  if (pendingLast_ == nullptr) {
    pendingFirst_ = event;
  } else {
    pendingLast_->next = event;
  }
  pendingLast_ = event;
}

// Needs a pending event; wait checks for one before calling.
void tNotificationDispatcher::deliver(bool& arrival, tBasicString& deviceName, tBasicString& className,
                                      tStatus& status) {
  Event* event = pendingFirst_;
  pendingFirst_ = event->next;
  // queue recognises an empty list by its tail, so the tail must go with the last event.
  if (pendingFirst_ == nullptr) pendingLast_ = nullptr;
  event->next = nullptr;
  arrival = event->arrival;
  if (event->hasNames) {
    if (!deviceName.assign(event->deviceName.c_str(), event->deviceName.length()) ||
        !className.assign(event->className.c_str(), event->className.length())) {
      setMemoryFull(status, __LINE__);
    }
  } else {
    deviceName.clear();
    className.clear();
  }
  recycle(event);
}

tNotificationDispatcher::Readiness tNotificationDispatcher::waitForInput(tStatus& status) {
  pollfd sources[2] = {{inotifyFd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
  for (;;) {
    if (::poll(sources, 2, -1) != -1) break;
    if (errno != EINTR) {
      setErrnoStatus(status, errno, __FILE__, __LINE__);
      return Readiness::failed;
    }
  }
  const bool events = sources[0].revents != 0;
  const bool wakeUp = sources[1].revents != 0;
  if (events && wakeUp) return Readiness::both;
  return wakeUp ? Readiness::wakeUp : Readiness::inotify;
}

void tNotificationDispatcher::readBatch(tStatus& status) {
  alignas(inotify_event) char batch[kBatchBytes];
  ssize_t count;
  // The descriptor is blocking: this runs only after poll reported it, or the thread would hang
  // here where cancel cannot wake it.
  do {
    count = ::read(inotifyFd_, batch, sizeof batch);
  } while (count == -1 && errno == EINTR);
  if (count == -1) return setErrnoStatus(status, errno, __FILE__, __LINE__);

  uint32_t seenMasks = 0;
  bool created = false;
  size_t offset = 0;
  while (offset + sizeof(inotify_event) <= static_cast<size_t>(count) && !status.isFail()) {
    inotify_event header;
    std::memcpy(&header, batch + offset, sizeof header);
    // len counts the name with its padding NULs, so an event with len 16 takes 32 bytes; one
    // without a name takes 16.
    const size_t eventBytes = sizeof header + header.len;
    if (offset + eventBytes > static_cast<size_t>(count)) break;
    const char* name = header.len > 0 ? batch + offset + sizeof header : nullptr;
    offset += eventBytes;

    seenMasks |= header.mask;
    created = created || (header.mask & IN_CREATE) != 0;
    if ((seenMasks & IN_DELETE_SELF) != 0 && header.wd == devCvWatch_) {
      // "/dev/cv" went away; the kernel has dropped its watch.
      devCvWatch_ = -1;
      continue;
    }
    if ((header.mask & (IN_CREATE | IN_DELETE)) == 0 || name == nullptr || name[0] == '\0') continue;
    offer(name, (header.mask & IN_CREATE) != 0, status);
  }
  // Done after the loop, when a "/dev/cv" whose removal was in this batch has devCvWatch_ back at
  // -1 and can be watched anew.
  if (created) addWatches(true, status);
}

bool tNotificationDispatcher::wait(bool& arrival, tBasicString& deviceName, tBasicString& className,
                                   tStatus& status) {
  for (;;) {
    // Checked before the queue, so after a cancel events still pending are not handed out.
    if (stopped_ || status.isFail()) return false;
    if (pendingFirst_ != nullptr) {
      deliver(arrival, deviceName, className, status);
      return true;
    }
    const Readiness ready = waitForInput(status);
    if (ready == Readiness::failed) return false;
    if (ready == Readiness::wakeUp || ready == Readiness::both) {
      char byte;
      if (::read(wakeRead_, &byte, 1) == 1) return false;
    }
    // Goes round again instead of returning: the batch may have queued several events, or none
    // that passed the filter.
    if (ready == Readiness::inotify || ready == Readiness::both) readBatch(status);
  }
}

void tNotificationDispatcher::wait(bool& received, tStatus& status) {
  received = false;
  if (status.isFail()) return;
  bool arrival = false;
  tBasicString deviceName;
  tBasicString className;
  received = wait(arrival, deviceName, className, status);
}

void tNotificationDispatcher::cancel() {
  // Lets one caller through, so the pipe gets a single byte. The flag is set before the write, so
  // a woken thread that waits again finds it set.
  if (stopped_.exchange(true)) return;
  const char quit = 'q';
  while (::write(wakeWrite_, &quit, 1) == -1 && errno == EINTR) {
  }
}

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000
