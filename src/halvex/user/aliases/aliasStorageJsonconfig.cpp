/*
 * Hands out the two views of the alias configuration: a snapshot copied from the synchronized
 * configuration for reading, and a transaction on the file for changes. Both come back as shared
 * pointers, and dropping the last one to a transaction unlocks the storage.
 */
#include "halvex/user/aliases/aliasStorageJsonconfig.h"

#include "halvex/user/aliases/aliasStorageDataJsonconfig.h"
#include "halvex/user/aliases/autoLockingAliasStorageDataCommitterJsonconfig.h"

namespace cvzeru {

// Keeps plain pointers, so the objects passed in must outlive this one; AliasServices ensures that
// by declaring them before its storage.
AliasStorageJsonconfig::AliasStorageJsonconfig(cvjsonconfig::LockableFile* file,
                                               cvjsonconfig::SynchronizedConfigurationInterface* configuration,
                                               cvjsonconfig::DeviceIteratorFactoryInterface* iterators,
                                               cvjsonconfig::AttributeProviderInterface* provider,
                                               ConfigurationChangeNotifier* notifier)
    : file_(file), configuration_(configuration), iterators_(iterators), provider_(provider), notifier_(notifier) {}

std::shared_ptr<IAliasStorageData> AliasStorageJsonconfig::getSnapshot() {
  std::unique_ptr<cvjsonconfig::ConfigurationData> copy(configuration_->getSnapshot());
  auto view = std::make_shared<AliasStorageDataJsonconfig>(copy.get(), nullptr);
  // The view deletes the data from now on, so the unique_ptr must let go of it.
  copy.release();
  return view;
}

std::shared_ptr<IAutoLockingAliasStorageDataCommitter> AliasStorageJsonconfig::beginTransaction() {
  // Without a factory the transaction gets a null iterator. The iterator is destroyed when this
  // call returns, so the committer must not use it after its constructor.
  std::unique_ptr<cvjsonconfig::DeviceIteratorInterface> iterator(iterators_ ? iterators_->createIterator() : nullptr);
  return std::make_shared<AutoLockingAliasStorageDataCommitterJsonconfig>(file_, iterator.get(), provider_);
}

}  // namespace cvzeru
