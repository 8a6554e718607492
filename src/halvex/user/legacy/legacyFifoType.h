// The element type a legacy FIFO type code stands for.
#pragma once

#include <cstdint>

#include "halvex/user/bitfile/type.h"

namespace cvzeru {

// Codes 1 to 8: I8, I16, I32, I64, U8, U16, U32, U64. A null or other code
// throws -52005.
Type legacyFifoType(const uint32_t* typeCode);

}  // namespace cvzeru
