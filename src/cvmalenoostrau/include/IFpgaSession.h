// The host's FPGA session: a chain of interface levels, each adding slots to
// the one before. The slot order is fixed by the host; never insert, move or
// remove a slot. Every operation that can fail takes the caller's status last.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tStatus.h"


namespace cvzeru {

class IFpgaSessionTraditional;

// The element types of the typed slot families, in slot order.
#define CVZERU_FPGA_ELEMENT_TYPES(X) \
  X(Bool, bool)                      \
  X(U8, uint8_t)                     \
  X(U16, uint16_t)                   \
  X(U32, uint32_t)                   \
  X(U64, uint64_t)                   \
  X(I8, int8_t)                      \
  X(I16, int16_t)                    \
  X(I32, int32_t)                    \
  X(I64, int64_t)                    \
  X(Sgl, float)                      \
  X(Dbl, double)

// Hands a host-visible resource back: the host calls it once with its owner
// record when it no longer uses the memory; the memory is gone afterwards.
using FpgaReleaseFunction = void (*)(void* ownerRecord);
// Hands a mapped region back: called once with its owner record and the key it was mapped under.
using FpgaMappedRegionReleaseFunction = void (*)(void* ownerRecord, uint32_t key);

class IFpgaSession {
 public:
  using tStatus = nCVBREMOS100::tStatus;

  virtual uint32_t getInterfaceVersion() = 0;
  // A new legacy session for the same board (kind 0), owned by the caller,
  // who ends it with its release.
  virtual IFpgaSessionTraditional* createTraditionalSession(uint32_t kind, tStatus* status) = 0;
  // A second session over the same open, owned by the caller, who ends it
  // with its close or release.
  virtual IFpgaSession* clone(tStatus* status) = 0;
  // openFlags: the kOpenFlag... constants of sessionFlags.h.
  virtual void open(const char* bitfile, const char* expectedSignature, uint32_t openFlags, tStatus* status) = 0;
  // Ends the session without a reset: destroys the object, like delete. The
  // pointer dangles afterwards.
  virtual void release() = 0;
  // Ends the session: resets the FPGA unless closeFlags has kCloseFlagNoReset,
  // then destroys the object whatever the outcome. The pointer dangles
  // afterwards: a release (or any call) after close is a use after free.
  virtual void close(uint32_t closeFlags, tStatus* status) = 0;

#define CVZERU_DECLARE_READ(name, T) virtual T read##name(uint32_t offset, bool checkStatus, tStatus* status) = 0;
  CVZERU_FPGA_ELEMENT_TYPES(CVZERU_DECLARE_READ)
#undef CVZERU_DECLARE_READ
#define CVZERU_DECLARE_WRITE(name, T) \
  virtual void write##name(uint32_t offset, T value, bool checkStatus, tStatus* status) = 0;
  CVZERU_FPGA_ELEMENT_TYPES(CVZERU_DECLARE_WRITE)
#undef CVZERU_DECLARE_WRITE
#define CVZERU_DECLARE_READ_ARRAY(name, T) \
  virtual void readArray##name(uint32_t offset, T* data, size_t count, bool checkStatus, tStatus* status) = 0;
  CVZERU_FPGA_ELEMENT_TYPES(CVZERU_DECLARE_READ_ARRAY)
#undef CVZERU_DECLARE_READ_ARRAY
#define CVZERU_DECLARE_WRITE_ARRAY(name, T) \
  virtual void writeArray##name(uint32_t offset, const T* data, size_t count, bool checkStatus, tStatus* status) = 0;
  CVZERU_FPGA_ELEMENT_TYPES(CVZERU_DECLARE_WRITE_ARRAY)
#undef CVZERU_DECLARE_WRITE_ARRAY

  virtual void download(bool* downloadFailed, tStatus* status) = 0;
  virtual void reset(tStatus* status) = 0;
  virtual void abort(tStatus* status) = 0;
  virtual void run(uint32_t runFlags, bool* wasRunning, tStatus* status) = 0;
  virtual void reserveIrqContext(tStatus* status) = 0;
  virtual void unreserveIrqContext(tStatus* status) = 0;
  // timeout in milliseconds, kTimeoutInfinite waits without limit.
  virtual uint32_t waitOnIrqs(uint32_t irqMask, uint32_t timeout, bool* timedOut, tStatus* status) = 0;
  virtual void acknowledgeIrqs(uint32_t irqs, tStatus* status) = 0;
  // depth in elements.
  virtual void configureFifo(uint32_t fifo, size_t depth, size_t* actualDepth, tStatus* status) = 0;
  virtual void startFifo(uint32_t fifo, tStatus* status) = 0;
  virtual void stopFifo(uint32_t fifo, tStatus* status) = 0;

  // FIFO transfers: counts in elements; timeouts in milliseconds,
  // kTimeoutNoWait (0) returns at once, kTimeoutInfinite waits without limit.
  // Acquired elements belong to the FIFO; give them back with
  // releaseFifoElements.
#define CVZERU_DECLARE_READ_FIFO(name, T)                                                                       \
  virtual void readFifo##name(uint32_t fifo, T* data, size_t count, uint32_t timeout, bool* timedOut, \
                              size_t* remaining, tStatus* status) = 0;
  CVZERU_FPGA_ELEMENT_TYPES(CVZERU_DECLARE_READ_FIFO)
#undef CVZERU_DECLARE_READ_FIFO
#define CVZERU_DECLARE_WRITE_FIFO(name, T)                                                                       \
  virtual void writeFifo##name(uint32_t fifo, const T* data, size_t count, uint32_t timeout, bool* timedOut, \
                               size_t* remaining, tStatus* status) = 0;
  CVZERU_FPGA_ELEMENT_TYPES(CVZERU_DECLARE_WRITE_FIFO)
#undef CVZERU_DECLARE_WRITE_FIFO
#define CVZERU_DECLARE_ACQUIRE_READ(name, T)                                                                    \
  virtual void acquireFifoReadElements##name(uint32_t fifo, T** elements, size_t count, uint32_t timeout, \
                                             bool* timedOut, size_t* acquired, size_t* remaining,         \
                                             tStatus* status) = 0;
  CVZERU_FPGA_ELEMENT_TYPES(CVZERU_DECLARE_ACQUIRE_READ)
#undef CVZERU_DECLARE_ACQUIRE_READ
#define CVZERU_DECLARE_ACQUIRE_WRITE(name, T)                                                                    \
  virtual void acquireFifoWriteElements##name(uint32_t fifo, T** elements, size_t count, uint32_t timeout, \
                                              bool* timedOut, size_t* acquired, size_t* remaining,         \
                                              tStatus* status) = 0;
  CVZERU_FPGA_ELEMENT_TYPES(CVZERU_DECLARE_ACQUIRE_WRITE)
#undef CVZERU_DECLARE_ACQUIRE_WRITE

  virtual void releaseFifoElements(uint32_t fifo, size_t count, tStatus* status) = 0;
  // Valid while the applied bitfile stays alive; null on failure.
  virtual const char* getBitfileXml(tStatus* status) = 0;
  virtual void reserved107(void* first, void* second, tStatus* status) = 0;
  virtual void getBitfileSignature(uint32_t* words, size_t* count, tStatus* status) = 0;
  virtual void findRegister(const char* name, int32_t selector, uint32_t* id, tStatus* status) = 0;
  virtual void findFifo(const char* name, int32_t selector, uint32_t* fifo, tStatus* status) = 0;
  virtual void getP2PEndpointId(uint32_t fifo, uint32_t* endpointId, tStatus* status) = 0;
  virtual void handleRequest(uint32_t target, uint32_t operation, const void* input, size_t inputSize, void* output,
                             size_t outputSize, tStatus* status) = 0;
  virtual ~IFpgaSession() = default;
};

class IFpgaSession171 : public IFpgaSession {
 public:
  virtual void setFifoProperty(uint32_t fifo, uint32_t property, uint32_t valueKind, void* value, void* unused,
                               tStatus* status) = 0;
  virtual void getFifoProperty(uint32_t fifo, uint32_t property, uint32_t valueKind, void* value, void* unused,
                               tStatus* status) = 0;
  virtual void commitFifoConfiguration(uint32_t fifo, tStatus* status) = 0;
  virtual uint32_t getFpgaState(tStatus* status) = 0;
};

class IFpgaSession180 : public IFpgaSession171 {
 public:
  virtual void readFifoComposite(uint32_t fifo, void* data, uint32_t elementBytes, size_t count, uint32_t timeout,
                                 bool* timedOut, size_t* remaining, tStatus* status) = 0;
  virtual void writeFifoComposite(uint32_t fifo, const void* data, uint32_t elementBytes, size_t count,
                                  uint32_t timeout, bool* timedOut, size_t* remaining, tStatus* status) = 0;
  virtual void acquireFifoReadElementsComposite(uint32_t fifo, void** elements, uint32_t elementBytes, size_t count,
                                                uint32_t timeout, bool* timedOut, size_t* acquired,
                                                size_t* remaining, tStatus* status) = 0;
  virtual void acquireFifoWriteElementsComposite(uint32_t fifo, void** elements, uint32_t elementBytes, size_t count,
                                                 uint32_t timeout, bool* timedOut, size_t* acquired,
                                                 size_t* remaining, tStatus* status) = 0;
  virtual uint32_t reserved123() = 0;
};

class IFpgaSession185 : public IFpgaSession180 {
 public:
  virtual void acquireFifoReadRegion(uint32_t fifo, uint64_t** region, void** elements, bool isSigned,
                                     uint32_t elementBytes, size_t count, uint32_t timeout, bool* timedOut,
                                     size_t* acquired, size_t* remaining, tStatus* status) = 0;
  virtual void acquireFifoWriteRegion(uint32_t fifo, uint64_t** region, void** elements, bool isSigned,
                                      uint32_t elementBytes, size_t count, uint32_t timeout, bool* timedOut,
                                      size_t* acquired, size_t* remaining, tStatus* status) = 0;
  virtual void releaseFifoRegion(uint32_t fifo, uint64_t* region, tStatus* status) = 0;
  virtual void unconfigureFifo(uint32_t fifo, tStatus* status) = 0;
};

class IFpgaSession200 : public IFpgaSession185 {
 public:
  virtual void mapP2PSink(uint32_t fifo, uint64_t* size, void** address, void** ownerRecord,
                          FpgaMappedRegionReleaseFunction* release, tStatus* status) = 0;
};

class IFpgaSession207 : public IFpgaSession200 {
 public:
  virtual void getMemoryBlock(const char* name, uint64_t* size, void** address, void** ownerRecord,
                              FpgaReleaseFunction* release, tStatus* status) = 0;
  virtual void getHmbInfo(const char* name, void* info0, void* info1, void* info2, void* info3, void* info4,
                          void* info5, void* info6, void* info7, tStatus* status) = 0;
};

class IFpgaSession240 : public IFpgaSession207 {
 public:
  virtual void reserved131(uint32_t value, void* first, void* second, void* third, tStatus* status) = 0;
};

}  // namespace cvzeru
