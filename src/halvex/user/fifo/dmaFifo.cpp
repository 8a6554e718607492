// Life cycle of a DMA FIFO: construction, configuration, start and stop, and
// the sessions that use it.
#include "halvex/user/fifo/dmaFifo.h"

#include <algorithm>

#include "errors/statusCodes.h"
#include "halvex/user/fifo/fifoAttributes.h"
#include "halvex/user/fifo/fifoGeometry.h"
#include "halvex/user/fifo/pageSize.h"

namespace cvzeru {
namespace {

using nCVBREMOS100::tStatus;

// The element size of a channel this object can serve; anything but the two
// host transfer kinds is refused before any part is built.
uint32_t servedElementSize(const NamedFifo& channel) {
  const FifoTransferKind kind = channel.getTransferKind();
  if (kind != kFifoTransferTargetToHost && kind != kFifoTransferHostToTarget)
    cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  return channel.getTransferElementSize();
}

}  // namespace

Fifo::Fifo(const NamedFifo& channel, std::shared_ptr<FifoProxy> fifoProxy,
           std::shared_ptr<IFifoDataAccessStrategy> strategy, uint64_t ownerToken, int32_t numaNode,
           int32_t highestNumaNode)
    : channel(channel),
      fifoProxy(fifoProxy),
      ownerToken(ownerToken),
      strategy(std::move(strategy)),
      properties(fifoProxy, ownerToken, channel.getNumber(), servedElementSize(channel),
                 defaultDepthGranularity(getPageSize(), servedElementSize(channel)),
                 defaultDepth(channel.getNumberOfElements()), kDefaultMirrorElements, numaNode, highestNumaNode,
                 kDefaultRegionRingSize, this->strategy.get()) {
  cverr::ThrowingTStatus status;
  fifoMutex.initialise(status);
}

Fifo::~Fifo() {
  tStatus status(tStatus::kShortFormSize);
  fifoProxy->unconfigureFifo(ownerToken, channel.getNumber(), &status);
}

void Fifo::addSession(uint64_t sessionToken) {
  // A session streams with many calls in a row: its token is looked up once.
  if (sessionToken == 0 || sessionToken == lastSessionToken) return;
  sessionTokens.insert(sessionToken);
  lastSessionToken = sessionToken;
}

void Fifo::configure(uint64_t requestedDepth, uint64_t* actualDepth, uint64_t sessionToken) {
  if (requestedDepth == 0) cverr::throwStatus(kFifoErrorBadDepth);
  Lock lock(fifoMutex);
  if (strategy->getElementsAcquired() != 0) cverr::throwStatus(kFifoErrorElementsAcquired);
  if (started) stopLocked();
  properties.setProperty(kFifoAttributeDepth, requestedDepth);
  const auto depth = properties.getProperty<uint64_t>(kFifoAttributeDepth);
  if (requestedDepth > depth) cverr::throwStatus(kFifoErrorBadDepth);
  commitLocked();
  if (actualDepth) *actualDepth = depth;
  addSession(sessionToken);
}

void Fifo::commit(uint64_t sessionToken) {
  Lock lock(fifoMutex);
  commitLocked();
  addSession(sessionToken);
}

void Fifo::commitLocked() {
  if (started) cverr::throwStatus(kFifoErrorStarted);
  properties.commit();
}

void Fifo::start(uint64_t sessionToken) {
  Lock lock(fifoMutex);
  if (!started) startLocked();
  addSession(sessionToken);
}

void Fifo::startLocked() {
  commitLocked();
  // Made before the kernel starts, so a failure leaves both stopped. Every
  // region holds an element, so depth + 1 outstanding regions never occur:
  // a ring of depth + 2 entries is never full and serves as a larger one.
  const uint64_t depth = properties.getProperty<uint64_t>(kFifoAttributeDepth);
  uint32_t entries = properties.getProperty<uint32_t>(kFifoAttributeRegionRingSize);
  if (depth < entries) entries = static_cast<uint32_t>(std::min<uint64_t>(entries, depth + 2));
  auto ring = std::make_unique<RegionRing>(entries);
  {
    cverr::ThrowingTStatus status;
    fifoProxy->startFifo(ownerToken, channel.getNumber(), &status);
  }
  strategy->setBuffer(properties.getProperty<void*>(kFifoAttributeBuffer),
                      properties.getProperty<uint64_t>(kFifoAttributeDepth),
                      properties.getProperty<uint64_t>(kFifoAttributeMirrorElements));
  regionRing = std::move(ring);
  started = true;
}

void Fifo::stop() {
  Lock lock(fifoMutex);
  stopLocked();
}

void Fifo::stopLocked() {
  if (strategy->getElementsAcquired() != 0) cverr::throwStatus(kFifoErrorElementsAcquired);
  {
    cverr::ThrowingTStatus status;
    fifoProxy->stopFifo(ownerToken, channel.getNumber(), &status);
  }
  markStoppedLocked();
}

void Fifo::markStopped() {
  Lock lock(fifoMutex);
  markStoppedLocked();
}

void Fifo::markStoppedLocked() {
  started = false;
  strategy->setBuffer(nullptr, 0, 0);
  // Whatever was acquired is gone, regions too: the next user may acquire
  // plainly, and callers waiting for room try again.
  if (regionRing) regionRing->forgetAll();
  noteRelease();
}

void Fifo::abandonRunLocked() {
  tStatus status(tStatus::kShortFormSize);
  fifoProxy->stopFifo(ownerToken, channel.getNumber(), &status);
  markStoppedLocked();
}

void Fifo::unconfigure() {
  Lock lock(fifoMutex);
  stopLocked();
  properties.reset();
  sessionTokens.clear();
  lastSessionToken = 0;
  cverr::ThrowingTStatus status;
  fifoProxy->unconfigureFifo(ownerToken, channel.getNumber(), &status);
}

void Fifo::removeSession(uint64_t sessionToken) {
  Lock lock(fifoMutex);
  if (sessionToken == lastSessionToken) lastSessionToken = 0;
  if (sessionTokens.empty() || sessionTokens.erase(sessionToken) == 0 || !sessionTokens.empty()) return;
  try {
    stopLocked();
  } catch (...) {
    // Elements still acquired, or the kernel refused: unconfigure below stops it anyway.
  }
  tStatus status(tStatus::kShortFormSize);
  fifoProxy->unconfigureFifo(ownerToken, channel.getNumber(), &status);
  // Only now, with the kernel done with the ring, may the host forget and free
  // it; whatever the stop did, host and kernel then agree that it is gone.
  markStoppedLocked();
  try {
    properties.reset();
  } catch (...) {
  }
}

}  // namespace cvzeru
