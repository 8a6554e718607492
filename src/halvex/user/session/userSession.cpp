/*
 * Opens, drives and closes one session on a board whose Fpga object is shared with other sessions.
 * Calls take one of two routes: through fpga_, which gives access to the applied bitfile, the
 * cached state, the FIFOs and the host memory manager, or straight to the kernel through proxy_
 * with a status that is turned into an exception. Name lookups and interrupt waits run under a
 * reader hold, while a new bitstream goes in under the writer hold. Clones share the same Fpga and
 * proxy but are refused downloads, reset, abort, run and the interrupt calls.
 */
#include "halvex/user/session/userSession.h"

#include <cstring>
#include <string>

#include "errors/exception.h"
#include "errors/statusCodes.h"
#include "halvex/user/fpga/lockHolders.h"
#include "halvex/user/session/basics/byteCount.h"
#include "halvex/user/session/basics/openFlags.h"
#include "halvex/user/session/basics/sessionStatusCodes.h"
#include "halvex/user/session/basics/throwIfFailed.h"

namespace cvzeru::user {
namespace {

constexpr uint32_t kWaitForever = 0xFFFFFFFF;
constexpr uint32_t kWaitSlice = 100;
constexpr uint32_t kSignatureWords = 4;
constexpr uint32_t kHostMemoryTarget = 0;
constexpr uint32_t kNotFound = 0xFFFFFFFF;

void initialiseMutex(nCVMALENOOSTRAU_24_0::nCVBREMO000::tMutex& mutex) {
  cverr::ThrowingTStatus status;
  mutex.initialise(status);
}

// Runs inside the constructor's initialiser list, so the board is open before registers_ exists.
// The IO accessor is fetched only after open has been given the new one, and the control register
// comes from the record that open returned.
RegisterAccessor openFpga(Fpga& fpga, SessionCloseGuard& guard, IPersonalityConfigurer& configurer,
                          ITargetClassChecker& checker, std::shared_ptr<IAttributeHandler> attributes,
                          std::shared_ptr<IIoAccessor> ioAccessor, std::shared_ptr<const Bitfile> bitfile,
                          const char* expectedSignature, uint32_t openFlags) {
  const std::shared_ptr<const DownloadedBitfile> applied =
      fpga.open(guard, std::move(ioAccessor), std::move(attributes), std::move(bitfile), configurer, checker,
                expectedSignature, openFlags);
  if (!applied) cverr::throwStatus(nCVBREMOS100::cvbremoerr_notLoaded);
  return RegisterAccessor(fpga.getIoAccessor(), applied->controlRegister);
}

// The clone's counterpart of openFpga: it opens nothing and builds on the record already applied,
// so cloning fails with the not-loaded code when there is none.
RegisterAccessor accessorOverCurrent(const Fpga& fpga) {
  const std::shared_ptr<const DownloadedBitfile> applied = fpga.appliedSnapshot();
  if (!applied) cverr::throwStatus(nCVBREMOS100::cvbremoerr_notLoaded);
  return RegisterAccessor(fpga.getIoAccessor(), applied->controlRegister);
}

}  // namespace

// Members are initialised in the order the class declares them. openFpga needs fpga_ and
// closeGuard_, so both must stay declared before registers_. The bitfile is copied into openFpga
// while the other pointers are moved, because the body still reads it. If the body throws,
// ~Session does not run, but the finished members are destroyed, closeGuard_ among them.
Session::Session(std::shared_ptr<Fpga> fpga, std::shared_ptr<Proxy> proxy, IPersonalityConfigurer& configurer,
                 ITargetClassChecker& checker, std::shared_ptr<IAttributeHandler> attributes,
                 std::shared_ptr<IIoAccessor> ioAccessor, std::shared_ptr<const Bitfile> bitfile,
                 const char* expectedSignature, uint32_t openFlags)
    : fpga_(std::move(fpga)),
      proxy_(std::move(proxy)),
      closeGuard_(proxy_, token()),
      restricted_(openFlags & kOpenFlagRestricted),
      fpgaLock_(&fpga_->lock()),
      fpgaState_(&fpga_->state()),
      registers_(openFpga(*fpga_, closeGuard_, configurer, checker, std::move(attributes), std::move(ioAccessor),
                          bitfile, expectedSignature, openFlags)) {
  initialiseMutex(xmlMutex_);
  // This session's own bitfile, even when an earlier one stays applied.
  hmbAcquired_ = fpga_->getHMBVirtualMemoryManager()->configureAndAcquire(bitfile->getCompilationResults(),
                                                                          bitfile->getSignature());
}

// hmbAcquired_ keeps its default of false, so the destructor releases no host memory for a clone.
// The token is the new object's own address, which tells its FIFO use apart from the source's.
Session::Session(const Session& source, CloneTag)
    : cvhtl::NonCopyableT<Session>(),
      fpga_(source.fpga_),
      proxy_(source.proxy_),
      closeGuard_(source.closeGuard_.configuration, token()),
      isClone_(true),
      restricted_(source.restricted_),
      fpgaLock_(source.fpgaLock_),
      fpgaState_(source.fpgaState_),
      registers_(accessorOverCurrent(*fpga_)) {
  initialiseMutex(xmlMutex_);
}

// The guard (a member) closes the kernel-side session after this body, once
// the host memory reference is given back.
Session::~Session() {
  // Both steps swallow exceptions, because one that leaves a destructor ends the process. They are
  // caught separately so that a failure in the FIFOs does not skip the host memory release.
  try {
    fpga_->removeSessionFromFifos(token());
  } catch (...) {
  }
  if (!hmbAcquired_) return;
  try {
    fpga_->getHMBVirtualMemoryManager()->release();
  } catch (...) {
  }
}

// Callers put this first, before taking a lock or calling the kernel, so a refused clone changes
// nothing on the board.
void Session::refuseClone() const {
  if (isClone_) cverr::throwStatus(kErrorNotSupported);
}

// Returns shared ownership, so the record can be used without the lock even if another bitfile is
// applied meanwhile. appliedLocked gives a plain reference instead, which is good only while the
// lock is held.
std::shared_ptr<const DownloadedBitfile> Session::appliedSnapshot() const {
  std::shared_ptr<const DownloadedBitfile> applied = fpga_->appliedSnapshot();
  if (!applied) cverr::throwStatus(nCVBREMOS100::cvbremoerr_notLoaded);
  return applied;
}

// Must not return: appliedLocked dereferences its null pointer right after this call.
void Session::refuseNotLoaded() { cverr::throwStatus(nCVBREMOS100::cvbremoerr_notLoaded); }

// The cached state may be out of date, so idle is believed only after a refresh. If the cache says
// idle but the refresh finds another state, the second load differs and the caller goes on.
void Session::refreshWhileIdle() {
  fpga_->refreshState();
  if (fpgaState_->load() == kFpgaStateIdle) cverr::throwStatus(kErrorFpgaIdle);
}

std::unique_ptr<Session> Session::clone() {
  refuseClone();
  // The clone constructor is protected, which puts it out of reach of std::make_unique.
  return std::unique_ptr<Session>(new Session(*this, CloneTag{}));
}

void Session::downloadBitstream(const uint8_t* data, uint64_t byteCount) {
  refuseClone();
  // The kernel call takes a 32-bit length, so the size is narrowed before the lock is taken or
  // anything is sent.
  const uint32_t bytes = checkedNarrowToU32(byteCount);
  // Waits for reader holds to end, including those kept through FIFO and interrupt waits, so none
  // of them sees the bitstream change midway.
  WriteLockHolder writer(*fpgaLock_);
  nCVBREMOS100::tStatus status = requestStatus();
  proxy_->downloadBitstream(data, bytes, &status);
  throwIfFailed(status);
  // Reached only after the kernel call succeeded. The FIFO bookkeeping and the cached state still
  // describe the time before the download, and later idle checks read that cache.
  fpga_->markFifosStopped();
  fpga_->refreshState();
}

void Session::download() {
  refuseClone();
  // The snapshot keeps the bitstream's bytes alive through the whole download. No lock is taken
  // here because downloadBitstream takes the writer hold itself.
  const std::shared_ptr<const DownloadedBitfile> applied = appliedSnapshot();
  const Bitstream& bitstream = applied->bitfile->getBitstream();
  downloadBitstream(bitstream.data(), bitstream.size());
}

void Session::reset() {
  refuseClone();
  fpga_->reset();
}

void Session::abort() {
  refuseClone();
  fpga_->abort();
}

void Session::run(uint32_t flags, bool* wasRunning) {
  refuseClone();
  fpga_->run(flags, wasRunning);
}

uint32_t Session::getFpgaState() {
  fpga_->refreshState();
  return fpgaState_->load();
}

// Switching off needs no applied bitfile. Switching on depends on what the bitfile allows, and a
// refusal leaves the guard's earlier setting in place.
void Session::setResetOnClose(bool reset) {
  if (!reset) {
    closeGuard_.resetOnClose = false;
    return;
  }
  const std::shared_ptr<const DownloadedBitfile> applied = appliedSnapshot();
  if (applied->allowImplicitEnableRemoval) cverr::throwStatus(kErrorResetOnCloseImplicitEnable);
  if (!applied->resetSupported) cverr::throwStatus(kErrorResetOnCloseNotSupported);
  closeGuard_.resetOnClose = true;
}

// The returned pointer reaches into the bitfile's own text. A later call may put another record
// into xmlSource_, after which this session no longer keeps the older text alive.
const char* Session::getBitfileXml() {
  ReadLockHolder reader(*fpgaLock_);
  std::shared_ptr<const DownloadedBitfile> applied = appliedSnapshot();
  const char* text = applied->bitfile->getXmlWithoutBitstream().c_str();
  // Reader holds do not exclude each other, so without this mutex two threads could assign
  // xmlSource_ at once.
  std::lock_guard guard(xmlMutex_);
  xmlSource_ = std::move(applied);
  return text;
}

void Session::getBitfileSignature(uint32_t* words, uint64_t* count) {
  if (!count) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  ReadLockHolder reader(*fpgaLock_);
  const DownloadedBitfile& applied = appliedLocked();
  // On entry count is the room available, on return the words needed or written. A count of 2
  // comes back as 4 with an error, and 0 with null words works the same way as a size query. A
  // count of 10 succeeds and also comes back as 4.
  if (*count < kSignatureWords) {
    *count = kSignatureWords;
    cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  }
  if (!words) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  std::memcpy(words, applied.signature.words.data(), sizeof applied.signature.words);
  *count = kSignatureWords;
}

// An unknown name is not an error: the id becomes 0xFFFFFFFF, which is -1 as int32_t. A selector
// other than -1 fails with the id set to 0, but without an applied bitfile the call fails earlier
// and leaves the id unwritten.
void Session::find(const char* name, int32_t selector, int32_t* id, bool isFifo) {
  if (!id || !name) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  const std::string wanted(name);
  ReadLockHolder reader(*fpgaLock_);
  const DownloadedBitfile& applied = appliedLocked();
  if (selector != -1) {
    *id = 0;
    cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  }
  const NamedResource* found = isFifo ? static_cast<const NamedResource*>(applied.bitfile->findFifo(wanted))
                                      : static_cast<const NamedResource*>(applied.bitfile->findRegister(wanted));
  *id = found ? static_cast<int32_t>(found->getResourceId()) : static_cast<int32_t>(kNotFound);
}

void Session::findRegister(const char* name, int32_t selector, int32_t* id) { find(name, selector, id, false); }

void Session::findFifo(const char* name, int32_t selector, int32_t* id) { find(name, selector, id, true); }

void Session::reserveIrqContext() {
  refuseClone();
  nCVBREMOS100::tStatus status = requestStatus();
  proxy_->reserveIrqContext(&status);
  throwIfFailed(status);
}

void Session::unreserveIrqContext() {
  refuseClone();
  nCVBREMOS100::tStatus status = requestStatus();
  proxy_->unreserveIrqContext(&status);
  throwIfFailed(status);
}

// An endless wait is a series of short kernel waits inside one reader hold.
uint32_t Session::waitOnIrqs(uint32_t mask, uint32_t timeout, bool* timedOut) {
  refuseClone();
  // The loop below reads this flag to decide whether to go on, so it cannot be optional.
  if (!timedOut) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  ReadLockHolder reader(*fpgaLock_);
  checkNotIdleLocked(appliedLocked());
  *timedOut = false;
  // A timeout of 250 makes one wait of 250. A timeout of 0xFFFFFFFF makes waits of 100 until one
  // fails or ends without timing out.
  const uint32_t slice = timeout == kWaitForever ? kWaitSlice : timeout;
  uint32_t asserted = 0;
  do {
    nCVBREMOS100::tStatus status = requestStatus();
    asserted = proxy_->waitOnIrqs(mask, slice, timedOut, &status);
    throwIfFailed(status);
  } while (timeout == kWaitForever && *timedOut);
  return asserted;
}

void Session::acknowledgeIrqs(uint32_t mask) {
  refuseClone();
  ReadLockHolder reader(*fpgaLock_);
  const DownloadedBitfile& applied = appliedLocked();
  checkNotIdleLocked(applied);
  // The bitfile may have no such register. Without this check the mask would be written to the
  // marker value as if it were an offset.
  if (applied.interruptStatusRegister == DownloadedBitfile::kNoRegister)
    cverr::throwStatus(nCVBREMOS100::cvbremoerr_notLoaded);
  write32(applied.interruptStatusRegister, mask);
}

uint32_t Session::read32(uint32_t offset) { return fpga_->getIoAccessor()->read32(offset); }

void Session::write32(uint32_t offset, uint32_t value) { fpga_->getIoAccessor()->write32(offset, value); }

void Session::readBlock(uint32_t offset, void* buffer, uint32_t bytes, uint32_t width, uint32_t flags) {
  fpga_->getIoAccessor()->readBlock(offset, buffer, bytes, width, flags);
}

void Session::writeBlock(uint32_t offset, const void* buffer, uint32_t bytes, uint32_t width, uint32_t flags) {
  fpga_->getIoAccessor()->writeBlock(offset, buffer, bytes, width, flags);
}

void Session::getP2PEndpointId(uint32_t, int32_t*) { cverr::throwStatus(kErrorNotSupported); }

uint32_t Session::queryP2pFifo(uint32_t) { cverr::throwStatus(kErrorNotSupported); }

void Session::mapP2PSink(uint32_t, uint64_t*, void**, void**, MappedRegionReleaseFunction*) {
  cverr::throwStatus(kErrorNotSupported);
}

void Session::getMemoryBlock(const char* name, uint64_t* size, void** address, void** ownerRecord,
                             ReleaseFunction* release) {
  ReadLockHolder reader(*fpgaLock_);
  const std::shared_ptr<HMBVirtualMemoryManager> manager = fpga_->getHMBVirtualMemoryManager();
  // The manager receives a shared pointer to itself so that what it hands out can keep it alive.
  manager->getMemoryBlock(name, size, address, ownerRecord, release, manager);
}

// The bound of 8 is not enforced, since the parameter is really a plain pointer. The caller must
// supply the room.
void Session::getHmbInfo(const char* name, void* info[8]) {
  ReadLockHolder reader(*fpgaLock_);
  const std::shared_ptr<HMBVirtualMemoryManager> manager = fpga_->getHMBVirtualMemoryManager();
  manager->getInfo(name, info, manager);
}

void Session::reserved(uint32_t, void*, void*, void*) { cverr::throwStatus(kErrorNotSupported); }

// Target 0 is answered by the host memory manager and other targets go to the kernel. The request
// number is signed here but unsigned further down, so -1 arrives as 0xFFFFFFFF.
void Session::handleRequest(uint32_t target, int32_t request, const void* input, uint64_t inputSize, void* output,
                            uint64_t outputSize) {
  ReadLockHolder reader(*fpgaLock_);
  // The manager refuses restricted sessions itself.
  if (target == kHostMemoryTarget) {
    const std::shared_ptr<HMBVirtualMemoryManager> manager = fpga_->getHMBVirtualMemoryManager();
    manager->handleRequest(static_cast<uint32_t>(request), input, inputSize, output, outputSize, restricted_,
                           manager);
    return;
  }
  nCVBREMOS100::tStatus status = requestStatus();
  proxy_->genericRequest(target, static_cast<uint32_t>(request), input, inputSize, output, outputSize, &status);
  throwIfFailed(status);
}

}  // namespace cvzeru::user
