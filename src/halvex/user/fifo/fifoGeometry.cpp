/*
 * Works out default, rounded and capped ring sizes in elements, and checks their size in bytes by
 * overflow-aware multiplication.
 */
#include "halvex/user/fifo/fifoGeometry.h"

#include <algorithm>
#include <numeric>

namespace cvzeru {

uint32_t defaultDepthGranularity(uint64_t pageSize, uint32_t elementSize) {
  // Masking keeps the lowest set bit, which is the page size itself when that is a power of two:
  // 4096 / 12 gives 341. Elements larger than a page give 0, raised to 1 below.
  const uint64_t perPage = elementSize != 0 ? (pageSize & (~pageSize + 1)) / elementSize : 0;
  return static_cast<uint32_t>(std::max<uint64_t>(perPage, 1));
}

uint64_t defaultDepth(uint32_t numberOfElements) {
  const uint32_t twice = numberOfElements * 2u;
  return std::max<uint64_t>(twice, 16384);
}

uint64_t mirrorGranularity(uint64_t pageSize, uint64_t elementSize) {
  if (pageSize == 0 || elementSize == 0) return 1;
  // For 4096 and 12 the divisor is 4, so 1024 elements fill exactly three pages.
  return pageSize / std::gcd(pageSize, elementSize);
}

uint64_t roundUpToMultiple(uint64_t value, uint64_t granularity) {
  const uint64_t whole = value / granularity * granularity;
  if (whole == value) return value;
  return whole > ~uint64_t{0} - granularity ? whole : whole + granularity;
}

uint64_t cappedDepthLimit(uint64_t elementSize, uint64_t granularity) {
  // Size 8 and granularity 512 give 536870911, rounded down to 536870400.
  const uint64_t fitting = (uint64_t{0xFFFFFFFF}) / elementSize;
  return fitting / granularity * granularity;
}

bool ringBytes(uint64_t elements, uint64_t elementSize, uint64_t& bytes) {
  return !__builtin_mul_overflow(elements, elementSize, &bytes);
}

bool fillsWholePages(uint64_t elements, uint64_t elementSize, uint64_t pageSize) {
  uint64_t bytes = 0;
  return ringBytes(elements, elementSize, bytes) && pageSize != 0 && bytes % pageSize == 0;
}

}  // namespace cvzeru
