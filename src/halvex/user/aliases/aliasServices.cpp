/*
 * Builds the alias services as one object graph whose parts refer to each other by address, from
 * the configuration file up to the alias manager.
 */
#include "halvex/user/aliases/aliasServices.h"

#include "cvdorn/dornWrapper.h"

namespace cvzeru {

// With a local-state directory of "/var/lib", the file is
// "/var/lib/cv-maleno/cvmalenoostra.config"; the file name constant brings its own slash.
std::string getConfigurationDirectory() { return cvdorn::DornWrapper().getLocalStateDirectory() + "/cv-maleno"; }

AliasServices::AliasServices(IDeviceDiscoverer* devices, const IPciModelNameIdentifier* modelNames,
                             UlmoLibrary* pxiLibrary)
    : file_(getConfigurationDirectory() + kConfigurationFileName, true),
      tokenGenerator_(modelNames, pxiLibrary),
      iterators_(kAliasInterfaceClassName, &tokenGenerator_),
      attributeProvider_(&aliasFactory_),
      monitor_(std::make_unique<cvspira::DirectoryMonitor>(getConfigurationDirectory().c_str())),
      configuration_(&file_, &iterators_, &attributeProvider_),
      notifier_(&configuration_),
      poller_(&configuration_, std::move(monitor_)),
      storage_(&file_, &configuration_, &iterators_, &attributeProvider_, &notifier_),
      conflicters_(devices),
      aliasManager_(&storage_, &conflicters_) {}

}  // namespace cvzeru
