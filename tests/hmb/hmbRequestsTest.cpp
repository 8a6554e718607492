// The host's target-0 requests.
#include "hmbFixture.h"

namespace hmbTests {
namespace {

using Manager = cvzeru::HMBVirtualMemoryManager;

// Configures one description with ordinary, fixed and LLB blocks but takes no reference, so a test
// that needs the memory mapped must acquire it first.
class HmbRequestTest : public HmbTest {
 protected:
  void SetUp() override {
    HmbTest::SetUp();
    Description d = mebibyteBlocks({"a", "b"});
    d.fixed = {{"dma0", "0x1000", std::nullopt}};
    d.llb = std::vector<Block>{{"llb", 0x20000, 64}};
    ASSERT_TRUE(configure(d));
  }
  int32_t request(uint32_t type, const void* input, uint64_t inputSize, void* output, uint64_t outputSize,
                  bool restricted = false) {
    // The manager is passed to itself as a shared pointer for the owner records that some requests
    // hand out.
    return codeOf([&] { manager->handleRequest(type, input, inputSize, output, outputSize, restricted, manager); });
  }
};

TEST_F(HmbRequestTest, ARestrictedSessionGetsNothing) {
  uint8_t output[64] = {};
  const char* name = "a";
  // Type 9 is unknown and gives -63193 in an ordinary session. Here it gives -63045 like the
  // others, so the restriction is checked before the type.
  for (uint32_t type : {2u, 3u, 4u, 5u, 9u}) {
    EXPECT_EQ(request(type, &name, sizeof name, output, sizeof output, true), -63045) << type;
  }
}

TEST_F(HmbRequestTest, UnknownType) { EXPECT_EQ(request(9, nullptr, 0, nullptr, 0), -63193); }

TEST_F(HmbRequestTest, BlockLookupTakesNoReference) {
  manager->acquire();
  // The input is the pointer to the name, not its characters, hence &name and sizeof name.
  const char* name = "b";
  cvzeru::HmbBlockLookupRecord answer{};
  ASSERT_EQ(request(Manager::kRequestBlockLookup, &name, sizeof name, &answer, sizeof answer), 0);
  Reference b = block("b");
  EXPECT_EQ(answer.size, b.size);
  EXPECT_EQ(answer.address, reinterpret_cast<uintptr_t>(b.address));
  b.release(b.owner);
  // This one release unmaps, so the lookup added nothing to the count. Its address holds only as
  // long as some other reference keeps the memory mapped.
  manager->release();
  EXPECT_EQ(unmapCount(), 1u);
}

TEST_F(HmbRequestTest, BlockLookupRefusals) {
  struct Case {
    const char* what;
    const char* name;
    uint64_t inputSize;
    uint64_t outputSize;
    bool mapped;
    int32_t code;
  };
  // The unmapped case must stay first: once a mapped case has acquired the memory, it stays mapped
  // for the rest of the loop.
  const Case cases[] = {
      {"notMapped", "a", 8, 16, false, -61499}, {"outputOf8", "a", 8, 8, true, -52005},
      {"inputOf4", "a", 4, 16, true, -52005},   {"nullName", nullptr, 8, 16, true, -52005},
      {"unknown", "zz", 8, 16, true, -52006},   {"fixed", "dma0", 8, 16, true, -52005},
  };
  bool referenced = false;
  for (const Case& c : cases) {
    // One reference for all mapped cases: the last release drops the description.
    if (c.mapped && !referenced) manager->acquire();
    referenced = referenced || c.mapped;
    // Filled with ones so that the zeroing shows. The case with 8 bytes of output is left out of
    // that check.
    cvzeru::HmbBlockLookupRecord answer{1, 1};
    EXPECT_EQ(request(Manager::kRequestBlockLookup, &c.name, c.inputSize, &answer, c.outputSize), c.code) << c.what;
    if (c.outputSize == 16) {
      EXPECT_EQ(answer.size, 0u) << c.what;  // zeroed before the checks
    }
  }
  manager->release();
}

TEST_F(HmbRequestTest, ReferenceRequestHandsOutAReleaseFunction) {
  cvzeru::HmbReferenceRecord answer{};
  // Too small an output is refused before a reference is taken; otherwise the single release at
  // the end would not unmap.
  EXPECT_EQ(request(Manager::kRequestReference, nullptr, 0, &answer, 8), -52005);
  ASSERT_EQ(request(Manager::kRequestReference, nullptr, 0, &answer, sizeof answer), 0);
  EXPECT_EQ(maps(kHmbWindow).size(), 1u);
  EXPECT_EQ(blockCode("a"), 0);
  reinterpret_cast<cvzeru::HmbReleaseFunction>(answer.release)(reinterpret_cast<void*>(answer.owner));
  EXPECT_EQ(unmapCount(), 1u);
}

TEST_F(HmbRequestTest, InformationRequest) {
  const char* name = "llb";
  cvzeru::HmbInfoRecord info{};
  // A short output and a short input are both refused without leaving a count behind: the one pair
  // of releases below unmaps window and page.
  EXPECT_EQ(request(Manager::kRequestInformation, &name, sizeof name, &info, 16), -52005);
  EXPECT_EQ(request(Manager::kRequestInformation, &name, 4, &info, sizeof info), -52005);
  ASSERT_EQ(request(Manager::kRequestInformation, &name, sizeof name, &info, sizeof info), 0);
  EXPECT_EQ(info.windowSize, 0x100000u);
  EXPECT_EQ(maps(kLlbWindow).size(), 1u);
  reinterpret_cast<cvzeru::HmbReleaseFunction>(info.windowRelease)(reinterpret_cast<void*>(info.windowOwner));
  reinterpret_cast<cvzeru::HmbReleaseFunction>(info.pageRelease)(reinterpret_cast<void*>(info.pageOwner));
  EXPECT_EQ(unmapCount(), 2u);
}

TEST_F(HmbRequestTest, PassThroughGoesToTheKernelAsItIs) {
  // 12 bytes, unlike the 16 of a fixed block's record, show that the input is neither checked for
  // size nor padded.
  uint8_t input[12] = {1, 2, 3};
  uint8_t output[4] = {};
  ASSERT_EQ(request(Manager::kRequestPassThrough, input, sizeof input, output, sizeof output), 0);
  ASSERT_EQ(proxy->generics.size(), 1u);
  EXPECT_EQ(proxy->generics[0].operation, 3u);
  EXPECT_EQ(proxy->generics[0].input, std::vector<uint8_t>(input, input + sizeof input));
  // The driver's status comes back as the same code.
  cvsim::injectDriverStatus(kGenericRequest, -52024);
  EXPECT_EQ(request(Manager::kRequestPassThrough, input, sizeof input, output, sizeof output), -52024);
}

}  // namespace
}  // namespace hmbTests
