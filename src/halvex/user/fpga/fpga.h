// The one object per board that all its sessions share: the lock that orders
// downloads, resets and aborts against everything else, the applied bitfile,
// the FPGA's last known state and the board's host-memory-buffer manager.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "cvbremo/quarks/sync/tMutex.h"
#include "halvex/shared/rwlock/ReaderWriterLock.h"
#include "halvex/user/attributes/IAttributeHandler.h"
#include "halvex/user/attributes/targetClassChecker.h"
#include "halvex/user/fifo/dmaFifoFactory.h"
#include "halvex/user/fpga/downloadedBitfile.h"
#include "halvex/user/fpga/fpgaState.h"
#include "halvex/user/fpga/mappedRegionCleanup.h"
#include "halvex/user/fpga/personalityConfigurer.h"
#include "halvex/user/fpga/sessionCloseGuard.h"
#include "halvex/user/hmb/hmbVirtualMemoryManager.h"
#include "halvex/user/session/basics/ioAccessor.h"
#include "objects/codegen/cvmalenoostrau/productInterfaces.h"

namespace cvzeru::user {

class Fpga {
 public:
  using Proxy = nCVMALENOOSTRAU_24_0::iInterfaceProxy_cvmalenoostra;

  // Throws what the lock's construction reports. Without a FIFO factory the
  // FIFOs are made over the proxy's FIFO requests.
  explicit Fpga(std::shared_ptr<Proxy> proxy, std::unique_ptr<IFifoFactory> fifoFactory = nullptr);
  Fpga(const Fpga&) = delete;
  Fpga& operator=(const Fpga&) = delete;
  virtual ~Fpga();

  // Checks, configures the personality (arming `guard`), applies and starts.
  std::shared_ptr<const DownloadedBitfile> open(SessionCloseGuard& guard, std::shared_ptr<IIoAccessor> ioAccessor,
                                                std::shared_ptr<IAttributeHandler> attributes,
                                                std::shared_ptr<const Bitfile> bitfile,
                                                IPersonalityConfigurer& configurer, ITargetClassChecker& checker,
                                                const char* expectedSignature, uint32_t openFlags);

  // Reads the control register; true while running.
  bool refreshState();
  void start(bool* wasRunning);
  void run(uint32_t flags, bool* wasRunning);
  virtual void reset();
  void abort();
  // Writer-locked holders only.
  void markFifosStopped();
  void removeSessionFromFifos(uint64_t sessionToken);
  // The FIFO object of that number; -52005 when there is none. Caller holds
  // the lock (either side).
  IFifo& getFifo(uint32_t index);

  ReaderWriterLock& lock() { return *lock_; }
  const std::atomic<uint32_t>& state() const { return state_; }
  std::shared_ptr<Proxy> getProxy() const { return proxy_; }
  // The applied record, for holders of the lock (either side).
  const DownloadedBitfile* applied() const { return downloaded_.get(); }
  // For callers without the lock: stays valid while held.
  std::shared_ptr<const DownloadedBitfile> appliedSnapshot() const;
  std::shared_ptr<IIoAccessor> getIoAccessor() const;
  // Made with the object and never replaced, so readable without the lock.
  // Its mutex comes after this object's lock, never before.
  std::shared_ptr<HMBVirtualMemoryManager> getHMBVirtualMemoryManager() const { return hmbManager_; }

  void registerMappedRegion(uint32_t key, std::unique_ptr<IMappedRegionCleanup>& cleanup);
  void unregisterMappedRegion(uint32_t key);

 private:
  struct Snapshot {
    std::shared_ptr<const DownloadedBitfile> downloaded;
    std::shared_ptr<IIoAccessor> ioAccessor;
  };

  void checkSignatureAndTargetClass(const Bitfile& bitfile, ITargetClassChecker& checker,
                                    const char* expectedSignature, uint32_t openFlags);
  void applyBitfile(bool downloadedNow, std::shared_ptr<IIoAccessor> ioAccessor,
                    std::shared_ptr<IAttributeHandler> attributes, std::shared_ptr<const Bitfile> bitfile,
                    uint32_t openFlags);
  void setBitfile(std::shared_ptr<const Bitfile> bitfile, std::shared_ptr<IIoAccessor> ioAccessor,
                  std::shared_ptr<IAttributeHandler> attributes, bool createFifos);
  Snapshot snapshot() const;
  bool refreshState(const Snapshot& current);
  // One object per user-visible host FIFO of the bitfile, in number order.
  void createFifos(const Bitfile& bitfile);
  static std::unique_ptr<IFifoFactory> makeFifoFactory(const std::shared_ptr<Proxy>& proxy);
  void resetOrAbort(bool isReset);

  std::unique_ptr<ReaderWriterLock> lock_;
  std::atomic<uint32_t> state_{kFpgaStateFault};
  std::shared_ptr<Proxy> proxy_;
  std::shared_ptr<IAttributeHandler> attributeProvider_;
  // Replaced only under the writer lock and snapshotMutex_; paths without the
  // lock copy them under snapshotMutex_.
  std::shared_ptr<IIoAccessor> ioAccessor_;
  std::shared_ptr<const DownloadedBitfile> downloaded_;
  mutable nCVMALENOOSTRAU_24_0::nCVBREMO000::tMutex snapshotMutex_;
  std::unique_ptr<IFifoFactory> fifoFactory_;
  // Changed only under the writer lock.
  std::vector<std::unique_ptr<IFifo>> fifos_;
  bool fifosCreated_ = false;
  std::shared_ptr<HMBVirtualMemoryManager> hmbManager_;
  nCVMALENOOSTRAU_24_0::nCVBREMO000::tMutex regionsMutex_;
  std::map<uint32_t, std::unique_ptr<IMappedRegionCleanup>> mappedRegions_;
};

}  // namespace cvzeru::user
