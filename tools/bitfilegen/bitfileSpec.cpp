/*
 * Builds the plain-data descriptions that the generator turns into bitfiles. Small factories fill
 * a type's optional texts, and a text left absent is not written. The complete description starts
 * from the required registers and then gains user registers, channels with their blocks, and host
 * memory. Channels and blocks are tied together only by equal tag strings, so both sides must
 * change together. The broken variants find entries of the complete description by name and
 * sometimes by position, so its names and order matter beyond this code.
 */
#include "bitfileSpec.h"

namespace cvbitfilegen {

// Base of the other factories: all five optional texts stay absent. The name is not checked
// against a list, which lets regUnknownType carry "Path".
TypeSpec TypeSpec::scalar(std::string name) {
  TypeSpec type;
  type.name = std::move(name);
  return type;
}

// Lengths become decimal text without a range check: fixedPoint(40, -3, false) stores "40", "-3"
// and "false". The integer word length may be negative, hence the signed parameter.
TypeSpec TypeSpec::fixedPoint(uint32_t wordLength, int32_t integerWordLength, bool isSigned) {
  TypeSpec type = scalar("FXP");
  type.wordLength = std::to_string(wordLength);
  type.integerWordLength = std::to_string(integerWordLength);
  type.isSigned = isSigned ? "true" : "false";
  return type;
}

// Leaves the byte size absent. A size such as 20 bits, which is no whole number of bytes, can be
// given only this way.
TypeSpec TypeSpec::compositeBits(std::string name, uint32_t bits) {
  TypeSpec type = scalar(std::move(name));
  type.sizeInBits = std::to_string(bits);
  return type;
}

// Leaves the bit size absent: 3 bytes are stored as "3" and not converted to 24 bits.
TypeSpec TypeSpec::compositeBytes(std::string name, uint32_t bytes) {
  TypeSpec type = scalar(std::move(name));
  type.transferSizeBytes = std::to_string(bytes);
  return type;
}

// Both keep the default type U32. QdSignature must stay first, because the broken kind
// "no-signature-register" removes the first register of the list without looking at its name.
std::vector<RegisterSpec> requiredSpecialRegisters() {
  RegisterSpec signature{.name = "QdSignature", .offset = 0x1FFF8, .internal = true};
  RegisterSpec control{.name = "QdControl", .offset = 0x1FFFC, .internal = true};
  return {signature, control};
}

BitfileSpec minimalSpec() {
  BitfileSpec spec;
  spec.registers = requiredSpecialRegisters();
  return spec;
}

// Appends without checking what is there, so the description must not yet hold channels 0 and 1 or
// blocks of these two names. minimalSpec() qualifies, completeSpec() does not.
void addLoopableFifoPair(BitfileSpec& spec) {
  spec.channels.push_back({.name = "toHost", .number = 0, .numberOfElements = 4095, .baseAddressTag = "blockToHost",
                           .implementation = "cvFpgaTargetToHost", .type = TypeSpec::scalar("U64")});
  spec.channels.push_back({.name = "fromHost", .number = 1, .numberOfElements = 4095,
                           .baseAddressTag = "blockFromHost", .implementation = "cvFpgaHostToTarget",
                           .type = TypeSpec::scalar("U64")});
  spec.registerBlocks.push_back({"blockToHost", 0x10000});
  spec.registerBlocks.push_back({"blockFromHost", 0x10040});
}

namespace {

// Flags without a parameter keep their false defaults; callers set array or accessMayTimeout on
// the returned value before adding it.
RegisterSpec userRegister(std::string name, uint32_t offset, TypeSpec type, bool indicator = false) {
  return RegisterSpec{.name = std::move(name), .offset = offset, .indicator = indicator, .type = std::move(type)};
}

void addUserRegisters(std::vector<RegisterSpec>& registers) {
  static const char* const kScalarNames[] = {"Boolean", "I8",  "U8",      "EnumU8", "I16", "U16",
                                             "EnumU16", "I32", "U32",     "EnumU32", "I64", "U64",
                                             "EnumU64", "SGL", "DBL"};
  // The 15 scalars take offsets 0x100 to 0x170 in steps of 8 and so stay below the fixed offsets
  // from 0x200 on. regU32, the ninth, lands at 0x100 + 8 * 8 = 0x140.
  uint32_t offset = 0x100;
  bool indicator = false;
  for (const char* name : kScalarNames) {
    registers.push_back(userRegister(std::string("reg") + name, offset, TypeSpec::scalar(name), indicator));
    offset += 8;
    indicator = !indicator;
  }
  registers.push_back(userRegister("regFxp", 0x200, TypeSpec::fixedPoint(12, 4, true)));
  RegisterSpec fxpArray = userRegister("regFxpArray", 0x208, TypeSpec::fixedPoint(40, -3, false), true);
  fxpArray.array = true;
  registers.push_back(fxpArray);
  RegisterSpec u16Array = userRegister("regU16Array", 0x210, TypeSpec::scalar("U16"));
  u16Array.array = true;
  registers.push_back(u16Array);
  registers.push_back(userRegister("regClusterBits", 0x220, TypeSpec::compositeBits("Cluster", 20)));
  registers.push_back(userRegister("regClusterBytes", 0x228, TypeSpec::compositeBytes("Cluster", 3), true));
  registers.push_back(userRegister("regCfxp", 0x230, TypeSpec::compositeBytes("CFXP", 8)));
  // A register of an unknown type belongs to the valid file, while the same type name on a channel
  // makes the broken kind "channel-unknown-type".
  registers.push_back(userRegister("regUnknownType", 0x238, TypeSpec::scalar("Path")));
  RegisterSpec slow = userRegister("regMayTimeout", 0x10, TypeSpec::scalar("U32"));
  slow.accessMayTimeout = true;
  registers.push_back(slow);
  // Every predefined entity in one name.
  registers.push_back(userRegister("Count \"A&B\" <x> 'y'", 0x240, TypeSpec::scalar("U8"), true));
}

// Numbers run from 0 to 9 without gap or repeat, and each base tag names a block in the list
// below. The broken kinds violate these rules one at a time, so a new channel must keep them.
void addChannels(BitfileSpec& spec) {
  // Document order differs from number order on purpose.
  spec.channels = {
      {.name = "toHostDma", .number = 1, .numberOfElements = 4095, .baseAddressTag = "blockToHost",
       .implementation = "cvFpgaTargetToHost", .type = TypeSpec::scalar("U32")},
      {.name = "fromHostDma", .number = 0, .numberOfElements = 1023, .baseAddressTag = "blockFromHost",
       .implementation = "cvFpgaHostToTarget", .type = TypeSpec::scalar("I16"), .userVisible = false},
      {.name = "peerReader", .number = 2, .numberOfElements = 511, .baseAddressTag = "blockPeerReader",
       .implementation = "cvFpgaPeerToPeerReader", .type = TypeSpec::scalar("U64"),
       .writeWindowAddressTag = "windowPeerReader", .writeWindowSize = 0x4000},
      {.name = "peerWriter", .number = 3, .numberOfElements = 255, .baseAddressTag = "blockPeerWriter",
       .implementation = "cvFpgaPeerToPeerWriter", .type = TypeSpec::scalar("U8")},
      {.name = "memoryReader", .number = 4, .numberOfElements = 127, .baseAddressTag = "blockMemoryReader",
       .implementation = "cvMemoryBufferReader", .type = TypeSpec::scalar("DBL")},
      {.name = "memoryWriter", .number = 5, .numberOfElements = 63, .baseAddressTag = "blockMemoryWriter",
       .implementation = "cvMemoryBufferWriter", .type = TypeSpec::scalar("SGL")},
      {.name = "otherKind", .number = 6, .numberOfElements = 31, .baseAddressTag = "blockOther",
       .implementation = "cvFpgaSomethingElse", .type = TypeSpec::scalar("Boolean")},
      {.name = "fixedPointDma", .number = 7, .numberOfElements = 2047, .baseAddressTag = "blockFixedPoint",
       .implementation = "cvFpgaTargetToHost", .type = TypeSpec::fixedPoint(12, 5, false), .subTypeForm = true},
      {.name = "clusterDma", .number = 8, .numberOfElements = 100, .baseAddressTag = "blockCluster",
       .implementation = "cvFpgaHostToTarget", .type = TypeSpec::compositeBytes("Cluster", 16)},
      {.name = "toHost 'quoted' & <marked>", .number = 9, .numberOfElements = 7, .baseAddressTag = "block&9",
       .implementation = "cvFpgaTargetToHost", .type = TypeSpec::compositeBits("CFXP", 64), .subTypeForm = true},
  };
  // blockFromHost stays first: "channel-without-block" drops the first block to rob fromHostDma of
  // its base. windowPeerReader serves peerReader's write window, and blockNobodyUses shows that a
  // block without a channel is valid.
  spec.registerBlocks = {
      {"blockFromHost", 0x10000}, {"blockToHost", 0x10040},       {"windowPeerReader", 0x20000},
      {"blockPeerReader", 0x10080}, {"blockPeerWriter", 0x100C0}, {"blockMemoryReader", 0x10100},
      {"blockMemoryWriter", 0x10140}, {"blockOther", 0x10180},    {"blockFixedPoint", 0x101C0},
      {"blockCluster", 0x10200},    {"block&9", 0x10240},         {"blockNobodyUses", 0x10280},
  };
}

// Strides are in bits, so "samples" takes 1000 * 32 / 8 = 4000 bytes and "lowLatency" 1 MiB. The
// Dram2DPBaseAddress stays unset because "bad-dram-base" adds that element itself.
void addHostMemory(BitfileSpec& spec) {
  spec.targetSpecificData = true;
  HostMemorySpec& memory = spec.hostMemory;
  memory.hmb = true;
  memory.blocks = {{"samples", 1000, 32}, {"table", 256, 64}};
  memory.fixedBlocks = {{"dma0", 0x1000, std::nullopt}, {"dma1", 0x2000, 7}};
  memory.llb = true;
  memory.llbBlocks = {{"lowLatency", 262144, 32}};
}

}  // namespace

BitfileSpec completeSpec() {
  BitfileSpec spec;
  // Optional fields are set here so that their elements exist for variants to spoil;
  // "bad-enable-removal", for one, edits AllowImplicitEnableRemoval in the tree.
  spec.allowImplicitEnableRemoval = false;
  spec.zynqBsEnablePatch = "false";
  spec.bitstreamMD5 = "00000000000000000000000000000000";
  spec.registers = requiredSpecialRegisters();
  spec.registers.push_back({.name = "DiagramReset", .offset = 0x1FFF4, .internal = true});
  spec.registers.push_back({.name = "InterruptEnable", .offset = 0x1FFE0, .internal = true});
  spec.registers.push_back({.name = "InterruptStatus", .offset = 0x1FFE8, .internal = true});
  spec.registers.push_back({.name = "ViControl", .offset = 0x1FF00, .internal = true});
  addUserRegisters(spec.registers);
  addChannels(spec);
  addHostMemory(spec);
  return spec;
}

}  // namespace cvbitfilegen
