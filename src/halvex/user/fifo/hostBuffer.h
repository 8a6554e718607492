// The host memory of a FIFO ring that the system allocates: a mirrored
// mapping, or a plain page-aligned block when no mirror is wanted.
#pragma once

#include <cstdint>
#include <memory>

#include "cvhtl/nonCopyable.h"
#include "halvex/user/fifo/mirroredMapping.h"

namespace cvzeru {

class HostBuffer : private cvhtl::NonCopyableT<void> {
 public:
  using FreeFunction = void (*)(void*);

  HostBuffer();
  ~HostBuffer() { release(); }

  // Replaces what the buffer holds: mirrored when mirrorLength is not 0, else
  // plain. On failure the buffer holds nothing and the code is thrown.
  void allocate(uint64_t length, uint64_t mirrorLength, int32_t numaNode);
  // Frees what the buffer holds; holding nothing is fine.
  void release();

  // The plain block, else the mapping's base, else null.
  void* getAddress() const;
  bool holdsMemory() const { return getAddress() != nullptr; }

  FreeFunction freeFunction;
  void* plain = nullptr;
  std::unique_ptr<MirroredMapping> mapping;
};

}  // namespace cvzeru
