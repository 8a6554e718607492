// One board for the host: answers from its description and forwards alias and
// session requests to the alias manager and the session factory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cvmalenoostrau/include/IDevice.h"
#include "halvex/user/devicemanager/deviceInfo.h"

namespace cvzeru {

class ISessionFactory;
class IAliasManager;
class IDeviceResolver;

class Device final : public IDevice {
 public:
  static constexpr uint32_t kNoResourceNumber = 0xFFFFFFFF;

  // The factory, manager and resolver are not owned; either of the first two
  // may be absent, and what needs it then reports -52010.
  Device(std::shared_ptr<DeviceInfo> description, ISessionFactory* sessionFactory, IAliasManager* aliasManager,
         IDeviceResolver* resolver);

  int32_t getInterfaceVersion() override { return 0; }
  const char* getPersistentToken() override { return description_->persistentToken.c_str(); }
  uint32_t getPciLocationCode() override { return description_->pciLocationCode; }
  void setResourceNumber(uint32_t value, tStatus* status) override;
  uint32_t getResourceNumber() override;
  uint32_t getConstantOne() override { return 1; }
  const char* getPxiSlotName() override { return description_->pxiSlotName.c_str(); }
  const char* getAlias() override;
  void setAlias(const char* alias, uint32_t mode, IDevice** conflicting, tStatus* status) override;
  IFpgaSession* openFpgaSession(uint32_t interfaceVersion, tStatus* status) override;

  const DeviceInfo& description() const { return *description_; }

 private:
  std::shared_ptr<DeviceInfo> description_;
  ISessionFactory* sessionFactory_;
  IAliasManager* aliasManager_;
  IDeviceResolver* resolver_;
  uint32_t resourceNumber_ = kNoResourceNumber;
  std::string alias_;
};

}  // namespace cvzeru
