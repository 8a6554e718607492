#include "cvfoskra/tDemotionNotification.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "cvbremo/protons/notifications/notificationMessage.h"

namespace cvfosk {
namespace {

// The cookie comes back from the driver; only addresses of live notifications
// are followed. The lock is held while a demotion function runs, so a
// notification cannot go away under it; recursive, so the function may create
// sessions of its own.
std::recursive_mutex& liveMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

std::vector<tDemotionNotification*>& liveNotifications() {
  static std::vector<tDemotionNotification*> notifications;
  return notifications;
}

}  // namespace

tDemotionNotification::tDemotionNotification(cvtrevo::DemotionFunction function, void* context)
    : function_(function), context_(context) {
  std::lock_guard lock(liveMutex());
  liveNotifications().push_back(this);
}

tDemotionNotification::~tDemotionNotification() {
  unregisterNotification();
  std::lock_guard lock(liveMutex());
  auto& live = liveNotifications();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void tDemotionNotification::handleDemotionNotification(int32_t kind, uint64_t cookie, const void*, uint32_t,
                                                       nCVBREMOS100::tStatus& status) {
  if (status.isFail() || kind != nCVMALENOOSTRAU_24_0::nCVBREMO000::kNotificationKindFirst) return;
  std::lock_guard lock(liveMutex());
  for (tDemotionNotification* notification : liveNotifications()) {
    if (reinterpret_cast<uint64_t>(static_cast<tIONotification*>(notification)) == cookie) {
      notification->deliver();
      return;
    }
  }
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
