/*
 * Asks the driver, on the proxy's descriptor, to send one notification to a reader's port, and
 * later withdraws that request; registered_ tells whether there is one to withdraw.
 */
#include "cvbremo/protons/notifications/tIONotification.h"

#include <sys/ioctl.h>

#include "cvbremo/protons/devices/errnoStatus.h"
#include "errors/statusCodes.h"

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

using namespace nCVBREMOS100;

void tIONotification::registerNotification(const tIONotificationReader& reader, tDeviceInterfaceProxy& proxy,
                                           uint32_t selector, tStatus& status) {
  if (status.isFail()) return;
  // The fields are in place before the driver can use the cookie.
  proxy_ = &proxy;
  selector_ = selector;
  tNotificationRegistration registration{reinterpret_cast<uint64_t>(this),
                                         static_cast<uint32_t>(reader.getPortId()), selector};
  if (::ioctl(proxy.fd_, static_cast<unsigned long>(kRegisterNotificationRequest), &registration) == -1) {
    status.setCode(cvbremoerr_osFault, kPlatformComponent, __FILE__, __LINE__);
    return;
  }
  // Set only once the driver accepted: after a refused first registration unregisterNotification
  // sends nothing, although proxy_ and selector_ are filled in.
  registered_ = true;
}

// The result of the request is ignored and the flag is cleared either way, so a second call sends
// nothing.
void tIONotification::unregisterNotification() {
  if (registered_ && proxy_ != nullptr && proxy_->isOpen()) {
    ::ioctl(proxy_->fd_, static_cast<unsigned long>(kUnregisterNotificationRequest),
            static_cast<unsigned long>(selector_));
  }
  registered_ = false;
}

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000
