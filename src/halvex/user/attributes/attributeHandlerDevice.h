// Attributes from the board's device and bus properties, read once.
#pragma once

#include <string>

#include "halvex/user/attributes/IAttributeHandler.h"
#include "halvex/user/attributes/boardProperties.h"

namespace cvzeru {

class AttributeHandlerDevice final : public AttributeHandlerNone {
 public:
  // -63196 when the serial number, product name or target class is missing or empty.
  explicit AttributeHandlerDevice(const BoardEnumeration& board);

  uint32_t getU32Attribute(uint32_t id, bool* handled) override;
  void getStringAttribute(uint32_t id, char* buffer, uint32_t bufferSize, int32_t* length, bool* handled) override;

 private:
  std::string serialNumber_;
  uint32_t numberOfSlots_ = 0;
  uint32_t busType_ = 0;
  std::string productName_;
  std::string fpgaTargetClass_;
  uint32_t numaNode_ = 0xFFFFFFFF;
  std::string hardwareRevision_;
};

}  // namespace cvzeru
