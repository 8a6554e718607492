// The alias configuration of the plugin: the file, its watcher threads, the
// alias storage, the conflict rules and the alias manager, built in this order
// and torn down in reverse.
#pragma once

#include <memory>
#include <string>

#include "cvjsonconfig/configurationChangeNotifier.h"
#include "cvjsonconfig/directoryPoller.h"
#include "cvjsonconfig/lockableFile.h"
#include "cvjsonconfig/synchronizedConfiguration.h"
#include "halvex/user/aliases/aliasAttributeProvider.h"
#include "halvex/user/aliases/aliasConflicters.h"
#include "halvex/user/aliases/aliasFactory.h"
#include "halvex/user/aliases/aliasManagerCommon.h"
#include "halvex/user/aliases/aliasStorageJsonconfig.h"
#include "halvex/user/aliases/customTokenIterator.h"
#include "halvex/user/aliases/persistentTokenGenerator.h"

namespace cvzeru {

constexpr const char* kAliasInterfaceClassName = "cvmalenoostrak_cvmalenoostra";
constexpr const char* kConfigurationFileName = "/cvmalenoostra.config";

// The local-state directory followed by "/cv-maleno"; it is not created.
std::string getConfigurationDirectory();

class AliasServices {
 public:
  // Nothing is owned. A failure destroys what was built (joining the threads
  // already started) and is thrown.
  AliasServices(IDeviceDiscoverer* devices, const IPciModelNameIdentifier* modelNames, UlmoLibrary* pxiLibrary);
  AliasServices(const AliasServices&) = delete;
  AliasServices& operator=(const AliasServices&) = delete;

  IAliasManager* getAliasManager() { return &aliasManager_; }

 private:
  AliasFactoryNone aliasFactory_;
  cvjsonconfig::LockableFile file_;
  PersistentTokenGeneratorPxi tokenGenerator_;
  DeviceIteratorFactoryCustomPersistentToken iterators_;
  cvjsonconfig::AliasAttributeProvider attributeProvider_;
  // Watches the directory from before the first load, so that no change made
  // between that load and the poller's start goes unseen; the poller takes it.
  std::unique_ptr<cvspira::DirectoryMonitor> monitor_;
  cvjsonconfig::SynchronizedConfiguration configuration_;
  ConfigurationChangeNotifier notifier_;
  cvjsonconfig::DirectoryPoller poller_;
  AliasStorageJsonconfig storage_;
  AliasConflicterCommon conflicters_;
  AliasManagerCommon aliasManager_;
};

}  // namespace cvzeru
