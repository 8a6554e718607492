/*
 * Splits an integer into bytes and appends them in one call: 0x1234 with width 4 gives 34 12 00
 * 00. The width may be at most 8, the size of the local buffer.
 */
#include "halvex/user/bitfile/serializable.h"

namespace cvzeru {

void appendLittleEndian(ByteVector& bytes, uint64_t value, unsigned width, nCVBREMOS100::tStatus& status) {
  uint8_t field[8];
  for (unsigned i = 0; i < width; ++i) field[i] = static_cast<uint8_t>(value >> (8 * i));
  bytes.append(field, field + width, status);
}

}  // namespace cvzeru
