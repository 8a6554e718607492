// Ring arithmetic of FIFO properties. Element sizes need not be powers of
// two, so rounding is done by division.
#pragma once

#include <cstdint>

namespace cvzeru {

// The default granularity: elements per page (at least 1).
uint32_t defaultDepthGranularity(uint64_t pageSize, uint32_t elementSize);
// Twice the elements of the bitfile's channel (in 32 bits), at least 16384.
uint64_t defaultDepth(uint32_t numberOfElements);
inline constexpr uint64_t kDefaultMirrorElements = ~uint64_t{0};
inline constexpr uint32_t kDefaultRegionRingSize = 512;

// The smallest element count whose bytes fill whole pages.
uint64_t mirrorGranularity(uint64_t pageSize, uint64_t elementSize);
// value rounded up to a multiple of granularity (not 0); the largest
// multiple that fits when rounding up would overflow.
uint64_t roundUpToMultiple(uint64_t value, uint64_t granularity);
// The largest multiple of granularity (not 0) whose ring stays below 2^32 bytes.
uint64_t cappedDepthLimit(uint64_t elementSize, uint64_t granularity);
// elements x elementSize, false when it does not fit 64 bits.
bool ringBytes(uint64_t elements, uint64_t elementSize, uint64_t& bytes);
// Whether elements x elementSize is a whole number of pages.
bool fillsWholePages(uint64_t elements, uint64_t elementSize, uint64_t pageSize);

}  // namespace cvzeru
