/*
 * Forwards the ids the kernel keeps to its attribute interface, with a fresh status for each call.
 * claims() turns that status into one of three outcomes: answered, left to the next handler, or
 * thrown.
 */
#include "halvex/user/attributes/attributeHandlerInterfaceProxy.h"

#include "errors/exception.h"
#include "halvex/user/session/basics/sessionStatusCodes.h"

namespace cvzeru {
namespace {

bool isKernelAttribute(uint32_t id) { return id == 1 || id == 48 || id == 84; }

// -63196 is the kernel not knowing the id: the next handler may.
bool claims(const nCVBREMOS100::tStatus& status) {
  if (status.isNotFatal()) return true;
  if (status.code == kErrorAttributeNotHandled) return false;
  cverr::throwStatus(static_cast<int32_t>(status.code));
}

}  // namespace

uint32_t AttributeHandlerInterfaceProxy::getU32Attribute(uint32_t id, bool* handled) {
  if (!isKernelAttribute(id)) return AttributeHandlerNone::getU32Attribute(id, handled);
  nCVBREMOS100::tStatus status(nCVBREMOS100::tStatus::kShortFormSize);
  const uint32_t value = attributes_->getAttribute(id, &status);
  *handled = claims(status);
  // A declined read returns the base's marker, not whatever came back along with the error.
  return *handled ? value : kNotHandledValue;
}

void AttributeHandlerInterfaceProxy::setU32Attribute(uint32_t id, uint32_t value, bool* handled) {
  // Id 48 is turned away before the kernel is called, so a write to it moves on down the chain
  // instead of failing here.
  if (id != 1 && id != 84) return AttributeHandlerNone::setU32Attribute(id, value, handled);
  nCVBREMOS100::tStatus status(nCVBREMOS100::tStatus::kShortFormSize);
  attributes_->setAttribute(id, value, &status);
  *handled = claims(status);
}

}  // namespace cvzeru
