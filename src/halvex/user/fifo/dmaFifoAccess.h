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
  enum class Kind { plain, region };

  // `regions` is the FIFO's ring (which a start replaces). Each attempt looks
  // at it right before it takes elements, since a wait for room lets other
  // callers in: a region is taken only while the ring has a free entry for
  // it, so an acquisition never goes unrecorded, and neither kind is taken
  // while the other is out.
  FifoAccessOperationAcquire(Kind kind, void** elements, uint64_t count, uint64_t* acquired, uint64_t* remaining,
                             const std::unique_ptr<RegionRing>& regions)
      : kind(kind), elements(elements), count(count), acquired(acquired), remaining(remaining), regions(regions) {}

  void perform(IFifoDataAccessStrategy& strategy, uint32_t timeout, bool* timedOut,
               nCVBREMOS100::tStatus& status) override {
    if (const int32_t refusal = refusalNow(strategy)) {
      status.setCode(refusal);
      return;
    }
    strategy.acquire(elements, count, timeout, timedOut, acquired, remaining, status);
  }

 private:
  int32_t refusalNow(const IFifoDataAccessStrategy& strategy) const {
    const bool regionsOut = regions && !regions->isEmpty();
    if (kind == Kind::plain) return regionsOut ? kFifoErrorElementsAcquired : 0;
    if (!regionsOut && strategy.getElementsAcquired() != 0) return kFifoErrorElementsAcquired;
    if (count != 0 && (!regions || regions->isFull())) return kFifoErrorRegionRingFull;
    return 0;
  }

  Kind kind;
  void** elements;
  uint64_t count;
  uint64_t* acquired;
  uint64_t* remaining;
  const std::unique_ptr<RegionRing>& regions;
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
