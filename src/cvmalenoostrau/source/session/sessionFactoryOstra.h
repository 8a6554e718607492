// The product's session factory: assembles a board's user session from its
// proxy, FPGA object, attribute chain, bitfile and personality.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cvtrevo/trevoBinding.h"
#include "halvex/user/aliases/IAliasManager.h"
#include "halvex/user/attributes/attributeHandlerComposite.h"
#include "halvex/user/devicemanager/IDeviceManager.h"
#include "halvex/user/fpga/fpga.h"
#include "halvex/user/session/ISessionFactory.h"
#include "objects/codegen/cvmalenoostrau/tInterfaceProxy_cvmalenoostra.h"
#include "pxiquery/ulmoLibrary.h"

namespace cvmalenoostrau {

class SessionFactoryOstra final : public cvzeru::ISessionFactory {
 public:
  using Proxy = nCVMALENOOSTRAU_24_0::tInterfaceProxy_cvmalenoostra;
  using DeviceManager = cvzeru::IDeviceManager<Proxy>;

  static constexpr const char* kLibraryName = "libcvmalenoostrau.so";

  // Holds no state: nothing is owned and all outlive the factory. Without a
  // route client the chains have no routing handler.
  SessionFactoryOstra(DeviceManager& deviceManager, cvzeru::UlmoLibrary& ulmoLibrary,
                      cvtrevoapi::TrevoBinding* routeClient = nullptr, cvzeru::IAliasManager* aliasManager = nullptr);

  std::unique_ptr<cvzeru::user::Session> createSession(const std::shared_ptr<cvzeru::DeviceInfo>& device,
                                                       const char* bitfileText, const char* expectedSignature,
                                                       uint32_t openFlags) override;
  // A new legacy adapter over the board's own chain and flash manager, owned by the caller.
  cvzeru::IFpgaSessionTraditional* createTraditionalSession(const std::shared_ptr<cvzeru::DeviceInfo>& device) override;

  static const char* getLibraryName() { return kLibraryName; }

 private:
  // A board that is not wholly there while its chain is built: -52006.
  std::shared_ptr<cvzeru::AttributeHandlerComposite> buildChainOnBoard(const std::shared_ptr<Proxy>& proxy,
                                                                       const cvzeru::DeviceInfo& device);

  DeviceManager& deviceManager_;
  cvzeru::UlmoLibrary& ulmoLibrary_;
  cvtrevoapi::TrevoBinding* routeClient_;
  cvzeru::IAliasManager* aliasManager_;
};

}  // namespace cvmalenoostrau
