/*
 * Looks up ordinary blocks by name in the mapped host memory and lends them out. Each loan takes
 * one reference on the mapping and gives the host an owner record plus the function that ends the
 * loan. The record shares ownership of the manager, so the manager outlives its loans.
 */
#include <mutex>

#include "errors/exception.h"
#include "errors/statusCodes.h"
#include "halvex/user/hmb/hmbOwnerRecord.h"
#include "halvex/user/hmb/hmbStatusCodes.h"
#include "halvex/user/hmb/hmbVirtualMemoryManager.h"

namespace cvzeru {

// Call with mutex_ held and keep it while using the result: it points into blocks_, which the last
// release clears.
const HmbBlock& HMBVirtualMemoryManager::findOrdinaryBlock(const char* name) const {
  if (!hmbAddress_) cverr::throwStatus(kHmbErrorNotMapped);
  if (!name) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  const auto found = blocks_.find(name);
  if (found == blocks_.end()) cverr::throwStatus(nCVBREMOS100::cvbremoerr_resourceNotFound);
  if (found->second.fixedAddress != 0) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  return found->second;
}

void HMBVirtualMemoryManager::getMemoryBlock(const char* name, uint64_t* size, void** address, void** ownerRecord,
                                             HmbReleaseFunction* releaseFunction, Owner self) {
  std::lock_guard guard(mutex_);
  const HmbBlock& block = findOrdinaryBlock(name);
  if (!size || !address || !ownerRecord || !releaseFunction)
    cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  // Allocated before the reference is taken, so running out of memory costs no reference; if
  // acquire throws, the record is freed here.
  auto record = std::make_unique<HmbOwnerRecord>(HmbOwnerRecord{std::move(self)});
  acquire();
  *size = block.size;
  *address = static_cast<uint8_t*>(hmbAddress_) + block.offset;
  *ownerRecord = record.release();
  *releaseFunction = &releaseBlockReference;
}

// Returns nothing, so it reports nothing.
void HMBVirtualMemoryManager::releaseBlockReference(void* ownerRecord) {
  // Freed on leaving, after release has returned, because this may be the manager's last owner.
  std::unique_ptr<HmbOwnerRecord> record(static_cast<HmbOwnerRecord*>(ownerRecord));
  if (!record || !record->manager) return;
  try {
    record->manager->release();
  } catch (...) {
  }
}

}  // namespace cvzeru
