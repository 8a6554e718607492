// One link of a device's attribute chain. Every call first clears `handled`;
// a handler that takes the id sets it. A taken id that fails throws.
#pragma once

#include <cstdint>

namespace cvzeru {

class IAttributeHandler {
 public:
  virtual ~IAttributeHandler() = default;
  virtual uint32_t getU32Attribute(uint32_t id, bool* handled) = 0;
  // A null buffer asks only for the length (without terminator).
  virtual void getStringAttribute(uint32_t id, char* buffer, uint32_t bufferSize, int32_t* length,
                                  bool* handled) = 0;
  virtual void setU32Attribute(uint32_t id, uint32_t value, bool* handled) = 0;
  virtual void setStringAttribute(uint32_t id, const char* text, bool* handled) = 0;
};

// A handler that takes no id; handlers override only what they answer.
class AttributeHandlerNone : public IAttributeHandler {
 public:
  static constexpr uint32_t kNotHandledValue = 0xFFFFFFFF;

  uint32_t getU32Attribute(uint32_t, bool* handled) override {
    *handled = false;
    return kNotHandledValue;
  }
  void getStringAttribute(uint32_t, char*, uint32_t, int32_t*, bool* handled) override { *handled = false; }
  void setU32Attribute(uint32_t, uint32_t, bool* handled) override { *handled = false; }
  void setStringAttribute(uint32_t, const char*, bool* handled) override { *handled = false; }
};

}  // namespace cvzeru
