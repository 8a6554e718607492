// FIFO properties and data access over the product proxy on a simulated board:
// the ring a commit allocates is the one the DMA engine fills and drains.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cvsim/control.h"
#include "cvsim/dma.h"
#include "halvex/user/fifo/FifoAcquirerReleaserInterfaceProxy.h"
#include "halvex/user/fifo/FifoDataAccessStrategyPavit.h"
#include "halvex/user/fifo/FifoPropertyManager.h"
#include "halvex/user/fifo/fifoGeometry.h"
#include "halvex/user/fifo/pageSize.h"
#include "objects/codegen/cvmalenoostrau/tInterfaceProxy_cvmalenoostra.h"

namespace cvzeru {
namespace {

using Proxy = nCVMALENOOSTRAU_24_0::tInterfaceProxy_cvmalenoostra;

constexpr const char* kBoard = "board0";
constexpr uint64_t kOwner = 0x7000567800;
constexpr uint32_t kReadFifo = 0;
constexpr uint32_t kWriteFifo = 1;
constexpr uint32_t kTimeout = 5000;

// Each value depends on its stream position alone, so pattern(100, n) starts with what pattern(0,
// ...) holds at index 100. The multiplier is odd, so values repeat only after 2^32 positions, and
// a block that is lost, doubled or shifted shows up in a comparison.
std::vector<uint32_t> pattern(uint64_t first, uint64_t count) {
  std::vector<uint32_t> values(count);
  for (uint64_t i = 0; i < count; ++i) values[i] = static_cast<uint32_t>((first + i) * 2654435761u);
  return values;
}

// One FIFO of board0: its properties, its strategy, the shared proxy.
class FifoOnBoard : public testing::Test {
 protected:
  void SetUp() override {
    cvsim::resetFifos(kBoard);
    nCVBREMOS100::tStatus status;
    proxy->open("/dev/cv/board0\\cvmalenoostrak_cvmalenoostra\\0", status);
    ASSERT_EQ(status.code, 0);
    cvsim::setFifoDirection(kBoard, kReadFifo, cvsim::FifoDirection::targetToHost);
    cvsim::setFifoDirection(kBoard, kWriteFifo, cvsim::FifoDirection::hostToTarget);
  }
  // The strategy goes first because it holds the address of the ring that the properties manage.
  // The proxy is closed last, once the objects that send requests through it are gone.
  void TearDown() override {
    strategy.reset();
    properties.reset();
    cvsim::resetFifos(kBoard);
    proxy->close();
  }

  // Builds a FIFO of 4-byte elements without allocating a ring; that happens at the commit. Node
  // -1 means any NUMA node. The properties get a null strategy because the strategy is created
  // after them.
  void make(uint32_t fifo) {
    number = fifo;
    properties = std::make_unique<FifoPropertyManager>(fifoProxy, kOwner, fifo, 4, defaultDepthGranularity(getPageSize(), 4),
                                                       defaultDepth(1000), kDefaultMirrorElements, -1, 0,
                                                       kDefaultRegionRingSize, nullptr);
    strategy = std::make_unique<FifoDataAccessStrategyPavit>(
        cvhtl::SharedPtr<IFifoAcquirerReleaser>(new FifoAcquirerReleaserInterfaceProxy(fifoProxy, kOwner, fifo)), 4);
  }
  // What a FIFO's start does with the properties and the strategy.
  void start() {
    // The commit has to come first: it allocates the ring and tells the board about it. Only after
    // that do the properties return a buffer address that setBuffer can use.
    properties->commit();
    nCVBREMOS100::tStatus status;
    proxy->startFifo(kOwner, number, &status);
    ASSERT_EQ(status.code, 0);
    strategy->setBuffer(properties->getProperty<void*>(kFifoAttributeBuffer),
                        properties->getProperty<uint64_t>(kFifoAttributeDepth),
                        properties->getProperty<uint64_t>(kFifoAttributeMirrorElements));
  }
  // The coerced depth in elements, not bytes; the tests multiply by 4 where the board counts
  // bytes.
  uint64_t depth() { return properties->getProperty<uint64_t>(kFifoAttributeDepth); }

  std::shared_ptr<Proxy> proxy = std::make_shared<Proxy>();
  // Shares ownership with proxy while pointing at its FIFO interface. The initializer reads proxy,
  // so proxy must be declared before it.
  std::shared_ptr<FifoProxy> fifoProxy{proxy, proxy.get()};
  uint32_t number = 0;
  std::unique_ptr<FifoPropertyManager> properties;
  std::unique_ptr<FifoDataAccessStrategyPavit> strategy;
};

// The board counts the requests it receives, which shows both what a commit sends and when it
// sends nothing.
TEST_F(FifoOnBoard, CommitHandsTheRingToTheBoardOnlyOnAChange) {
  make(kReadFifo);
  properties->commit();
  cvsim::FifoState state = cvsim::fifoState(kBoard, kReadFifo);
  EXPECT_EQ(state.configureRequests, 1u);
  EXPECT_EQ(state.buffer.address, reinterpret_cast<uint64_t>(properties->getProperty<void*>(kFifoAttributeBuffer)));
  EXPECT_EQ(state.buffer.bytes, depth() * 4);
  // The default mirror covers the whole ring, so both sizes are equal.
  EXPECT_EQ(state.buffer.mirrorBytes, depth() * 4);
  EXPECT_EQ(state.buffer.bufferType, 1u);
  EXPECT_EQ(state.buffer.flowControl, 2u);
  EXPECT_EQ(state.ownerToken, kOwner);

  properties->commit();
  EXPECT_EQ(cvsim::fifoState(kBoard, kReadFifo).configureRequests, 1u);
  // Flow control is part of the record, so it is sent again, but the ring itself is kept and no
  // release goes out.
  properties->setProperty(kFifoAttributeFlowControl, int32_t{kFlowControlUncapped});
  properties->commit();
  state = cvsim::fifoState(kBoard, kReadFifo);
  EXPECT_EQ(state.configureRequests, 2u);
  EXPECT_EQ(state.releaseBufferRequests, 0u);
  EXPECT_EQ(state.buffer.flowControl, 1u);

  // Resetting gives the ring back to the board, and the properties must not go on offering its
  // address.
  properties->reset();
  EXPECT_EQ(cvsim::fifoState(kBoard, kReadFifo).releaseBufferRequests, 1u);
  EXPECT_EQ(properties->getProperty<void*>(kFifoAttributeBuffer), nullptr);
}

// How a stream is moved: through copying calls or in place, with which mirror and in which block
// size. With 4 KiB pages the ring has 16384 elements, so blocks of 1000 leave 384 at its end and
// the 17th block has to cross it.
struct StreamCase {
  const char* name;
  uint64_t mirror;  // desired
  bool inPlace;
  uint64_t block;  // elements per call; not a divisor of the ring
};

class FifoStream : public FifoOnBoard, public testing::WithParamInterface<StreamCase> {};

TEST_P(FifoStream, ReadDataStaysIntactAcrossWrapArounds) {
  const StreamCase c = GetParam();
  make(kReadFifo);
  properties->setProperty(kFifoAttributeMirrorElements, c.mirror);
  start();
  // Seven full rings and a part of an eighth, so the stream wraps repeatedly and ends in the
  // middle of the ring.
  const uint64_t total = depth() * 7 + 333;
  const std::vector<uint32_t> produced = pattern(0, total);
  // This is more than the ring can hold, so the later data can only arrive as the loop below frees
  // space.
  cvsim::produceFifoData(kBoard, kReadFifo, produced.data(), produced.size() * 4);

  std::vector<uint32_t> out(c.block);
  uint64_t done = 0;
  while (done < total) {
    const uint64_t want = std::min(c.block, total - done);
    // A short-form status, new for each block, has room for the code alone, so the strategy must
    // manage without location fields.
    nCVBREMOS100::tStatus status(nCVBREMOS100::tStatus::kShortFormSize);
    // Starts as true so that a call which forgets to write it fails the check below.
    bool timedOut = true;
    // The copying call delivers all of want, so got keeps this value. Acquiring overwrites it and
    // may return fewer elements.
    uint64_t got = want;
    const uint32_t* elements = out.data();
    if (c.inPlace) {
      void* run = nullptr;
      strategy->acquire(&run, want, kTimeout, &timedOut, &got, nullptr, status);
      elements = static_cast<const uint32_t*>(run);
    } else {
      strategy->read(out.data(), want, kTimeout, &timedOut, nullptr, status);
    }
    ASSERT_EQ(status.code, 0) << "at " << done;
    ASSERT_FALSE(timedOut) << "at " << done;
    ASSERT_GT(got, 0u);
    // The comparison has to precede the release, since the board may overwrite the elements as
    // soon as they are given back.
    ASSERT_TRUE(std::equal(elements, elements + got, produced.begin() + done)) << "at " << done;
    if (c.inPlace) strategy->release(got, status);
    ASSERT_EQ(status.code, 0);
    done += got;
  }
  EXPECT_EQ(strategy->getElementsAcquired(), 0u);
  // Each element must be released exactly once, in both modes; the board counts bytes.
  EXPECT_EQ(cvsim::fifoState(kBoard, kReadFifo).released, total * 4);
}

// The reverse direction: the host fills the ring and the board drains it, over five rings and 77
// elements.
TEST_P(FifoStream, WrittenDataReachesTheFpgaIntact) {
  const StreamCase c = GetParam();
  make(kWriteFifo);
  properties->setProperty(kFifoAttributeMirrorElements, c.mirror);
  start();
  const uint64_t total = depth() * 5 + 77;
  const std::vector<uint32_t> data = pattern(100, total);
  std::vector<uint32_t> consumed;
  uint64_t done = 0;
  while (done < total) {
    const uint64_t want = std::min(c.block, total - done);
    nCVBREMOS100::tStatus status(nCVBREMOS100::tStatus::kShortFormSize);
    bool timedOut = true;
    uint64_t got = want;
    if (c.inPlace) {
      void* run = nullptr;
      strategy->acquire(&run, want, kTimeout, &timedOut, &got, nullptr, status);
      ASSERT_EQ(status.code, 0);
      // The elements are filled in before the release, which is what hands them to the board.
      std::copy(data.begin() + done, data.begin() + done + got, static_cast<uint32_t*>(run));
      strategy->release(got, status);
    } else {
      strategy->write(data.data() + done, want, kTimeout, &timedOut, nullptr, status);
    }
    ASSERT_EQ(status.code, 0) << "at " << done;
    ASSERT_FALSE(timedOut) << "at " << done;
    done += got;
    // Draining on each pass keeps room for the next block. The board returns a byte count, so the
    // vector is cut to that number divided by 4.
    std::vector<uint32_t> taken(depth());
    taken.resize(cvsim::consumeFifoData(kBoard, kWriteFifo, taken.data(), taken.size() * 4) / 4);
    consumed.insert(consumed.end(), taken.begin(), taken.end());
  }
  EXPECT_EQ(consumed, data);
}

// The last case has a mirror shorter than its block. With 4 KiB pages, the 24th block of 700 would
// start at 16100 if none had been cut before, with 284 elements up to the end and 100 mirrored.
// Just 384 are contiguous, so the run must come back shorter and the loop continues from there.
INSTANTIATE_TEST_SUITE_P(Cases, FifoStream,
                         testing::Values(StreamCase{"MirroredCopies", kDefaultMirrorElements, false, 1000},
                                         StreamCase{"PlainCopies", 0, false, 1000},
                                         StreamCase{"MirroredInPlace", kDefaultMirrorElements, true, 1000},
                                         StreamCase{"PlainInPlace", 0, true, 1000},
                                         StreamCase{"ShortMirrorInPlace", 100, true, 700}),
                         [](const testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

}  // namespace
}  // namespace cvzeru
