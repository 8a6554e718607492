// Where the alias manager keeps aliases: read-only snapshots, locked
// transactions and change notifications.
#pragma once

#include <memory>
#include <string>

#include "cvmalenoostrau/include/IChangeNotificationHandler.h"

namespace cvzeru {

class IAliasStorageData {
 public:
  virtual ~IAliasStorageData() = default;
  // "" when the board has no alias.
  virtual std::string getAlias(const std::string& token) = 0;
  // The first board (in token order) whose alias equals `alias` ignoring ASCII
  // letter case, or "".
  virtual std::string getTokenForAlias(const std::string& alias) = 0;
  virtual void setAlias(const std::string& token, const std::string& alias) = 0;
  // A private copy.
  virtual std::shared_ptr<IAliasStorageData> clone() = 0;
};

class IAutoLockingAliasStorageDataCommitter {
 public:
  // Unlocks the storage.
  virtual ~IAutoLockingAliasStorageDataCommitter() = default;
  // Owned by the transaction.
  virtual IAliasStorageData* getData() = 0;
  virtual void commit() = 0;
};

class IAliasStorage {
 public:
  virtual ~IAliasStorage() = default;
  virtual void addChangeHandler(IChangeNotificationHandler* handler) = 0;
  virtual void removeChangeHandler(IChangeNotificationHandler* handler) = 0;
  virtual std::shared_ptr<IAliasStorageData> getSnapshot() = 0;
  // Holds the storage locked until the last pointer to it is dropped.
  virtual std::shared_ptr<IAutoLockingAliasStorageDataCommitter> beginTransaction() = 0;
};

}  // namespace cvzeru
