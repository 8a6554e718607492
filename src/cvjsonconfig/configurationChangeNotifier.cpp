#include "cvjsonconfig/configurationChangeNotifier.h"

#include <mutex>

#include "cvjsonconfig/logCaughtException.h"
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
  handlers_.push_back(Entry{handler, 1});
}

void ConfigurationChangeNotifier::removeHandler(cvzeru::IChangeNotificationHandler* handler) {
  std::lock_guard hold(handlersMutex_);
  Entry* entry = find(handler);
  if (!entry || entry->count == 0) return;
  --entry->count;
  if (entry->count == 0 && notifyDepth_ == 0) sweepLocked();
}

void ConfigurationChangeNotifier::sweepLocked() {
  handlers_.remove_if([](const Entry& entry) { return entry.count == 0; });
}

void ConfigurationChangeNotifier::notifyHandlers() {
  std::lock_guard hold(handlersMutex_);
  ++notifyDepth_;
  for (Entry& entry : handlers_) {
    if (entry.count == 0) continue;
    try {
      entry.handler->notifyChange();
    } catch (...) {
      logCaughtException();
    }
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
