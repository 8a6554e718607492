/*
 * Builds the location code and texts from their parts alone, checking none of them.
 */
#include "halvex/user/devicemanager/boardDescription.h"

namespace cvzeru {

uint32_t makePciLocationCode(uint32_t bus, uint32_t device, uint32_t function) {
  // Bus 2, device 3, function 1 gives 0x1002FC01, as 255 - 3 is 0xFC. Device and function must
  // stay within 255 to keep the fields apart.
  return 0x10000000u | bus << 16 | (255u - device) << 8 | function;
}

std::string makeChassisToken(const std::string& model, uint32_t chassis, uint32_t slot) {
  return "Model=" + model + ";Chassis=" + std::to_string(chassis) + ";Slot=" + std::to_string(slot);
}

std::string makePciSlotPathToken(const std::string& model, const std::string& slotPath) {
  return "Model=" + model + ";PCISlotPath=" + slotPath;
}

std::string makePxiSlotName(uint32_t chassis, uint32_t slot) {
  return "PXI" + std::to_string(chassis) + "Slot" + std::to_string(slot);
}

}  // namespace cvzeru
