// One named block of the host memory buffer.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace cvzeru {

struct HmbBlock {
  static constexpr uint8_t kNoBaggage = 0xFF;

  uint32_t offset = 0;  // bytes from the start of the memory
  uint32_t size = 0;    // bytes
  uint64_t fixedAddress = 0;  // 0: an ordinary block
  uint8_t baggage = kNoBaggage;
};

// Ordered by name byte by byte, which is also the order fixed blocks are programmed in.
using HmbBlockMap = std::map<std::string, HmbBlock>;

}  // namespace cvzeru
