/*
 * Coerces attribute values into their range and refreshes the acquired count from the strategy.
 */
#include "halvex/user/fifo/fifoPropertyPolicies.h"

namespace cvzeru {

unsigned int RangePowerOf2::coerce(unsigned int value) {
  if (value == 0) return 1;
  // 5 ends at 8; above 2^31 the shift drops the bit and zero ends the loop.
  uint32_t power = 1;
  while (power != 0 && power < value) power <<= 1;
  return power;
}

int RangeNuma::coerce(int value) { return value < 0 || value > highestNode ? -1 : value; }

void ElementsCurrentlyAcquiredGetter::refresh(iattr::AttributeInterface<unsigned long>& attribute) {
  attribute.setCoercedValue(strategy != nullptr ? strategy->getElementsAcquired() : 0);
}

}  // namespace cvzeru
