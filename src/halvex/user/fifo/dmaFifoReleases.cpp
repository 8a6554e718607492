// Giving acquired elements back: plainly, in acquisition order, or by region
// in any order, the elements still returning to the engine in order.
#include "errors/statusCodes.h"
#include "halvex/user/fifo/dmaFifo.h"

namespace cvzeru {
namespace {

using nCVBREMOS100::tStatus;

}  // namespace

void Fifo::noteRelease() {
  ++releaseCount;
  roomCondition.notify_all();
}

void Fifo::checkNoRegionsOutstanding() const {
  if (regionRing && !regionRing->isEmpty()) cverr::throwStatus(kFifoErrorElementsAcquired);
}

void Fifo::checkNoPlainAcquisitions() const {
  if (regionRing && regionRing->isEmpty() && strategy->getElementsAcquired() != 0)
    cverr::throwStatus(kFifoErrorElementsAcquired);
}

void Fifo::checkReleaseStatus(const tStatus& status) {
  if (status.code == nCVBREMOS100::cvbremoerr_notLoaded) {
    markStoppedLocked();
    cverr::throwStatus(kFifoErrorStopped);
  }
  if (status.isFail()) cverr::throwStatus(static_cast<int32_t>(status.code));
}

void Fifo::releaseElements(uint64_t count) {
  Lock lock(fifoMutex);
  // Regions go back through releaseRegion, which keeps their order.
  checkNoRegionsOutstanding();
  tStatus status(tStatus::kShortFormSize);
  strategy->release(count, status);
  noteRelease();
  checkReleaseStatus(status);
}

void Fifo::releaseRegion(uint64_t* region) {
  if (!region) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  Lock lock(fifoMutex);
  if (!regionRing || regionRing->isEmpty()) cverr::throwStatus(kFifoErrorBadElementCount);
  if (!regionRing->isOutstanding(region) || (*region & RegionRing::kRegionReleasedBit) != 0)
    cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  *region |= RegionRing::kRegionReleasedBit;
  // Younger regions wait until every older one is back.
  if (!regionRing->isOldest(region)) return;
  const uint64_t count = regionRing->popReleasedRun();
  tStatus status(tStatus::kShortFormSize);
  strategy->release(count, status);
  // The regions have left the ring: a refused release would leave their
  // elements acquired with no handle, so both sides start afresh instead.
  if (status.isFail()) abandonRunLocked();
  noteRelease();
  checkReleaseStatus(status);
}

}  // namespace cvzeru
