/*
 * Keeps region element counts in a circular array whose entry addresses serve as handles. Counts
 * enter at head and leave at tail, so they go back in acquisition order even when callers release
 * out of order.
 */
#include "halvex/user/fifo/dmaFifoRegionRing.h"

namespace cvzeru {

RegionRing::RegionRing(uint32_t size) : entries(size ? std::make_unique<uint64_t[]>(size) : nullptr), size(size) {}

uint64_t* RegionRing::push(uint64_t count) {
  uint64_t* entry = &entries[head];
  *entry = count;
  head = successor(head);
  return entry;
}

bool RegionRing::isOutstanding(const uint64_t* entry) const {
  // Compared as numbers: a foreign handle points anywhere.
  const auto first = reinterpret_cast<uintptr_t>(entries.get());
  const auto address = reinterpret_cast<uintptr_t>(entry);
  if (size == 0 || address < first || address >= first + size * sizeof(uint64_t)) return false;
  if ((address - first) % sizeof(uint64_t) != 0) return false;
  const auto index = static_cast<uint32_t>((address - first) / sizeof(uint64_t));
  // Outstanding entries run from tail up to (not including) head, wrapping.
  if (tail <= head) return index >= tail && index < head;
  return index >= tail || index < head;
}

uint64_t RegionRing::popReleasedRun() {
  uint64_t sum = 0;
  // The first entry is taken without a look at its bit, so the ring must not be empty. From tail,
  // 4, 6 (released) and 5 answer 10 and leave 5 oldest.
  do {
    sum += entries[tail] & ~kRegionReleasedBit;
    entries[tail] = 0;
    tail = successor(tail);
  } while (tail != head && (entries[tail] & kRegionReleasedBit) != 0);
  return sum;
}

}  // namespace cvzeru
