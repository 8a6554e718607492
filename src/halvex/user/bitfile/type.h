// The descriptor of one element type: what travels with every typed access.
#pragma once

#include <cstdint>

#include "halvex/user/bitfile/elementType.h"
#include "halvex/user/bitfile/serializable.h"

namespace cvzeru {

class Type : public ISerializable {
 public:
  // Bytes of the serialised record.
  static constexpr uint32_t kRecordSize = 14;

  Type() = default;
  Type(ElementType elementType, uint32_t sizeInBits, uint32_t sizeInBytes, bool isSigned, int32_t integerWordLength)
      : elementType(elementType),
        sizeInBits(sizeInBits),
        sizeInBytes(sizeInBytes),
        isSigned(isSigned),
        integerWordLength(integerWordLength) {}
  ~Type() override = default;
  Type(const Type&) = default;
  Type& operator=(const Type&) = default;

  // Element type u8, sizeInBits u32, sizeInBytes u32, isSigned u8, integerWordLength i32.
  void serialize(ByteVector& bytes, nCVBREMOS100::tStatus& status) const override;

  bool operator==(const Type& other) const {
    return elementType == other.elementType && sizeInBits == other.sizeInBits && sizeInBytes == other.sizeInBytes &&
           isSigned == other.isSigned && integerWordLength == other.integerWordLength;
  }

  ElementType elementType = kElementTypeInvalid;
  uint32_t sizeInBits = 0;
  uint32_t sizeInBytes = 0;
  bool isSigned = false;
  int32_t integerWordLength = 0;
};

// A type whose fields are fixed by the host type it stands for.
template <ElementType kElement, typename HostType, bool kSigned, uint32_t kBits, uint32_t kBytes, int32_t kWordLength>
class TypeTemplate : public Type {
 public:
  using Host = HostType;
  static_assert(sizeof(HostType) == kBytes);
  TypeTemplate() : Type(kElement, kBits, kBytes, kSigned, kWordLength) {}
};

using BooleanType = TypeTemplate<kElementTypeBoolean, uint8_t, false, 1, 1, 1>;
using I8Type = TypeTemplate<kElementTypeI8, int8_t, true, 8, 1, 8>;
using U8Type = TypeTemplate<kElementTypeU8, uint8_t, false, 8, 1, 8>;
using I16Type = TypeTemplate<kElementTypeI16, int16_t, true, 16, 2, 16>;
using U16Type = TypeTemplate<kElementTypeU16, uint16_t, false, 16, 2, 16>;
using I32Type = TypeTemplate<kElementTypeI32, int32_t, true, 32, 4, 32>;
using U32Type = TypeTemplate<kElementTypeU32, uint32_t, false, 32, 4, 32>;
using I64Type = TypeTemplate<kElementTypeI64, int64_t, true, 64, 8, 64>;
using U64Type = TypeTemplate<kElementTypeU64, uint64_t, false, 64, 8, 64>;
using SglType = TypeTemplate<kElementTypeSGL, float, true, 32, 4, 32>;
using DblType = TypeTemplate<kElementTypeDBL, double, true, 64, 8, 64>;

// An opaque group of n bytes. A count whose bit size does not fit 32 bits is
// refused with -52005 rather than wrapped.
class Composite : public Type {
 public:
  explicit Composite(uint32_t byteCount);
};

}  // namespace cvzeru
