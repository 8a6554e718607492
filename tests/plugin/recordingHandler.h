// A change handler that counts its calls and lets a test wait for them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "cvmalenoostrau/include/IChangeNotificationHandler.h"

namespace plugintest {

class RecordingHandler : public cvzeru::IChangeNotificationHandler {
 public:
  // Runs on the notifying thread before the call is counted.
  std::function<void()> onChange;

  void notifyChange() override {
    if (onChange) onChange();
    std::lock_guard lock(mutex_);
    ++calls_;
    changed_.notify_all();
  }

  int calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }

  // True once at least `count` calls were made, false when the deadline passed.
  bool waitForCalls(int count, std::chrono::seconds deadline = std::chrono::seconds(20)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, deadline, [&] { return calls_ >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int calls_ = 0;
};

}  // namespace plugintest
