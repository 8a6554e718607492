// DMA channels of every transfer kind read back, and the channel-list rules.
#include <gtest/gtest.h>

#include "bitfileTestSupport.h"
#include "halvex/user/bitfile/bitfileDmaChannelList.h"
#include "halvex/user/bitfile/bitfileStatusCodes.h"

namespace {

using namespace cvzeru;
using cvbitfilegen::BitfileSpec;
using cvbitfilegen::ChannelSpec;
using cvbitfilegen::TypeSpec;

// One row of expected values for a channel. There is no number field, because expectFifos takes
// the row's position in kExpected as both the channel number and the resource id.
struct ExpectedFifo {
  const char* name;
  FifoTransferKind kind;
  Type type;
  uint32_t numberOfElements;
  bool userVisible;
  uint32_t baseAddress;
  const char* baseTag;
  // kNone in each row except peerReader, where the window lies at 0x20000 and takes 0x4000 bytes.
  uint32_t writeWindowAddress;
  uint32_t writeWindowSize;
  const char* windowTag;
  // Bytes that one element takes in a transfer, which can differ from type.sizeInBytes: the type
  // of fixedPointDma holds 12 bits in 2 bytes, yet its transfer element is 8 bytes.
  uint32_t transferElementSize;
};

// All ones marks an address that was never set. A missing window size is 0 instead, so the two
// fields of a row without a window differ.
constexpr uint32_t kNone = 0xFFFFFFFF;

// Index = channel number.
const ExpectedFifo kExpected[] = {
    {"fromHostDma", kFifoTransferHostToTarget, I16Type(), 1023, false, 0x10000, "blockFromHost", kNone, 0, "", 2},
    {"toHostDma", kFifoTransferTargetToHost, U32Type(), 4095, true, 0x10040, "blockToHost", kNone, 0, "", 4},
    {"peerReader", kFifoTransferPeerToPeerReader, U64Type(), 511, true, 0x10080, "blockPeerReader", 0x20000, 0x4000,
     "windowPeerReader", 8},
    {"peerWriter", kFifoTransferPeerToPeerWriter, U8Type(), 255, true, 0x100C0, "blockPeerWriter", kNone, 0, "", 1},
    {"memoryReader", kFifoTransferMemoryBufferReader, DblType(), 127, true, 0x10100, "blockMemoryReader", kNone, 0, "", 8},
    {"memoryWriter", kFifoTransferMemoryBufferWriter, SglType(), 63, true, 0x10140, "blockMemoryWriter", kNone, 0, "", 4},
    {"otherKind", kFifoTransferUnknown, BooleanType(), 31, true, 0x10180, "blockOther", kNone, 0, "", 1},
    {"fixedPointDma", kFifoTransferTargetToHost, Type(kElementTypeFXP, 12, 2, false, 5), 2047, true, 0x101C0,
     "blockFixedPoint", kNone, 0, "", 8},
    {"clusterDma", kFifoTransferHostToTarget, Type(kElementTypeComposite, 128, 16, false, 128), 100, true, 0x10200,
     "blockCluster", kNone, 0, "", 16},
    {"toHost 'quoted' & <marked>", kFifoTransferTargetToHost, Type(kElementTypeComposite, 64, 8, false, 64), 7, true,
     0x10240, "block&9", kNone, 0, "", 8},
};

// Compares a whole channel list with kExpected, so that a list read from a bitfile and one read
// from the compilation results are held to the same table.
void expectFifos(const std::vector<NamedFifo>& fifos) {
  // The loop indexes kExpected by the length of fifos, so a wrong length has to stop here. The
  // assertion leaves this helper but not the test that called it, which carries on with its next
  // statement.
  ASSERT_EQ(fifos.size(), std::size(kExpected));
  for (uint32_t number = 0; number < fifos.size(); ++number) {
    const ExpectedFifo& expected = kExpected[number];
    const NamedFifo& fifo = fifos[number];
    SCOPED_TRACE(expected.name);
    EXPECT_EQ(fifo.getName(), expected.name);
    EXPECT_EQ(fifo.getNumber(), number);
    // The id of a channel is its plain number, whereas that of a register is built from its base
    // and offset.
    EXPECT_EQ(fifo.getResourceId(), number);
    EXPECT_EQ(fifo.getDescriptor().kind, kResourceKindFifo);
    EXPECT_EQ(fifo.getTransferKind(), expected.kind);
    EXPECT_EQ(fifo.getDescriptor().type, expected.type);
    EXPECT_EQ(fifo.getNumberOfElements(), expected.numberOfElements);
    EXPECT_EQ(fifo.isUserVisible(), expected.userVisible);
    EXPECT_EQ(fifo.getBaseAddress(), expected.baseAddress);
    EXPECT_EQ(fifo.getBaseAddressTag(), expected.baseTag);
    EXPECT_EQ(fifo.getWriteWindowAddress(), expected.writeWindowAddress);
    EXPECT_EQ(fifo.getWriteWindowSize(), expected.writeWindowSize);
    EXPECT_EQ(fifo.getWriteWindowAddressTag(), expected.windowTag);
    // True for peerReader because both its base and its window are set; the other rows get by with
    // the base alone.
    EXPECT_TRUE(fifo.hasAddresses());
    EXPECT_EQ(fifo.getTransferElementSize(), expected.transferElementSize);
  }
}

// Checks the full table through a bitfile and then the lookup by name, which is case-sensitive:
// "PeerReader" finds nothing although "peerReader" is channel 2.
TEST(ChannelList, EveryChannelFieldReadsBackInNumberOrder) {
  const Bitfile bitfile(cvbitfilegen::generateBitfile(bitfiletest::smallComplete()));
  expectFifos(bitfile.getFifos());
  ASSERT_NE(bitfile.findFifo("peerReader"), nullptr);
  EXPECT_EQ(bitfile.findFifo("peerReader")->getNumber(), 2u);
  EXPECT_EQ(bitfile.findFifo("PeerReader"), nullptr);
}

// Builds a second list from the compilation results text alone. The addresses must come out the
// same too, so that text has to carry the register blocks as well as the channels.
TEST(ChannelList, TheTextFormOfCompilationResultsGivesTheSameChannels) {
  const Bitfile bitfile(cvbitfilegen::generateBitfile(bitfiletest::smallComplete()));
  BitfileDmaChannelList list(bitfile.getCompilationResults());
  expectFifos(list.getFifos());
  EXPECT_TRUE(list.hasHostMemoryBuffer());
  // The target-specific data is handed back as markup, with its tags still in place, rather than
  // as extracted values.
  EXPECT_NE(list.getTargetSpecificData().find("<HMB>"), std::string::npos);
}

// Covers no text, blanks, a bare word and an element that is never closed. All four give the same
// code, so a caller can't tell an empty text from a broken one.
TEST(ChannelList, TheTextFormRefusesEmptyTextAndTextThatIsNotXml) {
  for (const char* text : {"", "   ", "CompilationResults", "<CompilationResults>"}) {
    SCOPED_TRACE(text);
    // The braces matter: with parentheses, list(std::string(text)) would declare a function named
    // list, and nothing would be constructed or thrown.
    EXPECT_EQ(bitfiletest::codeOf([&] { BitfileDmaChannelList list{std::string(text)}; }), kBitfileErrorMalformed);
  }
}

// An empty list is a normal result and not an error, and a lookup in it returns null.
TEST(ChannelList, NoChannelsAtAllIsValid) {
  const Bitfile bitfile(cvbitfilegen::generateBitfile(cvbitfilegen::minimalSpec()));
  EXPECT_TRUE(bitfile.getFifos().empty());
  EXPECT_EQ(bitfile.findFifo("anything"), nullptr);
}

// Makes a channel with default settings whose address tag follows from its name: "a" gets the tag
// "blocka". Channels in one spec need different names here, or they would share a register block.
ChannelSpec simpleChannel(const std::string& name, uint32_t number) {
  return ChannelSpec{.name = name, .number = number, .baseAddressTag = "block" + name};
}

// Wraps the channels in a minimal spec and adds the register blocks their tags refer to, so that a
// test can afterwards remove or override a single block.
BitfileSpec withChannels(const std::vector<ChannelSpec>& channels) {
  BitfileSpec spec = cvbitfilegen::minimalSpec();
  spec.channels = channels;
  for (const ChannelSpec& channel : channels) {
    // Spreads the base addresses by number: channel 0 gets 0x100, channel 1 gets 0x200. The
    // formula works for duplicate numbers as well, which the numbering test needs.
    spec.registerBlocks.push_back({channel.baseAddressTag, 0x100 * (channel.number + 1)});
    if (channel.writeWindowAddressTag) spec.registerBlocks.push_back({*channel.writeWindowAddressTag, 0x9000});
  }
  return spec;
}

// The numbers may come in any order, but must fill 0 to n-1 without a gap or a repeat: {2, 0, 1}
// passes, {1, 2} lacks 0, {0, 2} lacks 1 and {0, 0} repeats.
TEST(ChannelNumbering, NumbersMustBeExactlyZeroToNMinusOne) {
  const struct {
    std::vector<uint32_t> numbers;
    int32_t code;
  } kCases[] = {
      {{0}, 0}, {{1, 0}, 0}, {{2, 0, 1}, 0}, {{1, 2}, kBitfileErrorMalformed}, {{0, 0}, kBitfileErrorMalformed},
      {{0, 2}, kBitfileErrorMalformed}, {{0, 1, 1}, kBitfileErrorMalformed},
  };
  for (const auto& c : kCases) {
    std::vector<ChannelSpec> channels;
    // The size is read before the push, so names count list positions: numbers {2, 0, 1} give c0
    // number 2, c1 number 0 and c2 number 1.
    for (uint32_t number : c.numbers) channels.push_back(simpleChannel("c" + std::to_string(channels.size()), number));
    const std::string text = cvbitfilegen::generateBitfile(withChannels(channels));
    EXPECT_EQ(bitfiletest::readCode(text), c.code) << ::testing::PrintToString(c.numbers);
    // A refused text can't be opened again below, because the constructor would throw outside
    // codeOf.
    if (c.code != 0) continue;
    const Bitfile bitfile(text);
    // The list is sorted by number and not by document order: for {2, 0, 1}, entry 2 must be c0,
    // the first channel written.
    for (size_t i = 0; i < c.numbers.size(); ++i) EXPECT_EQ(bitfile.getFifos()[c.numbers[i]].getName(), channels[i].name);
  }
}

// A size of 16 bytes passes, while 12 and 3 are unsupported. A size of zero is malformed instead,
// as is the type "Path". Fixed point with 24 bits passes because its transfer element is 8 bytes,
// whatever its own storage needs.
TEST(ChannelTypes, ElementSizesMustBeAPowerOfTwo) {
  const struct {
    TypeSpec type;
    int32_t code;
  } kCases[] = {
      {TypeSpec::compositeBytes("Cluster", 16), 0},
      {TypeSpec::compositeBytes("Cluster", 12), kBitfileErrorUnsupported},
      {TypeSpec::compositeBytes("Array", 3), kBitfileErrorUnsupported},
      {TypeSpec::compositeBits("CFXP", 20), kBitfileErrorUnsupported},
      {TypeSpec::compositeBits("CFXP", 32), 0},
      {TypeSpec::compositeBytes("Cluster", 0), kBitfileErrorMalformed},
      {TypeSpec::scalar("Path"), kBitfileErrorMalformed},
      {TypeSpec::fixedPoint(24, 0, true), 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.type.name);
    ChannelSpec channel = simpleChannel("c", 0);
    channel.type = c.type;
    EXPECT_EQ(bitfiletest::readCode(cvbitfilegen::generateBitfile(withChannels({channel}))), c.code);
  }
}

// The descriptor keeps the storage size, 2 bytes for 12 bits, and the transfer size is worked out
// apart from it. Code that sizes a transfer buffer must use the second value.
TEST(ChannelTypes, AFixedPointChannelTransfersEightBytesWhateverItsWordLength) {
  ChannelSpec channel = simpleChannel("fxp", 0);
  channel.type = TypeSpec::fixedPoint(12, 3, true);
  const Bitfile bitfile(cvbitfilegen::generateBitfile(withChannels({channel})));
  const NamedFifo& fifo = bitfile.getFifos().at(0);
  EXPECT_EQ(fifo.getDescriptor().type.sizeInBytes, 2u);
  EXPECT_EQ(fifo.getTransferElementSize(), 8u);
}

// Only a peer-to-peer reader must have its window tag resolved to a register block. The test
// removes that block from a spec that was just accepted, so the missing block is the sole reason
// for the refusal.
TEST(RegisterBlocks, AWriteWindowIsOptionalExceptForPeerToPeerReaders) {
  ChannelSpec toHost = simpleChannel("toHost", 0);
  ChannelSpec reader = simpleChannel("reader", 1);
  reader.implementation = "cvFpgaPeerToPeerReader";
  reader.writeWindowAddressTag = "readerWindow";
  reader.writeWindowSize = 0x100;
  BitfileSpec spec = withChannels({toHost, reader});
  EXPECT_EQ(bitfiletest::readCode(cvbitfilegen::generateBitfile(spec)), 0);
  // Drops the block but leaves the tag on the reader, which now refers to nothing.
  std::erase_if(spec.registerBlocks, [](const auto& block) { return block.name == "readerWindow"; });
  EXPECT_EQ(bitfiletest::readCode(cvbitfilegen::generateBitfile(spec)), kBitfileErrorMalformed);
  // A window tag on a channel of another kind needs no block of its own.
  ChannelSpec writer = simpleChannel("writer", 0);
  writer.writeWindowAddressTag = "unusedWindow";
  writer.writeWindowSize = 0x100;
  BitfileSpec writerSpec = withChannels({writer});
  // withChannels added this block because the channel has a window tag, so it must be taken out
  // again to leave the tag unresolved.
  std::erase_if(writerSpec.registerBlocks, [](const auto& block) { return block.name == "unusedWindow"; });
  const Bitfile bitfile(cvbitfilegen::generateBitfile(writerSpec));
  // The address stays at its unset value, while the tag text is still kept and can be read.
  EXPECT_EQ(bitfile.getFifos()[0].getWriteWindowAddress(), 0xFFFFFFFFu);
  EXPECT_EQ(bitfile.getFifos()[0].getWriteWindowAddressTag(), "unusedWindow");
}

// withChannels has already placed "blocka" at 0x100, so the entry added here is the second of that
// name, and its 0x7700 wins. "nobody" matches no channel tag and has no effect.
TEST(RegisterBlocks, ALaterBlockOfTheSameNameOverwritesAndUnknownBlocksAreIgnored) {
  BitfileSpec spec = withChannels({simpleChannel("a", 0)});
  spec.registerBlocks.push_back({"blocka", 0x7700});
  spec.registerBlocks.push_back({"nobody", 0x8800});
  const Bitfile bitfile(cvbitfilegen::generateBitfile(spec));
  EXPECT_EQ(bitfile.getFifos()[0].getBaseAddress(), 0x7700u);
}

// A base address given in the bitfile wins for either class tried. Without one, the class decides
// by exact text: "PXIe-2614" gives 0, but the same name with a trailing blank falls to 0x8000.
TEST(RegisterBase, TargetClassAndBaseAddressOnDeviceDecide) {
  const struct {
    const char* targetClass;
    std::optional<uint32_t> baseAddressOnDevice;
    uint32_t base;
  } kCases[] = {
      {"PXIe-2614", std::nullopt, 0},       {"PXIe-2614 ", std::nullopt, 0x8000}, {"PXIe-5301R", std::nullopt, 0},
      {"PXIe-5302R", std::nullopt, 0},      {"PXIe-5305R", std::nullopt, 0},      {"PXIe-2611", std::nullopt, 0},
      {"CV-7901R", std::nullopt, 0x8000},   {"PXIe-2614", 0x40000, 0x40000},      {"CV-7901R", 0x40000, 0x40000},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.targetClass);
    BitfileSpec spec = cvbitfilegen::minimalSpec();
    spec.targetClass = c.targetClass;
    spec.baseAddressOnDevice = c.baseAddressOnDevice;
    // The base is also stored in each register, separately from its own offset of 4, so one
    // register is needed to see it.
    spec.registers.push_back({.name = "r", .offset = 4});
    const Bitfile bitfile(cvbitfilegen::generateBitfile(spec));
    // The trailing blank must survive the read, or the second row would match the plain class
    // name.
    EXPECT_EQ(bitfile.getTargetClass(), c.targetClass);
    EXPECT_EQ(bitfile.getRegisterBaseOffset(), c.base);
    EXPECT_EQ(bitfile.findRegister("r")->baseOffset, c.base);
  }
}

// An explicit address wins even when neither flag is set. Without one, either flag alone brings in
// the default 0x15000, and with no flag the result is all ones, for no address.
TEST(DramBase, GivenOrDefaultWhenTheImageUsesHostMemory) {
  const struct {
    bool targetSpecificData, hmb, llb;
    std::optional<uint32_t> given;
    uint32_t expected;
  } kCases[] = {
      {false, false, false, std::nullopt, 0xFFFFFFFF}, {true, false, false, std::nullopt, 0xFFFFFFFF},
      {true, true, false, std::nullopt, 0x15000},      {true, false, true, std::nullopt, 0x15000},
      {true, false, false, 0x2000, 0x2000},            {true, true, true, 0x2000, 0x2000},
  };
  for (const auto& c : kCases) {
    BitfileSpec spec = cvbitfilegen::minimalSpec();
    spec.targetSpecificData = c.targetSpecificData;
    spec.hostMemory.hmb = c.hmb;
    spec.hostMemory.llb = c.llb;
    spec.hostMemory.dram2DPBaseAddress = c.given;
    const Bitfile bitfile(cvbitfilegen::generateBitfile(spec));
    EXPECT_EQ(bitfile.getDram2DPBaseAddress(), c.expected) << c.hmb << c.llb;
  }
}

// Copies the vector and then one element, so values set after construction, such as the addresses,
// must survive both steps. Index 2 is peerReader, the one channel with a window.
TEST(NamedFifoCopies, ACopyCarriesEveryField) {
  const Bitfile bitfile(cvbitfilegen::generateBitfile(bitfiletest::smallComplete()));
  std::vector<NamedFifo> copies = bitfile.getFifos();
  const NamedFifo copy = copies[2];
  EXPECT_EQ(copy.getName(), "peerReader");
  EXPECT_EQ(copy.getWriteWindowAddressTag(), "windowPeerReader");
  EXPECT_EQ(copy.getWriteWindowAddress(), 0x20000u);
  EXPECT_EQ(copy.getBaseAddress(), 0x10080u);
  EXPECT_EQ(copy.getDescriptor().type, U64Type());
}

}  // namespace
