// The alias storage over the shared JSON configuration.
#pragma once

#include "cvjsonconfig/configurationChangeNotifier.h"
#include "cvjsonconfig/deviceIterator.h"
#include "cvjsonconfig/lockableFile.h"
#include "cvjsonconfig/passInterfaces.h"
#include "cvjsonconfig/synchronizedConfiguration.h"
#include "halvex/user/aliases/IAliasStorage.h"

namespace cvzeru {

// Lends alias data over one shared configuration: change handlers go straight to the notifier,
// while snapshots and transactions are asked for here. All five pointers are borrowed, so what
// they point to has to stay alive for as long as the storage is used.
class AliasStorageJsonconfig : public IAliasStorage {
 public:
  // Nothing is owned.
  AliasStorageJsonconfig(cvjsonconfig::LockableFile* file, cvjsonconfig::SynchronizedConfigurationInterface* configuration,
                         cvjsonconfig::DeviceIteratorFactoryInterface* iterators,
                         cvjsonconfig::AttributeProviderInterface* provider, ConfigurationChangeNotifier* notifier);

  // The storage keeps no handler list of its own, so a handler stays with the notifier after this
  // object goes, until it is removed.
  void addChangeHandler(IChangeNotificationHandler* handler) override { notifier_->addHandler(handler); }
  void removeChangeHandler(IChangeNotificationHandler* handler) override { notifier_->removeHandler(handler); }
  std::shared_ptr<IAliasStorageData> getSnapshot() override;
  // Shared ownership sets the length of a transaction: a committer that locks on construction, as
  // AutoLockingAliasStorageDataCommitterJsonconfig does, unlocks when the last reference goes.
  std::shared_ptr<IAutoLockingAliasStorageDataCommitter> beginTransaction() override;

 private:
  cvjsonconfig::LockableFile* file_;
  cvjsonconfig::SynchronizedConfigurationInterface* configuration_;
  cvjsonconfig::DeviceIteratorFactoryInterface* iterators_;
  cvjsonconfig::AttributeProviderInterface* provider_;
  ConfigurationChangeNotifier* notifier_;
};

}  // namespace cvzeru
