// The flat, attribute-driven session interface of older hosts. The slot
// order is fixed by the host; never insert, move or remove a slot. Every
// operation that can fail takes the caller's status last and returns at once
// when that status already holds an error.
#pragma once

#include <cstdint>

#include "tStatus.h"


namespace cvzeru {

class IFpgaSessionTraditional {
 public:
  using tStatus = nCVBREMOS100::tStatus;

  virtual uint32_t getU32Attribute(uint32_t id, tStatus* status) = 0;
  // A null buffer asks only for the length (without terminator).
  virtual void getStringAttribute(uint32_t id, char* buffer, uint32_t size, uint32_t* length, tStatus* status) = 0;
  virtual void setU32Attribute(uint32_t id, uint32_t value, tStatus* status) = 0;
  virtual void setStringAttribute(uint32_t id, const char* text, tStatus* status) = 0;
  virtual void program(const void* data, uint32_t size, const char* text, uint32_t textLength, uint32_t target,
                       tStatus* status) = 0;
  virtual void reset(tStatus* status) = 0;
  virtual void reserved6(tStatus* status) = 0;
  virtual void reserved7(tStatus* status) = 0;
  virtual void reserved8(tStatus* status) = 0;
  virtual void reserved9(tStatus* status) = 0;
  virtual void reserved10(tStatus* status) = 0;
  virtual void reserved11(tStatus* status) = 0;
  // The fourth argument is not read.
  virtual void configureFifo(uint32_t fifo, uint64_t depth, uint64_t* actualDepth, void* unused,
                             tStatus* status) = 0;
  virtual void startFifo(uint32_t fifo, tStatus* status) = 0;
  virtual void stopFifo(uint32_t fifo, tStatus* status) = 0;
  // Type codes 1 to 8: I8, I16, I32, I64, U8, U16, U32, U64.
  virtual void readFifo(uint32_t fifo, void* data, uint32_t count, uint32_t* typeCode, uint32_t timeout,
                        uint32_t* transferred, int32_t* remaining, tStatus* status) = 0;
  virtual void writeFifo(uint32_t fifo, const void* data, uint32_t count, uint32_t* typeCode, uint32_t timeout,
                         int32_t* remaining, tStatus* status) = 0;
  virtual void acquireFifoElements(uint32_t fifo, void** elements, uint64_t count, uint32_t* typeCode, bool write,
                                   uint32_t timeout, uint64_t* acquired, uint64_t* remaining, tStatus* status) = 0;
  virtual void releaseFifoElements(uint32_t fifo, uint64_t count, tStatus* status) = 0;
  virtual void reserved19(tStatus* status) = 0;
  virtual void reserved20(tStatus* status) = 0;
  // Width code: bits 0 to 3 the access width in bytes (1, 2, 4 or 8), bit 4
  // the kernel's block flag.
  virtual void readBlock(uint32_t offset, uint32_t count, void* buffer, uint32_t widthCode, tStatus* status) = 0;
  virtual void writeBlock(uint32_t offset, uint32_t count, const void* buffer, uint32_t widthCode,
                          tStatus* status) = 0;
  virtual uint64_t reserved23(tStatus* status) = 0;
  virtual uint32_t read32(uint32_t offset, tStatus* status) = 0;
  virtual uint32_t reserved25(tStatus* status) = 0;
  virtual uint32_t reserved26(tStatus* status) = 0;
  virtual void reserved27(tStatus* status) = 0;
  virtual void write32(uint32_t offset, uint32_t value, tStatus* status) = 0;
  virtual void reserved29(tStatus* status) = 0;
  virtual void reserved30(tStatus* status) = 0;
  virtual uint32_t reserved31(tStatus* status) = 0;
  virtual uint32_t reserved32(tStatus* status) = 0;
  virtual void reserveIrqContext(tStatus* status) = 0;
  virtual void unreserveIrqContext(tStatus* status) = 0;
  virtual uint32_t waitOnIrqs(uint32_t mask, uint32_t timeout, tStatus* status) = 0;
  // Ends the legacy session: destroys the object and what it holds; the
  // pointer dangles afterwards.
  virtual void release() = 0;
  virtual void reserved37(tStatus* status) = 0;
  virtual void reserved38(tStatus* status) = 0;
  virtual ~IFpgaSessionTraditional() = default;
};

}  // namespace cvzeru
