// The host ring buffer of a DMA FIFO as the kernel receives it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nCVMALENOOSTRAU_24_0 {

struct FifoBufferRecord {
  uint64_t bufferAddress;
  uint64_t bytes;
  uint64_t mirrorBytes;
  uint32_t bufferType;
  uint32_t flowControl;
};

static_assert(sizeof(FifoBufferRecord) == 32);
static_assert(offsetof(FifoBufferRecord, bufferAddress) == 0);
static_assert(offsetof(FifoBufferRecord, bytes) == 8);
static_assert(offsetof(FifoBufferRecord, mirrorBytes) == 16);
static_assert(offsetof(FifoBufferRecord, bufferType) == 24);
static_assert(offsetof(FifoBufferRecord, flowControl) == 28);

}  // namespace nCVMALENOOSTRAU_24_0
