// The description of one board that the device manager hands out.
#pragma once

#include <cstdint>
#include <string>

namespace cvzeru {

struct DeviceInfo {
  std::string persistentToken;
  // "PXI<chassis>Slot<slot>" in a chassis, else empty.
  std::string pxiSlotName;
  uint32_t pciLocationCode = 0;
  // The device node; the key of the manager's map.
  std::string interfacePath;
  // The manager's class name, not owned.
  const char* interfaceClassName = nullptr;
};

}  // namespace cvzeru
