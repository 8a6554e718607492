/*
 * Answers the trigger and routing-text attributes itself and leaves other numeric ids to
 * AttributeHandlerNone. Trigger work goes to manager_, while the texts come from strings copied at
 * construction. Through `handled` the caller learns whether the id was taken. Numeric accesses set
 * it before they act, so it is true even if they throw; string reads set it only after the copy
 * succeeded.
 */
#include "halvex/user/routing/attributeHandlerRouting.h"

#include "errors/exception.h"
#include "halvex/user/routing/routingStatusCodes.h"

namespace cvzeru {

AttributeHandlerRouting::AttributeHandlerRouting(const std::string& deviceToken, cvtrevoapi::TrevoCpp* routeLibrary,
                                                 IAliasManager* aliasManager, IAttributeHandler* pxiHandler,
                                                 const std::string& adaptorLibraryFileName,
                                                 const std::string& routingInterfacePath, bool stringsAvailable)
    : manager_(deviceToken, routeLibrary, aliasManager, pxiHandler),
      adaptorLibraryFileName_(adaptorLibraryFileName),
      routingInterfacePath_(routingInterfacePath),
      stringsAvailable_(stringsAvailable) {}

uint32_t AttributeHandlerRouting::getU32Attribute(uint32_t id, bool* handled) {
  switch (id) {
    case kU32ReservedPxiTriggers:
      *handled = true;
      return manager_.getReservedTriggers();
    // Reserving and releasing are write-only. The ids are still claimed, so reading them ends in
    // an error and is not passed on as unknown.
    case kU32ReservePxiTrigger:
    case kU32UnreservePxiTrigger:
      *handled = true;
      cverr::throwStatus(kRoutingErrorNotSupported);
    default:
      return AttributeHandlerNone::getU32Attribute(id, handled);
  }
}

void AttributeHandlerRouting::setU32Attribute(uint32_t id, uint32_t value, bool* handled) {
  switch (id) {
    case kU32ReservePxiTrigger:
      *handled = true;
      // The value written is the trigger itself: writing 3 to attribute 31 calls
      // reserveTrigger(3).
      return manager_.reserveTrigger(value);
    case kU32UnreservePxiTrigger:
      *handled = true;
      return manager_.unreserveTrigger(value);
    // The held mask can only be read; it changes through attributes 31 and 32.
    case kU32ReservedPxiTriggers:
      *handled = true;
      cverr::throwStatus(kRoutingErrorNotSupported);
    default:
      return AttributeHandlerNone::setU32Attribute(id, value, handled);
  }
}

void AttributeHandlerRouting::getStringAttribute(uint32_t id, char* buffer, uint32_t bufferSize, int32_t* length,
                                                 bool* handled) {
  *handled = false;
  // Other ids return with `handled` false and the buffer untouched.
  if (id != kStringAdaptorLibraryFileName && id != kStringRoutingInterfacePath) return;
  // Tested after the id, so missing texts do not disturb reads of other string attributes.
  if (!stringsAvailable_) cverr::throwStatus(kRoutingErrorAttributeNotHandled);
  const std::string& text = id == kStringAdaptorLibraryFileName ? adaptorLibraryFileName_ : routingInterfacePath_;
  cverr::copyStringToBuffer(text, buffer, bufferSize, length);
  *handled = true;
}

}  // namespace cvzeru
