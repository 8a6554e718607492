/*
 * Assembles the attribute handlers of one board after finding that board again in the driver's
 * tree. positionAtBoard walks the enumeration of the device's interface class until a path
 * matches, and the enumeration, left standing on that entry, is what the handlers are built from.
 * isInterfacePublished runs the same search but turns its outcome into a yes or no. The finished
 * chain owns its handlers.
 */
#include "cvmalenoostrau/source/session/attributeHandlerChain.h"

#include <cstring>

#include "cvmalenoostrau/source/session/sessionFactoryOstra.h"
#include "errors/exception.h"
#include "halvex/user/attributes/attributeHandlerDevice.h"
#include "halvex/user/attributes/attributeHandlerInterfaceProxy.h"
#include "halvex/user/attributes/attributeHandlerNoLanq.h"
#include "halvex/user/attributes/attributeHandlerPci.h"
#include "halvex/user/attributes/attributeHandlerPxi.h"
#include "halvex/user/attributes/attributeHandlerTraditionalZeru.h"
#include "halvex/user/routing/attributeHandlerRouting.h"
#include "halvex/user/routing/companionInterface.h"
#include "halvex/user/session/basics/sessionStatusCodes.h"

namespace cvmalenoostrau {
namespace {

using nCVMALENOOSTRAU_24_0::nCVBREMO000::tCharArray256;

// Interfaces whose path cannot be read are passed over.
bool isAt(const cvzeru::BoardEnumeration& board, const std::string& interfacePath) {
  tCharArray256 path;
  nCVBREMOS100::tStatus status(nCVBREMOS100::tStatus::kShortFormSize);
  board.getInterfacePath(path, status);
  if (status.isFail()) return false;
  // The whole path must match byte for byte, so a path that merely begins with the wanted one is
  // passed over.
  return std::strcmp(path.data(), interfacePath.c_str()) == 0;
}

std::shared_ptr<cvzeru::BoardEnumeration> positionAtBoard(const cvzeru::DeviceInfo& device) {
  std::shared_ptr<cvzeru::BoardEnumeration> board;
  {
    cverr::ThrowingTStatus status;
    board = std::make_shared<cvzeru::BoardEnumeration>(device.interfaceClassName ? device.interfaceClassName : "",
                                                       status);
  }
  for (; !board->isEnd(); board->next())
    if (isAt(*board, device.interfacePath)) return board;
  // Reached when the enumeration ends without a match, which includes an empty one.
  cverr::throwStatus(cvzeru::kErrorDeviceGone);
}

}  // namespace

bool isInterfacePublished(const cvzeru::DeviceInfo& device) {
  try {
    positionAtBoard(device);
    return true;
  } catch (const cverr::ExceptionBase&) {
    // Any library exception counts as not published, not just the one for a missing board; other
    // exception types still reach the caller.
    return false;
  }
}

std::shared_ptr<cvzeru::AttributeHandlerComposite> buildAttributeHandlerChain(
    cvzeru::UlmoLibrary& ulmoLibrary,
    const std::shared_ptr<nCVMALENOOSTRAU_24_0::iInterfaceProxy_halvex_attribute>& attributes,
    const cvzeru::DeviceInfo& device, cvtrevoapi::TrevoBinding* routeClient, cvzeru::IAliasManager* aliasManager) {
  // Comes first because a board that is gone throws here, before any handler exists.
  const std::shared_ptr<cvzeru::BoardEnumeration> board = positionAtBoard(device);
  auto chain = std::make_shared<cvzeru::AttributeHandlerComposite>();
  auto deviceHandler = std::make_unique<cvzeru::AttributeHandlerDevice>(*board);
  auto pciHandler = std::make_unique<cvzeru::AttributeHandlerPci>(*board);
  auto pxiHandler = std::make_unique<cvzeru::AttributeHandlerPxi>(ulmoLibrary, *board);
  auto noLanqHandler = std::make_unique<cvzeru::AttributeHandlerNoLanq>();
  // This handler is given the chain it will itself be part of, so the chain has to be created
  // before it.
  auto zeruHandler = std::make_unique<cvzeru::AttributeHandlerTraditionalZeru>(*chain);
  auto kernelHandler = std::make_unique<cvzeru::AttributeHandlerInterfaceProxy>(attributes);
  if (routeClient) {
    // Routing is added first and so is asked first. It must be built before pxiHandler is moved
    // into the chain: it takes that handler's raw pointer, which would be null after the move. The
    // move changes the owner and not the address, so the pointer stays good while the chain holds
    // the handler.
    chain->addHandler(std::make_unique<cvzeru::AttributeHandlerRouting>(
        device.persistentToken, &routeClient->entryPoints(), aliasManager, pxiHandler.get(),
        SessionFactoryOstra::getLibraryName(), cvzeru::findCompanionInterface(*board), true));
  }
  chain->addHandler(std::move(deviceHandler));
  chain->addHandler(std::move(pciHandler));
  chain->addHandler(std::move(pxiHandler));
  chain->addHandler(std::move(noLanqHandler));
  chain->addHandler(std::move(zeruHandler));
  chain->addHandler(std::move(kernelHandler));
  return chain;
}

}  // namespace cvmalenoostrau
