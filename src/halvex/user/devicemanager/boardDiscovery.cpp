#include "halvex/user/devicemanager/boardDiscovery.h"

#include <cstring>
#include <memory>
#include <vector>

#include "cvbremo/protons/devices/tDeviceInterfaceIterator.h"
#include "errors/exception.h"
#include "errors/statusCodes.h"
#include "errors/translateException.h"
#include "halvex/user/devicemanager/boardDescription.h"

namespace cvzeru {
namespace {

using nCVMALENOOSTRAU_24_0::nCVBREMO000::tDeviceInterfaceIterator;

uint32_t readNumberProperty(tDeviceInterfaceIterator& interfaces, const char* name) {
  uint32_t value = 0;
  cverr::ThrowingTStatus status;
  interfaces.getBusProperty(name, &value, sizeof value, nullptr, status);
  return value;
}

// The driver ends the text with a NUL; never read past the property's size.
std::string readSlotPath(tDeviceInterfaceIterator& interfaces) {
  uint64_t size = 0;
  {
    nCVBREMOS100::tStatus query(nCVBREMOS100::tStatus::kShortFormSize);
    interfaces.getBusProperty("pciSlotPath", nullptr, 0, &size, query);
    if (query.code != nCVBREMOS100::cvbremoerr_bufferTooSmall && query.isFail()) {
      cverr::throwStatus(static_cast<int32_t>(query.code));
    }
  }
  std::vector<char> text(size);
  {
    cverr::ThrowingTStatus status;
    interfaces.getBusProperty("pciSlotPath", text.data(), size, nullptr, status);
  }
  return std::string(text.data(), strnlen(text.data(), text.size()));
}

std::string readInterfacePath(tDeviceInterfaceIterator& interfaces) {
  nCVMALENOOSTRAU_24_0::nCVBREMO000::tCharArray256 path;
  cverr::ThrowingTStatus status;
  interfaces.getInterfacePath(path, status);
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
    interfaces = std::make_unique<tDeviceInterfaceIterator>(interfaceClassName, status);
  }
  for (; !interfaces->isEnd(); interfaces->next()) {
    // A board that cannot be described is left out; the others are still listed.
    nCVBREMOS100::tStatus dropped(nCVBREMOS100::tStatus::kShortFormSize);
    try {
      boards.push_back(describeBoard(*interfaces, interfaceClassName, modelNames, locatePxi));
    } catch (...) {
      cverr::translateExceptionToStatus(dropped, __FILE__, __LINE__);
    }
  }
  return boards;
}

}  // namespace cvzeru
