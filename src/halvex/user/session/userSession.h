// One open of a board: owns the kernel-side session (through its close
// guard), holds the register accessor, and works against the board's shared
// FPGA object under its reader-writer lock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "cvbremo/quarks/sync/tMutex.h"
#include "cvhtl/nonCopyable.h"
#include "halvex/user/attributes/IAttributeHandler.h"
#include "halvex/user/attributes/targetClassChecker.h"
#include "halvex/user/bitfile/bitfile.h"
#include "halvex/user/bitfile/serializable.h"
#include "halvex/user/fpga/fpga.h"
#include "halvex/user/fpga/personalityConfigurer.h"
#include "halvex/user/fpga/sessionCloseGuard.h"
#include "halvex/user/session/basics/registerAccessor.h"

namespace cvzeru::user {

// Hands a host-visible resource back: called once with its owner record.
using ReleaseFunction = void (*)(void* ownerRecord);
// Hands a mapped region back: called once with its owner record and its key.
using MappedRegionReleaseFunction = void (*)(void* ownerRecord, uint32_t key);

class Session : private cvhtl::NonCopyableT<Session> {
 public:
  using Proxy = Fpga::Proxy;

  // Opens the FPGA: checks, configures the personality, applies and starts,
  // then takes a reference on the board's host memory when this bitfile
  // describes some. A failure after the kernel took the session closes it again.
  Session(std::shared_ptr<Fpga> fpga, std::shared_ptr<Proxy> proxy, IPersonalityConfigurer& configurer,
          ITargetClassChecker& checker, std::shared_ptr<IAttributeHandler> attributes,
          std::shared_ptr<IIoAccessor> ioAccessor, std::shared_ptr<const Bitfile> bitfile,
          const char* expectedSignature, uint32_t openFlags);
  virtual ~Session();

  // A second session over the same open that never closes the kernel session
  // and holds no host-memory reference of its own.
  virtual std::unique_ptr<Session> clone();
  virtual void downloadBitstream(const uint8_t* data, uint64_t byteCount);
  virtual void reset();
  virtual void getP2PEndpointId(uint32_t fifo, int32_t* id);
  virtual uint32_t queryP2pFifo(uint32_t fifo);
  virtual void mapP2PSink(uint32_t fifo, uint64_t* size, void** address, void** ownerRecord,
                          MappedRegionReleaseFunction* release);
  // Host memory: each reference handed out keeps the board's manager alive
  // until its release function runs, beyond the session and the FPGA object.
  virtual void getMemoryBlock(const char* name, uint64_t* size, void** address, void** ownerRecord,
                              ReleaseFunction* release);
  virtual void getHmbInfo(const char* name, void* info[8]);
  virtual void reserved(uint32_t value, void* first, void* second, void* third);
  virtual void handleRequest(uint32_t target, int32_t request, const void* input, uint64_t inputSize, void* output,
                             uint64_t outputSize);

  void setResetOnClose(bool reset);
  void download();
  void abort();
  void run(uint32_t flags, bool* wasRunning);
  uint32_t getFpgaState();
  const char* getBitfileXml();
  void getBitfileSignature(uint32_t* words, uint64_t* count);
  void findRegister(const char* name, int32_t selector, int32_t* id);
  void findFifo(const char* name, int32_t selector, int32_t* id);

  void reserveIrqContext();
  void unreserveIrqContext();
  uint32_t waitOnIrqs(uint32_t mask, uint32_t timeout, bool* timedOut);
  void acknowledgeIrqs(uint32_t mask);

  // FIFO operations: the FIFO object is looked up under the reader lock after
  // the idle check, and used with this session's token. Timeouts of
  // 0xFFFFFFFF wait without limit. Property kinds: 0 pointer, 1 u32, 2 u64,
  // 3 i32, 4 i64 (others, and 0 on a restricted session: -63193).
  void configureFifo(uint32_t fifo, uint64_t depth, uint64_t* actualDepth);
  void setFifoProperty(uint32_t fifo, uint32_t id, uint32_t kind, void* value);
  void getFifoProperty(uint32_t fifo, uint32_t id, uint32_t kind, void* value);
  void commitFifoConfiguration(uint32_t fifo);
  void startFifo(uint32_t fifo);
  void stopFifo(uint32_t fifo);
  void unconfigureFifo(uint32_t fifo);
  void readFifo(const Type& type, uint32_t fifo, void* data, uint64_t count, uint32_t timeout, bool* timedOut,
                uint64_t* remaining);
  void writeFifo(const Type& type, uint32_t fifo, const void* data, uint64_t count, uint32_t timeout,
                 bool* timedOut, uint64_t* remaining);
  void acquireFifoReadElements(const Type& type, uint32_t fifo, void** elements, uint64_t count, uint32_t timeout,
                               bool* timedOut, uint64_t* acquired, uint64_t* remaining);
  void acquireFifoWriteElements(const Type& type, uint32_t fifo, void** elements, uint64_t count, uint32_t timeout,
                                bool* timedOut, uint64_t* acquired, uint64_t* remaining);
  void acquireFifoReadRegion(const Type& type, uint32_t fifo, uint64_t** region, void** elements, uint64_t count,
                             uint32_t timeout, bool* timedOut, uint64_t* acquired, uint64_t* remaining);
  void acquireFifoWriteRegion(const Type& type, uint32_t fifo, uint64_t** region, void** elements, uint64_t count,
                              uint32_t timeout, bool* timedOut, uint64_t* acquired, uint64_t* remaining);
  void releaseFifoElements(uint32_t fifo, uint64_t count);
  void releaseFifoRegion(uint32_t fifo, uint64_t* region);

  // Unlocked and unchecked, through the FPGA object's current IO accessor.
  uint32_t read32(uint32_t offset);
  void write32(uint32_t offset, uint32_t value);
  void readBlock(uint32_t offset, void* buffer, uint32_t bytes, uint32_t width, uint32_t flags);
  void writeBlock(uint32_t offset, const void* buffer, uint32_t bytes, uint32_t width, uint32_t flags);

  Fpga& fpga() { return *fpga_; }
  RegisterAccessor& registers() { return registers_; }
  bool isClone() const { return isClone_; }
  bool isRestricted() const { return restricted_; }
  uint64_t token() const { return reinterpret_cast<uintptr_t>(this); }

  // The applied record; -52010 when there is none. Caller holds the lock.
  // Inline with the idle check: every register access runs both.
  const DownloadedBitfile& appliedLocked() const {
    const DownloadedBitfile* applied = fpga_->applied();
    if (!applied) refuseNotLoaded();
    return *applied;
  }
  // The idle check; caller holds the reader lock.
  void checkNotIdleLocked(const DownloadedBitfile& applied) {
    if (applied.allowImplicitEnableRemoval && fpgaState_->load() == kFpgaStateIdle) refreshWhileIdle();
  }

 protected:
  struct CloneTag {};
  Session(const Session& source, CloneTag);
  void refuseClone() const;

 private:
  std::shared_ptr<const DownloadedBitfile> appliedSnapshot() const;
  [[noreturn]] static void refuseNotLoaded();
  // Refreshes the state; -61214 when the FPGA stays idle.
  void refreshWhileIdle();
  void find(const char* name, int32_t selector, int32_t* id, bool isFifo);
  // Runs `use` on the FIFO object under the reader lock, after the idle check.
  template <class Use>
  void withFifo(uint32_t fifo, Use use);

  std::shared_ptr<Fpga> fpga_;
  std::shared_ptr<Proxy> proxy_;
  SessionCloseGuard closeGuard_;
  bool isClone_ = false;
  bool restricted_ = false;
  ReaderWriterLock* fpgaLock_;
  // This session holds one reference on the host memory; clones never do.
  bool hmbAcquired_ = false;
  const std::atomic<uint32_t>* fpgaState_;
  RegisterAccessor registers_;
  // The bitfile whose text getBitfileXml last handed out stays alive with the session.
  nCVMALENOOSTRAU_24_0::nCVBREMO000::tMutex xmlMutex_;
  std::shared_ptr<const DownloadedBitfile> xmlSource_;
};

}  // namespace cvzeru::user
