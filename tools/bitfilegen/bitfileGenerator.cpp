/*
 * Builds an XML bitfile from a BitfileSpec, with a generated payload in place of a real bitstream.
 * buildTree() assembles the whole element tree, using the helpers for the project and register
 * parts, and writeDocument() then turns it into text. Children are appended in the order in which
 * they appear in the document, so the sequence of add calls fixes the layout. Optional fields of
 * the spec that are unset leave their element out instead of writing an empty one.
 */
#include "bitfileGenerator.h"

#include <cstdio>

namespace cvbitfilegen {

namespace {

std::string hex(uint64_t value) {
  // Large enough for any value: the prefix, 16 digits and the terminator take 19 characters. Zero
  // prints as 0x0, and there is no padding.
  char text[24];
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
  return text;
}

const char* boolText(bool value) { return value ? "true" : "false"; }

// The type element's children of a fixed-point type.
void addFixedPointFields(XmlElement& element, const TypeSpec& type) {
  // Unset fields add nothing, so callers can run this for any type without first checking whether
  // it is fixed-point.
  if (type.wordLength) element.add("WordLength", *type.wordLength);
  if (type.integerWordLength) element.add("IntegerWordLength", *type.integerWordLength);
  if (type.isSigned) element.add("Signed", *type.isSigned);
}

void addSizeFields(XmlElement& element, const TypeSpec& type) {
  if (type.sizeInBits) element.add("SizeInBits", *type.sizeInBits);
  if (type.transferSizeBytes) element.add("TransferSizeBytes", *type.transferSizeBytes);
}

XmlElement channelElement(const ChannelSpec& channel) {
  XmlElement element("Channel");
  element.attribute("name", channel.name);
  element.add("Number", std::to_string(channel.number));
  element.add("NumberOfElements", std::to_string(channel.numberOfElements));
  element.add("BaseAddressTag", channel.baseAddressTag);
  element.add("Implementation", channel.implementation);
  XmlElement& dataType = element.add("DataType");
  // Two layouts for the same type. The SubType form puts the type's name in a text element and the
  // fixed-point fields beside it; the other form makes the name the element and nests the fields
  // inside.
  if (channel.subTypeForm) {
    dataType.add("SubType", channel.type.name);
    addFixedPointFields(dataType, channel.type);
  } else {
    addFixedPointFields(dataType.add(channel.type.name), channel.type);
  }
  // The sizes belong to the channel, after DataType, and not inside the type element.
  addSizeFields(element, channel.type);
  element.add("UserVisible", boolText(channel.userVisible));
  // Address tag and size are independent of each other, so a spec can produce one without the
  // other.
  if (channel.writeWindowAddressTag) element.add("WriteWindowAddressTag", *channel.writeWindowAddressTag);
  if (channel.writeWindowSize) element.add("WriteWindowSize", hex(*channel.writeWindowSize));
  return element;
}

void addMemoryBlocks(XmlElement& list, const std::vector<MemoryBlockSpec>& blocks) {
  for (const MemoryBlockSpec& block : blocks) {
    XmlElement& element = list.add("MemoryBlock");
    element.add("Name", block.name);
    element.add("Elements", std::to_string(block.elements));
    element.add("Stride", std::to_string(block.stride));
  }
}

XmlElement targetSpecificData(const HostMemorySpec& memory) {
  XmlElement data("TargetSpecificData");
  if (memory.dram2DPBaseAddress) data.add("Dram2DPBaseAddress", hex(*memory.dram2DPBaseAddress));
  if (memory.hmb) {
    XmlElement& hmb = data.add("HMB");
    hmb.add("BufferIndexBits", std::to_string(memory.bufferIndexBits));
    hmb.add("OffsetBits", std::to_string(memory.offsetBits));
    // The list element is written even when there are no blocks, whereas the fixed list below is
    // left out when empty.
    addMemoryBlocks(hmb.add("MemoryBlockList"), memory.blocks);
    if (!memory.fixedBlocks.empty()) {
      XmlElement& fixed = hmb.add("FixedMemoryBlockList");
      for (const FixedBlockSpec& block : memory.fixedBlocks) {
        XmlElement& element = fixed.add("MemoryBlock");
        element.add("Name", block.name);
        element.add("FixedAddr", hex(block.fixedAddress));
        if (block.baggage) element.add("Baggage", std::to_string(*block.baggage));
      }
    }
  }
  // The LLB blocks come from their own vector but share the layout of the HMB blocks.
  if (memory.llb) addMemoryBlocks(data.add("LLB").add("MemoryBlockList"), memory.llbBlocks);
  return data;
}

XmlElement compilationResults(const BitfileSpec& spec) {
  XmlElement results("CompilationResults");
  if (spec.zynqBsEnablePatch) results.add("CvZeru").add("ZynqBsEnablePatch", *spec.zynqBsEnablePatch);
  XmlElement& cvFpga = results.add("CvFpga");
  XmlElement& channels = cvFpga.add("DmaChannelAllocationList");
  for (const ChannelSpec& channel : spec.channels) channels.children.push_back(channelElement(channel));
  if (!spec.registerBlocks.empty()) {
    XmlElement& blocks = cvFpga.add("RegisterBlockList");
    for (const RegisterBlockSpec& block : spec.registerBlocks) {
      blocks.add("RegisterBlock").attribute("name", block.name).add("Offset", hex(block.offset));
    }
  }
  if (spec.baseAddressOnDevice) cvFpga.add("BaseAddressOnDevice", hex(*spec.baseAddressOnDevice));
  // hostMemory is read only when this flag is set. The element becomes a sibling of CvFpga, not a
  // child of it.
  if (spec.targetSpecificData) results.children.push_back(targetSpecificData(spec.hostMemory));
  return results;
}

XmlElement registerElement(const RegisterSpec& spec) {
  XmlElement element("Register");
  element.add("Name", spec.name);
  element.add("Offset", hex(spec.offset));
  element.add("Internal", boolText(spec.internal));
  // Internal registers end here, with name, offset and the flag only; their type and size fields
  // are not written even if the spec has them.
  if (spec.internal) return element;
  element.add("Indicator", boolText(spec.indicator));
  element.add("AccessMayTimeout", boolText(spec.accessMayTimeout));
  XmlElement& dataType = element.add("Datatype");
  // Points at the element that is to hold the type: Datatype itself for a scalar, or the Type
  // element inside Array. The line that adds the type is therefore the same for both.
  XmlElement* typeParent = &dataType;
  if (spec.array) {
    XmlElement& array = dataType.add("Array");
    array.add("Size", "4");
    typeParent = &array.add("Type");
  }
  addFixedPointFields(typeParent->add(spec.type.name), spec.type);
  addSizeFields(element, spec.type);
  return element;
}

XmlElement projectElement(const BitfileSpec& spec) {
  XmlElement project("Project");
  project.add("TargetClass", spec.targetClass);
  project.add("AutoRunWhenDownloaded", boolText(spec.autoRunWhenDownloaded));
  // Three outcomes: no element when unset, otherwise an explicit true or false. The two flags
  // below are bare elements whose presence alone carries the meaning.
  if (spec.allowImplicitEnableRemoval) project.add("AllowImplicitEnableRemoval", boolText(*spec.allowImplicitEnableRemoval));
  if (spec.resetNotSupported) project.add("ResetNotSupported");
  if (spec.abortNotSupported) project.add("AbortNotSupported");
  project.add("CompilationResultsTree").children.push_back(compilationResults(spec));
  return project;
}

XmlElement qdElement(const BitfileSpec& spec) {
  XmlElement qd("QD");
  XmlElement& list = qd.add("RegisterList");
  for (const RegisterSpec& reg : spec.registers) list.children.push_back(registerElement(reg));
  XmlElement& icon = qd.add("Icon");
  icon.add("Image", "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk");
  icon.add("Mask", "//////////8=");
  icon.add("Colors", "0 1 2 3");
  return qd;
}

}  // namespace

std::vector<uint8_t> makeBitstream(size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes(size);
  // The seed changes only the low 32 bits, so the nonzero upper half keeps the state from starting
  // at zero. That matters because the xorshift steps below would turn a zero state into zeros
  // forever.
  uint64_t state = 0x9E3779B97F4A7C15ull ^ seed;
  for (uint8_t& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    // Takes bits 24 to 31 of the state. Equal size and seed give equal bytes, so a generated file
    // can be reproduced.
    byte = static_cast<uint8_t>(state >> 24);
  }
  return bytes;
}

std::string encodeBase64(const std::vector<uint8_t>& bytes, size_t lineLength) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Each started group of three bytes gives four characters: 4 bytes make (4 + 2) / 3 * 4 = 8. The
  // reserve adds room for line breaks, and a lineLength of 0 means no wrapping and must not be
  // divided by.
  const size_t chars = (bytes.size() + 2) / 3 * 4;
  out.reserve(chars + (lineLength ? chars / lineLength + 1 : 0));
  size_t column = 0;
  auto put = [&](char c) {
    // The break is written only when another character follows, so the text never ends in a
    // newline. With a lineLength of 4, 8 characters get one break, after the fourth.
    if (lineLength && column == lineLength) {
      out += '\n';
      column = 0;
    }
    out += c;
    ++column;
  };
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t left = bytes.size() - i;
    // Missing bytes count as zero, and the `left` checks keep the reads inside the vector. A lone
    // byte 0x4D gives the group 0x4D0000, whose first two indexes are 19 and 16, and padding fills
    // the rest: TQ==.
    const uint32_t group = (uint32_t{bytes[i]} << 16) | (left > 1 ? uint32_t{bytes[i + 1]} << 8 : 0) |
                           (left > 2 ? uint32_t{bytes[i + 2]} : 0);
    put(kAlphabet[(group >> 18) & 63]);
    put(kAlphabet[(group >> 12) & 63]);
    put(left > 1 ? kAlphabet[(group >> 6) & 63] : '=');
    put(left > 2 ? kAlphabet[group & 63] : '=');
  }
  return out;
}

XmlElement buildTree(const BitfileSpec& spec) {
  XmlElement root(spec.rootName);
  if (spec.oldestCompatibleMajorBitfileVersion)
    root.add("OldestCompatibleMajorBitfileVersion", *spec.oldestCompatibleMajorBitfileVersion);
  root.add("BitfileVersion", spec.bitfileVersion);
  root.add("SignatureRegister", spec.signature);
  root.children.push_back(projectElement(spec));
  root.children.push_back(qdElement(spec));
  root.add("BitstreamVersion", std::to_string(spec.bitstreamVersion));
  // Written as the spec gives it, not computed from the bytes generated below, so a caller who
  // needs a matching digest must supply it.
  if (spec.bitstreamMD5) root.add("BitstreamMD5", *spec.bitstreamMD5);
  if (spec.bitstreamEncoding) root.add("BitstreamEncoding", *spec.bitstreamEncoding);
  root.add("Bitstream", encodeBase64(makeBitstream(spec.bitstreamBytes, spec.bitstreamSeed), spec.base64LineLength));
  return root;
}

std::string writeDocument(const XmlElement& root, const BitfileSpec& spec) {
  std::string out;
  // The mark has to be the first bytes of the document, ahead of the declaration.
  if (spec.byteOrderMark) out += "\xEF\xBB\xBF";
  if (spec.xmlDeclaration) out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  writeElement(out, root);
  return out;
}

std::string generateBitfile(const BitfileSpec& spec) { return writeDocument(buildTree(spec), spec); }

}  // namespace cvbitfilegen
