/*
 * Reads the board's properties once, in the constructor, and answers later requests from the
 * stored copies, so a change after that is not seen. Missing values differ in weight: the slot
 * count falls back to 0, the revision to an empty text and the NUMA node to 0xFFFFFFFF, while a
 * missing serial number, product name, target class or bus type throws and no handler is made.
 */
#include "halvex/user/attributes/attributeHandlerDevice.h"

#include "errors/exception.h"

namespace cvzeru {
namespace {

constexpr uint32_t kBusTextPci = 0x20706369;  // "pci "
constexpr uint32_t kBusTextUsb = 0x20757362;  // "usb "

uint32_t busTypeOf(uint32_t text) {
  if (text == kBusTextPci) return 1;
  if (text == kBusTextUsb) return 3;
  // An unknown bus is no error: attribute 74 is then answered with 0.
  return 0;
}

uint32_t numaNodeOf(const BoardEnumeration& board) {
  try {
    return readU32Property(board, PropertyGroup::bus, "numaNode");
  } catch (const cverr::ExceptionBase&) {
    return 0xFFFFFFFF;
  }
}

}  // namespace

AttributeHandlerDevice::AttributeHandlerDevice(const BoardEnumeration& board)
    : serialNumber_(readRequiredTextProperty(board, PropertyGroup::device, "serialNumber")),
      numberOfSlots_(readOptionalU32Property(board, PropertyGroup::device, "zeruNumberOfSlots").value_or(0)),
      busType_(busTypeOf(readU32Property(board, PropertyGroup::bus, "busType"))),
      productName_(readRequiredTextProperty(board, PropertyGroup::device, "zeruProductName")),
      fpgaTargetClass_(readRequiredTextProperty(board, PropertyGroup::device, "zeruFpgaTargetClass")),
      numaNode_(numaNodeOf(board)),
      hardwareRevision_(readTextProperty(board, PropertyGroup::device, "zeruHardwareRevision").value_or("")) {}

uint32_t AttributeHandlerDevice::getU32Attribute(uint32_t id, bool* handled) {
  *handled = true;
  switch (id) {
    case 4:
      // The serial number is hexadecimal text: "1A2B" gives 6699. The cast keeps the low 32 bits
      // where unsigned long is wider.
      return static_cast<uint32_t>(std::stoul(serialNumber_, nullptr, 16));
    case 73:
      return numberOfSlots_;
    case 74:
      return busType_;
    case 91:
      return 0;
    case 92:
      return numaNode_;
    default:
      // The base call sets `handled` back to false, undoing the true above, so that the chain goes
      // on.
      return AttributeHandlerNone::getU32Attribute(id, handled);
  }
}

void AttributeHandlerDevice::getStringAttribute(uint32_t id, char* buffer, uint32_t bufferSize, int32_t* length,
                                                bool* handled) {
  const std::string* text = nullptr;
  switch (id) {
    case 0:
      text = &productName_;
      break;
    case 6:
      text = &fpgaTargetClass_;
      break;
    case 18:
      text = &serialNumber_;
      break;
    case 19:
      text = &hardwareRevision_;
      break;
    default:
      return AttributeHandlerNone::getStringAttribute(id, buffer, bufferSize, length, handled);
  }
  *handled = true;
  cverr::copyStringToBuffer(*text, buffer, bufferSize, length);
}

}  // namespace cvzeru
