#include "cvmalenoostrau/source/session/sessionFactoryOstra.h"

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
#include "halvex/user/session/basics/sessionStatusCodes.h"
#include "halvex/user/session/userSession.h"

namespace cvmalenoostrau {
namespace {

// A board whose node was made anew since the proxy opened it has come and
// gone in between, whatever its tree shows now.
bool isBoardStillThere(const SessionFactoryOstra::Proxy& proxy, const cvzeru::DeviceInfo& device) {
  return proxy.isStillAt(device.interfacePath.c_str()) && isInterfacePublished(device);
}

}  // namespace

SessionFactoryOstra::SessionFactoryOstra(DeviceManager& deviceManager, cvzeru::UlmoLibrary& ulmoLibrary,
                                         cvtrevoapi::TrevoBinding* routeClient, cvzeru::IAliasManager* aliasManager)
    : deviceManager_(deviceManager), ulmoLibrary_(ulmoLibrary), routeClient_(routeClient), aliasManager_(aliasManager) {}

// The chain reads the board's tree; a board that comes or goes meanwhile fails
// that read in whatever way the moment gives, and is then simply not there.
std::shared_ptr<cvzeru::AttributeHandlerComposite> SessionFactoryOstra::buildChainOnBoard(
    const std::shared_ptr<Proxy>& proxy, const cvzeru::DeviceInfo& device) {
  try {
    return buildAttributeHandlerChain(ulmoLibrary_, proxy, device, routeClient_, aliasManager_);
  } catch (const cverr::ExceptionBase& failure) {
    // Its interface not found again, the board was not there at that moment.
    if (failure.code() == cvzeru::kErrorDeviceGone || !isBoardStillThere(*proxy, device)) {
      cverr::throwStatus(nCVBREMOS100::cvbremoerr_resourceNotFound);
    }
    throw;
  }
}

// Every part shares the proxy the FPGA object was built on: asking the manager
// for the proxy a second time could hand out a renewed one, and one open would
// then mix two proxies of the board.
std::unique_ptr<cvzeru::user::Session> SessionFactoryOstra::createSession(
    const std::shared_ptr<cvzeru::DeviceInfo>& device, const char* bitfileText, const char* expectedSignature,
    uint32_t openFlags) {
  if (!device || !bitfileText) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  const auto [boardProxy, fpga] = deviceManager_.getDeviceEntry(*device);
  const std::shared_ptr<cvzeru::user::Fpga::Proxy> proxy = boardProxy;
  const std::shared_ptr<cvzeru::AttributeHandlerComposite> chain = buildChainOnBoard(boardProxy, *device);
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
  const std::shared_ptr<Proxy> proxy = deviceManager_.getInterfaceProxy(*device);
  std::shared_ptr<cvzeru::AttributeHandlerComposite> chain = buildChainOnBoard(proxy, *device);
  auto flash = std::make_shared<cvzeru::FlashManager>(proxy);
  return new cvzeru::FpgaSessionTraditional(device, this, std::move(chain), std::move(flash));
}

}  // namespace cvmalenoostrau
