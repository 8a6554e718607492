// The element types of register and FIFO data.
#pragma once

#include <cstdint>

namespace cvzeru {

enum ElementType : uint8_t {
  kElementTypeInvalid = 0,
  kElementTypeBoolean = 1,
  kElementTypeI8 = 2,
  kElementTypeU8 = 3,
  kElementTypeI16 = 4,
  kElementTypeU16 = 5,
  kElementTypeI32 = 6,
  kElementTypeU32 = 7,
  kElementTypeI64 = 8,
  kElementTypeU64 = 9,
  kElementTypeFXP = 10,
  kElementTypeSGL = 11,
  kElementTypeDBL = 12,
  kElementTypeComposite = 13,
};

static_assert(sizeof(ElementType) == 1);

}  // namespace cvzeru
