// References: mapping on the first, fixed blocks, failures and the LLB windows.
#include <cerrno>
#include <thread>

#include "hmbFixture.h"

namespace hmbTests {
namespace {

// The last line also shows that the refused lookups took no reference: had one of them done so,
// the second release would still find something to give back and return 0.
TEST_F(HmbTest, ReferenceCountRefusals) {
  EXPECT_EQ(codeOf([&] { manager->release(); }), -61499);
  ASSERT_TRUE(configure(mebibyteBlocks({"a"})));
  EXPECT_EQ(blockCode("a"), -61499);  // not mapped yet
  manager->acquire();
  EXPECT_EQ(blockCode(nullptr), -52005);
  EXPECT_EQ(blockCode("unknown"), -52006);
  // The name and the size pointer are valid here, so the refusal comes from the null pointers
  // after them.
  uint64_t size = 0;
  EXPECT_EQ(codeOf([&] { manager->getMemoryBlock("a", &size, nullptr, nullptr, nullptr, manager); }), -52005);
  manager->release();
  EXPECT_EQ(codeOf([&] { manager->release(); }), -61499);
}

// Three requests after two calls of acquire: the second finds the blocks programmed and sends
// nothing.
TEST_F(HmbTest, FixedBlocksReachTheKernelOnTheFirstReference) {
  Description d = mebibyteBlocks({"a"});
  d.fixed = {{"dma0", "0x1000", std::nullopt}, {"dma1", "0x2000", "0x1234"}, {"a", "0x3000", "7"}};
  ASSERT_TRUE(configure(d));
  manager->acquire();
  manager->acquire();
  ASSERT_EQ(proxy->generics.size(), 3u);
  // Byte 0 of the record is the index, byte 1 the baggage, and the address starts at byte 8. The
  // indices run from 1 in name order, not in the order of the description. Only the low byte of a
  // baggage is kept, so 0x1234 arrives as 0x34.
  struct Expected {
    uint8_t index, baggage;
    uint64_t address;
  };
  // In name order: "a", "dma0", "dma1".
  const Expected expected[] = {{1, 7, 0x3000}, {2, 0xFF, 0x1000}, {3, 0x34, 0x2000}};
  for (size_t i = 0; i < 3; ++i) {
    const Generic& g = proxy->generics[i];
    EXPECT_EQ(g.target, 0u);
    EXPECT_EQ(g.operation, 3u);
    ASSERT_EQ(g.input.size(), 16u);
    EXPECT_EQ(g.input[0], expected[i].index);
    EXPECT_EQ(g.input[1], expected[i].baggage);
    uint64_t address = 0;
    std::memcpy(&address, g.input.data() + 8, 8);
    EXPECT_EQ(address, expected[i].address);
  }
  // A fixed block is known but has no memory to hand out, so the code differs from the -52006 of
  // an unknown name.
  EXPECT_EQ(blockCode("dma0"), -52005);
  EXPECT_EQ(blockCode("a"), -52005);  // an ordinary name given a fixed address
  manager->release();
  manager->release();
}

// A reference taken while no memory was described (a host request on a
// bitfile without any) does not keep a later description from being mapped.
TEST_F(HmbTest, AReferenceBeforeAnyDescriptionLetsALaterOneMap) {
  // This reference counts although there is nothing to map. Mapping therefore cannot depend on the
  // count rising from 0 to 1: here it happens as the count goes from 1 to 2.
  manager->acquire();
  ASSERT_TRUE(configure(mebibyteBlocks({"a"})));
  manager->acquire();
  EXPECT_EQ(blockCode("a"), 0);
  manager->release();
  manager->release();
  EXPECT_EQ(unmapCount(), 1u);
}

TEST_F(HmbTest, AFailedMappingTakesNoReference) {
  ASSERT_TRUE(configure(mebibyteBlocks({"a"})));
  // The error hits the next map only, which is why the second acquire below succeeds without
  // clearing it.
  cvsim::injectOperationErrno(cvsim::Operation::map, ENOMEM);
  EXPECT_NE(codeOf([&] { manager->acquire(); }), 0);
  // The failed acquire left the count at 0. This refused release keeps the description, so the
  // memory can still be mapped afterwards.
  EXPECT_EQ(codeOf([&] { manager->release(); }), -61499);
  manager->acquire();
  EXPECT_EQ(blockCode("a"), 0);
  manager->release();
}

// A reference that failed to program the fixed blocks leaves them to the next one.
TEST_F(HmbTest, AFailedFixedBlockIsProgrammedAgain) {
  Description d = mebibyteBlocks({"a"});
  d.fixed = {{"dma0", "0x1000", std::nullopt}};
  ASSERT_TRUE(configure(d));
  cvsim::injectDriverStatus(kGenericRequest, -52024);
  EXPECT_EQ(codeOf([&] { manager->acquire(); }), -52024);
  EXPECT_EQ(maps(kHmbWindow).size(), 1u);  // stays mapped
  manager->acquire();
  // One request that the driver refused and one that it took; the recording proxy keeps both.
  EXPECT_EQ(proxy->generics.size(), 2u);
  EXPECT_EQ(maps(kHmbWindow).size(), 1u);
  // A single release unmaps, so the failed acquire took no reference even though its mapping
  // stayed.
  manager->release();
  EXPECT_EQ(unmapCount(), 1u);
}

TEST_F(HmbTest, BlockReferencesKeepTheMemoryMapped) {
  ASSERT_TRUE(configure(mebibyteBlocks({"a"})));
  manager->acquire();
  Reference a = block("a");
  manager->release();
  EXPECT_EQ(unmapCount(), 0u);
  // A weak pointer watches the manager without adding an owner of its own, which would hide
  // whether the block reference keeps it alive.
  std::weak_ptr<cvzeru::HMBVirtualMemoryManager> alive = manager;
  manager.reset();
  EXPECT_FALSE(alive.expired());  // the owner record keeps it
  // The count goes 1, 2, 1 through acquire, block and release, and reaches 0 here. The memory is
  // unmapped first, then the last owner of the manager goes.
  a.release(a.owner);
  EXPECT_EQ(unmapCount(), 1u);
  EXPECT_TRUE(alive.expired());
}

// Both LLB blocks come to the required mebibyte: 0x100000 * 8 / 8 and 0x20000 * 64 / 8 are each
// 0x100000 bytes. No test here calls acquire, as the LLB windows do not need it.
class HmbLlbTest : public HmbTest {
 protected:
  void SetUp() override {
    HmbTest::SetUp();
    Description d = mebibyteBlocks({"a"});
    d.llb = std::vector<Block>{{"old", 0x100000, 8}, {"llb", 0x20000, 64}};
    ASSERT_TRUE(configure(d));
  }
  // The record carries function and owner as 64-bit integers, which are turned back into pointers
  // for the call.
  static void release(uint64_t function, uint64_t owner) {
    reinterpret_cast<cvzeru::HmbReleaseFunction>(function)(reinterpret_cast<void*>(owner));
  }
};

// Page and window are counted separately. The second getInfo maps nothing and raises both counts
// to 2, so each is unmapped by its own second release while the other may stay.
TEST_F(HmbLlbTest, InformationMapsBothWindowsUntilTheirLastRelease) {
  cvzeru::HmbInfoRecord first{};
  cvzeru::HmbInfoRecord second{};
  manager->getInfo("llb", first, manager);
  manager->getInfo("llb", second, manager);
  EXPECT_EQ(first.windowSize, 0x100000u);
  EXPECT_EQ(first.pageSize, 4096u);
  ASSERT_EQ(maps(kLlbPage).size(), 1u);
  ASSERT_EQ(maps(kLlbWindow).size(), 1u);
  EXPECT_EQ(maps(kLlbPage)[0].length, 4096u);
  EXPECT_EQ(maps(kLlbWindow)[0].length, 0x100000u);
  EXPECT_EQ(second.windowAddress, first.windowAddress);
  EXPECT_NE(first.pageAddress, 0u);
  EXPECT_TRUE(maps(kHmbWindow).empty());  // independent of the HMB memory
  release(first.pageRelease, first.pageOwner);
  release(first.windowRelease, first.windowOwner);
  EXPECT_EQ(unmapCount(), 0u);
  release(second.pageRelease, second.pageOwner);
  EXPECT_EQ(unmapCount(), 1u);
  release(second.windowRelease, second.windowOwner);
  EXPECT_EQ(unmapCount(), 2u);
}

TEST_F(HmbLlbTest, InformationAsEightOutParameters) {
  uint64_t windowSize = 0, pageSize = 0;
  void* windowAddress = nullptr;
  void* pageAddress = nullptr;
  void* windowOwner = nullptr;
  void* pageOwner = nullptr;
  cvzeru::HmbReleaseFunction windowRelease = nullptr;
  cvzeru::HmbReleaseFunction pageRelease = nullptr;
  void* fields[8] = {&windowSize, &pageSize, &windowAddress, &pageAddress,
                     &windowOwner, &pageOwner, &windowRelease, &pageRelease};
  // One missing pointer among the eight is enough for a refusal, and it must come before the
  // mapping: a count taken by then would have no owner to give it back.
  fields[5] = nullptr;
  EXPECT_EQ(codeOf([&] { manager->getInfo("llb", fields, manager); }), -52005);
  EXPECT_TRUE(maps(kLlbPage).empty());
  fields[5] = &pageOwner;
  manager->getInfo("llb", fields, manager);
  EXPECT_EQ(windowSize, 0x100000u);
  EXPECT_EQ(pageSize, 4096u);
  EXPECT_NE(windowAddress, nullptr);
  EXPECT_NE(pageAddress, nullptr);
  windowRelease(windowOwner);
  pageRelease(pageOwner);
  EXPECT_EQ(unmapCount(), 2u);
}

TEST_F(HmbLlbTest, NameRefusals) {
  cvzeru::HmbInfoRecord info{};
  EXPECT_EQ(codeOf([&] { manager->getInfo(nullptr, info, manager); }), -52005);
  EXPECT_EQ(codeOf([&] { manager->getInfo("old", info, manager); }), -52006);  // the last one read wins
  EXPECT_EQ(codeOf([&] { manager->getInfo("", info, manager); }), -52006);
}

TEST_F(HmbLlbTest, AFailedWindowGivesThePageBack) {
  cvzeru::HmbInfoRecord info{};
  cvzeru::HmbInfoRecord retry{};
  // The page maps, the window does not.
  manager->getInfo("llb", info, manager);
  // The page stays mapped with a count of 1. The retry then only raises that count, so the
  // injected error meets the window's map instead of the page's.
  release(info.windowRelease, info.windowOwner);
  // Drops the window's unmap from the log, so that the 1 expected below is the page's alone. Had
  // the failed retry kept its count, the page would go from 2 to 1 and no unmap would appear.
  cvsim::clearRequestLog();
  cvsim::injectOperationErrno(cvsim::Operation::map, ENOMEM);
  EXPECT_NE(codeOf([&] { manager->getInfo("llb", retry, manager); }), 0);
  release(info.pageRelease, info.pageOwner);
  EXPECT_EQ(unmapCount(), 1u);  // the page's count went back to 0
}

TEST_F(HmbTest, ThreadsTakeAndGiveReferences) {
  ASSERT_TRUE(configure(mebibyteBlocks({"a", "b"})));
  // Held by the main thread throughout, so the count cannot reach 0 while the threads run.
  manager->acquire();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([this, t] {
      for (int i = 0; i < 200; ++i) {
        // Threads 0 and 2 share "b", 1 and 3 share "a". Thread 2 writes bytes 400 to 599, clear of
        // thread 0's 0 to 199.
        Reference r = block(t % 2 ? "a" : "b");
        // Threads sharing a block write bytes of their own.
        r.address[t * 200 + i] = static_cast<uint8_t>(i);
        r.release(r.owner);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(unmapCount(), 0u);
  // A lost decrement among the 800 pairs would leave the memory mapped here; a lost increment
  // could have unmapped it earlier.
  manager->release();
  EXPECT_EQ(unmapCount(), 1u);
}

}  // namespace
}  // namespace hmbTests
