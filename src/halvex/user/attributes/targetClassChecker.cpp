/*
 * Decides whether a bitfile fits the device by asking the attribute chain for the device's classes
 * in two calls, first for the length and then for the text, and matching them against the
 * bitfile's class.
 */
#include "halvex/user/attributes/targetClassChecker.h"

#include <string>

#include "errors/exception.h"
#include "errors/statusCodes.h"
#include "halvex/user/attributes/attributeIds.h"
#include "halvex/user/session/basics/targetClassMatch.h"

namespace cvzeru {

bool TargetClassCheckerDefault::isCompatible(const Bitfile& bitfile) {
  bool handled = false;
  int32_t length = 0;
  attributes_->getStringAttribute(kStringFpgaTargetClass, nullptr, 0, &length, &handled);
  if (!handled || length < 0) cverr::throwStatus(nCVBREMOS100::cvbremoerr_internalError);
  // One byte more than the reported length leaves room for a terminating NUL; the resize below
  // drops it before matching.
  std::string deviceClasses(static_cast<size_t>(length) + 1, '\0');
  attributes_->getStringAttribute(kStringFpgaTargetClass, deviceClasses.data(),
                                  static_cast<uint32_t>(deviceClasses.size()), &length, &handled);
  if (!handled) cverr::throwStatus(nCVBREMOS100::cvbremoerr_internalError);
  deviceClasses.resize(static_cast<size_t>(length));
  return matchTargetClass(bitfile.getTargetClass(), deviceClasses);
}

}  // namespace cvzeru
