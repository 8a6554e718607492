// The board has no bus extension.
#pragma once

#include "halvex/user/attributes/IAttributeHandler.h"

namespace cvzeru {

class AttributeHandlerNoLanq final : public AttributeHandlerNone {
 public:
  uint32_t getU32Attribute(uint32_t id, bool* handled) override {
    if (id != 80) return AttributeHandlerNone::getU32Attribute(id, handled);
    *handled = true;
    return 0xFFFFFFFF;
  }
};

}  // namespace cvzeru
