// The board's PCI identity, read once.
#pragma once

#include "halvex/user/attributes/IAttributeHandler.h"
#include "halvex/user/attributes/boardProperties.h"

namespace cvzeru {

// Holds PCI numbers fixed at construction and answers from them. Nothing writes them afterwards,
// so the getters need no lock when threads share the chain.
class AttributeHandlerPci final : public AttributeHandlerNone {
 public:
  explicit AttributeHandlerPci(const BoardEnumeration& board);

  uint32_t getU32Attribute(uint32_t id, bool* handled) override;
  void getStringAttribute(uint32_t id, char* buffer, uint32_t bufferSize, int32_t* length, bool* handled) override;

 private:
  uint32_t vendorId_;
  uint32_t deviceId_;
  uint32_t subsystemId_;
  uint32_t bus_;
  uint32_t device_;
  uint32_t function_;
};

}  // namespace cvzeru
