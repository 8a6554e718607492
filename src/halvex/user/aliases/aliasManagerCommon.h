// Answers aliases from a cached snapshot, checks and writes new ones through
// a locked transaction, and refreshes the snapshot when the file changes.
#pragma once

#include <memory>

#include "cvbremo/quarks/sync/tMutex.h"
#include "halvex/user/aliases/IAliasManager.h"
#include "halvex/user/aliases/IAliasStorage.h"
#include "halvex/user/aliases/aliasConflicters.h"

namespace cvzeru {

class AliasManagerCommon : public IAliasManager {
 public:
  // Takes the first snapshot and registers its own change handler first.
  AliasManagerCommon(IAliasStorage* storage, IAliasConflicter* conflicter);
  ~AliasManagerCommon() override;

  void addChangeHandler(IChangeNotificationHandler* handler) override { storage_->addChangeHandler(handler); }
  void removeChangeHandler(IChangeNotificationHandler* handler) override { storage_->removeChangeHandler(handler); }
  std::string getAlias(const DeviceInfo& board) override;
  void setAlias(const DeviceInfo& board, const std::string& alias, int32_t mode,
                std::string* conflictingToken) override;

  void refreshSnapshot();

 private:
  class AliasChangeNotificationHandler : public IChangeNotificationHandler {
   public:
    explicit AliasChangeNotificationHandler(AliasManagerCommon* manager) : manager_(manager) {}
    void notifyChange() override { manager_->refreshSnapshot(); }

   private:
    AliasManagerCommon* manager_;
  };

  void publish(std::shared_ptr<IAliasStorageData> snapshot);

  AliasChangeNotificationHandler handler_;
  IAliasStorage* storage_;
  IAliasConflicter* conflicter_;
  std::shared_ptr<IAliasStorageData> snapshot_;
  nCVMALENOOSTRAU_24_0::nCVBREMO000::tMutex snapshotMutex_;
};

}  // namespace cvzeru
