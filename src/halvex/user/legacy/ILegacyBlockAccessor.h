// Another way to move register blocks, for adapters built with one; it gets
// the host's arguments as they came.
#pragma once

#include <cstdint>

namespace cvzeru {

class ILegacyBlockAccessor {
 public:
  virtual ~ILegacyBlockAccessor() = default;
  virtual void readBlock(uint32_t offset, uint32_t count, void* buffer, uint32_t widthCode) = 0;
  virtual void writeBlock(uint32_t offset, uint32_t count, const void* buffer, uint32_t widthCode) = 0;
};

}  // namespace cvzeru
