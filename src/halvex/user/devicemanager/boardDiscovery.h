// Finds every board of an interface class and describes it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "halvex/user/devicemanager/IPciModelNameIdentifier.h"
#include "halvex/user/devicemanager/deviceInfo.h"

namespace cvzeru {

// Answers true with token and slot name filled for a board in a chassis.
using PxiLocator = std::function<bool(uint32_t bus, uint32_t device, uint32_t function, const std::string& model,
                                      std::string* token, std::string* pxiSlotName)>;

// One description per interface, in enumeration order. A board whose
// properties cannot be read is left out; an enumeration failure is thrown.
std::vector<DeviceInfo> discoverBoards(const char* interfaceClassName, const IPciModelNameIdentifier& modelNames,
                                       const PxiLocator& locatePxi);

}  // namespace cvzeru
