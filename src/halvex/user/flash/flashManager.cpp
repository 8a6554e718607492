/*
 * Forwards each flash operation to the kernel proxy and turns a failed status into an exception.
 * Every call starts with a fresh status from requestStatus, passes it to the proxy and judges it
 * before returning, so a value that was read is handed out only on success.
 */
#include "halvex/user/flash/flashManager.h"

#include "errors/exception.h"
#include "halvex/user/session/basics/byteCount.h"
#include "halvex/user/session/basics/sessionStatusCodes.h"
#include "halvex/user/session/basics/throwIfFailed.h"

namespace cvzeru {

void FlashManager::writeFlashImage(const ByteVector& image, const std::string&) {
  // Narrowed before the request, so an oversized image throws with nothing sent.
  const uint32_t bytes = checkedNarrowToU32(image.size());
  nCVBREMOS100::tStatus status = requestStatus();
  flash_->writeFlashImage(image.data(), bytes, &status);
  throwIfFailed(status);
}

void FlashManager::setFlashValue(uint32_t value) {
  nCVBREMOS100::tStatus status = requestStatus();
  flash_->setFlashValue(value, &status);
  throwIfFailed(status);
}

uint32_t FlashManager::getFlashValue() {
  nCVBREMOS100::tStatus status = requestStatus();
  const uint32_t value = flash_->getFlashValue(&status);
  // Tested before the general failure check, so that both codes reach the caller as the same
  // error.
  if (status.code == kErrorFlashNotSupportedA || status.code == kErrorFlashNotSupportedB)
    cverr::throwStatus(kErrorNotSupported);
  if (status.isFail()) cverr::throwStatus(static_cast<int32_t>(status.code));
  return value;
}

void FlashManager::clearFlashImage() {
  nCVBREMOS100::tStatus status = requestStatus();
  flash_->clearFlashImage(&status);
  throwIfFailed(status);
}

}  // namespace cvzeru
