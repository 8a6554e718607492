// The thread that waits for reloads which found changes and tells the
// registered change handlers.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>

#include "cvbremo/protons/threads/tThread.h"
#include "cvbremo/quarks/sync/tMutex.h"
#include "cvjsonconfig/synchronizedConfiguration.h"
#include "cvmalenoostrau/include/IChangeNotificationHandler.h"

namespace cvjsonconfig {

class ConfigurationChangeNotifier {
 public:
  // Starts the thread (-52008).
  explicit ConfigurationChangeNotifier(SynchronizedConfigurationInterface* configuration);
  ConfigurationChangeNotifier(const ConfigurationChangeNotifier&) = delete;
  ConfigurationChangeNotifier& operator=(const ConfigurationChangeNotifier&) = delete;
  // Stops the configuration and joins the thread.
  ~ConfigurationChangeNotifier();

  // A repeated add counts up; a remove counts down and drops the handler at 0.
  void addHandler(cvzeru::IChangeNotificationHandler* handler);
  void removeHandler(cvzeru::IChangeNotificationHandler* handler);

  // Calls every handler once, in registration order; a handler that throws is
  // logged and the next one still runs.
  void notifyHandlers();

 private:
  struct Entry {
    cvzeru::IChangeNotificationHandler* handler;
    uint32_t count;
  };

  static void threadEntry(void* notifier);
  void run();
  Entry* find(cvzeru::IChangeNotificationHandler* handler);
  void sweepLocked();

  nCVMALENOOSTRAU_24_0::nCVBREMO000::tMutex handlersMutex_;
  std::list<Entry> handlers_;
  // Nested notifications on the holding thread; entries are unlinked at 0.
  uint32_t notifyDepth_ = 0;
  nCVMALENOOSTRAU_24_0::nCVBREMO000::tThread thread_;
  SynchronizedConfigurationInterface* configuration_;
  std::atomic<bool> stopped_{false};
};

}  // namespace cvjsonconfig

// The store's own name for it.
using ConfigurationChangeNotifier = cvjsonconfig::ConfigurationChangeNotifier;
