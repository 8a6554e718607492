// Reading the description: block layout, limits, refusals and the held bitfile.
#include <rapidxml/rapidxml.hpp>

#include "hmbFixture.h"

namespace hmbTests {
namespace {

TEST_F(HmbTest, BlocksLieOneAfterTheOtherByTheirSizes) {
  Description d;
  d.blocks = {{"first", 1000, 32}, {"second", 16, 64}};
  ASSERT_TRUE(configure(d));
  manager->acquire();
  const auto mapped = maps(kHmbWindow);
  ASSERT_EQ(mapped.size(), 1u);
  // Each block's share is rounded up to a mebibyte.
  EXPECT_EQ(mapped[0].length, 2u * 0x100000);
  Reference first = block("first");
  Reference second = block("second");
  EXPECT_EQ(first.size, 4000u);
  EXPECT_EQ(second.size, 128u);
  EXPECT_EQ(second.address - first.address, 4000);
  // The addresses lie in the board's window.
  std::memset(second.address, 0x5A, 4);
  const cvsim::WindowView view = cvsim::windowView("board0", cvsim::Interface::product, kHmbWindow);
  ASSERT_GE(view.length, 4004u);
  EXPECT_EQ(static_cast<uint8_t*>(view.address)[4000], 0x5A);
  first.release(first.owner);
  second.release(second.owner);
  manager->release();
}

TEST_F(HmbTest, BlocksBeyondFourMebibytesAreLeftOut) {
  Description d = mebibyteBlocks({"a", "b", "c"});
  d.blocks.push_back({"crossing", 0x80000, 32});  // 2 MiB: ends at 5 MiB
  d.blocks.push_back({"later", 1, 8});
  ASSERT_TRUE(configure(d));
  manager->acquire();
  EXPECT_EQ(maps(kHmbWindow).at(0).length, 3u * 0x100000);
  EXPECT_EQ(blockCode("c"), 0);
  EXPECT_EQ(blockCode("crossing"), -52006);
  EXPECT_EQ(blockCode("later"), -52006);
  manager->release();
}

// A size that does not fit 32 bits is too large, never a small wrapped one.
TEST_F(HmbTest, AHugeBlockCannotWrapIntoTheMemory) {
  Description d;
  d.blocks = {{"huge", 0x80000000u, 64}, {"small", 8, 8}};
  ASSERT_FALSE(configure(d));
  EXPECT_EQ(codeOf([&] { manager->acquire(); }), 0);
  EXPECT_TRUE(maps(kHmbWindow).empty());
  manager->release();
}

TEST_F(HmbTest, ARepeatedNameIsOverwrittenAndItsSizeStillCounts) {
  Description d;
  d.blocks = {{"x", 100, 8}, {"x", 10, 8}, {"y", 1, 8}};
  ASSERT_TRUE(configure(d));
  manager->acquire();
  EXPECT_EQ(maps(kHmbWindow).at(0).length, 3u * 0x100000);
  Reference x = block("x");
  Reference y = block("y");
  EXPECT_EQ(x.size, 10u);
  EXPECT_EQ(y.address - x.address, 10);  // x now starts at 100, y at 110
  x.release(x.owner);
  y.release(y.owner);
  manager->release();
}

struct Refusal {
  const char* what;
  std::function<void(Description&)> change;
  int32_t code;
};

class HmbRefusalTest : public HmbTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(HmbRefusalTest, LeavesTheManagerWithoutDescription) {
  Description d = mebibyteBlocks({"a"});
  GetParam().change(d);
  EXPECT_EQ(codeOf([&] { configure(d); }), GetParam().code);
  // Nothing held: another bitfile configures freely.
  EXPECT_TRUE(configure(mebibyteBlocks({"b"}), kOtherSignature));
}

INSTANTIATE_TEST_SUITE_P(
    Descriptions, HmbRefusalTest,
    ::testing::Values(
        // Only an empty block takes no share, so only empty ones make a fifth name.
        Refusal{"fiveNames",
                [](Description& d) {
                  d = mebibyteBlocks({"a", "b", "c", "d"});
                  d.blocks.push_back({"e", 0, 8});
                },
                -63107},
        Refusal{"strideNotBytes", [](Description& d) { d.blocks[0].stride = 12; }, -63107},
        Refusal{"bufferIndexBits", [](Description& d) { d.bufferIndexBits = "3"; }, -63107},
        Refusal{"offsetBits", [](Description& d) { d.offsetBits = "21"; }, -63107},
        Refusal{"badNumber", [](Description& d) { d.offsetBits = "many"; }, -61070},
        Refusal{"fixedWithoutAddress", [](Description& d) { d.fixed = {{"f", "", std::nullopt}}; }, -61070},
        Refusal{"llbNotOneMebibyte", [](Description& d) { d.llb = std::vector<Block>{{"l", 1000, 8}}; }, -63107}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(HmbTest, TextRefusals) {
  EXPECT_EQ(codeOf([&] { manager->configure("", kSignature); }), -61070);
  EXPECT_THROW(manager->configure("<CompilationResults><TargetSpecificData>", kSignature), rapidxml::parse_error);
  EXPECT_EQ(codeOf([&] { configure(mebibyteBlocks({"a"}), "0123"); }), -52005);
}

TEST_F(HmbTest, NothingToConfigure) {
  EXPECT_FALSE(manager->configure("<CompilationResults><CvFpga/></CompilationResults>", kSignature));
  Description llbOnly;
  llbOnly.hmb = false;
  llbOnly.llb = std::vector<Block>{{"llb", 0x20000, 64}};
  EXPECT_FALSE(configure(llbOnly));
}

// An HMB that comes to no memory gives nothing to hold: the next bitfile
// with host memory configures as if none had been read.
TEST_F(HmbTest, AnHmbWithoutUsableBlocksHoldsNothing) {
  Description noBlocks;
  Description tooLarge;
  tooLarge.blocks = {{"huge", 0x200000, 32}};  // 8 MiB
  Description fixedOnly;
  fixedOnly.fixed = {{"dma0", "0x1000", std::nullopt}};
  for (const Description& d : {noBlocks, tooLarge, fixedOnly}) {
    manager = std::make_shared<cvzeru::HMBVirtualMemoryManager>(proxy);
    EXPECT_FALSE(configure(d));
    EXPECT_TRUE(configure(mebibyteBlocks({"a"}), kOtherSignature));
  }
}

TEST_F(HmbTest, TheSameBitfileAgainIsNotReadAgain) {
  ASSERT_TRUE(configure(mebibyteBlocks({"a"})));
  EXPECT_TRUE(manager->configure("not even XML", kSignature));
  manager->acquire();
  manager->acquire();
  manager->release();
  EXPECT_EQ(unmapCount(), 0u);
  manager->release();
  EXPECT_EQ(maps(kHmbWindow).size(), 1u);
  EXPECT_EQ(unmapCount(), 1u);
  // The last release dropped the description: the text is read again.
  EXPECT_THROW(manager->configure("not even XML", kSignature), rapidxml::parse_error);
}

TEST_F(HmbTest, AnotherBitfileWhileOneIsHeld) {
  ASSERT_TRUE(configure(mebibyteBlocks({"a", "b"})));
  manager->acquire();
  Reference before = block("b");
  EXPECT_EQ(codeOf([&] { configure(mebibyteBlocks({"z"}), kOtherSignature); }), -61499);
  Reference after = block("b");
  EXPECT_EQ(after.address, before.address);
  EXPECT_EQ(blockCode("z"), -52006);
  // A bitfile without HMB shares the one held.
  Description none;
  none.hmb = false;
  EXPECT_TRUE(configure(none, kOtherSignature));
  before.release(before.owner);
  after.release(after.owner);
  manager->release();
}

}  // namespace
}  // namespace hmbTests
