#include "halvex/user/bitfile/fifoInfo.h"

#include "errors/exception.h"
#include "errors/statusCodes.h"

namespace cvzeru {

bool FifoInfo::hasAddresses() const {
  if (baseAddress == kNoAddress) return false;
  return getTransferKind() != kFifoTransferPeerToPeerReader || writeWindowAddress != kNoAddress;
}

uint32_t FifoInfo::getTransferElementSize() const {
  const Type& type = descriptor.type;
  if (type.elementType == kElementTypeFXP) return 8;
  if (type.elementType == kElementTypeInvalid || type.sizeInBytes == 0)
    cverr::throwStatus(nCVBREMOS100::cvbremoerr_internalError);
  return type.sizeInBytes;
}

}  // namespace cvzeru
