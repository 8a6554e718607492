/*
 * Keeps one block of ring memory at a time, either a mapping that unmaps itself or a plain block
 * given back through freeFunction.
 */
#include "halvex/user/fifo/hostBuffer.h"

#include <cstdlib>

#include "halvex/user/fifo/pageAlignedAllocation.h"

namespace cvzeru {

HostBuffer::HostBuffer() : freeFunction(&free) {}

void HostBuffer::allocate(uint64_t length, uint64_t mirrorLength, int32_t numaNode) {
  // Comes first, so a throw below leaves both pointers null.
  release();
  if (mirrorLength != 0) {
    mapping = std::make_unique<MirroredMapping>(length, mirrorLength, numaNode);
  } else {
    plain = allocatePageAligned(length, numaNode);
  }
}

void HostBuffer::release() {
  if (plain != nullptr) freeFunction(plain);
  plain = nullptr;
  mapping.reset();
}

void* HostBuffer::getAddress() const {
  if (plain != nullptr) return plain;
  return mapping ? mapping->base : nullptr;
}

}  // namespace cvzeru
