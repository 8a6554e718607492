#include "cvjsonconfig/configurationChangeNotifier.h"

#include <mutex>

#include "cvjsonconfig/logCaughtException.h"
#include "cvmalenoostrau/include/changeNotificationScope.h"
#include "errors/exception.h"
#include "errors/statusCodes.h"

namespace cvjsonconfig {

ConfigurationChangeNotifier::ConfigurationChangeNotifier(SynchronizedConfigurationInterface* configuration)
    : configuration_(configuration) {
  {
    cverr::ThrowingTStatus status;
    handlersMutex_.initialise(status);
  }
  nCVBREMOS100::tStatus status(nCVBREMOS100::tStatus::kShortFormSize);
  thread_.start(&ConfigurationChangeNotifier::threadEntry, this, 0, "cvmalenoostrau", status);
  if (status.isFail()) cverr::throwStatus(nCVBREMOS100::cvbremoerr_osFault);
}

ConfigurationChangeNotifier::~ConfigurationChangeNotifier() {
  stopped_.store(true);
  try {
    configuration_->stop();
  } catch (...) {
  }
  if (thread_.isJoinable()) thread_.join();
}

ConfigurationChangeNotifier::Entry* ConfigurationChangeNotifier::find(cvzeru::IChangeNotificationHandler* handler) {
  for (Entry& entry : handlers_) {
    if (entry.handler == handler) return &entry;
  }
  return nullptr;
}

void ConfigurationChangeNotifier::addHandler(cvzeru::IChangeNotificationHandler* handler) {
  if (!handler) return;
  std::lock_guard hold(handlersMutex_);
  if (Entry* entry = find(handler)) {
    ++entry->count;
    return;
  }
  handlers_.push_back(Entry{handler, 1, 0});
}

void ConfigurationChangeNotifier::removeHandler(cvzeru::IChangeNotificationHandler* handler) {
  std::unique_lock hold(handlersMutex_);
  Entry* entry = find(handler);
  if (!entry || entry->count == 0) return;
  --entry->count;
  if (entry->count != 0) return;
  if (!cvzeru::ChangeNotificationScope::isActive()) {
    // Looked up again after every wake: once its call ended, another thread
    // may have unlinked the entry, or a new registration revived it.
    callEnded_.wait(hold, [&] {
      const Entry* current = find(handler);
      return !current || current->count != 0 || current->calls == 0;
    });
  }
  if (notifyDepth_ == 0) sweepLocked();
}

void ConfigurationChangeNotifier::sweepLocked() {
  handlers_.remove_if([](const Entry& entry) { return entry.count == 0 && entry.calls == 0; });
}

void ConfigurationChangeNotifier::notifyHandlers() {
  const cvzeru::ChangeNotificationScope calling;
  std::unique_lock hold(handlersMutex_);
  ++notifyDepth_;
  for (Entry& entry : handlers_) {
    if (entry.count == 0) continue;
    ++entry.calls;
    hold.unlock();
    try {
      entry.handler->notifyChange();
    } catch (...) {
      logCaughtException();
    }
    hold.lock();
    --entry.calls;
    callEnded_.notify_all();
  }
  if (--notifyDepth_ == 0) sweepLocked();
}

void ConfigurationChangeNotifier::threadEntry(void* notifier) {
  static_cast<ConfigurationChangeNotifier*>(notifier)->run();
}

void ConfigurationChangeNotifier::run() {
  while (!stopped_.load()) {
    ChangeMap changes;
    if (configuration_->waitForChanges(changes)) notifyHandlers();
  }
}

}  // namespace cvjsonconfig
