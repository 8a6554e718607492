/*
 * Answers some ids from a constant table, keeps one settable flag, and builds three texts from
 * numbers held elsewhere. For those texts it calls back into the whole chain with a U32 id and
 * formats the result, so its own place in the chain does not matter. Setting the owner text takes
 * the same way in reverse, from text to number.
 */
#include "halvex/user/attributes/attributeHandlerTraditionalZeru.h"

#include <cstdio>
#include <string>

#include "errors/exception.h"
#include "errors/statusCodes.h"
#include "halvex/user/attributes/attributeIds.h"
#include "halvex/user/session/basics/openFlags.h"
#include "halvex/user/session/basics/sessionStatusCodes.h"

namespace cvzeru {
namespace {

constexpr uint32_t kFlagAttribute = 16;

struct FixedValue {
  uint32_t id;
  uint32_t value;
};

// For reading only: a set of one of these ids is declined and moves on down the chain.
constexpr FixedValue kFixedValues[] = {
    {6, 0}, {14, 0x1800C096}, {15, 0x0200C000}, {36, 1}, {58, 1}, {75, 0}, {79, 1}, {81, 0}, {82, 1},
};

// Setting one of these succeeds and changes nothing; reading one is declined here.
constexpr uint32_t kIgnoredSets[] = {17, 23, 35, 37, 38, 39, 45};

}  // namespace

uint32_t AttributeHandlerTraditionalZeru::getU32Attribute(uint32_t id, bool* handled) {
  *handled = true;
  if (id == kFlagAttribute) return flag_.load();
  for (const FixedValue& fixed : kFixedValues)
    if (fixed.id == id) return fixed.value;
  return AttributeHandlerNone::getU32Attribute(id, handled);
}

void AttributeHandlerTraditionalZeru::getStringAttribute(uint32_t id, char* buffer, uint32_t bufferSize,
                                                         int32_t* length, bool* handled) {
  uint32_t source;
  if (id == kStringFpgaOwner) {
    source = kU32FpgaOwner;
  } else if (id == 2) {
    source = kU32ResourceNumber;
  } else if (id == 4) {
    source = kU32PciSubsystemId;
  } else {
    return AttributeHandlerNone::getStringAttribute(id, buffer, bufferSize, length, handled);
  }
  // The chain may ask this handler as well. Its getU32Attribute() declines all three source ids,
  // so the call cannot loop; giving one of them a fixed value above would change the texts.
  const uint32_t value = chain_.getU32Attribute(source, handled);
  // Nobody had the number: `handled` is already false, so the string id is declined too.
  if (!*handled) return;
  std::string text;
  if (id == kStringFpgaOwner) {
    text = ownerStatusToText(static_cast<int32_t>(value));
  } else if (id == 2) {
    char formatted[33];
    std::snprintf(formatted, sizeof formatted, "ZERU%u", value);
    text = formatted;
  } else {
    char formatted[11];
    // Pads to four hex digits: 0xC4 gives "0x00C4". Eight digits, the prefix and the terminator
    // fill all 11 bytes.
    std::snprintf(formatted, sizeof formatted, "0x%04X", value);
    text = formatted;
  }
  cverr::copyStringToBuffer(text, buffer, bufferSize, length);
}

void AttributeHandlerTraditionalZeru::setU32Attribute(uint32_t id, uint32_t value, bool* handled) {
  *handled = true;
  if (id == kFlagAttribute) {
    // Allowing only 0 and 1 also means that the cast to uint8_t loses nothing.
    if (value > 1) cverr::throwStatus(kErrorAttributeValueInvalid);
    flag_.store(static_cast<uint8_t>(value));
    return;
  }
  for (uint32_t ignored : kIgnoredSets)
    if (ignored == id) return;
  AttributeHandlerNone::setU32Attribute(id, value, handled);
}

void AttributeHandlerTraditionalZeru::setStringAttribute(uint32_t id, const char* text, bool* handled) {
  *handled = true;
  // Accepted and dropped, even when the text is null; only the owner text is tested for that.
  if (id == 3) return;
  if (id != kStringFpgaOwner) return AttributeHandlerNone::setStringAttribute(id, text, handled);
  if (!text) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  // `handled` ends as the chain leaves it, so the text is declined when no handler takes the owner
  // id.
  chain_.setU32Attribute(kU32FpgaOwner, static_cast<uint32_t>(ownerTextToStatus(text)), handled);
}

}  // namespace cvzeru
