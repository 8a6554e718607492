// A ring buffer mapped twice back to back, so that a run of bytes that wraps
// past the end is still contiguous: the byte at base + length + i is the byte
// at base + i for every i below mirrorLength.
#pragma once

#include <cstdint>

#include "cvhtl/nonCopyable.h"

namespace cvzeru {

class MirroredMapping : private cvhtl::NonCopyableT<void> {
 public:
  // length must be a non-zero page multiple and mirrorLength at most length
  // (else -52005, before anything is made); -52000 when the address range
  // cannot be had, -52003 for other failures. Placed on numaNode unless it is
  // negative. A failure leaves no mapping and no descriptor behind.
  MirroredMapping(uint64_t length, uint64_t mirrorLength, int32_t numaNode);
  ~MirroredMapping();

  void* base = nullptr;
  void* mirror = nullptr;
  uint64_t length = 0;
  uint64_t mirrorLength = 0;
};

}  // namespace cvzeru
