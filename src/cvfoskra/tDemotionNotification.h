// The driver's demotion notification of a session, with the caller's function
// that hears about it.
#pragma once

#include <cstdint>

#include "cvbremo/protons/notifications/tIONotification.h"
#include "routingAdaptorInterface/routingAdaptorTypes.h"

namespace cvfosk {

class tDemotionNotification : public nCVMALENOOSTRAU_24_0::nCVBREMO000::tIONotification {
 public:
  // The code the demotion function receives.
  static constexpr int32_t kDemotionCode = 101;

  tDemotionNotification(cvtrevo::DemotionFunction function, void* context);
  // Waits for a delivery in progress on another thread.
  ~tDemotionNotification() override;

  // Reader handler: tells the demotion function of the notification whose
  // address is `cookie`. Cookies of no live notification are ignored.
  static void handleDemotionNotification(int32_t kind, uint64_t cookie, const void* payload,
                                         uint32_t payloadSize, nCVBREMOS100::tStatus& status);

 private:
  void deliver();

  cvtrevo::DemotionFunction function_;
  void* context_;
  // Deliveries in progress, under the list's lock.
  uint32_t deliveries_ = 0;
};

}  // namespace cvfosk
