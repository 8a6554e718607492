// A change handler that counts its calls and lets a test wait for one.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "cvmalenoostrau/include/IChangeNotificationHandler.h"

namespace aliastest {

class WaitingHandler : public cvzeru::IChangeNotificationHandler {
 public:
  void notifyChange() override {
    std::lock_guard hold(mutex_);
    ++calls_;
    called_.notify_all();
  }
  // Waits (30 s at most) until a call has come after which `condition` holds.
  template <class Condition>
  bool waitUntil(Condition condition) {
    std::unique_lock hold(mutex_);
    return called_.wait_for(hold, std::chrono::seconds(30), [&] { return calls_ > 0 && condition(); });
  }
  int calls() {
    std::lock_guard hold(mutex_);
    return calls_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable called_;
  int calls_ = 0;
};

}  // namespace aliastest
