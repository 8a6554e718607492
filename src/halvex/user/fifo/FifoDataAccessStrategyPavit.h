// The host side of a FIFO's ring: where the next element is, how many the DMA
// engine is known to have made available (asking the kernel only when those
// are not enough), contiguous runs handed out in place, copies in and out,
// and finished elements given back. Callers serialise access.
#pragma once

#include <cstdint>

#include "cvhtl/sharedPtr.h"
#include "halvex/user/fifo/IFifoAcquirerReleaser.h"
#include "halvex/user/fifo/IFifoDataAccessStrategy.h"

namespace cvzeru {

class FifoDataAccessStrategyPavit final : public IFifoDataAccessStrategy {
 public:
  FifoDataAccessStrategyPavit(cvhtl::SharedPtr<IFifoAcquirerReleaser> acquirerReleaser, uint64_t elementSize)
      : acquirerReleaser(std::move(acquirerReleaser)), elementSize(elementSize) {}

  void setBuffer(void* buffer, uint64_t depth, uint64_t mirror) override;
  uint64_t getElementsAcquired() const override { return acquired; }
  // More than depth: -61073; while elements are acquired in place: -63083.
  void read(void* destination, uint64_t count, uint32_t timeout, bool* timedOut, uint64_t* remaining,
            nCVBREMOS100::tStatus& status) override;
  void write(const void* source, uint64_t count, uint32_t timeout, bool* timedOut, uint64_t* remaining,
             nCVBREMOS100::tStatus& status) override;
  // More than depth: -61073; no room until acquired elements are released:
  // -61219. Grants at most the contiguous run at the next element.
  void acquire(void** elements, uint64_t count, uint32_t timeout, bool* timedOut, uint64_t* acquiredCount,
               uint64_t* remaining, nCVBREMOS100::tStatus& status) override;
  // More than are acquired: -61073. A failed release leaves them acquired.
  void release(uint64_t count, nCVBREMOS100::tStatus& status) override;

  // Elements copied whose release the kernel refused; the next release carries them.
  uint64_t getElementsUnreleased() const { return unreleased; }

 private:
  enum class Direction { outOfRing, intoRing };

  uint64_t waitForElements(uint64_t count, bool clamp, uint32_t timeout, bool* timedOut, uint64_t* remaining,
                           nCVBREMOS100::tStatus& status);
  void copyElements(Direction direction, void* userBuffer, uint64_t count, uint32_t timeout, bool* timedOut,
                    uint64_t* remaining, nCVBREMOS100::tStatus& status);
  // Gives back the unreleased elements first when count more would not fit
  // beside them; the kernel counts them as the host's until then.
  void makeRoomForUnreleased(uint64_t count, nCVBREMOS100::tStatus& status);
  uint8_t* nextElement() const;
  uint64_t contiguousRoom() const;
  void advance(uint64_t count);

  cvhtl::SharedPtr<IFifoAcquirerReleaser> acquirerReleaser;
  uint64_t elementSize;
  void* buffer = nullptr;
  uint64_t depth = 0;
  uint64_t mirror = 0;
  uint64_t acquired = 0;
  uint64_t position = 0;
  // position % depth, kept along with it: no division on the copy path.
  uint64_t index = 0;
  uint64_t available = 0;
  uint64_t unreleased = 0;
};

}  // namespace cvzeru
