/*
 * Packs one DMA channel into its 37-byte record and answers two questions about it: whether its
 * addresses are set, and how many bytes one element takes in the stream.
 */
#include "halvex/user/bitfile/fifoInfo.h"

#include "errors/exception.h"
#include "errors/statusCodes.h"

namespace cvzeru {

void FifoInfo::serialize(ByteVector& bytes, nCVBREMOS100::tStatus& status) const {
  descriptor.serialize(bytes, status);
  appendLittleEndian(bytes, number, 4, status);
  appendLittleEndian(bytes, baseAddress, 4, status);
  appendLittleEndian(bytes, numberOfElements, 4, status);
  appendLittleEndian(bytes, userVisible ? 1 : 0, 1, status);
  appendLittleEndian(bytes, writeWindowAddress, 4, status);
  appendLittleEndian(bytes, writeWindowSize, 4, status);
}

bool FifoInfo::hasAddresses() const {
  if (baseAddress == kNoAddress) return false;
  return getTransferKind() != kFifoTransferPeerToPeerReader || writeWindowAddress != kNoAddress;
}

uint32_t FifoInfo::getTransferElementSize() const {
  const Type& type = descriptor.type;
  // Tested before sizeInBytes is looked at, so a 16-bit fixed-point element whose type says 2
  // bytes still counts 8.
  if (type.elementType == kElementTypeFXP) return 8;
  if (type.elementType == kElementTypeInvalid || type.sizeInBytes == 0)
    cverr::throwStatus(nCVBREMOS100::cvbremoerr_internalError);
  return type.sizeInBytes;
}

}  // namespace cvzeru
