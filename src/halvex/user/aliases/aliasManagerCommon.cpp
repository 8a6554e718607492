/*
 * Serves alias reads from a cached snapshot guarded by a mutex, and makes changes in a storage
 * transaction. A change is checked for conflicts, committed and then published as the new snapshot
 * while the transaction is still held. Change notifications reload the snapshot by the same path.
 */
#include "halvex/user/aliases/aliasManagerCommon.h"

#include <mutex>

#include "errors/exception.h"
#include "halvex/user/aliases/asciiCase.h"
#include "halvex/user/aliases/validateAlias.h"

namespace cvzeru {

AliasManagerCommon::AliasManagerCommon(IAliasStorage* storage, IAliasConflicter* conflicter)
    : handler_(this), storage_(storage), conflicter_(conflicter), snapshot_(storage->getSnapshot()) {
  {
    cverr::ThrowingTStatus status;
    snapshotMutex_.initialise(status);
  }
  // Registered last, because a notification may arrive at once and needs the snapshot mutex ready.
  addChangeHandler(&handler_);
}

AliasManagerCommon::~AliasManagerCommon() {
  // An exception leaving a destructor would end the process, so a failed removal is dropped.
  try {
    removeChangeHandler(&handler_);
  } catch (...) {
  }
}

std::string AliasManagerCommon::getAlias(const DeviceInfo& board) {
  std::lock_guard hold(snapshotMutex_);
  return snapshot_->getAlias(board.persistentToken);
}

void AliasManagerCommon::publish(std::shared_ptr<IAliasStorageData> snapshot) {
  {
    std::lock_guard hold(snapshotMutex_);
    snapshot_.swap(snapshot);
  }
  // The old snapshot is released here, outside the mutex.
}

// Read and published under the file's locks, as setAlias publishes, so a
// snapshot read before another thread's commit is never published after it.
void AliasManagerCommon::refreshSnapshot() {
  const std::shared_ptr<IAutoLockingAliasStorageDataCommitter> transaction = storage_->beginTransaction();
  publish(transaction->getData()->clone());
}

void AliasManagerCommon::setAlias(const DeviceInfo& board, const std::string& alias, int32_t mode,
                                  std::string* conflictingToken) {
  std::string conflict;
  if (conflictingToken) conflictingToken->clear();
  validateAlias(alias);
  const std::shared_ptr<IAutoLockingAliasStorageDataCommitter> transaction = storage_->beginTransaction();
  IAliasStorageData& data = *transaction->getData();
  const std::string current = data.getAlias(board.persistentToken);
  // The comparison is exact, so a change from "dev1" to "Dev1" still goes on to be written.
  if (current == alias) return;
  // An empty alias or the board's own slot name means no stored alias; if none is stored there is
  // nothing to write.
  if (alias.empty() || alias == board.pxiSlotName) {
    if (current.empty()) return;
    data.setAlias(board.persistentToken, "");
  } else {
    const std::string found = conflicter_->findConflict(data, alias);
    // Finding the board itself is no conflict, as when it only changes the letter case of its
    // alias.
    if (!equalsIgnoringAsciiCase(found, board.persistentToken)) conflict = found;
    if (conflictingToken) *conflictingToken = conflict;
    // A refused alias does not throw; the caller learns of it through conflictingToken, and
    // nothing is committed.
    if (!conflict.empty() && mode != kAliasModeTakeOver) return;
    // A board found by its slot name may have no stored alias to clear.
    if (!conflict.empty() && !data.getAlias(conflict).empty()) data.setAlias(conflict, "");
    data.setAlias(board.persistentToken, alias);
  }
  // Only what reached the file is published.
  std::shared_ptr<IAliasStorageData> committed = data.clone();
  // The copy already exists here, so a failure to clone leaves the file unchanged.
  transaction->commit();
  publish(std::move(committed));
}

}  // namespace cvzeru
