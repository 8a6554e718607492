// Descriptors that append their fixed little-endian byte records to the byte
// vector handed to the kernel.
#pragma once

#include <cstdint>

#include "cvhtl/vector.h"
#include "errors/tStatus.h"

namespace cvzeru {

using ByteVector = cvhtl::Vector<uint8_t>;

class ISerializable {
 public:
  virtual ~ISerializable() = default;
  // Appends the record; once the status holds an error nothing is appended.
  virtual void serialize(ByteVector& bytes, nCVBREMOS100::tStatus& status) const = 0;

 protected:
  ISerializable() = default;
  ISerializable(const ISerializable&) = default;
  ISerializable& operator=(const ISerializable&) = default;
};

// Appends `width` bytes of `value`, least significant first.
void appendLittleEndian(ByteVector& bytes, uint64_t value, unsigned width, nCVBREMOS100::tStatus& status);

}  // namespace cvzeru
