// What a generated bitfile holds. Numbers that broken variants may want to
// write in a wrong form are kept as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cvbitfilegen {

struct TypeSpec {
  // A data type name of the bitfile: "U32", "EnumU16", "FXP", "Cluster", ...
  std::string name;
  // Fixed point: the three children of the type element (absent: not written).
  std::optional<std::string> wordLength, integerWordLength, isSigned;
  // Composite: the size children of the register or channel element.
  std::optional<std::string> sizeInBits, transferSizeBytes;

  static TypeSpec scalar(std::string name);
  static TypeSpec fixedPoint(uint32_t wordLength, int32_t integerWordLength, bool isSigned);
  static TypeSpec compositeBits(std::string name, uint32_t bits);
  static TypeSpec compositeBytes(std::string name, uint32_t bytes);
};

struct RegisterSpec {
  std::string name;
  uint32_t offset = 0;
  bool internal = false;
  bool indicator = false;
  bool accessMayTimeout = false;
  bool array = false;
  TypeSpec type = TypeSpec::scalar("U32");
};

struct ChannelSpec {
  std::string name;
  uint32_t number = 0;
  uint32_t numberOfElements = 1023;
  std::string baseAddressTag;
  std::string implementation = "cvFpgaTargetToHost";
  TypeSpec type = TypeSpec::scalar("U32");
  // Names the type in a "SubType" child instead of a child element.
  bool subTypeForm = false;
  bool userVisible = true;
  std::optional<std::string> writeWindowAddressTag = std::nullopt;
  std::optional<uint32_t> writeWindowSize = std::nullopt;
};

struct RegisterBlockSpec {
  std::string name;
  uint32_t offset = 0;
};

struct MemoryBlockSpec {
  std::string name;
  uint32_t elements = 0;
  uint32_t stride = 0;  // bits
};

struct FixedBlockSpec {
  std::string name;
  uint64_t fixedAddress = 0;
  std::optional<int32_t> baggage;
};

// The host-memory part of "TargetSpecificData".
struct HostMemorySpec {
  bool hmb = false;
  uint32_t bufferIndexBits = 2;
  uint32_t offsetBits = 22;
  std::vector<MemoryBlockSpec> blocks;
  std::vector<FixedBlockSpec> fixedBlocks;
  bool llb = false;
  std::vector<MemoryBlockSpec> llbBlocks;
  std::optional<uint32_t> dram2DPBaseAddress;
};

struct BitfileSpec {
  bool byteOrderMark = false;
  bool xmlDeclaration = true;
  std::string rootName = "Bitfile";
  std::optional<std::string> oldestCompatibleMajorBitfileVersion = "7";
  std::string bitfileVersion = "7.1";
  std::string signature = "0123456789ABCDEF0123456789ABCDEF";
  std::string targetClass = "CV-7901R";
  bool autoRunWhenDownloaded = true;
  std::optional<bool> allowImplicitEnableRemoval;
  bool resetNotSupported = false;
  bool abortNotSupported = false;
  std::optional<std::string> zynqBsEnablePatch;
  std::vector<ChannelSpec> channels;
  std::vector<RegisterBlockSpec> registerBlocks;
  std::optional<uint32_t> baseAddressOnDevice;
  bool targetSpecificData = false;
  HostMemorySpec hostMemory;
  std::vector<RegisterSpec> registers;
  uint32_t bitstreamVersion = 4;
  std::optional<std::string> bitstreamMD5;
  std::optional<std::string> bitstreamEncoding = "base64";
  size_t bitstreamBytes = 256;
  uint32_t bitstreamSeed = 1;
  // Characters per line of the base64 text; 0 writes one unbroken line.
  size_t base64LineLength = 76;
};

// Internal registers QdSignature and QdControl (the reader requires them).
std::vector<RegisterSpec> requiredSpecialRegisters();
// A bitfile with nothing beyond what the reader requires.
BitfileSpec minimalSpec();
// Two U64 channels a simulated board can loop: target to host on channel 0
// ("toHost"), host to target on channel 1 ("fromHost"), with their blocks.
void addLoopableFifoPair(BitfileSpec& spec);
// Registers of every element type (scalars, enums, arrays, fixed point,
// composites), channels of every transfer kind with their register blocks,
// and a host-memory description.
BitfileSpec completeSpec();

}  // namespace cvbitfilegen
