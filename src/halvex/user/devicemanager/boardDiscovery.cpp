/*
 * Walks the interfaces of one class and turns each into a board description. The PCI numbers are
 * read first, because the model name comes from them and goes into the persistent token. The
 * locator then decides where the token comes from: the chassis position, or else the slot path
 * property. A failure while describing a board costs only that board, while one in setting up the
 * iterator reaches the caller.
 */
#include "halvex/user/devicemanager/boardDiscovery.h"

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "cvbremo/protons/devices/tDeviceInterfaceIterator.h"
#include "errors/exception.h"
#include "errors/statusCodes.h"
#include "errors/translateException.h"
#include "halvex/user/attributes/boardProperties.h"
#include "halvex/user/devicemanager/boardDescription.h"

namespace cvzeru {
namespace {

using nCVMALENOOSTRAU_24_0::nCVBREMO000::tDeviceInterfaceIterator;

uint32_t readNumberProperty(tDeviceInterfaceIterator& interfaces, const char* name) {
  uint32_t value = 0;
  cverr::ThrowingTStatus status;
  // The throwing status turns a failed read into an exception, so the initial 0 is not mistaken
  // for a value that was read.
  interfaces.getBusProperty(name, &value, sizeof value, nullptr, status);
  return value;
}

// One read of the file in the usual case; a slot path that is missing leaves
// the board out.
std::string readSlotPath(tDeviceInterfaceIterator& interfaces) {
  std::optional<std::string> path = readWholeTextProperty(interfaces, PropertyGroup::bus, "pciSlotPath");
  if (!path) cverr::throwStatus(nCVBREMOS100::cvbremoerr_resourceNotFound);
  return std::move(*path);
}

std::string readInterfacePath(tDeviceInterfaceIterator& interfaces) {
  nCVMALENOOSTRAU_24_0::nCVBREMO000::tCharArray256 path;
  cverr::ThrowingTStatus status;
  interfaces.getInterfacePath(path, status);
  // The search for the terminator is bounded by the array's length, so a path that fills the array
  // completely is still read within it.
  return std::string(path.data(), strnlen(path.data(), path.length()));
}

DeviceInfo describeBoard(tDeviceInterfaceIterator& interfaces, const char* interfaceClassName,
                         const IPciModelNameIdentifier& modelNames, const PxiLocator& locatePxi) {
  const uint32_t bus = readNumberProperty(interfaces, "pciBusNumber");
  const uint32_t device = readNumberProperty(interfaces, "pciDeviceNumber");
  const uint32_t function = readNumberProperty(interfaces, "pciFunctionNumber");
  const uint32_t vendorId = readNumberProperty(interfaces, "pciVendorID");
  const uint32_t deviceId = readNumberProperty(interfaces, "pciDeviceID");
  const uint32_t subsystemId = readNumberProperty(interfaces, "pciSubsystemID");
  const std::string model = modelNames.getModelName(vendorId, deviceId, subsystemId);
  DeviceInfo board;
  // The slot path is read only when the locator answers false, so a chassis board does not need
  // that property. Both texts are then set anew, which discards whatever the locator may have
  // written before giving up.
  if (!locatePxi(bus, device, function, model, &board.persistentToken, &board.pxiSlotName)) {
    board.persistentToken = makePciSlotPathToken(model, readSlotPath(interfaces));
    board.pxiSlotName.clear();
  }
  board.pciLocationCode = makePciLocationCode(bus, device, function);
  board.interfacePath = readInterfacePath(interfaces);
  board.interfaceClassName = interfaceClassName;
  return board;
}

}  // namespace

std::vector<DeviceInfo> discoverBoards(const char* interfaceClassName, const IPciModelNameIdentifier& modelNames,
                                       const PxiLocator& locatePxi) {
  std::vector<DeviceInfo> boards;
  std::unique_ptr<tDeviceInterfaceIterator> interfaces;
  {
    cverr::ThrowingTStatus status;
    // Outside the try of the loop, so this failure is thrown to the caller instead of looking like
    // an empty list.
    interfaces = std::make_unique<tDeviceInterfaceIterator>(interfaceClassName, status);
  }
  for (; !interfaces->isEnd(); interfaces->next()) {
    // A board that cannot be described is left out; the others are still listed.
    nCVBREMOS100::tStatus dropped(nCVBREMOS100::tStatus::kShortFormSize);
    try {
      // The description is complete before it is appended, so a failure halfway leaves no partial
      // entry, and the loop still moves on to the next interface.
      boards.push_back(describeBoard(*interfaces, interfaceClassName, modelNames, locatePxi));
    } catch (...) {
      cverr::translateExceptionToStatus(dropped, __FILE__, __LINE__);
    }
  }
  return boards;
}

}  // namespace cvzeru
