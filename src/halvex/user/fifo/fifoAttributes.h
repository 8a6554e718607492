// The numbered attributes of a DMA FIFO and the enumerations among them.
#pragma once

#include <cstdint>

namespace cvzeru {

enum FifoAttribute : uint32_t {
  kFifoAttributeElementSize = 1,       // u32, bytes per element, read only
  kFifoAttributeDepthGranularity = 2,  // u32, elements
  kFifoAttributeDepth = 3,             // u64, elements
  kFifoAttributeMirrorElements = 4,    // u64, elements
  kFifoAttributeBufferType = 5,        // i32, FifoBufferType
  kFifoAttributeBuffer = 6,            // pointer
  kFifoAttributeFlowControl = 7,       // i32, FlowControlType
  kFifoAttributeElementsAcquired = 8,  // u64, elements, read only
  kFifoAttributeNumaNode = 9,          // i32, -1 = any
  kFifoAttributeRegionRingSize = 10,   // u32, entries
};

enum FifoBufferType : int32_t {
  // The system allocates the ring in host memory at commit.
  kFifoBufferTypeAllocated = 1,
  // The caller supplies the ring in kFifoAttributeBuffer.
  kFifoBufferTypeUser = 2,
};

enum FlowControlType : int32_t {
  kFlowControlUncapped = 1,
  // The depth is capped so that the ring stays below 2^32 bytes.
  kFlowControlCapped = 2,
};

}  // namespace cvzeru
