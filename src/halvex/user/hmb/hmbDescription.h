// Reading the host-memory description out of a bitfile's "TargetSpecificData".
#pragma once

#include <cstdint>
#include <string>

#include "halvex/user/bitfile/xmlDocument.h"
#include "halvex/user/hmb/hmbBlock.h"

namespace cvzeru::hmb {

// The HMB memory takes at most 4 MiB, counted in 8-byte words.
constexpr uint32_t kMaxHmbWords = 0x80000;
constexpr uint32_t kMaxBlockNames = 4;
constexpr uint32_t kBlockShareBytes = 0x100000;
constexpr uint32_t kLlbBytes = 0x100000;

struct HmbLayout {
  uint32_t words = 0;
  HmbBlockMap blocks;
};

// The geometry check and "MemoryBlockList" of an "HMB" element (-63107 for
// an unsupported geometry or stride, -61070 for missing or bad values).
HmbLayout readHmbBlocks(const bitfilexml::Node* hmb);
// Enters the optional "FixedMemoryBlockList" of an "HMB" element.
void readFixedBlocks(const bitfilexml::Node* hmb, HmbLayout& layout);
// Sets `llbName` from each block of an "LLB" element in turn (-63107 when
// one is not exactly one mebibyte).
void readLlbName(const bitfilexml::Node* llb, std::string& llbName);

}  // namespace cvzeru::hmb
