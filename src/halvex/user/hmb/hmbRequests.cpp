/*
 * Answers the host's untyped requests, choosing the handler by request type. Handlers check buffer
 * sizes exactly, work on a local record and copy it out, so the host's buffers need no particular
 * alignment. A lookup takes no reference, a reference request takes one on the host memory, and an
 * information request takes one each on the LLB's page and window. Errors leave as exceptions.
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

constexpr uint32_t kHostMemoryTarget = 0;

void require(bool condition) {
  if (!condition) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
}

// The input of lookups and information requests: a pointer to the name.
const char* nameFromInput(const void* input, uint64_t inputSize) {
  // The input holds the pointer, not the characters, so its size is that of a pointer whatever the
  // name's length.
  require(input && inputSize == sizeof(const char*));
  const char* name = nullptr;
  std::memcpy(&name, input, sizeof name);
  // May be null; findOrdinaryBlock and getInfo refuse that.
  return name;
}

}  // namespace

void HMBVirtualMemoryManager::handleRequest(uint32_t type, const void* input, uint64_t inputSize, void* output,
                                            uint64_t outputSize, bool restricted, Owner self) {
  // Comes before the type is looked at, so a restricted caller gets this code even for an unknown
  // type.
  if (restricted) cverr::throwStatus(kHmbErrorRestricted);
  switch (type) {
    case kRequestBlockLookup:
      return lookupBlock(input, inputSize, output, outputSize);
    case kRequestPassThrough: {
      // Held during the request so that it cannot fall among those programFixedBlocks sends under
      // the same lock.
      std::lock_guard guard(mutex_);
      nCVBREMOS100::tStatus status(nCVBREMOS100::tStatus::kShortFormSize);
      proxy_->genericRequest(kHostMemoryTarget, kRequestPassThrough, input, inputSize, output, outputSize, &status);
      if (status.isFail()) cverr::throwStatus(static_cast<int32_t>(status.code));
      return;
    }
    case kRequestReference:
      return referenceRequest(output, outputSize, std::move(self));
    case kRequestInformation:
      return informationRequest(input, inputSize, output, outputSize, std::move(self));
    default:
      cverr::throwStatus(kHmbErrorUnknownRequest);
  }
}

// Answers the block without taking a reference.
void HMBVirtualMemoryManager::lookupBlock(const void* input, uint64_t inputSize, void* output, uint64_t outputSize) {
  require(output && outputSize == sizeof(HmbBlockLookupRecord));
  HmbBlockLookupRecord answer{};
  // Cleared as soon as the buffer is known to fit, so a later failure leaves zeros instead of old
  // content.
  std::memcpy(output, &answer, sizeof answer);
  const char* name = nameFromInput(input, inputSize);
  std::lock_guard guard(mutex_);
  // The block is a reference into the map, so the lock stays until its values are copied.
  const HmbBlock& block = findOrdinaryBlock(name);
  answer.size = block.size;
  answer.address = reinterpret_cast<uintptr_t>(static_cast<uint8_t*>(hmbAddress_) + block.offset);
  std::memcpy(output, &answer, sizeof answer);
}

void HMBVirtualMemoryManager::referenceRequest(void* output, uint64_t outputSize, Owner self) {
  require(output && outputSize == sizeof(HmbReferenceRecord));
  // Made before acquire, so a failed allocation takes no reference and a failed acquire frees the
  // record.
  auto record = std::make_unique<HmbOwnerRecord>(HmbOwnerRecord{std::move(self)});
  // May map the memory if this is the first reference; with no memory described it only counts.
  acquire();
  // Nothing from here on can throw, so the released record surely reaches the host.
  const HmbReferenceRecord answer{reinterpret_cast<uintptr_t>(record.release()),
                                  reinterpret_cast<uintptr_t>(&releaseBlockReference)};
  std::memcpy(output, &answer, sizeof answer);
}

void HMBVirtualMemoryManager::informationRequest(const void* input, uint64_t inputSize, void* output,
                                                 uint64_t outputSize, Owner self) {
  require(output && outputSize == sizeof(HmbInfoRecord));
  HmbInfoRecord answer{};
  std::memcpy(output, &answer, sizeof answer);
  const char* name = nameFromInput(input, inputSize);
  // On success the host owes two releases, one for the page and one for the window.
  getInfo(name, answer, std::move(self));
  std::memcpy(output, &answer, sizeof answer);
}

}  // namespace cvzeru
