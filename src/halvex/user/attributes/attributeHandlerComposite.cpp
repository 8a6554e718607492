/*
 * Passes a request along the owned handlers until one sets `handled`, so where two take the same
 * id, the one added earlier wins. An exception leaves the loop at once and later handlers are not
 * asked. An empty chain declines every id.
 */
#include "halvex/user/attributes/attributeHandlerComposite.h"

namespace cvzeru {

uint32_t AttributeHandlerComposite::getU32Attribute(uint32_t id, bool* handled) {
  *handled = false;
  for (auto& handler : handlers_) {
    const uint32_t value = handler->getU32Attribute(id, handled);
    if (*handled) return value;
  }
  // This value can also be a real answer, as in AttributeHandlerNoLanq, so callers must go by
  // `handled`.
  return AttributeHandlerNone::kNotHandledValue;
}

void AttributeHandlerComposite::getStringAttribute(uint32_t id, char* buffer, uint32_t bufferSize, int32_t* length,
                                                   bool* handled) {
  *handled = false;
  for (auto& handler : handlers_) {
    // A handler that declines must leave the buffer and length alone, since the next one gets the
    // same pair.
    handler->getStringAttribute(id, buffer, bufferSize, length, handled);
    if (*handled) return;
  }
}

void AttributeHandlerComposite::setU32Attribute(uint32_t id, uint32_t value, bool* handled) {
  *handled = false;
  for (auto& handler : handlers_) {
    handler->setU32Attribute(id, value, handled);
    if (*handled) return;
  }
}

void AttributeHandlerComposite::setStringAttribute(uint32_t id, const char* text, bool* handled) {
  *handled = false;
  for (auto& handler : handlers_) {
    handler->setStringAttribute(id, text, handled);
    if (*handled) return;
  }
}

}  // namespace cvzeru
