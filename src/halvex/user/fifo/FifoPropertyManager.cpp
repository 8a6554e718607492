/*
 * Attribute writes only invalidate the derived values; the next typed read or commit works them
 * out again. Granularity, depth and mirror are derived in that order, since each step uses the
 * coerced results of the ones before. A commit compares the derived ring with `committed`,
 * replaces the ring if its address, sizes or buffer type differ, and sends the record to the
 * kernel. Wherever a ring is given up on replacement or reset, the kernel is told to release it
 * before the host memory is freed.
 */
#include "halvex/user/fifo/FifoPropertyManager.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "errors/exception.h"
#include "errors/statusCodes.h"
#include "halvex/user/fifo/fifoGeometry.h"
#include "halvex/user/fifo/fifoStatusCodes.h"
#include "halvex/user/fifo/pageSize.h"

namespace cvzeru {

namespace {

constexpr int32_t kBufferTypeEnumerationId = 5;
constexpr int32_t kFlowControlEnumerationId = 7;

// Null becomes 0, which the records use for "no buffer": commit() and replaceBuffer() both test
// for it.
uint64_t addressOf(const void* pointer) { return reinterpret_cast<uint64_t>(pointer); }

// With 0 refused here, a ring can come to zero bytes only through a depth of 0.
void checkElementSize(uint32_t elementSize) {
  if (elementSize != 0) return;
  cverr::LocatedThrow(nCVBREMOS100::cvbremoerr_invalidParameter,
                      CVERR_SITE("cvmalenoostrau", "cvbremoerr_invalidParameter"))
      .comment("A FIFO element has at least one byte")
      .raise();
}

}  // namespace

// The attributes take pointers to the ranges, the getter and the not-settable policies. The header
// therefore declares those members first, as declaration order decides what is constructed first.
FifoPropertyManager::FifoPropertyManager(std::shared_ptr<FifoProxy> fifoProxy, uint64_t ownerToken,
                                         uint32_t fifoNumber, uint32_t elementSize, uint32_t granularityDefault,
                                         uint64_t depthDefault, uint64_t mirrorDefault, int32_t numaNode,
                                         int32_t highestNumaNode, uint32_t regionRingDefault,
                                         IFifoDataAccessStrategy* strategy)
    : fifoProxy(std::move(fifoProxy)),
      ownerToken(ownerToken),
      fifoNumber(fifoNumber),
      pageSize(getPageSize()),
      registry(kFifoErrorAttributeNotHandled, kFifoErrorWrongAttributeType, nCVBREMOS100::cvbremoerr_internalError),
      acquiredGetter(strategy),
      notSettableU32(kFifoErrorNotSupported),
      notSettableU64(kFifoErrorNotSupported),
      numaRange(highestNumaNode),
      bufferTypeRange(kBufferTypeEnumerationId, nCVBREMOS100::cvbremoerr_invalidParameter),
      flowControlRange(kFlowControlEnumerationId, nCVBREMOS100::cvbremoerr_invalidParameter),
      elementSize(kFifoAttributeElementSize, nullptr, true, elementSize, nullptr, nullptr, &notSettableU32),
      depthGranularity(kFifoAttributeDepthGranularity, nullptr, true, std::max<uint32_t>(granularityDefault, 1),
                       &granularityRange),
      depth(kFifoAttributeDepth, nullptr, true, depthDefault),
      mirrorElements(kFifoAttributeMirrorElements, nullptr, true, mirrorDefault),
      bufferType(kFifoAttributeBufferType, nullptr, true, kFifoBufferTypeAllocated, &bufferTypeRange),
      buffer(kFifoAttributeBuffer, nullptr, true, nullptr),
      flowControl(kFifoAttributeFlowControl, nullptr, true, kFlowControlCapped, &flowControlRange),
      elementsAcquired(kFifoAttributeElementsAcquired, nullptr, true, 0, nullptr, &acquiredGetter,
                       &notSettableU64),
      numaNode(kFifoAttributeNumaNode, nullptr, true, numaNode, &numaRange),
      regionRingSize(kFifoAttributeRegionRingSize, nullptr, true, regionRingDefault) {
  checkElementSize(elementSize);
  // The parameters elementSize and numaNode hide the members of the same name, hence `this->` for
  // those two.
  for (iattr::AttributeBaseInterface* attribute : std::initializer_list<iattr::AttributeBaseInterface*>{
           &this->elementSize, &depthGranularity, &depth, &mirrorElements, &bufferType, &buffer, &flowControl,
           &elementsAcquired, &this->numaNode, &regionRingSize}) {
    registry.addAttribute(*attribute);
  }
  for (const FifoBufferType type : {kFifoBufferTypeAllocated, kFifoBufferTypeUser}) bufferTypeRange.addValue(type);
  for (const FlowControlType type : {kFlowControlUncapped, kFlowControlCapped}) flowControlRange.addValue(type);
}

// Frees host memory only and does not tell the kernel. The owner has to end the kernel's use
// first, as Fifo does by unconfiguring in its destructor body, which runs before this member is
// destroyed.
FifoPropertyManager::~FifoPropertyManager() { hostBuffer.release(); }

// Buffer pointer and region ring size are left out: changing only those does not alter
// granularity, depth or mirror.
bool FifoPropertyManager::anyDerivationInputDirty() const {
  return bufferType.isDirty() || depthGranularity.isDirty() || depth.isDirty() || mirrorElements.isDirty() ||
         flowControl.isDirty() || numaNode.isDirty();
}

void FifoPropertyManager::updateDerivedValues() {
  derivedValuesValid = true;
  if (!anyDerivationInputDirty()) return;
  const bool callersBuffer = bufferType.getDesiredValue() == kFifoBufferTypeUser;
  // Switching the buffer type decides where the ring's address comes from:
  // a pointer kept from a caller's buffer must not survive as an allocated one.
  if (bufferType.isDirty()) buffer.setCoercedValue(callersBuffer ? buffer.getDesiredValue() : nullptr);
  bufferType.setDirty(false);
  deriveGranularity(callersBuffer);
  deriveDepth(callersBuffer);
  deriveMirror(callersBuffer);
  flowControl.setDirty(false);
  numaNode.setDirty(false);
  // The next commit sends the buffer record.
  buffer.setDirty(true);
}

void FifoPropertyManager::deriveGranularity(bool callersBuffer) {
  // A granularity set by the host wins even when a mirror is wanted. If the resulting depth does
  // not fill whole pages, deriveMirror() drops the mirror.
  if (!depthGranularity.isSetThroughPublicApi()) {
    uint64_t granularity = depthGranularity.getDefaultValue();
    if (callersBuffer) {
      // A caller's memory is taken at the depth the caller names, so rounding must not change it.
      granularity = 1;
    } else if (mirrorElements.getDesiredValue() != 0) {
      granularity = mirrorGranularity(pageSize, elementSize.getCoercedValue());
    }
    depthGranularity.setCoercedValue(static_cast<unsigned int>(granularity));
  }
  depthGranularity.setDirty(false);
}

void FifoPropertyManager::deriveDepth(bool callersBuffer) {
  // Nothing here tells how long a caller's buffer is, so its depth stays 0 until set, and commit()
  // refuses that.
  if (callersBuffer && !depth.isSetThroughPublicApi()) {
    depth.setCoercedValue(0);
  } else {
    const uint64_t granularity = depthGranularity.getCoercedValue();
    // A granularity the range could not represent (0) leaves no usable depth.
    uint64_t elements = granularity != 0 ? roundUpToMultiple(depth.getDesiredValue(), granularity) : 0;
    // The cap follows the rounding, so the depth can end below the request; Fifo::configure()
    // reports that as a bad depth. Without a cap, a request of 1000 at granularity 512 gives 1024.
    if (granularity != 0 && flowControl.getCoercedValue() == kFlowControlCapped) {
      elements = std::min(elements, cappedDepthLimit(elementSize.getCoercedValue(), granularity));
    }
    depth.setCoercedValue(elements);
  }
  depth.setDirty(false);
}

// Compares the two requests, not the rounded depth, so a mirror asked to cover the whole ring
// grows with it. With 4-byte elements and 4096-byte pages, depth 1000 rounded to 1024 and mirror
// 1000 gives a mirror of 1024, while a mirror of 600 stays 600.
void FifoPropertyManager::deriveMirror(bool callersBuffer) {
  const uint64_t elements = depth.getCoercedValue();
  if (callersBuffer && !mirrorElements.isSetThroughPublicApi()) {
    mirrorElements.setCoercedValue(0);
  } else if (!fillsWholePages(elements, elementSize.getCoercedValue(), pageSize)) {
    // Only whole pages can be mapped a second time.
    mirrorElements.setCoercedValue(0);
  } else if (depth.getDesiredValue() <= mirrorElements.getDesiredValue()) {
    mirrorElements.setCoercedValue(elements);
  } else {
    mirrorElements.setCoercedValue(mirrorElements.getDesiredValue());
  }
  mirrorElements.setDirty(false);
}

FifoBufferRecord FifoPropertyManager::derivedBuffer() const {
  const uint64_t size = elementSize.getCoercedValue();
  FifoBufferRecord record{addressOf(buffer.getCoercedValue()), 0, 0,
                          static_cast<uint32_t>(bufferType.getCoercedValue()),
                          static_cast<uint32_t>(flowControl.getCoercedValue())};
  // All ones never equals a committed ring size, because commit() throws on overflow before
  // storing it. needsReconfigure() thus stays true and the error is not skipped.
  if (!ringBytes(depth.getCoercedValue(), size, record.bytes)) record.bytes = ~uint64_t{0};
  if (!ringBytes(mirrorElements.getCoercedValue(), size, record.mirrorBytes)) record.mirrorBytes = ~uint64_t{0};
  return record;
}

bool FifoPropertyManager::needsReconfigure() const {
  const FifoBufferRecord derived = derivedBuffer();
  return committed.bufferAddress != derived.bufferAddress || committed.bytes != derived.bytes ||
         committed.mirrorBytes != derived.mirrorBytes || committed.flowControl != derived.flowControl ||
         committed.bufferType != derived.bufferType;
}

void FifoPropertyManager::commit() {
  if (!derivedValuesValid) updateDerivedValues();
  if (!needsReconfigure() && !registry.isDirty()) return;
  FifoBufferRecord derived = derivedBuffer();
  uint64_t bytes = 0;
  // These checks come before replaceBuffer(), so a refused configuration leaves the present ring
  // in place.
  if (!ringBytes(depth.getCoercedValue(), elementSize.getCoercedValue(), bytes) || bytes == 0) {
    cverr::LocatedThrow(kFifoErrorBadDepth, CVERR_SITE("cvmalenoostrau", "kFifoErrorBadDepth"))
        .comment("The FIFO's ring has no bytes, or more than can be counted")
        .usage(cverr::kUsageTypeAttributeIdentifier, static_cast<uint32_t>(kFifoAttributeDepth))
        .raise();
  }
  // Can happen when the flow control cap cuts the depth below a mirror that was shorter than the
  // requested depth.
  if (derived.mirrorBytes > derived.bytes) {
    cverr::LocatedThrow(nCVBREMOS100::cvbremoerr_invalidParameter,
                        CVERR_SITE("cvmalenoostrau", "cvbremoerr_invalidParameter"))
        .comment("The mirror is longer than the FIFO's ring")
        .usage(cverr::kUsageTypeAttributeIdentifier, static_cast<uint32_t>(kFifoAttributeMirrorElements))
        .raise();
  }
  if (derived.bufferType == kFifoBufferTypeUser && derived.bufferAddress == 0) {
    cverr::LocatedThrow(kFifoErrorNoBuffer, CVERR_SITE("cvmalenoostrau", "kFifoErrorNoBuffer"))
        .usage(cverr::kUsageTypeAttributeIdentifier, static_cast<uint32_t>(kFifoAttributeBuffer))
        .raise();
  }
  // After a failed allocation, `committed` already has the new sizes and both addresses are 0, so
  // the records match. Only this test makes the next commit allocate again.
  const bool allocatedRingMissing = derived.bufferType == kFifoBufferTypeAllocated && !hostBuffer.holdsMemory();
  if (allocatedRingMissing || derived.bufferType != committed.bufferType ||
      derived.bufferAddress != committed.bufferAddress || derived.bytes != committed.bytes ||
      derived.mirrorBytes != committed.mirrorBytes) {
    replaceBuffer(derived);
  }
  // A flow control change that leaves the ring's sizes alone keeps the memory and only resends the
  // record.
  committed.flowControl = static_cast<uint32_t>(flowControl.getDesiredValue());
  sendBufferRecord();
  // Skipped when anything above throws, so attributes still dirty make the next commit try again.
  registry.setDirty(false);
}

void FifoPropertyManager::replaceBuffer(const FifoBufferRecord& derived) {
  if (committed.bufferAddress != 0) {
    {
      // The block ends the status before the address is cleared, so a failed release leaves the
      // address recorded.
      cverr::ThrowingTStatus status;
      fifoProxy->releaseBuffer(ownerToken, fifoNumber, &status);
    }
    // The kernel holds no ring now; a later failure must not release it twice.
    committed.bufferAddress = 0;
  }
  // The old ring goes before the new one is allocated, so the two never take up memory together.
  hostBuffer.release();
  committed.bytes = derived.bytes;
  committed.mirrorBytes = derived.mirrorBytes;
  committed.bufferType = derived.bufferType;
  if (derived.bufferType != kFifoBufferTypeAllocated) {
    // Only the address is recorded; the memory stays the caller's and hostBuffer never frees it.
    committed.bufferAddress = addressOf(buffer.getDesiredValue());
    return;
  }
  try {
    hostBuffer.allocate(derived.bytes, derived.mirrorBytes, numaNode.getCoercedValue());
  } catch (...) {
    buffer.setCoercedValue(nullptr);
    throw;
  }
  // Record and attribute must get the same address, or the next commit would see a difference and
  // replace the ring.
  committed.bufferAddress = addressOf(hostBuffer.getAddress());
  buffer.setCoercedValue(hostBuffer.getAddress());
}

void FifoPropertyManager::sendBufferRecord() {
  try {
    cverr::ThrowingTStatus status;
    fifoProxy->configureBuffer(ownerToken, fifoNumber, &committed, &status);
  } catch (...) {
    // For an allocated ring, `committed` keeps the old address while the attribute becomes null.
    // The next commit sees the difference, has the kernel release the buffer and allocates anew. A
    // caller's pointer is kept, as its memory still exists.
    hostBuffer.release();
    if (committed.bufferType == kFifoBufferTypeAllocated) buffer.setCoercedValue(nullptr);
    throw;
  }
}

void FifoPropertyManager::reset() {
  // Element size and elements acquired are left out: one is fixed at construction, the other is
  // read through its getter.
  for (iattr::AttributeBaseInterface* attribute : std::initializer_list<iattr::AttributeBaseInterface*>{
           &depthGranularity, &depth, &mirrorElements, &bufferType, &buffer, &flowControl, &numaNode,
           &regionRingSize}) {
    attribute->reset();
  }
  // The ring is freed below: its address must not be handed out any more.
  buffer.setCoercedValue(nullptr);
  derivedValuesValid = false;
  // Cleared whatever the kernel answers below, so the next commit starts afresh without another
  // release.
  committed = kNoBuffer;
  nCVBREMOS100::tStatus ignored(nCVBREMOS100::tStatus::kShortFormSize);
  fifoProxy->releaseBuffer(ownerToken, fifoNumber, &ignored);
  hostBuffer.release();
}

}  // namespace cvzeru
