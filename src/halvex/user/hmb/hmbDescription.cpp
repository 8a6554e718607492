/*
 * Turns the XML description of host memory into block offsets, sizes and a total in words, and
 * reads the LLB block's name. readHmbBlocks comes first and lays out the ordinary blocks;
 * readFixedBlocks then adds fixed addresses to the same map. Results go to the caller's objects,
 * and unsupported values end in a throw.
 */
#include "halvex/user/hmb/hmbDescription.h"

#include "halvex/user/bitfile/bitfileFailure.h"
#include "halvex/user/bitfile/xmlValues.h"

namespace cvzeru::hmb {
namespace {

using bitfilexml::findChild;
using bitfilexml::getNodeI32;
using bitfilexml::getNodeText;
using bitfilexml::getNodeU32;
using bitfilexml::getNodeU64;
using bitfilexml::Node;
using bitfilexml::requireChild;

constexpr uint32_t kBufferIndexBits = 2;
constexpr uint32_t kOffsetBits = 22;
constexpr uint64_t kWordBytes = 8;

bool isMemoryBlock(const Node* node) {
  return node->type() == rapidxml::node_element && std::string_view(node->name(), node->name_size()) == "MemoryBlock";
}

template <class Visit>
void forEachMemoryBlock(const Node* list, Visit visit) {
  // Children that are not "MemoryBlock" elements, such as text or comments, are passed over.
  for (const Node* child = list->first_node(); child; child = child->next_sibling()) {
    if (isMemoryBlock(child)) visit(child);
  }
}

// In 64 bits, so a block too large for 32 bits can never slip in as a small
// one through a wrapped size or share.
uint64_t blockBytes(const Node* block) {
  const uint32_t stride = getNodeU32(requireChild(block, "Stride"));
  const uint32_t elements = getNodeU32(requireChild(block, "Elements"));
  // The stride is in bits and must be whole bytes: stride 64 with 1000 elements gives 8000 bytes.
  if (stride % 8 != 0) bitfilexml::failUnsupported("memory block stride", std::to_string(stride));
  return uint64_t{stride / 8} * elements;
}

uint64_t shareWords(uint64_t bytes) {
  // Rounds up to whole mebibytes, then counts words: 1 byte and 1 MiB both give 131072 words, 0
  // bytes give 0.
  return (bytes + kBlockShareBytes - 1) / kBlockShareBytes * kBlockShareBytes / kWordBytes;
}

void checkGeometry(const Node* hmb) {
  if (getNodeU32(requireChild(hmb, "BufferIndexBits")) != kBufferIndexBits ||
      getNodeU32(requireChild(hmb, "OffsetBits")) != kOffsetBits) {
    bitfilexml::failUnsupported("host memory buffer geometry");
  }
}

}  // namespace

HmbLayout readHmbBlocks(const Node* hmb) {
  checkGeometry(hmb);
  HmbLayout layout;
  uint64_t offset = 0;
  bool full = false;
  forEachMemoryBlock(requireChild(hmb, "MemoryBlockList"), [&](const Node* block) {
    if (full) return;
    std::string name = getNodeText(requireChild(block, "Name"));
    const uint64_t bytes = blockBytes(block);
    const uint64_t share = shareWords(bytes);
    // The first block that does not fit ends the list, even if a later one would: of 3, 2 and 1
    // MiB only the first is kept.
    if (layout.words + share > kMaxHmbWords) {
      full = true;
      return;
    }
    HmbBlock& entry = layout.blocks[std::move(name)];
    // Both casts are lossless, since the check above keeps the total within 4 MiB.
    entry = HmbBlock{static_cast<uint32_t>(offset), static_cast<uint32_t>(bytes), 0, HmbBlock::kNoBaggage};
    // Blocks lie back to back although each is charged whole mebibytes: after a 1000-byte block
    // the next starts at 1000, while words has grown by 131072.
    offset += bytes;
    layout.words += static_cast<uint32_t>(share);
    // Matters for blocks of size 0, which use no words; others reach the word limit after four.
    if (layout.blocks.size() > kMaxBlockNames) bitfilexml::failUnsupported("more than four memory blocks");
  });
  return layout;
}

void readFixedBlocks(const Node* hmb, HmbLayout& layout) {
  const Node* list = findChild(hmb, "FixedMemoryBlockList");
  if (!list) return;
  forEachMemoryBlock(list, [&](const Node* block) {
    std::string name = getNodeText(requireChild(block, "Name"));
    const uint64_t address = getNodeU64(requireChild(block, "FixedAddr"));
    const Node* baggage = findChild(block, "Baggage");
    // A name already in the map keeps its offset and size, but a non-zero address makes it a fixed
    // block, which findOrdinaryBlock refuses. A new name has offset and size 0.
    HmbBlock& entry = layout.blocks[std::move(name)];
    entry.fixedAddress = address;
    // Only the low byte counts, so -1 becomes 0xFF, the same as no baggage.
    entry.baggage = baggage ? static_cast<uint8_t>(getNodeI32(baggage) & 0xFF) : HmbBlock::kNoBaggage;
  });
}

void readLlbName(const Node* llb, std::string& llbName) {
  const Node* list = findChild(llb, "MemoryBlockList");
  if (!list) return;
  forEachMemoryBlock(list, [&](const Node* block) {
    std::string name = getNodeText(requireChild(block, "Name"));
    const uint64_t elements = getNodeU32(requireChild(block, "Elements"));
    const uint64_t stride = getNodeU32(requireChild(block, "Stride"));
    // The product is formed in 64 bits so it cannot wrap: 131072 elements of 64 bits make exactly
    // 1048576 bytes.
    if (elements * stride / 8 != kLlbBytes) bitfilexml::failUnsupported("LLB block size", name);
    llbName = std::move(name);
  });
}

}  // namespace cvzeru::hmb
