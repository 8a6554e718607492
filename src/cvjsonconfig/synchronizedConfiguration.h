// The shared, reloadable snapshot of the configuration, and what the watcher
// threads call on it.
#pragma once

#include <atomic>
#include <boost/noncopyable.hpp>

#include "cvbremo/quarks/sync/tEvent.h"
#include "cvbremo/quarks/sync/tMutex.h"
#include "cvjsonconfig/changeMap.h"
#include "cvjsonconfig/configurationData.h"
#include "cvjsonconfig/deviceIterator.h"
#include "cvjsonconfig/lockableFile.h"
#include "cvjsonconfig/passInterfaces.h"

namespace cvjsonconfig {

class SynchronizedConfigurationInterface : public UpdateableInterface {
 public:
  // Blocks until a reload found changes (true, `changes` filled) or stop (false).
  virtual bool waitForChanges(ChangeMap& changes) = 0;
  virtual void requestUpdate() = 0;
  virtual void stop() = 0;
  // A new deep copy owned by the caller.
  virtual ConfigurationData* getSnapshot() = 0;
};

class SynchronizedConfiguration : public SynchronizedConfigurationInterface, private boost::noncopyable {
 public:
  // Runs the first pass on the calling thread; when it fails (the pass has
  // logged why), the snapshot starts empty.
  SynchronizedConfiguration(LockableFile* file, DeviceIteratorFactoryInterface* iterators,
                            AttributeProviderInterface* provider);
  ~SynchronizedConfiguration() override;

  void update(ConfigurationData& data) override;
  bool waitForChanges(ChangeMap& changes) override;
  void requestUpdate() override;
  void stop() override;
  ConfigurationData* getSnapshot() override;

 private:
  // One pass; the copy of its data, owned by the caller.
  ConfigurationData* loadFresh();
  bool reloadAndCompare(ChangeMap& changes);

  LockableFile* file_;
  DeviceIteratorFactoryInterface* iterators_;
  AttributeProviderInterface* provider_;
  ChangeMap pending_;
  nCVMALENOOSTRAU_24_0::nCVBREMO000::tMutex snapshotMutex_;
  nCVMALENOOSTRAU_24_0::nCVBREMO000::tMutex waitMutex_;
  nCVMALENOOSTRAU_24_0::nCVBREMO000::tMutex pendingMutex_;
  ConfigurationData* snapshot_ = nullptr;
  nCVMALENOOSTRAU_24_0::nCVBREMO000::tEvent updateEvent_;
  std::atomic<bool> stopped_{false};
};

}  // namespace cvjsonconfig
