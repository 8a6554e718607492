// Fixed answers kept for legacy clients, and the texts derived from other
// attributes of the chain.
#pragma once

#include <atomic>
#include <cstdint>

#include "cvhtl/nonCopyable.h"
#include "halvex/user/attributes/IAttributeHandler.h"

namespace cvzeru {

class AttributeHandlerTraditionalZeru final : public AttributeHandlerNone, private cvhtl::NonCopyableT<> {
 public:
  // `chain` (not owned) is the composite this handler belongs to.
  explicit AttributeHandlerTraditionalZeru(IAttributeHandler& chain) : chain_(chain) {}

  uint32_t getU32Attribute(uint32_t id, bool* handled) override;
  void getStringAttribute(uint32_t id, char* buffer, uint32_t bufferSize, int32_t* length, bool* handled) override;
  void setU32Attribute(uint32_t id, uint32_t value, bool* handled) override;
  void setStringAttribute(uint32_t id, const char* text, bool* handled) override;

 private:
  IAttributeHandler& chain_;
  // Sessions of the board share the chain across threads.
  std::atomic<uint8_t> flag_{0};
};

}  // namespace cvzeru
