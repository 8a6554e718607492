// Tells its owner when a device node of an interface class is created in or
// deleted from "/dev/cv". "/dev" is watched too, so a "/dev/cv" created later
// (or created again) is watched and scanned then.
#pragma once

#include <atomic>
#include <cstdint>

#include "cvbremo/protons/containers/tBasicString.h"
#include "cvbremo/protons/containers/tVector.h"
#include "errors/tStatus.h"

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

// One thread waits; any other thread may cancel.
class tNotificationDispatcher {
 public:
  // An empty class name reports nodes of every class. Nodes already present
  // are not reported. A failed construction leaves the dispatcher stopped.
  tNotificationDispatcher(const char* interfaceClass, nCVBREMOS100::tStatus& status);
  virtual ~tNotificationDispatcher();
  tNotificationDispatcher(const tNotificationDispatcher&) = delete;
  tNotificationDispatcher& operator=(const tNotificationDispatcher&) = delete;

  // Blocks until a node event, cancel or a failure; `received` tells whether an event came.
  void wait(bool& received, nCVBREMOS100::tStatus& status);
  // The same, handing out the event: arrival (true) or removal, and the node's
  // device and class names. Returns whether an event came.
  bool wait(bool& arrival, tBasicString& deviceName, tBasicString& className, nCVBREMOS100::tStatus& status);

  // Ends a wait in progress and every later one; only the first call wakes.
  void cancel();

 private:
  struct Event;
  enum class Readiness { failed, wakeUp, inotify, both };

  void copyClassName(const char* interfaceClass, nCVBREMOS100::tStatus& status);
  void addWatches(bool rescan, nCVBREMOS100::tStatus& status);
  void scanDevCv(nCVBREMOS100::tStatus& status);
  void readBatch(nCVBREMOS100::tStatus& status);
  // Queues the node `name` when it passes the class filter.
  void offer(const char* name, bool arrival, nCVBREMOS100::tStatus& status);
  bool passesFilter(const char* className, uint64_t classLength) const;
  void queue(bool arrival, const char* deviceName, uint64_t deviceLength, const char* className,
             uint64_t classLength, nCVBREMOS100::tStatus& status);
  void deliver(bool& arrival, tBasicString& deviceName, tBasicString& className, nCVBREMOS100::tStatus& status);
  Readiness waitForInput(nCVBREMOS100::tStatus& status);
  Event* takeRecord();
  void recycle(Event* event);
  static void freeList(Event* first);

  tVector<char*> classNames_;
  Event* pendingFirst_ = nullptr;
  Event* pendingLast_ = nullptr;
  Event* freeFirst_ = nullptr;
  uint32_t freeCount_ = 0;
  int32_t inotifyFd_ = -1;
  int32_t wakeRead_ = -1;
  int32_t wakeWrite_ = -1;
  bool allClasses_ = false;
  int32_t devCvWatch_ = -1;
  bool devWatched_ = false;
  std::atomic<bool> stopped_{true};
};

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000
