// The ten attributes of a DMA FIFO, read and set by id and value kind, and
// the commit that hands the resulting buffer to the kernel.
#pragma once

#include <cstdint>

namespace cvzeru {

class IFifoPropertyManager {
 public:
  virtual ~IFifoPropertyManager() = default;

  // An unknown id throws -63196, another value kind than the attribute's -63087.
  virtual void setProperty(uint32_t id, void* value) = 0;
  virtual void setProperty(uint32_t id, uint32_t value) = 0;
  virtual void setProperty(uint32_t id, uint64_t value) = 0;
  virtual void setProperty(uint32_t id, int32_t value) = 0;
  virtual void setProperty(uint32_t id, int64_t value) = 0;

  virtual void getProperty(uint32_t id, void*& value) = 0;
  virtual void getProperty(uint32_t id, uint32_t& value) = 0;
  virtual void getProperty(uint32_t id, uint64_t& value) = 0;
  virtual void getProperty(uint32_t id, int32_t& value) = 0;
  virtual void getProperty(uint32_t id, int64_t& value) = 0;

  // Sends the buffer record when anything changed since the last commit.
  virtual void commit() = 0;
  // Back to the defaults; the buffer is released in the kernel and the host.
  virtual void reset() = 0;

  // The value of kind V: getProperty<uint64_t>(kFifoAttributeDepth).
  template <typename V>
  V getProperty(uint32_t id) {
    V value{};
    getProperty(id, value);
    return value;
  }
};

}  // namespace cvzeru
