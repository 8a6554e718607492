// The user-mode object of one DMA channel: it owns the channel's properties,
// starts and stops it in the kernel, hands out elements by copy or in place,
// keeps the order of regions released out of order, and turns the kernel's
// answers into blocking waits with time-outs. All sessions of a board share it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

#include "cvbremo/quarks/sync/tMutex.h"
#include "cvhtl/nonCopyable.h"
#include "errors/exception.h"
#include "halvex/user/bitfile/namedFifo.h"
#include "halvex/user/fifo/FifoPropertyManager.h"
#include "halvex/user/fifo/IFifoDataAccessStrategy.h"
#include "halvex/user/fifo/dmaFifoAccess.h"
#include "halvex/user/fifo/dmaFifoInterface.h"
#include "halvex/user/fifo/dmaFifoRegionRing.h"

namespace cvzeru {

class Fifo final : public IFifo, private cvhtl::NonCopyableT<void> {
 public:
  // A transfer kind other than target-to-host or host-to-target throws -52005.
  Fifo(const NamedFifo& channel, std::shared_ptr<FifoProxy> fifoProxy,
       std::shared_ptr<IFifoDataAccessStrategy> strategy, uint64_t ownerToken, int32_t numaNode,
       int32_t highestNumaNode);
  // Unconfigures the FIFO in the kernel (failures ignored) before the ring goes.
  ~Fifo() override;

  void configure(uint64_t requestedDepth, uint64_t* actualDepth, uint64_t sessionToken) override;

  using IFifo::getProperty;
  void setProperty(uint32_t attributeId, void* value) override { setTyped(attributeId, value); }
  void setProperty(uint32_t attributeId, uint32_t value) override { setTyped(attributeId, value); }
  void setProperty(uint32_t attributeId, uint64_t value) override { setTyped(attributeId, value); }
  void setProperty(uint32_t attributeId, int32_t value) override { setTyped(attributeId, value); }
  void setProperty(uint32_t attributeId, int64_t value) override { setTyped(attributeId, value); }
  void getProperty(uint32_t attributeId, void*& value) override { getTyped(attributeId, value); }
  void getProperty(uint32_t attributeId, uint32_t& value) override { getTyped(attributeId, value); }
  void getProperty(uint32_t attributeId, uint64_t& value) override { getTyped(attributeId, value); }
  void getProperty(uint32_t attributeId, int32_t& value) override { getTyped(attributeId, value); }
  void getProperty(uint32_t attributeId, int64_t& value) override { getTyped(attributeId, value); }

  void commit(uint64_t sessionToken) override;
  void start(uint64_t sessionToken) override;
  void stop() override;
  void markStopped() override;
  void unconfigure() override;

  void acquireForRead(const Type& type, void** elements, uint64_t count, int32_t timeout, bool* timedOut,
                      uint64_t* acquired, uint64_t* remaining, uint64_t sessionToken) override;
  void acquireForWrite(const Type& type, void** elements, uint64_t count, int32_t timeout, bool* timedOut,
                       uint64_t* acquired, uint64_t* remaining, uint64_t sessionToken) override;
  void acquireRegionForRead(const Type& type, uint64_t** region, void** elements, uint64_t count, int32_t timeout,
                            bool* timedOut, uint64_t* acquired, uint64_t* remaining,
                            uint64_t sessionToken) override;
  void acquireRegionForWrite(const Type& type, uint64_t** region, void** elements, uint64_t count, int32_t timeout,
                             bool* timedOut, uint64_t* acquired, uint64_t* remaining,
                             uint64_t sessionToken) override;
  void releaseElements(uint64_t count) override;
  void releaseRegion(uint64_t* region) override;

  void read(const Type& type, void* destination, uint64_t count, int32_t timeout, bool* timedOut,
            uint64_t* remaining, uint64_t sessionToken) override;
  void write(const Type& type, const void* source, uint64_t count, int32_t timeout, bool* timedOut,
             uint64_t* remaining, uint64_t sessionToken) override;

  void removeSession(uint64_t sessionToken) override;

  const NamedFifo& getChannel() const { return channel; }
  // Callers waiting right now for acquired elements to come back.
  uint32_t getCallersWaitingForRoom() const { return callersWaitingForRoom.load(); }

 private:
  using Lock = std::unique_lock<nCVMALENOOSTRAU_24_0::nCVBREMO000::tMutex>;

  template <typename V>
  void setTyped(uint32_t attributeId, V value) {
    Lock lock(fifoMutex);
    if (started) cverr::throwStatus(kFifoErrorStarted);
    properties.setProperty(attributeId, value);
  }
  template <typename V>
  void getTyped(uint32_t attributeId, V& value) {
    Lock lock(fifoMutex);
    properties.getProperty(attributeId, value);
  }

  // The parts below expect fifoMutex held.
  void addSession(uint64_t sessionToken);
  void commitLocked();
  void startLocked();
  void stopLocked();
  void markStoppedLocked();
  // Ends the run in the kernel too (its answer aside) when the host can no
  // longer account for what it holds; the kernel must not go on using a ring
  // that a later commit may free.
  void abandonRunLocked();
  void checkReadSide(const Type& type) const;
  void checkWriteSide(const Type& type) const;
  void checkElementType(const Type& type) const;
  void checkNoRegionsOutstanding() const;
  void checkNoPlainAcquisitions() const;
  void checkReleaseStatus(const nCVBREMOS100::tStatus& status);
  // Wakes the callers waiting for room: elements were given back.
  void noteRelease();
  void acquirePlain(const Type& type, bool readSide, void** elements, uint64_t count, int32_t timeout,
                    bool* timedOut, uint64_t* acquired, uint64_t* remaining, uint64_t sessionToken);
  void acquireRegion(const Type& type, bool readSide, uint64_t** region, void** elements, uint64_t count,
                     int32_t timeout, bool* timedOut, uint64_t* acquired, uint64_t* remaining,
                     uint64_t sessionToken);
  void runBlockingAccess(Lock& lock, IFifoAccessOperation& operation, int32_t timeout, bool* timedOut);
  // Waits for a release after `seen` releases, up to `slice` ms; false when none came.
  bool waitForRoom(Lock& lock, uint64_t seen, uint32_t slice);
  // Between slices of a wait for room without limit: asks the kernel, without
  // waiting, whether the run still stands. A reset being prepared answers
  // that the FIFO stopped, and the wait ends so that the reset can proceed.
  void checkRunGoesOn();
  // Performs once, restarting the FIFO once when the kernel no longer runs
  // it; answers the status code.
  int64_t performOnce(IFifoAccessOperation& operation, uint32_t slice, bool* timedOut);

  NamedFifo channel;
  std::shared_ptr<FifoProxy> fifoProxy;
  uint64_t ownerToken;
  nCVMALENOOSTRAU_24_0::nCVBREMO000::tMutex fifoMutex;
  // Counts releases under fifoMutex; waiters for room wait until it changes,
  // so a release between their check and their wait is never missed.
  uint64_t releaseCount = 0;
  // The token added last, known to be in sessionTokens (0: none); beside the
  // mutex, as every access reads it.
  uint64_t lastSessionToken = 0;
  std::condition_variable_any roomCondition;
  std::atomic<uint32_t> callersWaitingForRoom{0};
  bool started = false;
  std::shared_ptr<IFifoDataAccessStrategy> strategy;
  FifoPropertyManager properties;
  std::unique_ptr<RegionRing> regionRing;
  std::set<uint64_t> sessionTokens;
};

}  // namespace cvzeru
