// The coercions and the getter that the FIFO's attributes use.
#pragma once

#include <cstdint>

#include "cvhtl/nonCopyable.h"
#include "halvex/user/fifo/IFifoDataAccessStrategy.h"
#include "vemm/attributes/policies.h"

namespace cvzeru {

// 0 becomes 1, anything else the smallest power of two not below it, in 32
// bits: values above 2^31 become 0.
class RangePowerOf2 final : public vemm::DefaultComparison<unsigned int> {
 public:
  unsigned int coerce(unsigned int value) override;
};

// Nodes that do not exist, and negative ones, become -1 (any node).
class RangeNuma final : public vemm::DefaultComparison<int> {
 public:
  explicit RangeNuma(int32_t highestNode) : highestNode(highestNode) {}
  int coerce(int value) override;

  int32_t highestNode;
};

// Reads the count of acquired elements fresh from the strategy on every get.
class ElementsCurrentlyAcquiredGetter final : public vemm::Getter<unsigned long>,
                                              private cvhtl::NonCopyableT<void> {
 public:
  explicit ElementsCurrentlyAcquiredGetter(IFifoDataAccessStrategy* strategy) : strategy(strategy) {}
  void prepare(iattr::AttributeInterface<unsigned long>&) override {}
  void refresh(iattr::AttributeInterface<unsigned long>& attribute) override;

  IFifoDataAccessStrategy* strategy;  // not owned; null answers 0
};

}  // namespace cvzeru
