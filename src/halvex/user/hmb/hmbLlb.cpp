/*
 * Lends out the LLB's page and window, two mappings with separate reference counts. getInfo takes
 * one reference on each and returns addresses, owner records and release functions as 64-bit
 * words. The host gives each back through its own release function, in either order, and the last
 * reference on a mapping unmaps it. These counts are independent of the one that keeps the host
 * memory buffer mapped.
 */
#include <cstring>
#include <mutex>

#include "errors/exception.h"
#include "errors/statusCodes.h"
#include "halvex/user/hmb/hmbOwnerRecord.h"
#include "halvex/user/hmb/hmbStatusCodes.h"
#include "halvex/user/hmb/hmbVirtualMemoryManager.h"

namespace cvzeru {
namespace {

uint64_t asWord(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }

template <class Function>
uint64_t functionWord(Function* function) {
  return reinterpret_cast<uintptr_t>(function);
}

}  // namespace

// A failed mapping leaves the count as it was.
void HMBVirtualMemoryManager::referenceLlb(LlbMapping& llb) {
  // Runs under the caller's hold of mutex_. Only a mapping not yet there is made; later references
  // share its address.
  if (llb.refCount == UINT32_MAX) cverr::throwStatus(kHmbErrorTooManyReferences);
  if (!llb.mapping) llb.address = mapWindow(llb.index, llb.length, llb.mapping);
  ++llb.refCount;
}

void HMBVirtualMemoryManager::releaseLlb(LlbMapping& llb) {
  std::lock_guard guard(mutex_);
  if (llb.refCount == 0) cverr::throwStatus(kHmbErrorNotMapped);
  // Other holders still use the address, so the mapping stays until the count reaches 0.
  if (--llb.refCount != 0) return;
  if (!llb.mapping) cverr::throwStatus(kHmbErrorMappingMissing);
  unmapWindow(llb.mapping);
  llb.address = nullptr;
}

void HMBVirtualMemoryManager::getInfo(const char* name, HmbInfoRecord& info, Owner self) {
  if (!name) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  std::lock_guard guard(mutex_);
  // Compared under the lock because configure can change the name.
  if (llbName_ != name) cverr::throwStatus(nCVBREMOS100::cvbremoerr_resourceNotFound);
  // Both records exist before any reference is taken, so a failed allocation leaves the counts
  // alone. The first copies self and the second takes it over, giving each its own share of the
  // manager.
  auto windowOwner = std::make_unique<HmbOwnerRecord>(HmbOwnerRecord{self});
  auto pageOwner = std::make_unique<HmbOwnerRecord>(HmbOwnerRecord{std::move(self)});
  referenceLlb(llbPage_);
  try {
    referenceLlb(llbWindow_);
  } catch (...) {
    // The page reference goes back with the failure.
    --llbPage_.refCount;
    // Unmapped only if this call was the sole user; with earlier holders the count merely returns
    // to its old value.
    if (llbPage_.refCount == 0) {
      unmapWindow(llbPage_.mapping);
      llbPage_.address = nullptr;
    }
    throw;
  }
  info.windowSize = llbWindow_.length;
  info.pageSize = llbPage_.length;
  info.windowAddress = asWord(llbWindow_.address);
  info.pageAddress = asWord(llbPage_.address);
  // Ownership passes to the host here, after the last step that can throw.
  info.windowOwner = asWord(windowOwner.release());
  info.pageOwner = asWord(pageOwner.release());
  info.windowRelease = functionWord(&releaseLlbWindow);
  info.pageRelease = functionWord(&releaseLlbPage);
}

void HMBVirtualMemoryManager::getInfo(const char* name, void* const fields[8], Owner self) {
  constexpr size_t kFields = sizeof(HmbInfoRecord) / sizeof(uint64_t);
  if (!fields) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  // Checked before getInfo takes references, which the host could not give back without receiving
  // the records.
  for (size_t i = 0; i < kFields; ++i) {
    if (!fields[i]) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  }
  HmbInfoRecord info{};
  getInfo(name, info, std::move(self));
  uint64_t words[kFields];
  std::memcpy(words, &info, sizeof info);
  // Fields follow the record's order: fields[0] receives windowSize, fields[7] pageRelease.
  for (size_t i = 0; i < kFields; ++i) std::memcpy(fields[i], &words[i], sizeof words[i]);
}

void HMBVirtualMemoryManager::releaseLlbPage(void* ownerRecord) {
  // Holds the manager until releaseLlb has unlocked its mutex, then frees the record.
  std::unique_ptr<HmbOwnerRecord> record(static_cast<HmbOwnerRecord*>(ownerRecord));
  if (!record || !record->manager) return;
  try {
    record->manager->releaseLlb(record->manager->llbPage_);
  } catch (...) {
  }
}

void HMBVirtualMemoryManager::releaseLlbWindow(void* ownerRecord) {
  std::unique_ptr<HmbOwnerRecord> record(static_cast<HmbOwnerRecord*>(ownerRecord));
  if (!record || !record->manager) return;
  try {
    record->manager->releaseLlb(record->manager->llbWindow_);
  } catch (...) {
  }
}

}  // namespace cvzeru
