// The host's view of the boards as of its last refresh.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cvmalenoostrau/include/IDeviceList.h"
#include "halvex/user/devicelist/IDeviceResolver.h"
#include "halvex/user/devicelist/device.h"
#include "halvex/user/devicemanager/IDeviceDiscoverer.h"

namespace cvzeru {

class DeviceList final : public IDeviceList {
 public:
  static constexpr uint64_t kNeverRefreshed = 0xFFFFFFFFFFFFFFFF;

  // Nothing is owned; the session factory and alias manager may be absent.
  DeviceList(IDeviceDiscoverer& discoverer, ISessionFactory* sessionFactory, IAliasManager* aliasManager);
  DeviceList(const DeviceList&) = delete;
  DeviceList& operator=(const DeviceList&) = delete;

  int32_t getInterfaceVersion() override { return 0; }
  bool hasChanged() override;
  void refresh(tStatus* status) override;
  uint32_t getCount() override { return static_cast<uint32_t>(devices_.size()); }
  IDevice* getDevice(uint32_t index, int32_t interfaceVersion, tStatus* status) override;
  void release() override { delete this; }
  void addChangeHandler(IChangeNotificationHandler* handler, tStatus* status) override;
  void removeChangeHandler(IChangeNotificationHandler* handler) override;

  // Token match with A to Z folded to lower case on both sides.
  class DeviceResolver final : public IDeviceResolver {
   public:
    explicit DeviceResolver(std::vector<std::unique_ptr<Device>>& devices) : devices_(devices) {}
    IDevice* resolve(const std::string& token) override;

   private:
    std::vector<std::unique_ptr<Device>>& devices_;
  };

 private:
  IDeviceDiscoverer& discoverer_;
  uint64_t generation_ = kNeverRefreshed;
  ISessionFactory* sessionFactory_;
  IAliasManager* aliasManager_;
  // The alias manager counts repeated registrations and takes one per
  // removal; these counts let a removal here take every one, as it does on
  // the device side. Never held while the alias manager is called.
  std::mutex aliasRegistrationsMutex_;
  std::map<IChangeNotificationHandler*, uint32_t> aliasRegistrations_;
  std::vector<std::unique_ptr<Device>> devices_;
  DeviceResolver resolver_{devices_};
};

}  // namespace cvzeru
