// The attributes of one DMA FIFO: their defaults, the values derived from
// what the host set (granularity, depth, mirror, buffer), and the ring that a
// commit allocates and hands to the kernel.
#pragma once

#include <cstdint>
#include <memory>

#include "cvhtl/nonCopyable.h"
#include "halvex/user/fifo/IFifoDataAccessStrategy.h"
#include "halvex/user/fifo/IFifoPropertyManager.h"
#include "halvex/user/fifo/fifoAttributes.h"
#include "halvex/user/fifo/fifoPropertyPolicies.h"
#include "halvex/user/fifo/hostBuffer.h"
#include "objects/codegen/cvmalenoostrau/FifoBufferRecord.h"
#include "objects/codegen/cvmalenoostrau/productInterfaces.h"
#include "vemm/attributes/Attribute.h"
#include "vemm/attributes/AttributeRegistry.h"
#include "vemm/attributes/NotSettable.h"
#include "vemm/ranges/EnumRange.h"

namespace cvzeru {

using FifoProxy = nCVMALENOOSTRAU_24_0::iInterfaceProxy_halvex_fifo;
using nCVMALENOOSTRAU_24_0::FifoBufferRecord;

class FifoPropertyManager final : public IFifoPropertyManager, private cvhtl::NonCopyableT<void> {
 public:
  // What the kernel holds before the first commit and after a reset.
  static constexpr FifoBufferRecord kNoBuffer{0, 0, 0, kFifoBufferTypeAllocated, kFlowControlCapped};

  // The defaults come from the DMA FIFO (see fifoGeometry.h); a granularity
  // default of 0 is taken as 1. An element size of 0 throws -52005. The
  // strategy is not owned and may be null (no elements acquired).
  FifoPropertyManager(std::shared_ptr<FifoProxy> fifoProxy, uint64_t ownerToken, uint32_t fifoNumber,
                      uint32_t elementSize, uint32_t granularityDefault, uint64_t depthDefault,
                      uint64_t mirrorDefault, int32_t numaNode, int32_t highestNumaNode, uint32_t regionRingDefault,
                      IFifoDataAccessStrategy* strategy);
  ~FifoPropertyManager() override;

  using IFifoPropertyManager::getProperty;
  void setProperty(uint32_t id, void* value) override { setTyped(id, value); }
  void setProperty(uint32_t id, uint32_t value) override { setTyped<unsigned int>(id, value); }
  void setProperty(uint32_t id, uint64_t value) override { setTyped<unsigned long>(id, value); }
  void setProperty(uint32_t id, int32_t value) override { setTyped<int>(id, value); }
  void setProperty(uint32_t id, int64_t value) override { setTyped<long>(id, value); }
  void getProperty(uint32_t id, void*& value) override { value = getTyped<void*>(id); }
  void getProperty(uint32_t id, uint32_t& value) override { value = getTyped<unsigned int>(id); }
  void getProperty(uint32_t id, uint64_t& value) override { value = getTyped<unsigned long>(id); }
  void getProperty(uint32_t id, int32_t& value) override { value = getTyped<int>(id); }
  void getProperty(uint32_t id, int64_t& value) override { value = getTyped<long>(id); }

  void commit() override;
  void reset() override;

  // What the kernel was last given.
  const FifoBufferRecord& getCommitted() const { return committed; }

 private:
  template <typename V>
  void setTyped(uint32_t id, V value) {
    registry.getPublicInterface<V>(id, nullptr)->setValue(value);
    derivedValuesValid = false;
  }
  template <typename V>
  V getTyped(uint32_t id) {
    if (!derivedValuesValid) updateDerivedValues();
    return registry.getPublicInterface<V>(id, nullptr)->getValue();
  }

  void updateDerivedValues();
  void deriveGranularity(bool callersBuffer);
  void deriveDepth(bool callersBuffer);
  void deriveMirror(bool callersBuffer);
  bool anyDerivationInputDirty() const;
  // The derived ring as the kernel would receive it; sizes that overflow are all ones.
  FifoBufferRecord derivedBuffer() const;
  bool needsReconfigure() const;
  void replaceBuffer(const FifoBufferRecord& derived);
  void sendBufferRecord();

  std::shared_ptr<FifoProxy> fifoProxy;
  uint64_t ownerToken;
  uint32_t fifoNumber;
  uint64_t pageSize;
  vemm::AttributeRegistry registry;
  ElementsCurrentlyAcquiredGetter acquiredGetter;
  vemm::NotSettable<unsigned int> notSettableU32;
  vemm::NotSettable<unsigned long> notSettableU64;
  RangePowerOf2 granularityRange;
  RangeNuma numaRange;
  vemm::EnumRange<FifoBufferType> bufferTypeRange;
  vemm::EnumRange<FlowControlType> flowControlRange;
  vemm::Attribute<unsigned int> elementSize;
  vemm::Attribute<unsigned int> depthGranularity;
  vemm::Attribute<unsigned long> depth;
  vemm::Attribute<unsigned long> mirrorElements;
  vemm::Attribute<FifoBufferType> bufferType;
  vemm::Attribute<void*> buffer;
  vemm::Attribute<FlowControlType> flowControl;
  vemm::Attribute<unsigned long> elementsAcquired;
  vemm::Attribute<int> numaNode;
  vemm::Attribute<unsigned int> regionRingSize;
  bool derivedValuesValid = false;
  HostBuffer hostBuffer;
  FifoBufferRecord committed = kNoBuffer;
};

}  // namespace cvzeru
