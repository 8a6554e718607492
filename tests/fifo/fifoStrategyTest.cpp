// The data-access strategy: positions, kernel byte counts, copies and in-place runs.
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "fifo/fakeFifoProxy.h"
#include "halvex/user/fifo/FifoAcquirerReleaserInterfaceProxy.h"
#include "halvex/user/fifo/FifoDataAccessStrategyPavit.h"
#include "halvex/user/fifo/mirroredMapping.h"
#include "halvex/user/fifo/pageSize.h"

namespace cvzeru {
namespace {

using fifotest::FakeFifoProxy;

constexpr uint64_t kOwner = 0x1234;
constexpr uint32_t kFifoNumber = 2;
// Depth and the counts passed to the strategy are in elements, while the proxy sees bytes, four
// for each element: a full ring of 1024 elements is 4096 bytes.
constexpr uint64_t kDepth = 1024;

// Runs a real strategy over a fake proxy, so each test can see both the data moved and the
// requests that reached the kernel side. Byte counts in those requests are running totals since
// setBuffer, not the size of one transfer. Each ring slot starts out holding its own index, so a
// value read back names the slot it came from.
class FifoStrategy : public testing::Test {
 protected:
  // The strategy works on the vector's own storage through a raw pointer, so the ring must not be
  // resized during a test. The last argument is the mirrored length in elements; 0 means that a
  // run cannot continue past the last slot.
  FifoStrategy() : ring(kDepth) {
    std::iota(ring.begin(), ring.end(), 0u);
    strategy.setBuffer(ring.data(), kDepth, 0);
  }

  // Makes n more elements available in all.
  void produce(uint64_t n) { proxy->availableBytes += n * sizeof(uint32_t); }
  // A failed status makes later calls do nothing, so tests that go on after an expected failure
  // pass a new status object.
  nCVBREMOS100::tStatus status{nCVBREMOS100::tStatus::kShortFormSize};

  // Declared before the strategy because the strategy's initializer uses it; members are built in
  // order of declaration. Tests keep this shared pointer to set up availability and failures and
  // to look at requests.
  std::shared_ptr<FakeFifoProxy> proxy = std::make_shared<FakeFifoProxy>();
  FifoDataAccessStrategyPavit strategy{
      cvhtl::SharedPtr<IFifoAcquirerReleaser>(new FifoAcquirerReleaserInterfaceProxy(proxy, kOwner, kFifoNumber)),
      sizeof(uint32_t)};
  std::vector<uint32_t> ring;
  // Starts as true so that a false afterwards proves the call wrote it.
  bool timedOut = true;
};

// The first wait learns that 100 elements are there, and the strategy keeps that figure. Later
// reads that fit within it skip the wait and only release.
TEST_F(FifoStrategy, AsksTheKernelOnlyWhenKnownElementsDoNotCover) {
  produce(100);
  uint32_t out[10];
  strategy.read(out, 10, 500, &timedOut, nullptr, status);
  ASSERT_FALSE(status.isFail());
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(proxy->names(), "waitForBytes releaseBytes");
  EXPECT_EQ(proxy->last("waitForBytes").bytes, 40u);
  EXPECT_EQ(proxy->last("waitForBytes").timeout, 500u);
  EXPECT_EQ(proxy->last("waitForBytes").ownerToken, kOwner);
  EXPECT_EQ(proxy->last("waitForBytes").fifoNumber, kFifoNumber);
  EXPECT_EQ(proxy->last("releaseBytes").bytes, 40u);
  EXPECT_EQ(out[0], 0u);
  EXPECT_EQ(out[9], 9u);

  strategy.read(out, 10, 500, &timedOut, nullptr, status);
  EXPECT_EQ(proxy->names(), "waitForBytes releaseBytes releaseBytes") << "20 of 100 are known";
  EXPECT_EQ(out[0], 10u);

  // After three reads of 10, the known 100 leave 70.
  uint64_t remaining = 0;
  strategy.read(out, 10, 500, &timedOut, &remaining, status);
  EXPECT_EQ(proxy->count("waitForBytes"), 1) << "the remaining count is the known one";
  EXPECT_EQ(remaining, 70u);
  EXPECT_EQ(strategy.getElementsAcquired(), 0u);

  // The kernel now holds 150 in total, but the strategy still knows of 100 until it asks again.
  produce(50);
  strategy.read(out, 0, 0, &timedOut, &remaining, status);
  EXPECT_EQ(proxy->count("waitForBytes"), 2) << "a bare question for the count asks the kernel";
  // These are 120 bytes, the 30 elements already taken times 4. The 120 on the next line is a
  // count of elements, 150 - 30; the two agree only by chance.
  EXPECT_EQ(proxy->last("waitForBytes").bytes, 120u);
  EXPECT_EQ(remaining, 120u);
  void* elements = nullptr;
  uint64_t granted = 0;
  // Taking 20 of the 120 leaves 100, with no new wait because the bare question refreshed the
  // known count.
  strategy.acquire(&elements, 20, 0, &timedOut, &granted, &remaining, status);
  EXPECT_EQ(proxy->count("waitForBytes"), 2);
  EXPECT_EQ(remaining, 100u);
  ASSERT_FALSE(status.isFail());
}

// A time-out is reported through the flag and not as a failed status. The remaining count is still
// filled in, with the 5 elements that are there, and no release is sent. Since the position stays
// at 0, the second read starts from slot 0 once 10 elements exist.
TEST_F(FifoStrategy, TimeOutMovesNothing) {
  produce(5);
  uint32_t out[10] = {};
  uint64_t remaining = 99;
  strategy.read(out, 10, 0, &timedOut, &remaining, status);
  EXPECT_FALSE(status.isFail());
  EXPECT_TRUE(timedOut);
  EXPECT_EQ(remaining, 5u);
  EXPECT_EQ(proxy->names(), "waitForBytes");
  produce(5);
  strategy.read(out, 10, 0, &timedOut, nullptr, status);
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(out[0], 0u) << "the timed-out read took nothing";
}

TEST_F(FifoStrategy, RefusedCountsSendNothing) {
  // More than enough is available, so the refusal comes from the size of the request, 1025 against
  // a depth of 1024, and not from a shortage.
  produce(2000);
  std::vector<uint32_t> out(kDepth + 1);
  strategy.read(out.data(), kDepth + 1, 0, &timedOut, nullptr, status);
  EXPECT_EQ(status.code, -61073);
  EXPECT_TRUE(proxy->requests.empty());

  nCVBREMOS100::tStatus second(nCVBREMOS100::tStatus::kShortFormSize);
  strategy.release(1, second);
  EXPECT_EQ(second.code, -61073) << "nothing is acquired";
  EXPECT_TRUE(proxy->requests.empty());
}

// Acquired elements occupy ring space until released. With 500 held, 600 more would make 1100,
// over the depth of 1024, although 600 alone would fit; that gives a different code from a request
// larger than the ring. On refusal the outputs are cleared, so a caller cannot go on using the
// earlier pointer by mistake.
TEST_F(FifoStrategy, NoRoomUntilAcquiredElementsAreReleased) {
  produce(2000);
  void* elements = nullptr;
  uint64_t granted = 0;
  strategy.acquire(&elements, 500, 0, &timedOut, &granted, nullptr, status);
  ASSERT_EQ(granted, 500u);
  EXPECT_EQ(elements, ring.data());
  EXPECT_EQ(strategy.getElementsAcquired(), 500u);

  strategy.acquire(&elements, 600, 0, &timedOut, &granted, nullptr, status);
  EXPECT_EQ(status.code, -61219);
  EXPECT_EQ(granted, 0u);
  EXPECT_EQ(elements, nullptr);

  nCVBREMOS100::tStatus copy(nCVBREMOS100::tStatus::kShortFormSize);
  uint32_t out[4];
  // Four more elements would fit, 504 of 1024, so this refusal depends only on something being
  // held in place.
  strategy.read(out, 4, 0, &timedOut, nullptr, copy);
  EXPECT_EQ(copy.code, -63083) << "copies do not interleave with elements held in place";

  nCVBREMOS100::tStatus more(nCVBREMOS100::tStatus::kShortFormSize);
  // A release of more than is held is refused whole, not cut down to 500.
  strategy.release(501, more);
  EXPECT_EQ(more.code, -61073);
  EXPECT_EQ(strategy.getElementsAcquired(), 500u);

  nCVBREMOS100::tStatus fine(nCVBREMOS100::tStatus::kShortFormSize);
  strategy.release(500, fine);
  EXPECT_FALSE(fine.isFail());
  EXPECT_EQ(proxy->last("releaseBytes").bytes, 2000u);
  EXPECT_EQ(strategy.getElementsAcquired(), 0u);
}

// After 1000 elements the position is slot 1000, and 1024 - 1000 leaves 24 slots in one run. A
// caller must therefore use the granted count, which can be smaller than the request without any
// time-out or failure. The remaining count drops by the 24 granted, not by the 100 asked for.
TEST_F(FifoStrategy, AcquireWithoutMirrorStopsAtTheRingsEnd) {
  produce(4000);
  std::vector<uint32_t> sink(1000);
  strategy.read(sink.data(), 1000, 0, &timedOut, nullptr, status);
  void* elements = nullptr;
  uint64_t granted = 0;
  uint64_t remaining = 0;
  strategy.acquire(&elements, 100, 0, &timedOut, &granted, &remaining, status);
  ASSERT_FALSE(status.isFail());
  EXPECT_EQ(granted, 24u);
  EXPECT_EQ(elements, ring.data() + 1000);
  EXPECT_EQ(remaining, 4000u - 1000 - 24);
  // Position 1024 wraps to slot 0, so the next request is granted in full.
  strategy.release(24, status);
  strategy.acquire(&elements, 100, 0, &timedOut, &granted, nullptr, status);
  EXPECT_EQ(granted, 100u);
  EXPECT_EQ(elements, ring.data());
}

TEST_F(FifoStrategy, AcquireOfNothingAnswersTheRemainingCount) {
  produce(33);
  // Both outputs start with values that are not the expected ones, to show that a request for zero
  // elements overwrites them.
  void* elements = &ring;
  uint64_t granted = 7;
  uint64_t remaining = 0;
  strategy.acquire(&elements, 0, 10, &timedOut, &granted, &remaining, status);
  EXPECT_FALSE(status.isFail());
  EXPECT_EQ(remaining, 33u);
  EXPECT_EQ(granted, 0u);
  EXPECT_EQ(elements, nullptr);
  EXPECT_EQ(strategy.getElementsAcquired(), 0u);
}

TEST_F(FifoStrategy, ReadAcrossTheEndWithoutMirrorCopiesTwoPieces) {
  produce(kDepth + 100);
  // Moves the position to slot 1021, three short of the end.
  std::vector<uint32_t> sink(kDepth - 3);
  strategy.read(sink.data(), sink.size(), 0, &timedOut, nullptr, status);
  // Stands in for a producer that has begun its second lap. The read of 8 then takes 3 elements
  // from slots 1021 to 1023 and 5 from slots 0 to 4.
  for (uint32_t i = 0; i < 5; ++i) ring[i] = 5000 + i;
  uint32_t out[8];
  strategy.read(out, 8, 0, &timedOut, nullptr, status);
  ASSERT_FALSE(status.isFail());
  const uint32_t expected[8] = {1021, 1022, 1023, 5000, 5001, 5002, 5003, 5004};
  EXPECT_EQ(std::memcmp(out, expected, sizeof out), 0);
}

// The depth is one page of elements, 1024 for a page of 4096 bytes, and the mirror is equally
// long. A write that runs past the end goes into the mirror, which is the same memory as the start
// of the ring.
TEST_F(FifoStrategy, WriteAcrossTheEndLandsInTheMirroredStart) {
  const uint64_t depth = getPageSize() / sizeof(uint32_t);
  MirroredMapping mapping(getPageSize(), getPageSize(), -1);
  auto* slots = static_cast<uint32_t*>(mapping.base);
  strategy.setBuffer(mapping.base, depth, depth);
  // For writes the available bytes stand for free room; the total is set again to suit the new
  // depth.
  proxy->availableBytes = 0;
  produce(depth * 3);
  std::vector<uint32_t> filler(depth - 2, 7);
  strategy.write(filler.data(), filler.size(), 0, &timedOut, nullptr, status);
  const uint32_t data[5] = {11, 12, 13, 14, 15};
  // Starts at slot depth - 2: two elements fill the end and three land in slots 0 to 2.
  strategy.write(data, 5, 0, &timedOut, nullptr, status);
  ASSERT_FALSE(status.isFail());
  EXPECT_EQ(slots[depth - 2], 11u);
  EXPECT_EQ(slots[depth - 1], 12u);
  EXPECT_EQ(slots[0], 13u);
  EXPECT_EQ(slots[2], 15u);

  void* elements = nullptr;
  uint64_t granted = 0;
  // From slot 3 the run covers depth - 3 slots up to the end and 3 in the mirror, where an
  // unmirrored ring would stop at the end.
  strategy.acquire(&elements, depth, 0, &timedOut, &granted, nullptr, status);
  EXPECT_EQ(granted, depth) << "the mirror makes the whole ring one run";
  EXPECT_EQ(elements, slots + 3);
}

// The incoming code survives all three calls and no request is sent. Acquire still sets its
// granted count to 0, so the caller does not see the old 9.
TEST_F(FifoStrategy, AFailedStatusChangesNothing) {
  produce(100);
  status.setCode(-52008);
  uint32_t out[4];
  strategy.read(out, 4, 0, &timedOut, nullptr, status);
  void* elements = nullptr;
  uint64_t granted = 9;
  strategy.acquire(&elements, 4, 0, &timedOut, &granted, nullptr, status);
  EXPECT_EQ(granted, 0u);
  strategy.release(4, status);
  EXPECT_EQ(status.code, -52008);
  EXPECT_TRUE(proxy->requests.empty());
  EXPECT_EQ(strategy.getElementsAcquired(), 0u);
}

TEST_F(FifoStrategy, KernelFailureOfAWaitTakesNothing) {
  produce(100);
  // The planned failure applies to one request, since the second read succeeds without removing
  // it.
  proxy->failures["waitForBytes"] = -52024;
  uint32_t out[4];
  strategy.read(out, 4, 0, &timedOut, nullptr, status);
  EXPECT_EQ(status.code, -52024);
  EXPECT_EQ(proxy->names(), "waitForBytes");
  nCVBREMOS100::tStatus next(nCVBREMOS100::tStatus::kShortFormSize);
  strategy.read(out, 4, 0, &timedOut, nullptr, next);
  EXPECT_FALSE(next.isFail());
  EXPECT_EQ(out[0], 0u);
}

// The data has already been copied when the release fails, so the position moves on and the 4
// elements count as unreleased, not as acquired. If they counted as acquired, the next copy would
// be refused. Because release sends a running total, the next one, 8 elements or 32 bytes, covers
// both.
TEST_F(FifoStrategy, FailedReleaseAfterACopyLeavesNoElementsStuck) {
  produce(100);
  proxy->failures["releaseBytes"] = -52024;
  uint32_t out[4];
  strategy.read(out, 4, 0, &timedOut, nullptr, status);
  EXPECT_EQ(status.code, -52024);
  EXPECT_EQ(strategy.getElementsAcquired(), 0u);
  EXPECT_EQ(strategy.getElementsUnreleased(), 4u);

  nCVBREMOS100::tStatus next(nCVBREMOS100::tStatus::kShortFormSize);
  strategy.read(out, 4, 0, &timedOut, nullptr, next);
  EXPECT_FALSE(next.isFail()) << "the next copy is not refused";
  EXPECT_EQ(out[0], 4u);
  EXPECT_EQ(proxy->last("releaseBytes").bytes, 32u) << "it gives back the earlier elements too";
  EXPECT_EQ(strategy.getElementsUnreleased(), 0u);
}

// Unreleased elements still take up ring space: 4 + 1024 exceeds the depth, so the pending 16
// bytes go back before anything is acquired. No second wait is needed, as the first one learned of
// 2000 elements.
TEST_F(FifoStrategy, AnAcquireThatNeedsTheRoomOfUnreleasedElementsGivesThemBackFirst) {
  produce(2000);
  proxy->failures["releaseBytes"] = -52024;
  uint32_t out[4];
  strategy.read(out, 4, 0, &timedOut, nullptr, status);
  ASSERT_EQ(strategy.getElementsUnreleased(), 4u);

  nCVBREMOS100::tStatus next(nCVBREMOS100::tStatus::kShortFormSize);
  void* elements = nullptr;
  uint64_t granted = 0;
  strategy.acquire(&elements, kDepth, 0, &timedOut, &granted, nullptr, next);
  EXPECT_FALSE(next.isFail());
  EXPECT_EQ(proxy->names(), "waitForBytes releaseBytes releaseBytes");
  EXPECT_EQ(proxy->last("releaseBytes").bytes, 16u);
  EXPECT_EQ(strategy.getElementsUnreleased(), 0u);
  EXPECT_EQ(granted, kDepth - 4) << "up to the ring's end";
  EXPECT_EQ(elements, ring.data() + 4);
}

// Unlike after a copy, the caller still owns these elements and decides when to return them, so
// the same release can be repeated with the same count.
TEST_F(FifoStrategy, FailedReleaseOfAcquiredElementsKeepsThemAcquired) {
  produce(100);
  void* elements = nullptr;
  uint64_t granted = 0;
  strategy.acquire(&elements, 10, 0, &timedOut, &granted, nullptr, status);
  proxy->failures["releaseBytes"] = -52024;
  nCVBREMOS100::tStatus failed(nCVBREMOS100::tStatus::kShortFormSize);
  strategy.release(10, failed);
  EXPECT_EQ(failed.code, -52024);
  EXPECT_EQ(strategy.getElementsAcquired(), 10u);
  nCVBREMOS100::tStatus retry(nCVBREMOS100::tStatus::kShortFormSize);
  strategy.release(10, retry);
  EXPECT_FALSE(retry.isFail());
  EXPECT_EQ(strategy.getElementsAcquired(), 0u);
}

TEST_F(FifoStrategy, SetBufferStartsAfresh) {
  produce(100);
  void* elements = nullptr;
  uint64_t granted = 0;
  strategy.acquire(&elements, 10, 0, &timedOut, &granted, nullptr, status);
  // Drops the 10 held elements from the count; with a depth of 0 even one element is too many.
  strategy.setBuffer(nullptr, 0, 0);
  EXPECT_EQ(strategy.getElementsAcquired(), 0u);
  uint32_t out[1];
  strategy.read(out, 1, 0, &timedOut, nullptr, status);
  EXPECT_EQ(status.code, -61073) << "a detached strategy has no room";
  nCVBREMOS100::tStatus fresh(nCVBREMOS100::tStatus::kShortFormSize);
  strategy.setBuffer(ring.data(), kDepth, 0);
  proxy->requests.clear();
  strategy.read(out, 1, 0, &timedOut, nullptr, fresh);
  // Continuing from the old position would have asked for 44 bytes, 11 elements.
  EXPECT_EQ(proxy->last("waitForBytes").bytes, 4u) << "counts begin again at 0";
  EXPECT_EQ(out[0], 0u);
}

}  // namespace
}  // namespace cvzeru
