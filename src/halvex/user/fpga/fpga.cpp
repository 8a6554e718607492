/*
 * Takes a shared FPGA through opening, starting, resetting and aborting. Opening checks the
 * bitfile, then holds the writer lock while it configures the device, publishes the new record
 * with its register accessor and starts the FPGA. Code outside that lock works on a snapshot of
 * record and accessor, copied under a small mutex of its own. The control register is the source
 * of the state: each refresh judges its error bits, stores the low two bits in state_, and
 * starting and waiting go by the result.
 */
#include "halvex/user/fpga/fpga.h"

#include <sched.h>

#include <chrono>
#include <cstring>
#include <exception>

#include "errors/exception.h"
#include "errors/statusCodes.h"
#include "halvex/user/fpga/lockHolders.h"
#include "halvex/user/session/basics/openFlags.h"
#include "halvex/user/session/basics/sessionStatusCodes.h"
#include "halvex/user/session/basics/throwIfFailed.h"

namespace cvzeru::user {
namespace {

constexpr uint32_t kControlAllOnes = 0xFFFFFFFF;
constexpr uint32_t kControlBit10 = 0x10;
constexpr uint32_t kControlBit40 = 0x40;
constexpr uint32_t kControlBit80 = 0x80;
constexpr uint32_t kStateMask = 3;
constexpr int64_t kStartLimitMilliseconds = 49;
constexpr uint32_t kRunWaitUntilStopped = 1;

std::unique_ptr<ReaderWriterLock> makeLock() {
  cverr::ThrowingTStatus status;
  return std::make_unique<ReaderWriterLock>(status);
}

void initialiseMutex(nCVMALENOOSTRAU_24_0::nCVBREMO000::tMutex& mutex) {
  cverr::ThrowingTStatus status;
  mutex.initialise(status);
}

// The first of the control register's error bits, in the order they are judged.
int32_t controlRegisterError(uint32_t value) {
  // All ones has every error bit set, so it must be judged before the single bits. Likewise 0x50
  // reports bit 0x40, not 0x10.
  if (value == kControlAllOnes) return kErrorDeviceGone;
  if (value & kControlBit40) return kErrorControlBit40;
  if (value & kControlBit10) return kErrorControlBit10;
  if (value & kControlBit80) return kErrorControlBit80;
  return 0;
}


}  // namespace

Fpga::Fpga(std::shared_ptr<Proxy> proxy, std::unique_ptr<IFifoFactory> fifoFactory)
    : lock_(makeLock()), proxy_(std::move(proxy)), fifoFactory_(std::move(fifoFactory)) {
  initialiseMutex(snapshotMutex_);
  initialiseMutex(regionsMutex_);
  // Uses the member, because the parameter has been moved from.
  if (!fifoFactory_) fifoFactory_ = makeFifoFactory(proxy_);
  // The configuration sub-interface shares ownership of the whole proxy.
  hmbManager_ = std::make_shared<HMBVirtualMemoryManager>(std::shared_ptr<HMBVirtualMemoryManager::Proxy>(proxy_));
}

// Regions first: their cleanups undo mappings that may still reach the FPGA.
// The manager lives on while a host still holds one of its blocks.
Fpga::~Fpga() {
  mappedRegions_.clear();
  hmbManager_.reset();
  fifos_.clear();
  downloaded_.reset();
  ioAccessor_.reset();
  attributeProvider_.reset();
}

std::shared_ptr<const DownloadedBitfile> Fpga::open(SessionCloseGuard& guard,
                                                    std::shared_ptr<IIoAccessor> ioAccessor,
                                                    std::shared_ptr<IAttributeHandler> attributes,
                                                    std::shared_ptr<const Bitfile> bitfile,
                                                    IPersonalityConfigurer& configurer, ITargetClassChecker& checker,
                                                    const char* expectedSignature, uint32_t openFlags) {
  // Done before the lock and the configuration, so a mismatch leaves the FPGA and its current
  // users undisturbed.
  checkSignatureAndTargetClass(*bitfile, checker, expectedSignature, openFlags);
  WriteLockHolder writer(*lock_);
  bool downloadedNow = false;
  configurer.configure(guard, &downloadedNow);
  applyBitfile(downloadedNow, std::move(ioAccessor), std::move(attributes), std::move(bitfile), openFlags);
  return downloaded_;
}

void Fpga::checkSignatureAndTargetClass(const Bitfile& bitfile, ITargetClassChecker& checker,
                                        const char* expectedSignature, uint32_t openFlags) {
  // The flag waives only the signature comparison, and with it the need for an expected signature;
  // the target class is checked regardless.
  if (!(openFlags & kOpenFlagSkipSignatureCheck)) {
    if (!expectedSignature) cverr::throwStatus(kErrorSignatureMismatch);
    const FpgaSignature expected = FpgaSignature::fromText(expectedSignature);
    const FpgaSignature actual = FpgaSignature::fromText(bitfile.getSignature());
    if (!(expected == actual)) cverr::throwStatus(kErrorSignatureMismatch);
  }
  if (!checker.isCompatible(bitfile)) cverr::throwStatus(kErrorTargetClassMismatch);
}

void Fpga::applyBitfile(bool downloadedNow, std::shared_ptr<IIoAccessor> ioAccessor,
                        std::shared_ptr<IAttributeHandler> attributes, std::shared_ptr<const Bitfile> bitfile,
                        uint32_t openFlags) {
  const bool createFifos = !(openFlags & kOpenFlagNoFifoCreation);
  const bool noRun = openFlags & kOpenFlagNoRun;
  bool keep = false;
  if (downloaded_) {
    const bool sameText = downloaded_->bitfile->getSignature() == bitfile->getSignature();
    // An open that wants no FIFOs accepts whatever is applied, even with another signature. One
    // that wants them needs the same signature and existing FIFOs, so after an open without FIFOs
    // the same bitfile is applied again.
    keep = (openFlags & kOpenFlagNoFifoCreation) || (sameText && fifosCreated_);
  }
  // A fresh download overrides keep. When the record is kept, the accessor, attributes and bitfile
  // passed in are dropped.
  if (keep && !downloadedNow) {
    if (!noRun) start(nullptr);
  } else {
    setBitfile(std::move(bitfile), std::move(ioAccessor), std::move(attributes), createFifos);
    // An auto-run bitfile is left to start itself only if it was downloaded just now; otherwise it
    // is started here.
    if (!noRun && !(downloadedNow && downloaded_->autoRunWhenDownloaded)) start(nullptr);
  }
  // Runs even when no start was wanted, so state_ is current and a faulted FPGA fails the open.
  refreshState();
}

// Paths without the lock see the old bitfile or the new one, never a gap.
// The FIFO objects change under the writer lock the caller holds.
void Fpga::setBitfile(std::shared_ptr<const Bitfile> bitfile, std::shared_ptr<IIoAccessor> ioAccessor,
                      std::shared_ptr<IAttributeHandler> attributes, bool createFifos) {
  fifos_.clear();
  std::shared_ptr<const DownloadedBitfile> applied;
  try {
    // Built outside the mutex because reading the signature can throw and other threads need only
    // wait for the pointer swap.
    applied = std::make_shared<const DownloadedBitfile>(std::move(bitfile));
  } catch (...) {
    std::lock_guard guard(snapshotMutex_);
    attributeProvider_ = std::move(attributes);
    ioAccessor_ = std::move(ioAccessor);
    // The old record no longer describes what was asked for, so later calls report that nothing is
    // loaded.
    downloaded_.reset();
    fifosCreated_ = false;
    throw;
  }
  {
    std::lock_guard guard(snapshotMutex_);
    attributeProvider_ = std::move(attributes);
    ioAccessor_ = std::move(ioAccessor);
    downloaded_ = applied;
    // Stays false until createFifos returns; if that throws, the next open that wants FIFOs
    // applies the bitfile again.
    fifosCreated_ = false;
  }
  if (!createFifos) return;
  this->createFifos(*applied->bitfile);
  fifosCreated_ = true;
}

Fpga::Snapshot Fpga::snapshot() const {
  // Both pointers are copied under one hold of the mutex, so they belong together, and the copies
  // keep their objects alive after a replacement.
  std::lock_guard guard(snapshotMutex_);
  return {downloaded_, ioAccessor_};
}

std::shared_ptr<const DownloadedBitfile> Fpga::appliedSnapshot() const { return snapshot().downloaded; }

std::shared_ptr<IIoAccessor> Fpga::getIoAccessor() const { return snapshot().ioAccessor; }

bool Fpga::refreshState() { return refreshState(snapshot()); }

bool Fpga::refreshState(const Snapshot& current) {
  if (!current.ioAccessor || !current.downloaded) cverr::throwStatus(nCVBREMOS100::cvbremoerr_notLoaded);
  const uint32_t value = current.ioAccessor->read32(current.downloaded->controlRegister);
  if (const int32_t error = controlRegisterError(value)) {
    // While another exception is unwinding the stack, a second one could end the program, so an
    // error bit then reads as not running. state_ keeps its earlier value either way.
    if (std::uncaught_exceptions() == 0) cverr::throwStatus(error);
    return false;
  }
  const uint32_t state = value & kStateMask;
  // Stored before the fault test, so that state() shows the fault after the throw.
  state_.store(state, std::memory_order_seq_cst);
  if (state == kFpgaStateFault) cverr::throwStatus(kErrorFpgaFaulted);
  return state == kFpgaStateRunning;
}

// One snapshot throughout, so a replacing open elsewhere cannot change the
// register being started halfway.
void Fpga::start(bool* wasRunning) {
  const Snapshot current = snapshot();
  const bool running = refreshState(current);
  if (wasRunning) *wasRunning = running;
  if (running) return;
  if (state_.load() == kFpgaStateStopped) {
    // This flag also sets runAfterStopBlocked, so it must be tested first for its own error to be
    // reported.
    if (current.downloaded->allowImplicitEnableRemoval) cverr::throwStatus(kErrorStoppedNoImplicitRun);
    if (current.downloaded->runAfterStopBlocked) cverr::throwStatus(kErrorRunAfterStopBlocked);
  }
  const uint32_t control = current.downloaded->controlRegister;
  // The three values go to the same register in this order: 4, then 0, then 2.
  for (uint32_t value : {4u, 0u, 2u}) current.ioAccessor->write32(control, value);
  const auto begin = std::chrono::steady_clock::now();
  for (;;) {
    refreshState(current);
    const uint32_t state = state_.load();
    // Stopped also ends the wait, since a short run may finish before the first poll sees it
    // running.
    if (state == kFpgaStateRunning || state == kFpgaStateStopped) return;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
    // Elapsed time is cut to whole milliseconds, so 49.9 ms counts as 49 and polls again, while 50
    // ms throws.
    if (elapsed.count() > kStartLimitMilliseconds) cverr::throwStatus(kErrorStartTimedOut);
  }
}

void Fpga::run(uint32_t flags, bool* wasRunning) {
  start(wasRunning);
  // Waiting has no time limit: it ends when the FPGA is no longer running or when a refresh
  // throws.
  if (!(flags & kRunWaitUntilStopped)) return;
  while (refreshState()) sched_yield();
}

void Fpga::reset() { resetOrAbort(true); }

void Fpga::abort() { resetOrAbort(false); }

void Fpga::resetOrAbort(bool isReset) {
  const std::shared_ptr<const DownloadedBitfile> current = appliedSnapshot();
  if (!current) cverr::throwStatus(nCVBREMOS100::cvbremoerr_notLoaded);
  // Judged from a snapshot before any request, so a refused call never reaches the kernel.
  if (current->allowImplicitEnableRemoval)
    cverr::throwStatus(isReset ? kErrorResetImplicitEnable : kErrorAbortImplicitEnable);
  if (!(isReset ? current->resetSupported : current->abortSupported)) cverr::throwStatus(kErrorNotSupported);
  {
    nCVBREMOS100::tStatus status = requestStatus();
    // Sent before waiting for the writer lock, so it goes out even while others hold the lock. If
    // it fails, no lock is taken and nothing is reset.
    proxy_->prepareResetOrAbort(&status);
    throwIfFailed(status);
  }
  WriteLockHolder writer(*lock_);
  nCVBREMOS100::tStatus status = requestStatus();
  if (isReset) {
    proxy_->resetFpga(&status);
  } else {
    proxy_->abortFpga(&status);
  }
  throwIfFailed(status);
  // Reached only after the kernel succeeded, and still under the writer lock that changing the
  // FIFOs requires.
  markFifosStopped();
}

void Fpga::registerMappedRegion(uint32_t key, std::unique_ptr<IMappedRegionCleanup>& cleanup) {
  std::lock_guard guard(regionsMutex_);
  // Thrown before the move, so with a duplicate key the caller still owns its cleanup.
  if (mappedRegions_.count(key)) cverr::throwStatus(kErrorRegionKeyInUse);
  mappedRegions_.emplace(key, std::move(cleanup));
}

void Fpga::unregisterMappedRegion(uint32_t key) {
  // Declared outside the inner block, so the cleanup is destroyed after regionsMutex_ is released
  // and its work does not hold up other regions.
  std::unique_ptr<IMappedRegionCleanup> cleanup;
  {
    std::lock_guard guard(regionsMutex_);
    const auto found = mappedRegions_.find(key);
    if (found == mappedRegions_.end()) cverr::throwStatus(nCVBREMOS100::cvbremoerr_resourceNotFound);
    cleanup = std::move(found->second);
    mappedRegions_.erase(found);
  }
}

}  // namespace cvzeru::user
