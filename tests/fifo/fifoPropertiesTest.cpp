// The ten FIFO attributes: defaults, derived values, kinds, and what a commit
// hands to the kernel.
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "errors/exception.h"
#include "fifo/fakeFifoProxy.h"
#include "halvex/user/fifo/FifoPropertyManager.h"
#include "halvex/user/fifo/fifoGeometry.h"
#include "halvex/user/fifo/pageSize.h"

// The allocation test asks for more memory than there is and expects a refusal, not an abort.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
// ThreadSanitizer looks for a hook of its own name, so the option is given once for each runtime.
extern "C" const char* __tsan_default_options() { return "allocator_may_return_null=1"; }

namespace cvzeru {
namespace {

using fifotest::FakeFifoProxy;

constexpr uint64_t kOwner = 0x7F00DEAD0000;
constexpr uint32_t kFifoNumber = 3;
// Read at run time. Tests that expect literal sizes skip themselves when it is not 4096.
const uint64_t kPage = getPageSize();

// Turns a throwing call into a comparable code, with 0 for no exception. Exceptions of other types
// pass through and fail the test.
int32_t codeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const cverr::ExceptionBase& exception) {
    return exception.code();
  }
  return 0;
}

// A strategy that moves no data. The properties need it just for the number of acquired elements,
// which a test sets directly.
class AcquiredCount final : public IFifoDataAccessStrategy {
 public:
  void setBuffer(void*, uint64_t, uint64_t) override {}
  uint64_t getElementsAcquired() const override { return acquired; }
  void read(void*, uint64_t, uint32_t, bool*, uint64_t*, nCVBREMOS100::tStatus&) override {}
  void write(const void*, uint64_t, uint32_t, bool*, uint64_t*, nCVBREMOS100::tStatus&) override {}
  void acquire(void**, uint64_t, uint32_t, bool*, uint64_t*, uint64_t*, nCVBREMOS100::tStatus&) override {}
  void release(uint64_t, nCVBREMOS100::tStatus&) override {}
  uint64_t acquired = 0;
};

// A FIFO's properties made with the defaults a DMA FIFO passes.
class FifoProperties : public testing::Test {
 protected:
  // Replaces the manager, so a test can start over with another element size while the proxy keeps
  // its log. The default arguments describe a machine with NUMA nodes 0 and 1; passing -1 and 0
  // asks for any node.
  void make(uint32_t elementSize, uint32_t numberOfElements = 1000, int32_t numaNode = 0, int32_t highestNode = 1) {
    manager = std::make_unique<FifoPropertyManager>(
        proxy, kOwner, kFifoNumber, elementSize, defaultDepthGranularity(kPage, elementSize),
        defaultDepth(numberOfElements), kDefaultMirrorElements, numaNode, highestNode, kDefaultRegionRingSize,
        &strategy);
  }
  void SetUp() override { make(4); }

  // These readers name the exact type of an attribute. Reading with another type throws, which
  // KindsAndIds relies on.
  uint32_t u32(uint32_t id) { return manager->getProperty<uint32_t>(id); }
  uint64_t u64(uint32_t id) { return manager->getProperty<uint64_t>(id); }
  int32_t i32(uint32_t id) { return manager->getProperty<int32_t>(id); }
  void* pointer(uint32_t id) { return manager->getProperty<void*>(id); }

  std::shared_ptr<FakeFifoProxy> proxy = std::make_shared<FakeFifoProxy>();
  AcquiredCount strategy;
  // Declared last and so destroyed first, while the proxy and the strategy it uses still exist.
  std::unique_ptr<FifoPropertyManager> manager;
};

// Traced for 4-byte elements: 4096 / 4 gives a granularity of 1024; 1000 elements fall below the
// minimum depth of 16384; and the default mirror resolves to the whole depth.
TEST_F(FifoProperties, DefaultsOfAU32FifoWithFourKilobytePages) {
  if (kPage != 4096) GTEST_SKIP() << "page size " << kPage;
  EXPECT_EQ(u32(kFifoAttributeElementSize), 4u);
  EXPECT_EQ(u32(kFifoAttributeDepthGranularity), 1024u);
  EXPECT_EQ(u64(kFifoAttributeDepth), 16384u);
  EXPECT_EQ(u64(kFifoAttributeMirrorElements), 16384u);
  EXPECT_EQ(i32(kFifoAttributeBufferType), kFifoBufferTypeAllocated);
  EXPECT_EQ(pointer(kFifoAttributeBuffer), nullptr);
  EXPECT_EQ(i32(kFifoAttributeFlowControl), kFlowControlCapped);
  EXPECT_EQ(u64(kFifoAttributeElementsAcquired), 0u);
  EXPECT_EQ(i32(kFifoAttributeNumaNode), 0);
  EXPECT_EQ(u32(kFifoAttributeRegionRingSize), 512u);
  EXPECT_TRUE(proxy->requests.empty()) << "reading sends nothing";
}

// The ring holds 16384 elements of 4 bytes, which is the 65536 bytes in the record, with a mirror
// of the same size.
TEST_F(FifoProperties, CommitAllocatesAMirroredRingAndTellsTheKernel) {
  // Any node will do, so the allocation does not depend on the NUMA layout of the machine.
  manager->setProperty(kFifoAttributeNumaNode, int32_t{-1});
  manager->commit();
  ASSERT_EQ(proxy->names(), "configureBuffer");
  const auto& request = proxy->last("configureBuffer");
  EXPECT_EQ(request.ownerToken, kOwner);
  EXPECT_EQ(request.fifoNumber, kFifoNumber);
  EXPECT_EQ(request.record.bytes, 65536u);
  EXPECT_EQ(request.record.mirrorBytes, 65536u);
  EXPECT_EQ(request.record.bufferType, 1u);
  EXPECT_EQ(request.record.flowControl, 2u);
  auto* ring = static_cast<uint8_t*>(pointer(kFifoAttributeBuffer));
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(request.record.bufferAddress, reinterpret_cast<uint64_t>(ring));
  // Writes 10 bytes past the end of the ring. The same memory is mapped a second time there, so
  // the value appears at offset 10.
  ring[65536 + 10] = 0x42;
  EXPECT_EQ(ring[10], 0x42) << "the ring is mirrored";
}

TEST_F(FifoProperties, CommitSendsOnlyOnAChange) {
  manager->commit();
  // Nothing has changed since the first commit, so this one must send nothing.
  manager->commit();
  EXPECT_EQ(proxy->names(), "configureBuffer");
  const uint64_t ring = proxy->last("configureBuffer").record.bufferAddress;

  manager->setProperty(kFifoAttributeFlowControl, int32_t{kFlowControlUncapped});
  manager->commit();
  EXPECT_EQ(proxy->names(), "configureBuffer configureBuffer") << "flow control alone keeps the ring";
  EXPECT_EQ(proxy->last("configureBuffer").record.bufferAddress, ring);
  EXPECT_EQ(proxy->last("configureBuffer").record.flowControl, 1u);

  manager->setProperty(kFifoAttributeRegionRingSize, uint32_t{64});
  manager->commit();
  EXPECT_EQ(proxy->count("configureBuffer"), 3) << "any dirty attribute sends the record again";

  // 40000 rounds up to 40 x 1024 = 40960. A new size needs a new ring, so the old one is released
  // before the next configure.
  manager->setProperty(kFifoAttributeDepth, uint64_t{40000});
  manager->commit();
  EXPECT_EQ(proxy->names(), "configureBuffer configureBuffer configureBuffer releaseBuffer configureBuffer");
  EXPECT_EQ(proxy->last("configureBuffer").record.bytes, 40960u * 4);
  manager->commit();
  EXPECT_EQ(proxy->count("configureBuffer"), 4);
}

// 20000 lies between 19 and 20 granules of 1024, so it becomes 20480. The default mirror follows
// the rounded depth, not the one asked for.
TEST_F(FifoProperties, DepthRoundsUpToTheGranularity) {
  if (kPage != 4096) GTEST_SKIP();
  manager->setProperty(kFifoAttributeDepth, uint64_t{20000});
  EXPECT_EQ(u64(kFifoAttributeDepth), 20480u);
  EXPECT_EQ(u64(kFifoAttributeMirrorElements), 20480u);
}

// A granularity set by the host is rounded up to a power of two: 3000 becomes 4096 and 0 becomes
// 1. For 0x80000001 the next power is 2^32, which does not fit in 32 bits and reads as 0.
TEST_F(FifoProperties, HostGranularityIsAPowerOfTwoAndStaysSet) {
  manager->setProperty(kFifoAttributeDepthGranularity, uint32_t{3000});
  EXPECT_EQ(u32(kFifoAttributeDepthGranularity), 4096u);
  // Without a mirror the derived granularity could change, but a value set by the host must stay.
  manager->setProperty(kFifoAttributeMirrorElements, uint64_t{0});
  EXPECT_EQ(u32(kFifoAttributeDepthGranularity), 4096u);
  manager->setProperty(kFifoAttributeDepthGranularity, uint32_t{0});
  EXPECT_EQ(u32(kFifoAttributeDepthGranularity), 1u);
  manager->setProperty(kFifoAttributeDepthGranularity, uint32_t{0x80000001});
  EXPECT_EQ(u32(kFifoAttributeDepthGranularity), 0u);
  EXPECT_EQ(u64(kFifoAttributeDepth), 0u) << "no depth is a multiple of an unrepresentable granularity";
  EXPECT_EQ(codeOf([&] { manager->commit(); }), -61072);
}

// Elements of 8 bytes give 512 per page. Asking for 2^30 of them means 8 GiB, so the capped depth
// is the 2^29 elements of 4 GiB less one granule, which stays strictly below the limit.
TEST_F(FifoProperties, FlowControlCapsTheRingBelowFourGigabytes) {
  if (kPage != 4096) GTEST_SKIP();
  make(8);
  manager->setProperty(kFifoAttributeDepth, uint64_t{1} << 30);
  EXPECT_EQ(u32(kFifoAttributeDepthGranularity), 512u);
  EXPECT_EQ(u64(kFifoAttributeDepth), (uint64_t{1} << 29) - 512);
  // The depth asked for is remembered, not the capped one, so lifting the cap brings back 2^30.
  manager->setProperty(kFifoAttributeFlowControl, int32_t{kFlowControlUncapped});
  EXPECT_EQ(u64(kFifoAttributeDepth), uint64_t{1} << 30);
}

// A mirror of 100 elements is taken as asked, without rounding, and the depth granularity still
// keeps the ring itself in whole pages.
TEST_F(FifoProperties, MirrorFollowsWhatTheHostAsked) {
  if (kPage != 4096) GTEST_SKIP();
  manager->setProperty(kFifoAttributeMirrorElements, uint64_t{100});
  EXPECT_EQ(u64(kFifoAttributeMirrorElements), 100u);
  EXPECT_EQ(u32(kFifoAttributeDepthGranularity), 1024u);
  manager->setProperty(kFifoAttributeMirrorElements, uint64_t{0});
  EXPECT_EQ(u64(kFifoAttributeMirrorElements), 0u);
  manager->setProperty(kFifoAttributeNumaNode, int32_t{-1});
  manager->commit();
  EXPECT_EQ(proxy->last("configureBuffer").record.mirrorBytes, 0u);
  auto* ring = static_cast<uint8_t*>(pointer(kFifoAttributeBuffer));
  // Even without a mirror the ring has to start on a page boundary.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(ring) % kPage, 0u);
  // Touches all 65536 bytes, so a mapping that is too short would fault here.
  std::memset(ring, 1, 65536);
}

// Element sizes that are not powers of two: rounding by division, and a mirror
// only where the ring is a whole number of pages.
struct ElementSizeCase {
  // The first three fields are what the test asks for, the last three what it must read back with
  // 4 KiB pages.
  uint32_t elementSize;
  uint64_t mirror;  // desired
  uint64_t depth;   // desired
  uint32_t granularity;
  uint64_t coercedDepth;
  uint64_t coercedMirror;
};

class FifoElementSizes : public FifoProperties, public testing::WithParamInterface<ElementSizeCase> {};

// Sets the mirror before the depth, then compares the derived values with the committed record,
// where the same counts appear in bytes.
TEST_P(FifoElementSizes, DerivedGeometry) {
  if (kPage != 4096) GTEST_SKIP();
  const ElementSizeCase c = GetParam();
  make(c.elementSize, 1000, -1, 0);
  manager->setProperty(kFifoAttributeMirrorElements, c.mirror);
  manager->setProperty(kFifoAttributeDepth, c.depth);
  EXPECT_EQ(u32(kFifoAttributeDepthGranularity), c.granularity);
  EXPECT_EQ(u64(kFifoAttributeDepth), c.coercedDepth);
  EXPECT_EQ(u64(kFifoAttributeMirrorElements), c.coercedMirror);
  manager->commit();
  const auto& record = proxy->last("configureBuffer").record;
  EXPECT_EQ(record.bytes, c.coercedDepth * c.elementSize);
  EXPECT_EQ(record.mirrorBytes, c.coercedMirror * c.elementSize);
  if (c.coercedMirror != 0) {
    auto* ring = reinterpret_cast<uint8_t*>(record.bufferAddress);
    // The first byte past the ring must be the ring's first byte again, which holds even for a
    // mirror of just 3 elements.
    ring[record.bytes] = 9;
    EXPECT_EQ(ring[0], 9);
  }
}

// For 12-byte elements a mirrored ring needs a byte count divisible by both 12 and 4096. The
// smallest is 12288, or 1024 elements, so 16384 is already a multiple. Without a mirror 4096 / 12
// gives 341, and 1000 rounds up to 3 x 341 = 1023. For 3 bytes, 20000 becomes 5 x 4096 = 20480
// with a mirror and 15 x 1365 = 20475 without.
INSTANTIATE_TEST_SUITE_P(
    Cases, FifoElementSizes,
    testing::Values(
        // 3-byte elements: 4096 of them fill whole pages; without a mirror, 1365 per page.
        ElementSizeCase{3, kDefaultMirrorElements, 20000, 4096, 20480, 20480},
        ElementSizeCase{3, 0, 20000, 1365, 20475, 0},
        ElementSizeCase{12, kDefaultMirrorElements, 16384, 1024, 16384, 16384},
        ElementSizeCase{12, 0, 1000, 341, 1023, 0},
        // Elements larger than a page: any count fills whole pages.
        ElementSizeCase{8192, kDefaultMirrorElements, 7, 1, 7, 7},
        ElementSizeCase{8192, 3, 7, 1, 7, 3},
        // A power of two for comparison.
        ElementSizeCase{16, 256, 1000, 256, 1024, 256}));

// 3-byte elements do not divide 4 GiB evenly. The bounds leave one result: 349525 granules of
// 12288 bytes, which is 4096 bytes short of 4 GiB. The cap must round down to whole granules, or
// the mirror would lose its page alignment.
TEST_F(FifoProperties, CapWithAnOddElementSizeKeepsAPageMultiple) {
  if (kPage != 4096) GTEST_SKIP();
  make(3, 1000, -1, 0);
  manager->setProperty(kFifoAttributeDepth, uint64_t{1} << 40);
  const uint64_t depth = u64(kFifoAttributeDepth);
  EXPECT_EQ(depth % 4096, 0u);
  EXPECT_LT(depth * 3, uint64_t{1} << 32);
  EXPECT_GE(depth * 3, (uint64_t{1} << 32) - 3 * 4096);
  EXPECT_EQ(u64(kFifoAttributeMirrorElements), depth);
}

// With a caller's buffer the manager cannot choose the size: granularity falls to 1, and depth and
// mirror to 0, until the caller states a depth. A commit checks the depth first and then the
// pointer, and sends nothing while either is absent.
TEST_F(FifoProperties, CallersBuffer) {
  manager->setProperty(kFifoAttributeBufferType, int32_t{kFifoBufferTypeUser});
  EXPECT_EQ(u32(kFifoAttributeDepthGranularity), 1u);
  EXPECT_EQ(u64(kFifoAttributeDepth), 0u);
  EXPECT_EQ(u64(kFifoAttributeMirrorElements), 0u);
  EXPECT_EQ(codeOf([&] { manager->commit(); }), -61072) << "no depth comes before no buffer";
  manager->setProperty(kFifoAttributeDepth, uint64_t{1000});
  EXPECT_EQ(u64(kFifoAttributeDepth), 1000u);
  EXPECT_EQ(codeOf([&] { manager->commit(); }), -63081);
  EXPECT_TRUE(proxy->requests.empty());

  // Static storage keeps the buffer alive for as long as the manager may refer to it.
  alignas(8) static uint32_t ring[1000];
  manager->setProperty(kFifoAttributeBuffer, static_cast<void*>(ring));
  manager->commit();
  // Refers into the proxy's log, which the next commit may reallocate, so the record is looked up
  // again further down.
  const auto& record = proxy->last("configureBuffer").record;
  EXPECT_EQ(record.bufferAddress, reinterpret_cast<uint64_t>(ring));
  EXPECT_EQ(record.bytes, 4000u);
  EXPECT_EQ(record.mirrorBytes, 0u);
  EXPECT_EQ(record.bufferType, 2u);

  manager->setProperty(kFifoAttributeBufferType, int32_t{kFifoBufferTypeAllocated});
  EXPECT_EQ(pointer(kFifoAttributeBuffer), nullptr) << "the caller's pointer is dropped";
  manager->commit();
  // The kernel must let go of the caller's buffer before it is given the allocated ring.
  EXPECT_EQ(proxy->names(), "configureBuffer releaseBuffer configureBuffer");
  const auto& allocated = proxy->last("configureBuffer").record;
  EXPECT_EQ(allocated.bufferType, 1u);
  EXPECT_NE(allocated.bufferAddress, 0u);
  EXPECT_NE(allocated.bufferAddress, reinterpret_cast<uint64_t>(ring));
  EXPECT_EQ(pointer(kFifoAttributeBuffer), reinterpret_cast<void*>(allocated.bufferAddress));
}

// An allocated ring must not pass as the caller's buffer after the type changes. The commit fails
// before it sends anything, so the log still ends with the first configure.
TEST_F(FifoProperties, SwitchingToACallersBufferDoesNotReuseTheAllocatedRing) {
  manager->commit();
  manager->setProperty(kFifoAttributeBufferType, int32_t{kFifoBufferTypeUser});
  manager->setProperty(kFifoAttributeDepth, uint64_t{1000});
  EXPECT_EQ(pointer(kFifoAttributeBuffer), nullptr);
  EXPECT_EQ(codeOf([&] { manager->commit(); }), -63081);
  EXPECT_EQ(proxy->names(), "configureBuffer");
}

// The fixture's highest node is 1, so 7 is too high and -3 too low; both read back as -1, while 0
// and 1 are kept. The closing commit must accept node 0 without throwing.
TEST_F(FifoProperties, NumaNodesThatDoNotExistMeanAnyNode) {
  manager->setProperty(kFifoAttributeNumaNode, int32_t{7});
  EXPECT_EQ(i32(kFifoAttributeNumaNode), -1);
  manager->setProperty(kFifoAttributeNumaNode, int32_t{-3});
  EXPECT_EQ(i32(kFifoAttributeNumaNode), -1);
  manager->setProperty(kFifoAttributeNumaNode, int32_t{1});
  EXPECT_EQ(i32(kFifoAttributeNumaNode), 1);
  manager->setProperty(kFifoAttributeNumaNode, int32_t{0});
  EXPECT_EQ(i32(kFifoAttributeNumaNode), 0);
  manager->commit();
}

// The count changes without any property being set, so it must be fetched from the strategy at
// each read.
TEST_F(FifoProperties, ElementsAcquiredAreReadFresh) {
  strategy.acquired = 12;
  EXPECT_EQ(u64(kFifoAttributeElementsAcquired), 12u);
  strategy.acquired = 0;
  EXPECT_EQ(u64(kFifoAttributeElementsAcquired), 0u);
}

// Each kind of misuse has its own code: -63087 for the wrong type, -63196 for an unknown id,
// -63193 for writing a read-only attribute and -52005 for a value outside the allowed set.
TEST_F(FifoProperties, KindsAndIds) {
  struct Case {
    const char* what;
    std::function<void()> access;
    int32_t code;
  };
  const Case cases[] = {
      {"element size as i32", [&] { i32(kFifoAttributeElementSize); }, -63087},
      {"attribute 11", [&] { u32(11); }, -63196},
      {"attribute 0", [&] { manager->setProperty(0, uint32_t{1}); }, -63196},
      {"depth as i64", [&] { manager->getProperty<int64_t>(kFifoAttributeDepth); }, -63087},
      {"node as i64", [&] { manager->setProperty(kFifoAttributeNumaNode, int64_t{0}); }, -63087},
      {"buffer as u64", [&] { manager->setProperty(kFifoAttributeBuffer, uint64_t{0}); }, -63087},
      {"set element size", [&] { manager->setProperty(kFifoAttributeElementSize, uint32_t{8}); }, -63193},
      {"set elements acquired", [&] { manager->setProperty(kFifoAttributeElementsAcquired, uint64_t{1}); }, -63193},
      {"buffer type 3", [&] { manager->setProperty(kFifoAttributeBufferType, int32_t{3}); }, -52005},
      {"flow control 0", [&] { manager->setProperty(kFifoAttributeFlowControl, int32_t{0}); }, -52005},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(codeOf(c.access), c.code);
  }
  // A refused write must leave the earlier value in place.
  EXPECT_EQ(u32(kFifoAttributeElementSize), 4u);
  EXPECT_EQ(i32(kFifoAttributeBufferType), kFifoBufferTypeAllocated);
  EXPECT_EQ(i32(kFifoAttributeFlowControl), kFlowControlCapped);
}

// After a reset the manager must forget the address, the committed record and the depth that was
// set, so the depth reads 16384 again instead of the 5120 that 5000 rounds to. The next commit
// then allocates anew.
TEST_F(FifoProperties, ResetForgetsTheFreedRing) {
  manager->setProperty(kFifoAttributeDepth, uint64_t{5000});
  manager->commit();
  ASSERT_NE(pointer(kFifoAttributeBuffer), nullptr);
  manager->reset();
  EXPECT_EQ(pointer(kFifoAttributeBuffer), nullptr);
  EXPECT_EQ(proxy->names(), "configureBuffer releaseBuffer");
  EXPECT_EQ(manager->getCommitted().bytes, 0u);
  EXPECT_EQ(manager->getCommitted().bufferAddress, 0u);
  EXPECT_EQ(u64(kFifoAttributeDepth), 16384u);
  manager->commit();
  EXPECT_EQ(proxy->names(), "configureBuffer releaseBuffer configureBuffer");
  EXPECT_EQ(proxy->last("configureBuffer").record.bytes, 65536u);
  EXPECT_NE(pointer(kFifoAttributeBuffer), nullptr);
}

// No property was set here, so a manager that looked only for changed attributes would skip the
// second commit and leave the FIFO without a ring.
TEST_F(FifoProperties, ResetWithoutChangesStillDropsTheRing) {
  manager->commit();
  manager->reset();
  EXPECT_EQ(pointer(kFifoAttributeBuffer), nullptr);
  manager->commit();
  EXPECT_EQ(proxy->count("configureBuffer"), 2);
  EXPECT_NE(pointer(kFifoAttributeBuffer), nullptr);
}

TEST_F(FifoProperties, RingsThatCannotBeDescribedAreRefused) {
  make(8, 1000, -1, 0);
  // Without this the cap would reduce the depth and the overflow could not be reached.
  manager->setProperty(kFifoAttributeFlowControl, int32_t{kFlowControlUncapped});
  manager->setProperty(kFifoAttributeDepth, uint64_t{1} << 62);
  // 2^62 elements of 8 bytes need 2^65 bytes, more than 64 bits can hold, so the commit must
  // refuse before it allocates.
  EXPECT_EQ(codeOf([&] { manager->commit(); }), -61072) << "8 x 2^62 bytes overflow";
  EXPECT_TRUE(proxy->requests.empty());

  make(4, 1000, -1, 0);
  // 2^31 elements of 4 bytes exceed the cap and shrink to 2^30 - 1024. The mirror of 2^30 is then
  // larger than the ring, which is refused as a bad value.
  manager->setProperty(kFifoAttributeDepth, uint64_t{1} << 31);
  manager->setProperty(kFifoAttributeMirrorElements, uint64_t{1} << 30);
  EXPECT_LT(u64(kFifoAttributeDepth), uint64_t{1} << 30) << "capped below the mirror";
  EXPECT_EQ(codeOf([&] { manager->commit(); }), -52005);
  EXPECT_TRUE(proxy->requests.empty());
}

// The proxy fails the first configure and accepts the next. The manager must not count the refused
// record as committed, otherwise the second commit would see no change and send nothing.
TEST_F(FifoProperties, FailedConfigureDropsTheRingAndTheNextCommitRetries) {
  proxy->failures["configureBuffer"] = -52008;
  EXPECT_EQ(codeOf([&] { manager->commit(); }), -52008);
  EXPECT_EQ(pointer(kFifoAttributeBuffer), nullptr);
  manager->commit();
  EXPECT_EQ(proxy->names(), "configureBuffer releaseBuffer configureBuffer");
  EXPECT_NE(pointer(kFifoAttributeBuffer), nullptr);
  EXPECT_EQ(proxy->last("configureBuffer").record.bufferAddress,
            reinterpret_cast<uint64_t>(pointer(kFifoAttributeBuffer)));
}

TEST_F(FifoProperties, FailedAllocationIsRetriedWithoutASecondRelease) {
  manager->commit();
  // A mirror needs whole pages: ask for one on a ring that is not, through a host granularity.
  manager->setProperty(kFifoAttributeDepthGranularity, uint32_t{1});
  // 2^40 elements of 4 bytes are 4 TiB, which an ordinary machine cannot map. The cap is lifted
  // next so that this size reaches the allocation.
  manager->setProperty(kFifoAttributeDepth, uint64_t{1} << 40);
  manager->setProperty(kFifoAttributeFlowControl, int32_t{kFlowControlUncapped});
  manager->setProperty(kFifoAttributeMirrorElements, uint64_t{0});
  manager->setProperty(kFifoAttributeNumaNode, int32_t{-1});
  const int32_t code = codeOf([&] { manager->commit(); });
  if (code == 0) GTEST_SKIP() << "this machine maps 4 TiB";
  EXPECT_EQ(code, -52000);
  EXPECT_EQ(pointer(kFifoAttributeBuffer), nullptr);
  // The old ring was released before the new one was tried. The manager has to remember that, or
  // the retry would release a second time.
  EXPECT_EQ(proxy->names(), "configureBuffer releaseBuffer");
  manager->setProperty(kFifoAttributeDepth, uint64_t{4096});
  manager->commit();
  EXPECT_EQ(proxy->names(), "configureBuffer releaseBuffer configureBuffer");
  EXPECT_NE(pointer(kFifoAttributeBuffer), nullptr);
}

// Multiples stay as they are, since 20475 is 15 x 1365. Where rounding up would overflow 64 bits,
// the result is the largest multiple below. For 6-byte elements 12288 bytes is the first size that
// also fills whole pages, hence 2048. The default depth is twice the count but at least 16384:
// 0x80000001 doubled wraps to 2 in 32 bits and so gets the minimum. An element larger than a page
// would give a granularity of 0, which is raised to 1.
TEST(FifoGeometry, Rounding) {
  EXPECT_EQ(roundUpToMultiple(20000, 1365), 20475u);
  EXPECT_EQ(roundUpToMultiple(20475, 1365), 20475u);
  EXPECT_EQ(roundUpToMultiple(~uint64_t{0}, 1024), ~uint64_t{0} / 1024 * 1024);
  EXPECT_EQ(cappedDepthLimit(8, 512), (uint64_t{1} << 29) - 512);
  EXPECT_EQ(cappedDepthLimit(4, 1024), (uint64_t{1} << 30) - 1024);
  EXPECT_EQ(mirrorGranularity(4096, 4), 1024u);
  EXPECT_EQ(mirrorGranularity(4096, 6), 2048u);
  EXPECT_EQ(defaultDepth(1000), 16384u);
  EXPECT_EQ(defaultDepth(10000), 20000u);
  EXPECT_EQ(defaultDepth(0x80000001u), 16384u) << "twice the count in 32 bits";
  EXPECT_EQ(defaultDepthGranularity(4096, 8192), 1u);
}

}  // namespace
}  // namespace cvzeru
