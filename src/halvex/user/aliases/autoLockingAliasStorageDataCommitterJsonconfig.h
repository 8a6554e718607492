// A transaction: one configuration pass that keeps the file locked while the
// object lives.
#pragma once

#include <memory>

#include "cvhtl/nonCopyable.h"
#include "cvjsonconfig/configuration.h"
#include "halvex/user/aliases/IAliasStorage.h"
#include "halvex/user/aliases/aliasStorageDataJsonconfig.h"

namespace cvzeru {

class AutoLockingAliasStorageDataCommitterJsonconfig : public IAutoLockingAliasStorageDataCommitter,
                                                       private cvhtl::NonCopyableT<> {
 public:
  // Locks the file and runs the whole pass, which may itself write the file.
  AutoLockingAliasStorageDataCommitterJsonconfig(cvjsonconfig::LockableFile* file,
                                                 cvjsonconfig::DeviceIteratorInterface* iterator,
                                                 cvjsonconfig::AttributeProviderInterface* provider);
  ~AutoLockingAliasStorageDataCommitterJsonconfig() override;

  IAliasStorageData* getData() override { return view_.get(); }
  // Written only when the data differs from what the file holds.
  void commit() override { configuration_.commit(); }

 private:
  cvjsonconfig::Configuration configuration_;
  std::shared_ptr<AliasStorageDataJsonconfig> view_;
};

}  // namespace cvzeru
