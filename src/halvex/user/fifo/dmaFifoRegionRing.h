// The regions acquired in place and not yet given back, oldest first. One
// entry always stays free, so a ring of n entries holds n - 1 regions and a
// ring of fewer than two entries is always full.
#pragma once

#include <cstdint>
#include <memory>

namespace cvzeru {

class RegionRing {
 public:
  // Set in an entry whose region was released while an older one is out.
  static constexpr uint64_t kRegionReleasedBit = uint64_t{1} << 63;

  explicit RegionRing(uint32_t size);

  bool isEmpty() const { return tail == head; }
  bool isFull() const { return size < 2 || successor(head) == tail; }
  // Records a region of `count` elements; the handle is the entry's address.
  // The caller checked that the ring is not full.
  uint64_t* push(uint64_t count);
  // Whether `entry` designates an outstanding region.
  bool isOutstanding(const uint64_t* entry) const;
  bool isOldest(const uint64_t* entry) const { return entry == &entries[tail]; }
  // Takes the oldest region and every released one right after it; answers
  // their element count.
  uint64_t popReleasedRun();
  // Drops every outstanding region: their elements went with the stop.
  void forgetAll() { tail = head; }

 private:
  uint32_t successor(uint32_t index) const { return index + 1 == size ? 0 : index + 1; }

  std::unique_ptr<uint64_t[]> entries;
  uint32_t size;
  uint32_t tail = 0;
  uint32_t head = 0;
};

}  // namespace cvzeru
