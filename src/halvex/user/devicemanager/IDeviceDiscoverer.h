// The board registry as device lists see it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "cvmalenoostrau/include/IChangeNotificationHandler.h"
#include "halvex/user/devicemanager/deviceInfo.h"

namespace cvzeru {

using DeviceInfoList = std::vector<std::shared_ptr<DeviceInfo>>;

class IDeviceDiscoverer {
 public:
  virtual ~IDeviceDiscoverer() = default;
  virtual bool hasChangedSince(uint64_t generation) = 0;
  // A copy of every board in ascending interface path; `generation` receives
  // the change counter the copy reflects.
  virtual DeviceInfoList listDevices(uint64_t* generation) = 0;
  // Handlers are not owned; null is ignored, duplicates are kept.
  virtual void addChangeHandler(IChangeNotificationHandler* handler) = 0;
  // Removes every registration of `handler`.
  virtual void removeChangeHandler(IChangeNotificationHandler* handler) = 0;
};

}  // namespace cvzeru
