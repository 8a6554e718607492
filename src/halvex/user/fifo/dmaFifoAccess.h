// One attempt of a blocking transfer, made on the caller's stack: the FIFO
// runs it, and decides from its status whether to wait, restart or give up.
#pragma once

#include <cstdint>
#include <memory>

#include "errors/tStatus.h"
#include "halvex/user/fifo/IFifoDataAccessStrategy.h"
#include "halvex/user/fifo/dmaFifoRegionRing.h"
#include "halvex/user/fifo/fifoStatusCodes.h"

namespace cvzeru {

class IFifoAccessOperation {
 public:
  virtual ~IFifoAccessOperation() = default;
  virtual void perform(IFifoDataAccessStrategy& strategy, uint32_t timeout, bool* timedOut,
                       nCVBREMOS100::tStatus& status) = 0;
};

class FifoAccessOperationAcquire final : public IFifoAccessOperation {
 public:
  // For a region, `regions` is the FIFO's ring (which a start replaces): the
  // elements are taken only while it has a free entry for them, so an
  // acquisition never goes unrecorded.
  FifoAccessOperationAcquire(void** elements, uint64_t count, uint64_t* acquired, uint64_t* remaining,
                             const std::unique_ptr<RegionRing>* regions)
      : elements(elements), count(count), acquired(acquired), remaining(remaining), regions(regions) {}

  void perform(IFifoDataAccessStrategy& strategy, uint32_t timeout, bool* timedOut,
               nCVBREMOS100::tStatus& status) override {
    if (regions && count != 0 && (!*regions || (*regions)->isFull())) {
      status.setCode(kFifoErrorRegionRingFull);
      return;
    }
    strategy.acquire(elements, count, timeout, timedOut, acquired, remaining, status);
  }

 private:
  void** elements;
  uint64_t count;
  uint64_t* acquired;
  uint64_t* remaining;
  const std::unique_ptr<RegionRing>* regions;
};

class FifoAccessOperationRead final : public IFifoAccessOperation {
 public:
  FifoAccessOperationRead(void* destination, uint64_t count, uint64_t* remaining)
      : destination(destination), count(count), remaining(remaining) {}

  void perform(IFifoDataAccessStrategy& strategy, uint32_t timeout, bool* timedOut,
               nCVBREMOS100::tStatus& status) override {
    strategy.read(destination, count, timeout, timedOut, remaining, status);
  }

 private:
  void* destination;
  uint64_t count;
  uint64_t* remaining;
};

class FifoAccessOperationWrite final : public IFifoAccessOperation {
 public:
  FifoAccessOperationWrite(const void* source, uint64_t count, uint64_t* remaining)
      : source(source), count(count), remaining(remaining) {}

  void perform(IFifoDataAccessStrategy& strategy, uint32_t timeout, bool* timedOut,
               nCVBREMOS100::tStatus& status) override {
    strategy.write(source, count, timeout, timedOut, remaining, status);
  }

 private:
  const void* source;
  uint64_t count;
  uint64_t* remaining;
};

}  // namespace cvzeru
