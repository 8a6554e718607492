// The hot-plug observer: a worker thread that waits for device nodes of one
// interface class to come or go and then calls its callback (a rescan).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "cvbremo/protons/notifications/tNotificationDispatcher.h"
#include "cvbremo/protons/threads/iThread.h"
#include "cvbremo/protons/threads/tThreadController.h"
#include "cvbremo/quarks/sync/tEvent.h"
#include "cvbremo/quarks/sync/tMutex.h"
#include "errors/tStatus.h"
#include "halvex/user/devicemanager/ICallbackVoid.h"

namespace cvzeru {

constexpr const char* kObserverThreadName = "cvzeru::DeviceNotificationObserver";

class DeviceNotificationObserver : private nCVMALENOOSTRAU_24_0::nCVBREMO000::iThread {
 public:
  // Throws the event's code when it cannot be made; starts nothing.
  explicit DeviceNotificationObserver(const char* interfaceClassName);
  DeviceNotificationObserver(const DeviceNotificationObserver&) = delete;
  DeviceNotificationObserver& operator=(const DeviceNotificationObserver&) = delete;
  // Stops and joins the thread.
  ~DeviceNotificationObserver() override;

  // Starts the thread and returns once it waits; throws when the thread or
  // its dispatcher cannot be made.
  void start(ICallbackVoid* callback);
  // Ends a blocked wait at once; a rescan in progress finishes first.
  void stop();
  // Stops and joins; the observer may then be destroyed.
  void stopAndJoin();

 private:
  using Dispatcher = nCVMALENOOSTRAU_24_0::nCVBREMO000::tNotificationDispatcher;

  void run() override;
  bool createDispatcher();
  void waitAndRescan(nCVBREMOS100::tStatus& loopStatus);
  void recoverWithRescan(nCVBREMOS100::tStatus& loopStatus);
  // Waits (for a while at most, ended by stop) until the driver tree of
  // `device` shows its interface of `className` or, with `present` false, no
  // longer shows it. True when it came to that.
  bool awaitDriverTree(const std::string& device, const std::string& className, bool present);

  nCVMALENOOSTRAU_24_0::nCVBREMO000::tEvent ready_;
  std::atomic<uint32_t> stop_{0};
  // Set by stop, so that a pause between looks at the driver tree ends at once.
  nCVMALENOOSTRAU_24_0::nCVBREMO000::tEvent stopped_;
  nCVBREMOS100::tStatus setupStatus_{nCVBREMOS100::tStatus::kShortFormSize};
  ICallbackVoid* callback_ = nullptr;
  // Guards the dispatcher between its creation on the thread and stop().
  nCVMALENOOSTRAU_24_0::nCVBREMO000::tMutex dispatcherMutex_;
  std::unique_ptr<Dispatcher> dispatcher_;
  nCVMALENOOSTRAU_24_0::nCVBREMO000::tThreadController thread_;
  const char* interfaceClassName_;
};

}  // namespace cvzeru
