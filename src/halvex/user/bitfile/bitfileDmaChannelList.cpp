/*
 * Reads the DMA channels and the values around them out of the compilation results, either from an
 * element already parsed or from text it parses itself. Both constructors go through parse, which
 * takes the channels first, then the register base, then the target-specific data. Channels are
 * sorted by number so that index equals number, and then get their addresses from the register
 * blocks by matching tags. The address getters choose between a value found in the file and a
 * fallback.
 */
#include "halvex/user/bitfile/bitfileDmaChannelList.h"

#include <map>
#include <string>
#include <string_view>

#include "halvex/user/bitfile/bitfileFailure.h"
#include "halvex/user/bitfile/typeFromName.h"
#include "halvex/user/bitfile/xmlPrinter.h"
#include "halvex/user/bitfile/xmlValues.h"

namespace cvzeru {

using namespace bitfilexml;

namespace {

// An unlisted text does not fail the read; the channel is kept with the unknown kind. The
// comparison is exact, including case.
FifoTransferKind transferKindFromText(const std::string& text) {
  static const struct {
    const char* text;
    FifoTransferKind kind;
  } kKinds[] = {
      {"cvFpgaTargetToHost", kFifoTransferTargetToHost},
      {"cvFpgaHostToTarget", kFifoTransferHostToTarget},
      {"cvFpgaPeerToPeerReader", kFifoTransferPeerToPeerReader},
      {"cvFpgaPeerToPeerWriter", kFifoTransferPeerToPeerWriter},
      {"cvMemoryBufferReader", kFifoTransferMemoryBufferReader},
      {"cvMemoryBufferWriter", kFifoTransferMemoryBufferWriter},
  };
  for (const auto& entry : kKinds) {
    if (text == entry.text) return entry.kind;
  }
  return kFifoTransferUnknown;
}

// The type name is the text of SubType if there is one, else the name of the element inside
// DataType. That element, or DataType itself, is passed on to makeTypeFromName with the channel.
Type parseChannelType(const Node* channel) {
  const Node* dataType = requireChild(channel, "DataType");
  std::string name;
  const Node* typeElement = dataType;
  if (const Node* subType = findChild(dataType, "SubType")) {
    name = getNodeText(subType);
  } else {
    typeElement = requireChild(dataType);
    name.assign(typeElement->name(), typeElement->name_size());
  }
  Type type = makeTypeFromName(name, typeElement, channel);
  if (type.elementType == kElementTypeInvalid || type.sizeInBytes == 0) failMalformed("unusable channel data type", name);
  // A power of two shares no bit with its predecessor: 8 & 7 is 0 and passes, 12 & 11 is 8 and is
  // refused. Size 0 would pass too, so the check above has to come first.
  if ((type.sizeInBytes & (type.sizeInBytes - 1)) != 0)
    failUnsupported("channel element size is not a power of two", std::to_string(type.sizeInBytes));
  return type;
}

NamedFifo parseChannel(const Node* channel) {
  std::string name = getAttributeText(requireAttribute(channel, "name"));
  const uint32_t number = getNodeU32(requireChild(channel, "Number"));
  const uint32_t numberOfElements = getNodeU32(requireChild(channel, "NumberOfElements"));
  std::string baseAddressTag = getNodeText(requireChild(channel, "BaseAddressTag"));
  const FifoTransferKind kind = transferKindFromText(getNodeText(requireChild(channel, "Implementation")));
  const Type type = parseChannelType(channel);
  const bool userVisible = getNodeBool(requireChild(channel, "UserVisible"));
  NamedFifo fifo(FifoInfo(FifoDescriptor(kind, type), number, numberOfElements, userVisible), std::move(name),
                 std::move(baseAddressTag));
  // The tag decides whether there is a write window; once it is present, a missing WriteWindowSize
  // fails the read.
  if (const Node* tag = findChild(channel, "WriteWindowAddressTag")) {
    fifo.setWriteWindowSize(getNodeU32(requireChild(channel, "WriteWindowSize")));
    fifo.setWriteWindowAddressTag(getNodeText(tag));
  }
  return fifo;
}

// The node type is tested first, so text and comments between elements are passed over. The name
// is compared by its stored length, since rapidxml need not end it with a NUL.
bool isElementNamed(const Node* node, std::string_view name) {
  return node->type() == rapidxml::node_element && std::string_view(node->name(), node->name_size()) == name;
}

}  // namespace

BitfileDmaChannelList::BitfileDmaChannelList(const Node* compilationResults) { parse(compilationResults); }

BitfileDmaChannelList::BitfileDmaChannelList(const std::string& compilationResultsText) {
  const XmlDocument document(compilationResultsText);
  parse(document.root());
}

void BitfileDmaChannelList::parse(const Node* compilationResults) {
  const Node* cvFpga = requireChild(compilationResults, "CvFpga");
  parseChannels(cvFpga);
  parseBaseAddressOnDevice(cvFpga);
  parseTargetSpecificData(compilationResults);
}

void BitfileDmaChannelList::parseChannels(const Node* cvFpga) {
  const Node* allocationList = requireChild(cvFpga, "DmaChannelAllocationList");
  // The map puts the channels in order of number, so their order in the file does not matter.
  std::map<uint32_t, NamedFifo> byNumber;
  for (const Node* channel = allocationList->first_node(); channel; channel = channel->next_sibling()) {
    if (!isElementNamed(channel, "Channel")) continue;
    NamedFifo fifo = parseChannel(channel);
    // Taken before the move below, because the failure message still needs it.
    const uint32_t number = fifo.getNumber();
    if (!byNumber.emplace(number, std::move(fifo)).second) failMalformed("duplicate channel number", std::to_string(number));
  }
  // Numbers must be exactly 0 to n-1: a FIFO number is its index.
  uint32_t expected = 0;
  // With channels 0, 1 and 3, the third finds 2 expected; the increment has already happened, so
  // expected - 1 names the missing 2.
  for (auto& [number, fifo] : byNumber) {
    if (number != expected++) failMalformed("channel numbers are not 0 to n-1; missing", std::to_string(expected - 1));
    fifos.push_back(std::move(fifo));
  }
  // Must follow the loop above, since the blocks are matched against the finished list. The check
  // after it catches channels that no block gave an address.
  parseRegisterBlocks(cvFpga);
  for (const NamedFifo& fifo : fifos) {
    if (!fifo.hasAddresses()) failMalformed("channel without its register block", fifo.getName());
  }
}

// A missing list is no error here: without channels nothing needs an address, and otherwise the
// check in parseChannels decides.
void BitfileDmaChannelList::parseRegisterBlocks(const Node* cvFpga) {
  const Node* blockList = findChild(cvFpga, "RegisterBlockList");
  if (!blockList) return;
  for (const Node* block = blockList->first_node(); block; block = block->next_sibling()) {
    if (!isElementNamed(block, "RegisterBlock")) continue;
    const uint32_t offset = getNodeU32(requireChild(block, "Offset"));
    const std::string name = getAttributeText(requireAttribute(block, "name"));
    // A block goes to the first FIFO that claims it, by number. For each FIFO the base address tag
    // is tried before the write window tag, and the latter counts just for peer-to-peer readers.
    for (NamedFifo& fifo : fifos) {
      if (fifo.getBaseAddressTag() == name) {
        fifo.setBaseAddress(offset);
        break;
      }
      if (fifo.getTransferKind() == kFifoTransferPeerToPeerReader && fifo.getWriteWindowAddressTag() == name) {
        fifo.setWriteWindowAddress(offset);
        break;
      }
    }
  }
}

void BitfileDmaChannelList::parseBaseAddressOnDevice(const Node* cvFpga) {
  if (const Node* base = findChild(cvFpga, "BaseAddressOnDevice")) {
    baseAddressOnDevice = getNodeU32(base);
    // A flag of its own, because 0 is a valid base and cannot also mean absent.
    hasBaseAddressOnDevice = true;
  }
}

void BitfileDmaChannelList::parseTargetSpecificData(const Node* compilationResults) {
  const Node* data = findChild(compilationResults, "TargetSpecificData");
  if (!data) return;
  targetSpecificData = printNode(data);
  if (const Node* dram = findChild(data, "Dram2DPBaseAddress")) dram2DPBaseAddress = getNodeU32(dram);
  // The presence of either element is enough; its content is not read.
  hostMemoryBuffer = findChild(data, "HMB") != nullptr || findChild(data, "LLB") != nullptr;
}

// A base given in the file wins over the target class. Without one, the listed classes get 0 and
// others 0x8000; the match is exact, so "PXIe-2614" gives 0 but "pxie-2614" gives 0x8000.
uint32_t BitfileDmaChannelList::getRegisterBaseOffset(const std::string& targetClass) const {
  if (hasBaseAddressOnDevice) return baseAddressOnDevice;
  static const char* const kTargetsAtZero[] = {"PXIe-5301R", "PXIe-5302R", "PXIe-5305R", "PXIe-2614", "PXIe-2611"};
  for (const char* target : kTargetsAtZero) {
    if (targetClass == target) return 0;
  }
  return 0x8000;
}

// The default applies just to images with host memory buffers. A file that gives 0xFFFFFFFF is
// treated like one that gives no address.
uint32_t BitfileDmaChannelList::getDram2DPBaseAddress(uint32_t defaultAddress) const {
  if (dram2DPBaseAddress != kNoDram2DPBaseAddress) return dram2DPBaseAddress;
  return hostMemoryBuffer ? defaultAddress : kNoDram2DPBaseAddress;
}

}  // namespace cvzeru
