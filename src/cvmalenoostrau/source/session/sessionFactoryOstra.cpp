#include "cvmalenoostrau/source/session/sessionFactoryOstra.h"

#include <mutex>
#include <string>

#include "cvmalenoostrau/source/session/attributeHandlerChain.h"
#include "errors/exception.h"
#include "errors/statusCodes.h"
#include "halvex/user/attributes/targetClassChecker.h"
#include "halvex/user/bitfile/bitfile.h"
#include "halvex/user/flash/flashManager.h"
#include "halvex/user/fpga/personalityConfigurer.h"
#include "halvex/user/legacy/FpgaSessionTraditional.h"
#include "halvex/user/p2p/sessionWithP2P.h"
#include "halvex/user/session/basics/ioAccessor.h"
#include "halvex/user/session/userSession.h"

namespace cvmalenoostrau {

SessionFactoryOstra::SessionFactoryOstra(DeviceManager& deviceManager, cvzeru::UlmoLibrary& ulmoLibrary,
                                         cvtrevoapi::TrevoBinding* routeClient, cvzeru::IAliasManager* aliasManager)
    : deviceManager_(deviceManager), ulmoLibrary_(ulmoLibrary), routeClient_(routeClient), aliasManager_(aliasManager) {
  cverr::ThrowingTStatus status;
  fpgasMutex_.initialise(status);
}

std::shared_ptr<cvzeru::user::Fpga> SessionFactoryOstra::boardFpga(const std::string& interfacePath) {
  try {
    return deviceManager_.getDeviceEntry(interfacePath).second;
  } catch (const cverr::ExceptionBase& failure) {
    if (failure.code() != nCVBREMOS100::cvbremoerr_notLoaded) throw;
  }
  const std::shared_ptr<Proxy> proxy = deviceManager_.getInterfaceProxy(interfacePath);
  const std::shared_ptr<cvzeru::user::Fpga::Proxy> live = proxy;
  std::lock_guard lock(fpgasMutex_);
  std::shared_ptr<cvzeru::user::Fpga> fpga = fpgas_[interfacePath].lock();
  // A proxy opened anew belongs to a new FPGA object.
  if (!fpga || fpga->getProxy() != live) {
    fpga = std::make_shared<cvzeru::user::Fpga>(live);
    fpgas_[interfacePath] = fpga;
  }
  return fpga;
}

// Every part shares the proxy the FPGA object was built on, so one open never
// mixes two proxies of a board that was validated again in between.
std::unique_ptr<cvzeru::user::Session> SessionFactoryOstra::createSession(
    const std::shared_ptr<cvzeru::DeviceInfo>& device, const char* bitfileText, const char* expectedSignature,
    uint32_t openFlags) {
  if (!device || !bitfileText) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  const std::shared_ptr<cvzeru::user::Fpga> fpga = boardFpga(device->interfacePath);
  const std::shared_ptr<cvzeru::user::Fpga::Proxy> proxy = fpga->getProxy();
  const std::shared_ptr<cvzeru::AttributeHandlerComposite> chain =
      buildAttributeHandlerChain(ulmoLibrary_, proxy, *device, routeClient_, aliasManager_);
  auto ioAccessor = std::make_shared<cvzeru::user::IoAccessorIoctl>(proxy);
  auto bitfile = std::make_shared<const cvzeru::Bitfile>(bitfileText);
  cvzeru::PersonalityConfigurerCommon configurer(proxy, *bitfile, openFlags);
  cvzeru::TargetClassCheckerDefault checker(chain);
  return std::make_unique<cvzeru::user::SessionWithP2P>(fpga, proxy, configurer, checker, chain,
                                                        std::move(ioAccessor), std::move(bitfile), expectedSignature,
                                                        openFlags);
}

cvzeru::IFpgaSessionTraditional* SessionFactoryOstra::createTraditionalSession(
    const std::shared_ptr<cvzeru::DeviceInfo>& device) {
  if (!device) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  const std::shared_ptr<Proxy> proxy = deviceManager_.getInterfaceProxy(device->interfacePath);
  std::shared_ptr<cvzeru::AttributeHandlerComposite> chain =
      buildAttributeHandlerChain(ulmoLibrary_, proxy, *device, routeClient_, aliasManager_);
  auto flash = std::make_shared<cvzeru::FlashManager>(proxy);
  return new cvzeru::FpgaSessionTraditional(device, this, std::move(chain), std::move(flash));
}

}  // namespace cvmalenoostrau
