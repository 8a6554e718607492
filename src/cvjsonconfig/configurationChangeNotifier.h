// The thread that waits for reloads which found changes and tells the
// registered change handlers.
#pragma once

#include <atomic>

#include "cvbremo/protons/threads/HandlerList.h"
#include "cvbremo/protons/threads/tThread.h"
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

  // Calls every handler once, in registration order, without the list's
  // mutex held; a handler that throws is logged and the next one still runs.
  // A removal waits for the handler's calls to end, except from inside a
  // handler call.
  void notifyHandlers();

 private:
  static void threadEntry(void* notifier);
  void run();

  nCVMALENOOSTRAU_24_0::nCVBREMO000::HandlerList<cvzeru::IChangeNotificationHandler> handlers_;
  nCVMALENOOSTRAU_24_0::nCVBREMO000::tThread thread_;
  SynchronizedConfigurationInterface* configuration_;
  std::atomic<bool> stopped_{false};
};

}  // namespace cvjsonconfig

// The store's own name for it.
using ConfigurationChangeNotifier = cvjsonconfig::ConfigurationChangeNotifier;
