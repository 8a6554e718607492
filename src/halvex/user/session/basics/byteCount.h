// Byte counts of transfers, computed in 64 bits and refused (-52005) when the
// kernel's 32-bit count cannot carry them.
#pragma once

#include <cstdint>

#include "errors/exception.h"
#include "errors/statusCodes.h"

namespace cvzeru {

inline uint32_t checkedByteCount(uint64_t count, uint64_t bytesPerElement) {
  const uint64_t limit = UINT32_MAX;
  if (bytesPerElement != 0 && count > limit / bytesPerElement) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  return static_cast<uint32_t>(count * bytesPerElement);
}

inline uint32_t checkedNarrowToU32(uint64_t value) {
  if (value > UINT32_MAX) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  return static_cast<uint32_t>(value);
}

}  // namespace cvzeru
