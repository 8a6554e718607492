// The texts and numbers that describe where a board sits.
#pragma once

#include <cstdint>
#include <string>

namespace cvzeru {

// 0x10000000 | bus << 16 | (255 - device) << 8 | function, unmasked.
uint32_t makePciLocationCode(uint32_t bus, uint32_t device, uint32_t function);

// "Model=<model>;Chassis=<chassis>;Slot=<slot>"
std::string makeChassisToken(const std::string& model, uint32_t chassis, uint32_t slot);

// "Model=<model>;PCISlotPath=<slotPath>"
std::string makePciSlotPathToken(const std::string& model, const std::string& slotPath);

// "PXI<chassis>Slot<slot>"
std::string makePxiSlotName(uint32_t chassis, uint32_t slot);

}  // namespace cvzeru
