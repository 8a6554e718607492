#include "halvex/user/aliases/autoLockingAliasStorageDataCommitterJsonconfig.h"

namespace cvzeru {

AutoLockingAliasStorageDataCommitterJsonconfig::AutoLockingAliasStorageDataCommitterJsonconfig(
    cvjsonconfig::LockableFile* file, cvjsonconfig::DeviceIteratorInterface* iterator,
    cvjsonconfig::AttributeProviderInterface* provider)
    : configuration_(file, iterator, provider, nullptr),
      view_(std::make_shared<AliasStorageDataJsonconfig>(&configuration_.getData(), &configuration_.getData())) {}

// The view goes before the configuration, whose end unlocks the file.
AutoLockingAliasStorageDataCommitterJsonconfig::~AutoLockingAliasStorageDataCommitterJsonconfig() { view_.reset(); }

}  // namespace cvzeru
