// What a session reaches a DMA FIFO through, by FIFO number. Counts are in
// elements, timeouts in milliseconds (-1 waits without limit). Every
// operation reports failure by throwing cverr::Exception.
#pragma once

#include <cstdint>

#include "halvex/user/bitfile/type.h"

namespace cvzeru {

class IFifo {
 public:
  virtual ~IFifo() = default;

  virtual void configure(uint64_t requestedDepth, uint64_t* actualDepth, uint64_t sessionToken) = 0;

  virtual void setProperty(uint32_t attributeId, void* value) = 0;
  virtual void setProperty(uint32_t attributeId, uint32_t value) = 0;
  virtual void setProperty(uint32_t attributeId, uint64_t value) = 0;
  virtual void setProperty(uint32_t attributeId, int32_t value) = 0;
  virtual void setProperty(uint32_t attributeId, int64_t value) = 0;
  virtual void getProperty(uint32_t attributeId, void*& value) = 0;
  virtual void getProperty(uint32_t attributeId, uint32_t& value) = 0;
  virtual void getProperty(uint32_t attributeId, uint64_t& value) = 0;
  virtual void getProperty(uint32_t attributeId, int32_t& value) = 0;
  virtual void getProperty(uint32_t attributeId, int64_t& value) = 0;

  virtual void commit(uint64_t sessionToken) = 0;
  virtual void start(uint64_t sessionToken) = 0;
  virtual void stop() = 0;
  // The FPGA was reset or reloaded: stopped without asking the kernel.
  virtual void markStopped() = 0;
  virtual void unconfigure() = 0;

  virtual void acquireForRead(const Type& type, void** elements, uint64_t count, int32_t timeout, bool* timedOut,
                              uint64_t* acquired, uint64_t* remaining, uint64_t sessionToken) = 0;
  virtual void acquireForWrite(const Type& type, void** elements, uint64_t count, int32_t timeout, bool* timedOut,
                               uint64_t* acquired, uint64_t* remaining, uint64_t sessionToken) = 0;
  virtual void acquireRegionForRead(const Type& type, uint64_t** region, void** elements, uint64_t count,
                                    int32_t timeout, bool* timedOut, uint64_t* acquired, uint64_t* remaining,
                                    uint64_t sessionToken) = 0;
  virtual void acquireRegionForWrite(const Type& type, uint64_t** region, void** elements, uint64_t count,
                                     int32_t timeout, bool* timedOut, uint64_t* acquired, uint64_t* remaining,
                                     uint64_t sessionToken) = 0;
  virtual void releaseElements(uint64_t count) = 0;
  virtual void releaseRegion(uint64_t* region) = 0;

  virtual void read(const Type& type, void* destination, uint64_t count, int32_t timeout, bool* timedOut,
                    uint64_t* remaining, uint64_t sessionToken) = 0;
  virtual void write(const Type& type, const void* source, uint64_t count, int32_t timeout, bool* timedOut,
                     uint64_t* remaining, uint64_t sessionToken) = 0;

  // The session went away; the last one stops and unconfigures the FIFO.
  virtual void removeSession(uint64_t sessionToken) = 0;

  // The value of kind V: getProperty<uint64_t>(3).
  template <typename V>
  V getProperty(uint32_t attributeId) {
    V value{};
    getProperty(attributeId, value);
    return value;
  }
};

}  // namespace cvzeru
