/*
 * Builds board tokens from bus properties read through a device iterator. The PCI generator joins
 * the model name and the slot path; the PXI generator first asks the PXI library where the board
 * sits and makes the PCI token when that fails. Both take the model name from the same three PCI
 * ids.
 */
#include "halvex/user/aliases/persistentTokenGenerator.h"

#include <cstdint>

#include "halvex/user/devicemanager/boardDescription.h"
#include "halvex/user/devicemanager/pxiLocation.h"

namespace cvzeru {
namespace {

uint32_t readBusU32(cvjsonconfig::DeviceIteratorInterface& iterator, const char* name) {
  uint32_t value = 0;
  iterator.getBusU32(name, &value);
  return value;
}

std::string modelOf(cvjsonconfig::DeviceIteratorInterface& iterator, const IPciModelNameIdentifier& modelNames) {
  const uint32_t vendorId = readBusU32(iterator, "pciVendorID");
  const uint32_t deviceId = readBusU32(iterator, "pciDeviceID");
  const uint32_t subsystemId = readBusU32(iterator, "pciSubsystemID");
  return modelNames.getModelName(vendorId, deviceId, subsystemId);
}

// The text up to its first NUL, as the device manager reads it.
std::string slotPathOf(cvjsonconfig::DeviceIteratorInterface& iterator) {
  std::string slotPath = iterator.getBusString("pciSlotPath");
  // A std::string can hold NULs, so one is looked for inside the text: the seven bytes "P0.S1\0x"
  // become "P0.S1".
  const size_t end = slotPath.find('\0');
  if (end != std::string::npos) slotPath.resize(end);
  return slotPath;
}

}  // namespace

std::string PersistentTokenGeneratorPci::generateToken(cvjsonconfig::DeviceIteratorInterface& iterator) {
  const std::string slotPath = slotPathOf(iterator);
  return makePciSlotPathToken(modelOf(iterator, *modelNames_), slotPath);
}

bool PersistentTokenGeneratorPxi::makePxiToken(cvjsonconfig::DeviceIteratorInterface& iterator, std::string* token) {
  // Checked before any property is read; false sends generateToken() to the PCI token.
  if (!pxiLibrary_ || !pxiLibrary_->loaded) return false;
  try {
    const uint32_t bus = readBusU32(iterator, "pciBusNumber");
    const uint32_t device = readBusU32(iterator, "pciDeviceNumber");
    const uint32_t function = readBusU32(iterator, "pciFunctionNumber");
    const std::string model = modelOf(iterator, *modelNames_);
    // A session of its own, closed when the holder goes.
    PxiSessionHolder session;
    // The call fills in a slot name as well, but only the token is passed on.
    std::string slotName;
    return describePxiLocation(*pxiLibrary_, session, bus, device, function, model, token, &slotName);
  } catch (...) {
    // A failed property read ends here too. The PCI token reads the model ids again outside this
    // try, so a lasting failure of those still reaches the caller.
    return false;
  }
}

std::string PersistentTokenGeneratorPxi::generateToken(cvjsonconfig::DeviceIteratorInterface& iterator) {
  std::string token;
  if (makePxiToken(iterator, &token)) return token;
  return PersistentTokenGeneratorPci(modelNames_).generateToken(iterator);
}

}  // namespace cvzeru
