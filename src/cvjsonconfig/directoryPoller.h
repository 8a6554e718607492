// The thread that watches the configuration directory and asks the shared
// configuration for a reload on every change.
#pragma once

#include <atomic>
#include <memory>

#include "cvbremo/protons/threads/tThread.h"
#include "cvjsonconfig/synchronizedConfiguration.h"
#include "cvspira/directoryMonitor.h"

namespace cvjsonconfig {

class DirectoryPoller {
 public:
  // Takes over a monitor made before the target's first load, so that a
  // change made since is waiting for the thread, which it starts (-52008).
  DirectoryPoller(SynchronizedConfigurationInterface* target, std::unique_ptr<cvspira::DirectoryMonitor> monitor);
  DirectoryPoller(const DirectoryPoller&) = delete;
  DirectoryPoller& operator=(const DirectoryPoller&) = delete;
  // Stops, wakes and joins the thread.
  ~DirectoryPoller();

 private:
  static void threadEntry(void* poller);
  void run();

  SynchronizedConfigurationInterface* target_;
  std::atomic<bool> stopped_{false};
  nCVMALENOOSTRAU_24_0::nCVBREMO000::tThread thread_;
  std::unique_ptr<cvspira::DirectoryMonitor> monitor_;
};

}  // namespace cvjsonconfig
