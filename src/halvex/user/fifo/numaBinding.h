// Placing host memory on one NUMA node.
#pragma once

#include <cstdint>

namespace cvzeru {

// The node mask handed to mbind: bit n of the word array is node n.
struct NumaNodeMask {
  static constexpr int32_t kMaxNodes = 1024;
  static constexpr uint32_t kWords = kMaxNodes / 64;

  uint64_t words[kWords];
  // The mask size argument. The kernel takes one bit less than it is told,
  // so this is one past the count of bits that must be read.
  uint64_t maxNode;
};

// A mask with only `node`'s bit set; false for a node outside [0, kMaxNodes).
bool makeNumaNodeMask(int32_t node, NumaNodeMask& mask);

// Binds [address, address + length) to `node` (MPOL_BIND). A negative node
// means any node and does nothing. A kernel without NUMA support (ENOSYS) is
// accepted; any other failure, and a node beyond the mask, throws -52003.
void bindToNumaNode(void* address, uint64_t length, int32_t node);

}  // namespace cvzeru
