// The argument of every request to the kernel driver.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

// Kernel format, little-endian; the driver reads the input record, writes the
// output record and may set the result word.
struct tRequestDescriptor {
  uint64_t inputAddress;
  uint64_t outputAddress;
  uint32_t inputSize;
  uint32_t outputSize;
  uint64_t result;
};

static_assert(sizeof(tRequestDescriptor) == 32);
static_assert(offsetof(tRequestDescriptor, inputAddress) == 0);
static_assert(offsetof(tRequestDescriptor, outputAddress) == 8);
static_assert(offsetof(tRequestDescriptor, inputSize) == 16);
static_assert(offsetof(tRequestDescriptor, outputSize) == 20);
static_assert(offsetof(tRequestDescriptor, result) == 24);

inline tRequestDescriptor makeRequestDescriptor(const void* input, uint32_t inputSize, void* output,
                                                uint32_t outputSize) {
  return tRequestDescriptor{reinterpret_cast<uint64_t>(input), reinterpret_cast<uint64_t>(output), inputSize,
                            outputSize, 0};
}

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000
