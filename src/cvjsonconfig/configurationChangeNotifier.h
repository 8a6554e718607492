// The thread that waits for reloads which found changes and tells the
// registered change handlers.
#pragma once

#include <atomic>
#include <condition_variable>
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
  //
  // Handlers are called without the list's mutex held: a handler may reach the
  // board side, whose thread may at the same time be calling a handler that
  // reaches this list. The removal that drops a handler waits until it is no
  // longer being called, so the caller may destroy it then; made from inside a
  // handler call, it does not wait (see cvzeru::ChangeNotificationScope).
  void notifyHandlers();

 private:
  struct Entry {
    cvzeru::IChangeNotificationHandler* handler;
    uint32_t count;
    // Calls of this handler in progress.
    uint32_t calls;
  };

  static void threadEntry(void* notifier);
  void run();
  Entry* find(cvzeru::IChangeNotificationHandler* handler);
  void sweepLocked();

  nCVMALENOOSTRAU_24_0::nCVBREMO000::tMutex handlersMutex_;
  std::condition_variable_any callEnded_;
  std::list<Entry> handlers_;
  // Notifications in progress; entries are unlinked once there are none, so
  // the walks' positions stay valid.
  uint32_t notifyDepth_ = 0;
  nCVMALENOOSTRAU_24_0::nCVBREMO000::tThread thread_;
  SynchronizedConfigurationInterface* configuration_;
  std::atomic<bool> stopped_{false};
};

}  // namespace cvjsonconfig

// The store's own name for it.
using ConfigurationChangeNotifier = cvjsonconfig::ConfigurationChangeNotifier;
