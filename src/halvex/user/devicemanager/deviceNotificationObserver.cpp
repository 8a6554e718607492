#include "halvex/user/devicemanager/deviceNotificationObserver.h"

#include <mutex>
#include <string>

#include "cvbremo/protons/devices/tDeviceInterfaceIterator.h"
#include "errors/exception.h"
#include "errors/translateException.h"

namespace cvzeru {

using nCVBREMOS100::tStatus;

namespace {

// How long a node's event may run ahead of its board's driver tree, and how
// often the tree is looked at meanwhile.
constexpr uint32_t kDriverTreeWaitMs = 2000;
constexpr uint32_t kDriverTreePollMs = 10;

// The observer whose thread this is, if any.
thread_local const DeviceNotificationObserver* runningObserver = nullptr;

// Whether the driver's tree shows an interface of the class on the device.
bool hasDriverTree(const std::string& device, const std::string& className) {
  tStatus status(tStatus::kShortFormSize);
  nCVMALENOOSTRAU_24_0::nCVBREMO000::tDeviceInterfaceIterator interfaces(className.c_str(), status);
  if (status.isFail()) return false;
  for (; !interfaces.isEnd(); interfaces.next()) {
    // A device that went in the meantime is simply not the one.
    tStatus nameStatus(tStatus::kShortFormSize);
    nCVMALENOOSTRAU_24_0::nCVBREMO000::tBasicString name;
    interfaces.getDeviceName(name, nameStatus);
    if (!nameStatus.isFail() && device == name.c_str()) return true;
  }
  return false;
}

}  // namespace

DeviceNotificationObserver::DeviceNotificationObserver(const char* interfaceClassName)
    : interfaceClassName_(interfaceClassName) {
  cverr::ThrowingTStatus status;
  ready_.initialise(true, false, status);
  stopped_.initialise(false, false, status);
  dispatcherMutex_.initialise(status);
}

DeviceNotificationObserver::~DeviceNotificationObserver() { stopAndJoin(); }

void DeviceNotificationObserver::start(ICallbackVoid* callback) {
  callback_ = callback;
  {
    cverr::ThrowingTStatus status;
    thread_.start(*this, 0, kObserverThreadName, status);
  }
  ready_.wait();
  if (setupStatus_.isFail()) {
    thread_.join();
    cverr::throwStatus(static_cast<int32_t>(setupStatus_.code));
  }
}

void DeviceNotificationObserver::stop() {
  stop_.exchange(1);
  stopped_.set();
  std::lock_guard lock(dispatcherMutex_);
  if (dispatcher_) dispatcher_->cancel();
}

// A handler that ends the process from the observer's own thread tears the
// plugin down on this thread: it cannot wait for itself, and never returns.
void DeviceNotificationObserver::stopAndJoin() {
  stop();
  if (runningObserver != this) thread_.join();
}

bool DeviceNotificationObserver::createDispatcher() {
  try {
    tStatus status(tStatus::kShortFormSize);
    auto dispatcher = std::make_unique<Dispatcher>(interfaceClassName_, status);
    {
      std::lock_guard lock(dispatcherMutex_);
      dispatcher_ = std::move(dispatcher);
      // A stop that came before the dispatcher existed could not cancel it.
      if (stop_.load()) dispatcher_->cancel();
    }
    setupStatus_.merge(status);
  } catch (...) {
    cverr::translateExceptionToStatus(setupStatus_, __FILE__, __LINE__);
  }
  return setupStatus_.isNotFatal();
}

void DeviceNotificationObserver::run() {
  runningObserver = this;
  const bool created = createDispatcher();
  ready_.set();
  if (!created) return;
  while (stop_.load() == 0) {
    tStatus loopStatus(tStatus::kShortFormSize);
    waitAndRescan(loopStatus);
    if (loopStatus.isFail() && stop_.load() == 0) recoverWithRescan(loopStatus);
  }
}

// The driver may create a board's node before its tree, or delete it before
// the tree: the rescan the node sets off then sees the board as it was, and
// nothing else would call for another. So when the tree does not yet show what
// the node told, the tree is watched until it does, and the boards are
// rescanned once more.
void DeviceNotificationObserver::waitAndRescan(tStatus& loopStatus) {
  try {
    bool arrival = false;
    nCVMALENOOSTRAU_24_0::nCVBREMO000::tBasicString device;
    nCVMALENOOSTRAU_24_0::nCVBREMO000::tBasicString className;
    bool received = false;
    {
      cverr::ThrowingTStatus status;
      received = dispatcher_->wait(arrival, device, className, status);
    }
    if (!received || stop_.load() != 0) return;
    // An event that names no device has no tree to look at.
    const bool treeAgrees = device.isEmpty() || hasDriverTree(device.c_str(), className.c_str()) == arrival;
    callback_->invoke();
    if (treeAgrees) return;
    if (awaitDriverTree(device.c_str(), className.c_str(), arrival) && stop_.load() == 0) callback_->invoke();
  } catch (...) {
    cverr::translateExceptionToStatus(loopStatus, __FILE__, __LINE__);
  }
}

bool DeviceNotificationObserver::awaitDriverTree(const std::string& device, const std::string& className,
                                                 bool present) {
  for (uint32_t waited = 0; waited < kDriverTreeWaitMs; waited += kDriverTreePollMs) {
    tStatus pause(tStatus::kShortFormSize);
    stopped_.waitWithTimeout(kDriverTreePollMs, pause);
    if (stop_.load() != 0) return false;
    if (hasDriverTree(device, className) == present) return true;
  }
  return false;
}

// A failure is followed by a fresh rescan; its own failure must not end the thread.
void DeviceNotificationObserver::recoverWithRescan(tStatus& loopStatus) {
  try {
    callback_->invoke();
  } catch (...) {
    cverr::translateExceptionToStatus(loopStatus, __FILE__, __LINE__);
  }
}

}  // namespace cvzeru
