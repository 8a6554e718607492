/*
 * Writes a type as its 14-byte record and builds the type of an opaque byte group from its byte
 * count.
 */
#include "halvex/user/bitfile/type.h"

#include "errors/exception.h"
#include "errors/statusCodes.h"

namespace cvzeru {

namespace {

// The bound is tested before multiplying because the product would wrap: 536870911 bytes give
// 4294967288 bits, and one byte more is refused.
uint32_t bitsOfBytes(uint32_t byteCount) {
  if (byteCount > UINT32_MAX / 8) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  return byteCount * 8;
}

}  // namespace

void Type::serialize(ByteVector& bytes, nCVBREMOS100::tStatus& status) const {
  appendLittleEndian(bytes, elementType, 1, status);
  appendLittleEndian(bytes, sizeInBits, 4, status);
  appendLittleEndian(bytes, sizeInBytes, 4, status);
  appendLittleEndian(bytes, isSigned ? 1 : 0, 1, status);
  // The cast keeps the two's complement pattern, so -1 is written as FF FF FF FF.
  appendLittleEndian(bytes, static_cast<uint32_t>(integerWordLength), 4, status);
}

Composite::Composite(uint32_t byteCount) {
  elementType = kElementTypeComposite;
  sizeInBits = bitsOfBytes(byteCount);
  sizeInBytes = sizeInBits / 8;
  isSigned = false;
  integerWordLength = static_cast<int32_t>(sizeInBits);
}

}  // namespace cvzeru
