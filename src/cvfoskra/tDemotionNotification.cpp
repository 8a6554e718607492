#include "cvfoskra/tDemotionNotification.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "cvbremo/protons/notifications/notificationMessage.h"

namespace cvfosk {
namespace {

// The cookie comes back from the driver; only addresses of live notifications
// are followed. The lock guards the list and the delivery counts only: a
// demotion function runs without it, so one that waits for its caller's locks
// cannot hold up the sessions that caller opens or closes meanwhile.
struct LiveNotifications {
  std::mutex mutex;
  std::condition_variable delivered;
  std::vector<tDemotionNotification*> notifications;
};

LiveNotifications& live() {
  static LiveNotifications instance;
  return instance;
}

// The notification whose demotion function this thread is running, if any.
thread_local const tDemotionNotification* tDelivering = nullptr;

}  // namespace

tDemotionNotification::tDemotionNotification(cvtrevo::DemotionFunction function, void* context)
    : function_(function), context_(context) {
  LiveNotifications& state = live();
  std::lock_guard lock(state.mutex);
  state.notifications.push_back(this);
}

tDemotionNotification::~tDemotionNotification() {
  unregisterNotification();
  LiveNotifications& state = live();
  std::unique_lock lock(state.mutex);
  auto& list = state.notifications;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  // A delivery in progress on another thread finishes before the function
  // and its context go away.
  const uint32_t own = tDelivering == this ? 1 : 0;
  state.delivered.wait(lock, [&] { return deliveries_ == own; });
}

void tDemotionNotification::handleDemotionNotification(int32_t kind, uint64_t cookie, const void*, uint32_t,
                                                       nCVBREMOS100::tStatus& status) {
  if (status.isFail() || kind != nCVMALENOOSTRAU_24_0::nCVBREMO000::kNotificationKindFirst) return;
  LiveNotifications& state = live();
  tDemotionNotification* target = nullptr;
  {
    std::lock_guard lock(state.mutex);
    for (tDemotionNotification* notification : state.notifications) {
      if (reinterpret_cast<uint64_t>(static_cast<tIONotification*>(notification)) == cookie) {
        target = notification;
        ++target->deliveries_;
        break;
      }
    }
  }
  if (target == nullptr) return;
  const tDemotionNotification* outer = tDelivering;
  tDelivering = target;
  target->deliver();
  tDelivering = outer;
  {
    std::lock_guard lock(state.mutex);
    --target->deliveries_;
  }
  state.delivered.notify_all();
}

void tDemotionNotification::deliver() {
  if (function_ == nullptr) return;
  cverr::Status status;
  // Nothing a caller's function does may end the reader thread.
  try {
    function_(context_, kDemotionCode, &status);
  } catch (...) {
  }
  // The status's destructor releases whatever text the function put into it.
}

}  // namespace cvfosk
