/*
 * Takes six PCI numbers from the board's bus properties at construction and answers requests from
 * them. A property that cannot be read throws out of the constructor, so a finished handler holds
 * all six.
 */
#include "halvex/user/attributes/attributeHandlerPci.h"

#include "errors/exception.h"

namespace cvzeru {

// The device id is read so that a board without one fails here, though no
// attribute answers it.
AttributeHandlerPci::AttributeHandlerPci(const BoardEnumeration& board)
    : vendorId_(readU32Property(board, PropertyGroup::bus, "pciVendorID")),
      deviceId_(readU32Property(board, PropertyGroup::bus, "pciDeviceID")),
      subsystemId_(readU32Property(board, PropertyGroup::bus, "pciSubsystemID")),
      bus_(readU32Property(board, PropertyGroup::bus, "pciBusNumber")),
      device_(readU32Property(board, PropertyGroup::bus, "pciDeviceNumber")),
      function_(readU32Property(board, PropertyGroup::bus, "pciFunctionNumber")) {
  (void)deviceId_;
}

uint32_t AttributeHandlerPci::getU32Attribute(uint32_t id, bool* handled) {
  *handled = true;
  switch (id) {
    // AttributeHandlerTraditionalZeru asks the chain for this id to build its string attribute 4,
    // so the two must stay in step.
    case 2:
      return subsystemId_;
    case 3:
      return vendorId_;
    case 10:
      return bus_;
    case 11:
      return device_;
    case 12:
      return function_;
    default:
      return AttributeHandlerNone::getU32Attribute(id, handled);
  }
}

void AttributeHandlerPci::getStringAttribute(uint32_t id, char* buffer, uint32_t bufferSize, int32_t* length,
                                             bool* handled) {
  // String ids are numbered apart from U32 ids: 9 is taken here but declined in getU32Attribute().
  if (id != 9) return AttributeHandlerNone::getStringAttribute(id, buffer, bufferSize, length, handled);
  *handled = true;
  // Answered with an empty text rather than declined, so the chain stops here.
  cverr::copyStringToBuffer("", buffer, bufferSize, length);
}

}  // namespace cvzeru
