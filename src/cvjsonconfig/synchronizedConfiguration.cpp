/*
 * Holds the latest configuration snapshot and works out what changed whenever a new one replaces
 * it. Changes arrive two ways: update() stores them in pending_, and waitForChanges() finds them
 * by reloading the file, then merges both for its caller. requestUpdate(), update() and stop()
 * wake the waiter through updateEvent_. Where two locks are nested, pendingMutex_ is taken before
 * snapshotMutex_, an order new code must keep to avoid a deadlock.
 */
#include "cvjsonconfig/synchronizedConfiguration.h"

#include <memory>
#include <new>
#include <mutex>

#include "cvjsonconfig/configuration.h"
#include "errors/exception.h"

namespace cvjsonconfig {

SynchronizedConfiguration::SynchronizedConfiguration(LockableFile* file, DeviceIteratorFactoryInterface* iterators,
                                                     AttributeProviderInterface* provider)
    : file_(file), iterators_(iterators), provider_(provider) {
  {
    cverr::ThrowingTStatus status;
    snapshotMutex_.initialise(status);
    waitMutex_.initialise(status);
    pendingMutex_.initialise(status);
  }
  {
    cverr::ThrowingTStatus status;
    updateEvent_.initialise(true, false, status);
  }
  try {
    snapshot_ = loadFresh();
  } catch (const std::bad_alloc&) {
    // Listed before std::exception, its base class, so that running out of memory fails the
    // construction instead of looking like a damaged file.
    throw;
  } catch (const std::exception&) {
    // A damaged or unreadable file costs its aliases, not the plugin: the
    // snapshot starts empty, and a reload takes the file in once it is good.
    snapshot_ = new ConfigurationData;
  }
}

SynchronizedConfiguration::~SynchronizedConfiguration() {
  // Must come before the delete, because a waitForChanges still running may use the snapshot.
  stop();
  delete snapshot_;
}

ConfigurationData* SynchronizedConfiguration::loadFresh() {
  std::unique_ptr<DeviceIteratorInterface> iterator(iterators_ ? iterators_->createIterator() : nullptr);
  Configuration pass(file_, iterator.get(), provider_, nullptr);
  return pass.getData().clone();
}

ConfigurationData* SynchronizedConfiguration::getSnapshot() {
  std::lock_guard hold(snapshotMutex_);
  return snapshot_->clone();
}

void SynchronizedConfiguration::requestUpdate() { updateEvent_.set(); }

void SynchronizedConfiguration::stop() {
  // Stored before the event is set, so that the woken waiter finds the flag.
  stopped_.store(true);
  updateEvent_.set();
  // Returns once a running waitForChanges has returned.
  std::lock_guard hold(waitMutex_);
}

void SynchronizedConfiguration::update(ConfigurationData& data) {
  std::lock_guard holdPending(pendingMutex_);
  std::lock_guard holdSnapshot(snapshotMutex_);
  // Comparison and replacement share one hold of snapshotMutex_; a reload slipping in between
  // would make the changes refer to a snapshot no longer held.
  mergeChanges(pending_, computeChanges(snapshot_->getEntries(), data.getEntries()));
  ConfigurationData* fresh = data.clone();
  delete snapshot_;
  snapshot_ = fresh;
  if (!pending_.empty()) updateEvent_.set();
}

bool SynchronizedConfiguration::reloadAndCompare(ChangeMap& changes) {
  try {
    // The pass runs without snapshotMutex_, so getSnapshot() need not wait for file access.
    std::unique_ptr<ConfigurationData> fresh(loadFresh());
    ConfigurationData* old = nullptr;
    {
      std::lock_guard hold(snapshotMutex_);
      changes = computeChanges(snapshot_->getEntries(), fresh->getEntries());
      old = snapshot_;
      snapshot_ = fresh.release();
    }
    delete old;
  } catch (const std::exception&) {
    // The pass has logged its failure; the last good snapshot stays.
    changes.clear();
  }
  return !changes.empty();
}

bool SynchronizedConfiguration::waitForChanges(ChangeMap& changes) {
  changes.clear();
  std::lock_guard hold(waitMutex_);
  for (;;) {
    updateEvent_.wait();
    if (stopped_.load()) return false;
    // The result is not needed here, as pending changes may still fill an empty map.
    reloadAndCompare(changes);
    {
      std::lock_guard holdPending(pendingMutex_);
      if (!pending_.empty()) {
        mergeChanges(changes, pending_);
        // Cleared under the same lock as the merge, so a change is neither reported twice nor lost
        // to a concurrent update().
        pending_.clear();
      }
    }
    if (!changes.empty()) return true;
  }
}

}  // namespace cvjsonconfig
