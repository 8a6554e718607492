/*
 * Runs a thread that blocks in the configuration's waitForChanges and calls the registered
 * handlers when it reports changes. The content of the change map is not passed on, so handlers
 * learn only that something changed.
 */
#include "cvjsonconfig/configurationChangeNotifier.h"

#include "cvjsonconfig/logCaughtException.h"
#include "errors/exception.h"
#include "errors/statusCodes.h"

namespace cvjsonconfig {

ConfigurationChangeNotifier::ConfigurationChangeNotifier(SynchronizedConfigurationInterface* configuration)
    : configuration_(configuration) {
  // The start stands in the body so that every member, stopped_ included, is initialized before
  // the new thread reads it.
  nCVBREMOS100::tStatus status(nCVBREMOS100::tStatus::kShortFormSize);
  thread_.start(&ConfigurationChangeNotifier::threadEntry, this, 0, "cvmalenoostrau", status);
  if (status.isFail()) cverr::throwStatus(nCVBREMOS100::cvbremoerr_osFault);
}

ConfigurationChangeNotifier::~ConfigurationChangeNotifier() {
  // The flag is set before stop() so that the loop finds it once waitForChanges returns. An
  // exception from stop() is swallowed, because it must not leave the destructor.
  stopped_.store(true);
  try {
    configuration_->stop();
  } catch (...) {
  }
  if (thread_.isJoinable()) thread_.join();
}

void ConfigurationChangeNotifier::addHandler(cvzeru::IChangeNotificationHandler* handler) { handlers_.add(handler); }

void ConfigurationChangeNotifier::removeHandler(cvzeru::IChangeNotificationHandler* handler) {
  handlers_.remove(handler);
}

void ConfigurationChangeNotifier::notifyHandlers() {
  handlers_.notify([] { logCaughtException(); });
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
