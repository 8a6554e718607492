/*
 * Maps the host memory buffer through the kernel proxy and keeps it mapped while references exist.
 * configure takes in a bitfile's description, acquire maps the memory when needed and programs its
 * fixed blocks, and the last release unmaps it and drops the description, which makes room for
 * another bitfile's. mutex_ guards this state; locking methods call one another, so it must be
 * recursive. open, close, programFixedBlocks and dropDescription take no lock themselves and rely
 * on their caller's.
 */
#include "halvex/user/hmb/hmbVirtualMemoryManager.h"

#include <mutex>

#include "debugprint/debugPrint.h"
#include "errors/exception.h"
#include "errors/statusCodes.h"
#include "halvex/user/bitfile/xmlDocument.h"
#include "halvex/user/bitfile/xmlValues.h"
#include "halvex/user/hmb/hmbDescription.h"
#include "halvex/user/hmb/hmbStatusCodes.h"

namespace cvzeru {
namespace {

constexpr uint32_t kHmbWindowIndex = 0x2000;
constexpr uint32_t kLlbPageIndex = 0x2FFE;
constexpr uint32_t kLlbWindowIndex = 0x2FFF;
constexpr uint64_t kLlbPageBytes = 4096;
constexpr uint32_t kHostMemoryTarget = 0;
constexpr uint32_t kHmbWordBytes = 8;

}  // namespace

HMBVirtualMemoryManager::HMBVirtualMemoryManager(std::shared_ptr<Proxy> proxy) : proxy_(std::move(proxy)) {
  llbPage_.index = kLlbPageIndex;
  llbPage_.length = kLlbPageBytes;
  llbWindow_.index = kLlbWindowIndex;
  llbWindow_.length = hmb::kLlbBytes;
  cverr::ThrowingTStatus status;
  // Must be done before the first request, as the public methods lock it.
  mutex_.initialise(status);
}

// References are given back before; whatever is still mapped goes with it.
HMBVirtualMemoryManager::~HMBVirtualMemoryManager() {
  // Windows that were never mapped are skipped inside unmapWindow.
  unmapWindow(hmbMapping_);
  unmapWindow(llbPage_.mapping);
  unmapWindow(llbWindow_.mapping);
}

bool HMBVirtualMemoryManager::configure(const std::string& compilationResults, const std::string& signature) {
  std::lock_guard guard(mutex_);
  // The same image again needs no parsing; the answer says whether it has memory.
  if (heldSignature_ && FpgaSignature::fromText(signature) == *heldSignature_) return hmbWords_ != 0;
  const bitfilexml::XmlDocument document(compilationResults, bitfilexml::SyntaxErrors::passOn);
  const bitfilexml::Node* data = bitfilexml::findChild(document.root(), "TargetSpecificData");
  if (!data) return false;
  const bitfilexml::Node* hmbElement = bitfilexml::findChild(data, "HMB");
  hmb::HmbLayout layout;
  std::unique_ptr<FpgaSignature> newSignature;
  if (hmbElement) {
    // Read into a local layout, so a throw leaves the description in use intact.
    layout = hmb::readHmbBlocks(hmbElement);
    // Another bitfile's sessions still use the description held.
    if (heldSignature_) cverr::throwStatus(kHmbErrorNotMapped);
    newSignature = std::make_unique<FpgaSignature>(FpgaSignature::fromText(signature));
    hmb::readFixedBlocks(hmbElement, layout);
  }
  // Done with or without an "HMB" element, since the LLB name does not depend on the buffer.
  if (const bitfilexml::Node* llb = bitfilexml::findChild(data, "LLB")) hmb::readLlbName(llb, llbName_);
  // A description that comes to no memory is not held: nothing will ever be
  // mapped, so no last release would drop it again.
  if (newSignature && layout.words != 0) {
    hmbWords_ = layout.words;
    blocks_ = std::move(layout.blocks);
    heldSignature_ = std::move(newSignature);
    fixedBlocksProgrammed_ = false;
  }
  return hmbWords_ != 0;
}

bool HMBVirtualMemoryManager::configureAndAcquire(const std::string& compilationResults,
                                                 const std::string& signature) {
  // One hold over both steps, or another thread's last release could drop the description before
  // acquire maps it.
  std::lock_guard guard(mutex_);
  if (!configure(compilationResults, signature)) return false;
  try {
    acquire();
  } catch (...) {
    // Mapped for nobody: held for nobody either.
    if (refCount_ == 0) dropDescription();
    throw;
  }
  return true;
}

void HMBVirtualMemoryManager::acquire() {
  std::lock_guard guard(mutex_);
  if (refCount_ == UINT32_MAX) cverr::throwStatus(kHmbErrorTooManyReferences);
  // Also when references exist but none found memory to map: they were taken
  // before any bitfile described it.
  if (refCount_ == 0 || !hmbAddress_) open();
  // Counted only once open has succeeded, so a throw leaves the count as it was.
  ++refCount_;
}

void HMBVirtualMemoryManager::release() {
  std::lock_guard guard(mutex_);
  if (refCount_ == 0) cverr::throwStatus(kHmbErrorNotMapped);
  // After the last release, block addresses handed out earlier are no longer valid.
  if (--refCount_ == 0) close();
}

void HMBVirtualMemoryManager::open() {
  // A reference may be taken before memory is described; it counts without a mapping, and a later
  // acquire maps.
  if (hmbWords_ == 0) return;
  if (!hmbAddress_) {
    // Words become bytes in 64 bits: 0x20000 words map 1 MiB.
    hmbAddress_ = mapWindow(kHmbWindowIndex, uint64_t{hmbWords_} * kHmbWordBytes, hmbMapping_);
    fixedBlocksProgrammed_ = false;
  }
  // Also true when an earlier attempt mapped the memory but failed to program: the mapping is kept
  // and all fixed blocks are sent again.
  if (!fixedBlocksProgrammed_) programFixedBlocks();
}

void HMBVirtualMemoryManager::programFixedBlocks() {
  uint8_t index = 0;
  for (const auto& [name, block] : blocks_) {
    if (block.fixedAddress == 0) continue;
    // Numbers start at 1, follow name order and skip ordinary blocks: with "a" ordinary and "b"
    // and "c" fixed, "b" gets 1 and "c" gets 2.
    const HmbFixedBlockRecord record{++index, block.baggage, {}, block.fixedAddress};
    nCVBREMOS100::tStatus status(nCVBREMOS100::tStatus::kShortFormSize);
    proxy_->genericRequest(kHostMemoryTarget, kRequestPassThrough, &record, sizeof record, nullptr, 0, &status);
    if (status.isFail()) cverr::throwStatus(static_cast<int32_t>(status.code));
  }
  // Reached only when every request succeeded.
  fixedBlocksProgrammed_ = true;
}

// The next configure reads its bitfile afresh; the LLB lives on its own.
void HMBVirtualMemoryManager::close() {
  if (hmbWords_ == 0) return;
  if (!hmbAddress_) CVSDBG_PRINTF_AT("close called without successful open");
  dropDescription();
}

void HMBVirtualMemoryManager::dropDescription() {
  unmapWindow(hmbMapping_);
  blocks_.clear();
  hmbWords_ = 0;
  hmbAddress_ = nullptr;
  fixedBlocksProgrammed_ = false;
  // Without a held signature, configure accepts a different bitfile.
  heldSignature_.reset();
}

void* HMBVirtualMemoryManager::mapWindow(uint32_t index, uint64_t length, std::unique_ptr<Mapping>& mapping) {
  // Handed over only on success, so a failed call leaves `mapping` unchanged and nothing is
  // unmapped that was never mapped.
  auto record = std::make_unique<Mapping>();
  nCVBREMOS100::tStatus status(nCVBREMOS100::tStatus::kShortFormSize);
  void* address = proxy_->map(index, length, nCVMALENOOSTRAU_24_0::nCVBREMO000::kMapReadWrite, *record, status);
  if (status.isFail()) cverr::throwStatus(static_cast<int32_t>(status.code));
  if (!address) cverr::throwStatus(nCVBREMOS100::cvbremoerr_internalError);
  mapping = std::move(record);
  return address;
}

void HMBVirtualMemoryManager::unmapWindow(std::unique_ptr<Mapping>& mapping) {
  // Lets the destructor and dropDescription call this without knowing what is mapped.
  if (!mapping) return;
  proxy_->unmap(*mapping);
  // The empty pointer is what tells referenceLlb to map afresh.
  mapping.reset();
}

}  // namespace cvzeru
