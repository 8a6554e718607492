#include "halvex/user/devicemanager/deviceNotificationObserver.h"

#include <mutex>

#include "errors/exception.h"
#include "errors/translateException.h"

namespace cvzeru {

using nCVBREMOS100::tStatus;

DeviceNotificationObserver::DeviceNotificationObserver(const char* interfaceClassName)
    : interfaceClassName_(interfaceClassName) {
  cverr::ThrowingTStatus status;
  ready_.initialise(true, false, status);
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
  std::lock_guard lock(dispatcherMutex_);
  if (dispatcher_) dispatcher_->cancel();
}

void DeviceNotificationObserver::stopAndJoin() {
  stop();
  thread_.join();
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
  const bool created = createDispatcher();
  ready_.set();
  if (!created) return;
  while (stop_.load() == 0) {
    tStatus loopStatus(tStatus::kShortFormSize);
    waitAndRescan(loopStatus);
    if (loopStatus.isFail() && stop_.load() == 0) recoverWithRescan(loopStatus);
  }
}

void DeviceNotificationObserver::waitAndRescan(tStatus& loopStatus) {
  try {
    bool received = false;
    {
      cverr::ThrowingTStatus status;
      dispatcher_->wait(received, status);
    }
    if (received && stop_.load() == 0) callback_->invoke();
  } catch (...) {
    cverr::translateExceptionToStatus(loopStatus, __FILE__, __LINE__);
  }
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
