// A configuration that never reports a change: its waits end only with stop,
// so a notifier over it stays idle until it is destroyed.
#pragma once

#include <condition_variable>
#include <mutex>

#include "cvjsonconfig/configurationData.h"
#include "cvjsonconfig/synchronizedConfiguration.h"

namespace cvjsonconfig {

class QuietConfiguration : public SynchronizedConfigurationInterface {
 public:
  void update(ConfigurationData&) override {}
  bool waitForChanges(ChangeMap&) override {
    std::unique_lock hold(mutex_);
    stopped_.wait(hold, [&] { return stop_; });
    return false;
  }
  void requestUpdate() override {}
  void stop() override {
    std::lock_guard hold(mutex_);
    stop_ = true;
    stopped_.notify_all();
  }
  // The caller owns the empty snapshot.
  ConfigurationData* getSnapshot() override { return new ConfigurationData; }

 private:
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stop_ = false;
};

}  // namespace cvjsonconfig
