// The records the kernel receives with a personality.
#include <gtest/gtest.h>

#include <vector>

#include "errors/exception.h"
#include "halvex/user/fpga/fpgaSignature.h"
#include "halvex/user/fpga/personalitySerializers.h"
#include "sessionBitfiles.h"

namespace sessiontest {
namespace {

std::vector<uint8_t> bytesOf(const cvzeru::ByteVector& bytes, size_t from, size_t count) {
  return std::vector<uint8_t>(bytes.data() + from, bytes.data() + from + count);
}

// Copies the bytes because the offset need not be aligned: the last channel's number below sits at
// byte 90.
uint32_t wordOf(const cvzeru::ByteVector& bytes, size_t from) {
  uint32_t value;
  std::memcpy(&value, bytes.data() + from, 4);
  return value;
}

TEST(Personality, CommonDataCarriesRegistersFlagsOwnerAndSignature) {
  cvbitfilegen::BitfileSpec spec = sessionSpec();
  spec.signature = "0123456789abcdef0011223344556677";
  // Without channels there are no FIFO records, so the common data stands alone.
  spec.channels.clear();
  spec.registerBlocks.clear();
  const auto bitfile = parsedBitfile(spec);
  const cvzeru::SerializedPersonality personality(*bitfile, 0x81000000);
  ASSERT_EQ(personality.commonData.size(), 48u);
  EXPECT_EQ(personality.fifoData.size(), 0u);
  EXPECT_EQ(wordOf(personality.commonData, 0), kRegisterBase + 0x1FFFC);
  EXPECT_EQ(wordOf(personality.commonData, 12), kRegisterBase + 0x1FFF8);
  EXPECT_EQ(wordOf(personality.commonData, 16), kRegisterBase - 1) << "no DRAM base: all ones, wrapped";
  EXPECT_EQ(wordOf(personality.commonData, 20), 4u);
  // First the open flags 0x81000000 in little-endian order, then the owner code taken from them:
  // the owner field is 0, which gives -61200, or 0xFFFF10F0.
  EXPECT_EQ(bytesOf(personality.commonData, 24, 8), (std::vector<uint8_t>{0, 0, 0, 0x81, 0xf0, 0x10, 0xff, 0xff}));
  // Each group of eight digits becomes one little-endian word, so "01234567" is stored as 67 45 23
  // 01. Lower-case digits are accepted.
  EXPECT_EQ(bytesOf(personality.commonData, 32, 16),
            (std::vector<uint8_t>{0x67, 0x45, 0x23, 0x01, 0xef, 0xcd, 0xab, 0x89, 0x33, 0x22, 0x11, 0x00, 0x77,
                                  0x66, 0x55, 0x44}));
}

TEST(Personality, EveryChannelGivesOneRecord) {
  cvbitfilegen::BitfileSpec spec = sessionSpec();
  spec.channels = {
      {.name = "a", .number = 0, .baseAddressTag = "b0"},
      {.name = "b", .number = 1, .baseAddressTag = "b1", .implementation = "cvFpgaHostToTarget", .userVisible = false},
      {.name = "c", .number = 2, .baseAddressTag = "b2", .implementation = "cvFpgaPeerToPeerReader",
       .writeWindowAddressTag = "w2", .writeWindowSize = 0x100},
  };
  spec.registerBlocks = {{"b0", 0x10000}, {"b1", 0x10040}, {"b2", 0x10080}, {"w2", 0x20000}};
  const auto bitfile = parsedBitfile(spec);
  const cvzeru::SerializedPersonality personality(*bitfile, 0);
  // Three records of 37 bytes make 111, so the channel that is not user visible has one too. The
  // third record starts at byte 74, with its kind at byte 75 and its number at byte 90.
  ASSERT_EQ(personality.fifoData.size(), 111u);
  EXPECT_EQ(personality.fifoData[37 * 2 + 1], 2u) << "peer-to-peer reader";
  EXPECT_EQ(wordOf(personality.fifoData, 37 * 2 + 16), 2u) << "its number";
}

TEST(Personality, SignatureTextsNeedFourWords) {
  EXPECT_EQ(cvzeru::FpgaSignature::fromText("0123456789ABCDEF0123456789ABCDEF").words[3], 0x89ABCDEFu);
  // Four words take 32 hexadecimal digits. The second text has 20, enough for two and a half.
  for (const char* text : {"", "0123456789ABCDEF0123", "xyz"}) {
    try {
      cvzeru::FpgaSignature::fromText(text);
      // Reached only when nothing was thrown.
      ADD_FAILURE() << text;
    } catch (const cverr::ExceptionBase& failure) {
      EXPECT_EQ(failure.code(), -52005);
    }
  }
}

}  // namespace
}  // namespace sessiontest
