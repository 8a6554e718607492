/*
 * Runs a thread that waits on a directory monitor and asks the target configuration for an update
 * when the monitor reports a change. Destruction sets the flag, wakes the monitor and joins the
 * thread, in that order.
 */
#include "cvjsonconfig/directoryPoller.h"

#include "cvjsonconfig/logCaughtException.h"
#include "cvjsonconfig/sleepMilliseconds.h"
#include "errors/exception.h"
#include "errors/statusCodes.h"

namespace cvjsonconfig {

DirectoryPoller::DirectoryPoller(SynchronizedConfigurationInterface* target,
                                 std::unique_ptr<cvspira::DirectoryMonitor> monitor)
    : target_(target), monitor_(std::move(monitor)) {
  nCVBREMOS100::tStatus status(nCVBREMOS100::tStatus::kShortFormSize);
  thread_.start(&DirectoryPoller::threadEntry, this, 0, "cvmalenoostrau", status);
  if (status.isFail()) cverr::throwStatus(nCVBREMOS100::cvbremoerr_osFault);
}

DirectoryPoller::~DirectoryPoller() {
  stopped_.store(true);
  monitor_->wake();
  if (thread_.isJoinable()) thread_.join();
}

void DirectoryPoller::threadEntry(void* poller) { static_cast<DirectoryPoller*>(poller)->run(); }

void DirectoryPoller::run() {
  while (!stopped_.load()) {
    try {
      const bool changed = monitor_->wait();
      // Checked again after the wait, so a wake meant for shutdown does not request an update.
      if (stopped_.load()) return;
      if (changed) target_->requestUpdate();
    } catch (...) {
      logCaughtException();
      // The pause keeps a monitor that fails at once from spinning the loop.
      sleepMilliseconds(10);
    }
  }
}

}  // namespace cvjsonconfig
