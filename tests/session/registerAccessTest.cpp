// 64-bit word order, the control-register check and the packing of short
// elements, over an accessor that records every call.
#include <gtest/gtest.h>

#include <memory>

#include "errors/exception.h"
#include "fakeIoAccessor.h"
#include "halvex/user/session/basics/registerAccessor.h"
#include "halvex/user/session/registerPacking.h"

namespace sessiontest {
namespace {

constexpr uint32_t kControl = 0x1FFFC;

int32_t codeOf(auto&& action) {
  try {
    action();
  } catch (const cverr::ExceptionBase& failure) {
    return failure.code();
  }
  return 0;
}

class RegisterAccess : public ::testing::Test {
 protected:
  // Declared before the accessor under test, whose initializer uses it. Tests keep this pointer to
  // preset words and read the recorded calls.
  std::shared_ptr<FakeIoAccessor> io = std::make_shared<FakeIoAccessor>();
  cvzeru::RegisterAccessor registers{io, kControl};
};

TEST_F(RegisterAccess, SixtyFourBitValuesPutTheHighWordFirstInOneBlock) {
  registers.write64(0x100, 0x0000000100000002ull, false);
  EXPECT_EQ(io->word(0x100), 1u);
  EXPECT_EQ(io->word(0x104), 2u);
  // Compared before the read below, which would add a call of its own.
  EXPECT_EQ(io->calls, (std::vector<IoCall>{{IoCall::writeBlock, 0x100, 8}}));
  EXPECT_EQ(registers.read64(0x100, false), 0x0000000100000002ull);
}

// A single element goes out as a plain word access; from two elements on it is one block, counted
// in bytes.
TEST_F(RegisterAccess, ArraysOfOneWordUseOneWordAccess) {
  uint32_t values[2] = {7, 8};
  registers.writeArray32(0x10, values, 1, false);
  registers.writeArray32(0x20, values, 2, false);
  registers.readArray32(0x20, values, 2, false);
  EXPECT_EQ(io->calls, (std::vector<IoCall>{{IoCall::write32, 0x10, 7},
                                            {IoCall::writeBlock, 0x20, 8},
                                            {IoCall::readBlock, 0x20, 8}}));
}

TEST_F(RegisterAccess, CheckRunsAfterTheTransferAndFailsOnBit10) {
  // Bit 0x10 of the control word means failure. 0x12 has it set and gives -61046, while 0x2 passes
  // and checkStatus returns it as read.
  io->words[kControl] = 0x12;
  EXPECT_EQ(codeOf([&] { registers.write64(0x40, 5, true); }), -61046);
  // The low word lies at the higher address, 0x44.
  EXPECT_EQ(io->word(0x44), 5u) << "the write reached the register first";
  io->words[kControl] = 0x2;
  EXPECT_EQ(registers.checkStatus(), 0x2u);
}

TEST_F(RegisterAccess, ByteCountsThatTheKernelCannotCarryAreRefusedBeforeAnyAccess) {
  uint64_t one = 0;
  // 0x20000000 elements of 8 bytes make 0x100000000, one more than 32 bits can hold, and the count
  // would wrap to 0. The 4-byte case below reaches the same total.
  EXPECT_EQ(codeOf([&] { registers.readArray64(0, &one, 0x20000000u, false); }), -52005);
  EXPECT_EQ(codeOf([&] { registers.readArray32(0, nullptr, 0x40000000u, false); }), -52005);
  EXPECT_TRUE(io->calls.empty());
}

// Packs the elements at offset 0 and returns the words written. The first recorded call tells how
// many: one for a word write, a quarter of the byte count for a block.
template <typename T>
std::vector<uint32_t> packedWords(std::initializer_list<T> elements) {
  FakeIoAccessor io;
  cvzeru::packing::writePacked(io, 0, std::data(elements), static_cast<uint32_t>(elements.size()));
  std::vector<uint32_t> words;
  const uint32_t count = io.calls.at(0).kind == IoCall::write32 ? 1 : io.calls.at(0).value / 4;
  for (uint32_t i = 0; i < count; ++i) words.push_back(io.word(4 * i));
  return words;
}

TEST(RegisterPacking, WritesRightAlignedInOneWordAndLeftAlignedInBlocks) {
  EXPECT_EQ(packedWords<bool>({true, false, true}), (std::vector<uint32_t>{0b101}));
  // Three bytes fit one word and fill its low end, giving 0x00112233. Five need two words, filled
  // from the top, so the last one is padded below: 0x05000000.
  EXPECT_EQ(packedWords<uint8_t>({0x11, 0x22, 0x33}), (std::vector<uint32_t>{0x00112233}));
  EXPECT_EQ(packedWords<uint8_t>({1, 2, 3, 4, 5}), (std::vector<uint32_t>{0x01020304, 0x05000000}));
  EXPECT_EQ(packedWords<uint16_t>({0xAAAA, 0xBBBB, 0xCCCC}), (std::vector<uint32_t>{0xAAAABBBB, 0xCCCC0000}));
  // A negative element is masked to its own width, so its sign does not spill into the padding.
  EXPECT_EQ(packedWords<int8_t>({-1}), (std::vector<uint32_t>{0x000000FF}));
  EXPECT_EQ(packedWords<int8_t>({-1, 0, 0, 0, 1}), (std::vector<uint32_t>{0xFF000000, 0x01000000}));
  // An empty array still writes one word of zero.
  EXPECT_EQ(packedWords<uint8_t>({}), (std::vector<uint32_t>{0}));
  // A plain array is used because vector<bool> cannot give a pointer to bool. With 33 elements,
  // numbers 0 and 32 are the top bits of the first and second word.
  std::unique_ptr<bool[]> raw(new bool[33]());
  raw[0] = raw[32] = true;
  FakeIoAccessor io;
  cvzeru::packing::writePacked(io, 0, raw.get(), 33);
  EXPECT_EQ(io.word(0), 0x80000000u);
  EXPECT_EQ(io.word(4), 0x80000000u);
}

TEST(RegisterPacking, ReadsSwitchToABlockBeyondOneWord) {
  const struct {
    // One word holds 32 bools, so 33 is the first count that needs a block. A count of 0 still
    // reads one word.
    uint32_t count;
    IoCall::Kind kind;
  } boolCases[] = {{0, IoCall::read32}, {32, IoCall::read32}, {33, IoCall::readBlock}};
  for (const auto& c : boolCases) {
    FakeIoAccessor io;
    std::unique_ptr<bool[]> out(new bool[40]());
    cvzeru::packing::readPacked(io, 0, out.get(), c.count);
    ASSERT_EQ(io.calls.size(), 1u);
    EXPECT_EQ(io.calls[0].kind, c.kind) << c.count;
  }
  FakeIoAccessor io;
  io.words[0] = 0x01020304;
  // The fifth byte comes from the top of the second word, and the FF padding below it must not
  // reach the output.
  io.words[4] = 0x05FFFFFF;
  uint8_t bytes[5] = {};
  cvzeru::packing::readPacked(io, 0, bytes, 5);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 5), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  int16_t shorts[2] = {};
  io.words[0] = 0xFFFE0002;
  cvzeru::packing::readPacked(io, 0, shorts, 2);
  EXPECT_EQ(shorts[0], -2);
  EXPECT_EQ(shorts[1], 2);
}

TEST(RegisterPacking, BoolReadsAreZeroOrOneWhateverTheBits) {
  FakeIoAccessor io;
  io.words[0] = 0b110;
  bool out[3];
  cvzeru::packing::readPacked(io, 0, out, 3);
  for (bool value : out) {
    // Looks at the stored byte itself, since comparing the bool could hide a value other than 0 or
    // 1.
    uint8_t byte;
    std::memcpy(&byte, &value, 1);
    EXPECT_LE(byte, 1);
  }
  EXPECT_EQ(std::vector<bool>(out, out + 3), (std::vector<bool>{true, true, false}));
}

// Answers every block with a failure, so the size asked for shows without a
// transfer of that size.
struct FailingBlocks : FakeIoAccessor {
  void readBlock(uint32_t offset, void*, uint32_t bytes, uint32_t, uint32_t) override {
    // Recorded before the throw, so the requested size can still be checked.
    calls.push_back({IoCall::readBlock, offset, bytes});
    cverr::throwStatus(-50400);
  }
};

TEST(RegisterPacking, LongBoolArraysAskForAllTheirWords) {
  // Both counts need 0x8000000 words, or 0x20000000 bytes. Rounding up by adding 31 in 32 bits
  // would wrap: 0xFFFFFFE1 is the smallest count for which the sum becomes 0.
  for (uint32_t count : {0xFFFFFFE1u, 0xFFFFFFFFu}) {
    FailingBlocks io;
    // The only room for output. It must stay false, because nothing may be unpacked after the
    // failed block.
    bool canary = false;
    EXPECT_EQ(codeOf([&] { cvzeru::packing::readPacked(io, 0, &canary, count); }), -50400) << count;
    EXPECT_EQ(io.calls, (std::vector<IoCall>{{IoCall::readBlock, 0, 0x20000000}})) << count;
    EXPECT_FALSE(canary);
  }
}

// The null check comes before any access, so the call list stays empty.
TEST(RegisterPacking, NullDataWithElementsIsRefused) {
  FakeIoAccessor io;
  EXPECT_EQ(codeOf([&] { cvzeru::packing::readPacked<uint8_t>(io, 0, nullptr, 2); }), -52005);
  EXPECT_EQ(codeOf([&] { cvzeru::packing::writePacked<uint16_t>(io, 0, nullptr, 2); }), -52005);
  EXPECT_TRUE(io.calls.empty());
}

}  // namespace
}  // namespace sessiontest
