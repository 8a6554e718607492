// Interest in one notification of a device: while registered, the driver
// sends it to a reader's socket with this object's address as the cookie.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "cvbremo/protons/devices/tDeviceInterfaceProxy.h"
#include "cvbremo/protons/notifications/tIONotificationReader.h"
#include "errors/tStatus.h"

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

// Kernel format of the registration, passed directly as the ioctl argument.
struct tNotificationRegistration {
  uint64_t cookie;
  uint32_t portId;
  uint32_t selector;
};
static_assert(sizeof(tNotificationRegistration) == 16);
static_assert(offsetof(tNotificationRegistration, portId) == 8);
static_assert(offsetof(tNotificationRegistration, selector) == 12);

inline constexpr uint32_t kRegisterNotificationRequest = 0x4010FF00;
inline constexpr uint32_t kUnregisterNotificationRequest = 0xFF01;

// Register after the reader exists and unregister before it and the proxy go away.
class tIONotification {
 public:
  tIONotification() = default;
  virtual ~tIONotification() = default;
  tIONotification(const tIONotification&) = delete;
  tIONotification& operator=(const tIONotification&) = delete;

  // A refused registration is -52008.
  virtual void registerNotification(const tIONotificationReader& reader, tDeviceInterfaceProxy& proxy,
                                    uint32_t selector, nCVBREMOS100::tStatus& status);
  virtual void unregisterNotification();

  bool isRegistered() const { return registered_; }

 private:
  tDeviceInterfaceProxy* proxy_ = nullptr;
  uint32_t selector_ = 0;
  std::atomic<bool> registered_{false};
};

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000
