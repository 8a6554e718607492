// DMA FIFO objects over the product proxy on a simulated board.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "engineFixture.h"
#include "fifoFixture.h"
#include "halvex/user/fifo/dmaFifo.h"
#include "halvex/user/fifo/pageSize.h"

namespace dmaTests {
namespace {

using cvzeru::Type;
using std::chrono::milliseconds;

// Exercises the host-side FIFO objects: attributes, copying and in-place access, regions,
// sessions, and recovery from stops and failed requests. Most tests call make() for a reader and a
// writer, then compare what the objects report with the request counts and byte positions the
// simulator saw. The first access configures and starts a FIFO by itself; stop() and unconfigure()
// are refused while elements are out. Plain acquisitions are given back by count and regions by
// handle, and the two kinds must not be out together. Blocking tests confirm that a thread is
// really waiting before they trigger what should wake it.
const cvzeru::U32Type kU32;
const cvzeru::U8Type kU8;

// kAcquiredElsewhere is the refusal while elements are out in a conflicting way, kStarted the
// refusal to change a running FIFO. kRingFull means that no entry is left for another region,
// kNoRoom that a wait for the host's own acquired elements to come back ran out.
constexpr int32_t kInvalid = -52005;
constexpr int32_t kAcquiredElsewhere = -63083;
constexpr int32_t kStarted = -63086;
constexpr int32_t kRingFull = -63088;
constexpr int32_t kNoRoom = -61219;

std::vector<uint8_t> bytesOf(uint64_t first, uint64_t count) { return pattern(first, count); }

TEST_F(FifoTest, AttributesStartWithTheirDefaultsAndDerivations) {
  if (cvzeru::getPageSize() != 4096) GTEST_SKIP() << "the derivations below assume 4 KiB pages";
  make(kU32);
  EXPECT_EQ(reader->getProperty<uint32_t>(cvzeru::kFifoAttributeElementSize), 4u);
  // One 4096-byte page holds 1024 elements of 4 bytes, and depths are rounded to that unit.
  EXPECT_EQ(reader->getProperty<uint32_t>(cvzeru::kFifoAttributeDepthGranularity), 1024u);
  EXPECT_EQ(reader->getProperty<uint64_t>(cvzeru::kFifoAttributeDepth), 16384u);
  EXPECT_EQ(reader->getProperty<uint64_t>(cvzeru::kFifoAttributeMirrorElements), 16384u);
  EXPECT_EQ(reader->getProperty<int32_t>(cvzeru::kFifoAttributeBufferType), 1);
  EXPECT_EQ(reader->getProperty<int32_t>(cvzeru::kFifoAttributeFlowControl), 2);
  EXPECT_EQ(reader->getProperty<uint32_t>(cvzeru::kFifoAttributeRegionRingSize), 512u);
  uint64_t actual = 0;
  // 1000 elements are rounded up to 1024, which makes a ring of 4096 bytes. The mirror follows the
  // depth down from its default of 16384 elements. A request for 0 is refused and not rounded up.
  reader->configure(1000, &actual, kSession);
  EXPECT_EQ(actual, 1024u);
  const cvsim::FifoState state = cvsim::fifoState("board0", kReadFifo);
  EXPECT_TRUE(state.configured);
  EXPECT_EQ(state.buffer.bytes, 4096u);
  EXPECT_EQ(state.buffer.mirrorBytes, 4096u);
  EXPECT_EQ(codeOf([&] { reader->configure(0, &actual, kSession); }), -61072);
}

struct StreamCase {
  const char* name;
  Type type;
  bool mirror;
};

class FifoStream : public FifoTest, public ::testing::WithParamInterface<StreamCase> {};

// Writes and reads in pieces that do not divide the ring, through a loop, for
// many rounds of the ring, and compares every byte with the pattern.
TEST_P(FifoStream, DataStaysIntactAcrossManyWrapArounds) {
  const StreamCase& c = GetParam();
  make(c.type);
  for (cvzeru::IFifo* fifo : {reader.get(), writer.get()}) {
    // The mirror size has to be set before configure(), which sends the buffer to the engine.
    // Without a mirror, copies must cope with the end of the ring themselves.
    if (!c.mirror) fifo->setProperty(cvzeru::kFifoAttributeMirrorElements, uint64_t{0});
    fifo->configure(1, nullptr, kSession);  // the smallest ring the granularity allows
  }
  loop();
  // Fixed-point elements are passed as 8-byte values whatever their size in the channel, so buffer
  // offsets use 8 for them.
  const uint64_t element = c.type.elementType == cvzeru::kElementTypeFXP ? 8 : c.type.sizeInBytes;
  const uint64_t depth = reader->getProperty<uint64_t>(cvzeru::kFifoAttributeDepth);
  EXPECT_EQ(reader->getProperty<uint64_t>(cvzeru::kFifoAttributeMirrorElements), c.mirror ? depth : 0u);
  // With a depth of 1024 this is 9219 elements, written in pieces of 342 and read in pieces of
  // 206. Writes outpace reads, so the loop also runs into full rings.
  const uint64_t total = depth * 9 + 3;
  const uint64_t writePiece = std::max<uint64_t>(1, depth / 3 + 1);
  const uint64_t readPiece = std::max<uint64_t>(1, depth / 5 + 2);
  const auto source = bytesOf(0, total * element);
  std::vector<uint8_t> received(total * element);
  uint64_t written = 0, read = 0;
  bool timedOut = false;
  while (read < total) {
    const uint64_t w = std::min(writePiece, total - written);
    if (w) {
      // A zero timeout keeps this single thread from blocking on a full ring that only its own
      // reads can empty. A write that timed out moved nothing, so the same piece is offered again
      // in the next round.
      writer->write(c.type, source.data() + written * element, w, 0, &timedOut, nullptr, kSession);
      if (!timedOut) written += w;
    }
    // Only elements already written are asked for, so a read that times out here means lost data.
    const uint64_t r = std::min(readPiece, written - read);
    if (r) {
      reader->read(c.type, received.data() + read * element, r, 1000, &timedOut, nullptr, kSession);
      ASSERT_FALSE(timedOut) << read;
      read += r;
    }
  }
  EXPECT_EQ(received, source);
}

// Composites of 3 and 12 bytes do not divide a power-of-two page evenly. The names become part of
// the test names, which must be distinct and free of punctuation.
INSTANTIATE_TEST_SUITE_P(
    EveryElementType, FifoStream,
    ::testing::Values(StreamCase{"Bool", cvzeru::BooleanType(), true}, StreamCase{"U8", cvzeru::U8Type(), true},
                      StreamCase{"I16", cvzeru::I16Type(), true}, StreamCase{"U32", cvzeru::U32Type(), true},
                      StreamCase{"I64", cvzeru::I64Type(), true}, StreamCase{"Sgl", cvzeru::SglType(), true},
                      StreamCase{"Dbl", cvzeru::DblType(), true}, StreamCase{"Composite3", cvzeru::Composite(3), true},
                      StreamCase{"U8NoMirror", cvzeru::U8Type(), false},
                      StreamCase{"U64NoMirror", cvzeru::U64Type(), false},
                      StreamCase{"Composite12NoMirror", cvzeru::Composite(12), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FifoTest, ReadsTimeOutWithoutAnErrorAndWaitWithoutLimitForData) {
  make(kU32);
  uint32_t value[4] = {};
  bool timedOut = false;
  // The starting value 99 shows that remaining is written even when the read times out.
  uint64_t remaining = 99;
  reader->read(kU32, value, 4, 0, &timedOut, &remaining, kSession);
  EXPECT_TRUE(timedOut);
  EXPECT_EQ(remaining, 0u);
  reader->read(kU32, value, 4, 20, &timedOut, nullptr, kSession);
  EXPECT_TRUE(timedOut);

  auto blocked = std::async(std::launch::async, [&] {
    bool waited = true;
    reader->read(kU32, value, 4, kForever, &waited, nullptr, kSession);
    return waited;
  });
  // The wait has to be blocked before data is produced, and blocked.get() must come before value
  // is compared, since the other thread writes it.
  ASSERT_TRUE(cvsim::awaitFifoWaiters("board0", kReadFifo, 1, milliseconds(10000)));
  const uint32_t data[4] = {1, 2, 3, 4};
  cvsim::produceFifoData("board0", kReadFifo, data, sizeof data);
  EXPECT_FALSE(blocked.get());
  EXPECT_EQ(std::memcmp(value, data, sizeof data), 0);
}

TEST_F(FifoTest, AWaitWithoutLimitAsksTheKernelAgainSliceBySlice) {
  make(kU32);
  uint32_t value = 0;
  auto blocked = std::async(std::launch::async, [&] {
    bool timedOut = true;
    reader->read(kU32, &value, 1, kForever, &timedOut, nullptr, kSession);
    return timedOut;
  });
  // The first kernel wait runs out after its slice; the read then waits again.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Two wait requests from a single read show that the unlimited wait is made of finite ones. The
  // 20-second deadline only bounds a failing test.
  while (cvsim::fifoState("board0", kReadFifo).waitRequests < 2 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(milliseconds(10));
  // The second wait must be blocked too before the element arrives, so that both slices are
  // counted as blocked.
  ASSERT_TRUE(cvsim::awaitFifoWaiters("board0", kReadFifo, 1, milliseconds(10000)));
  const uint32_t data = 77;
  cvsim::produceFifoData("board0", kReadFifo, &data, sizeof data);
  EXPECT_FALSE(blocked.get());
  EXPECT_EQ(value, 77u);
  EXPECT_GE(cvsim::fifoState("board0", kReadFifo).waitRequests, 2u);
  EXPECT_GE(cvsim::fifoState("board0", kReadFifo).waitsThatBlocked, 2u);
}

TEST_F(FifoTest, AcquireHandsOutElementsInPlace) {
  make(kU32);
  const uint32_t data[8] = {10, 11, 12, 13, 14, 15, 16, 17};
  cvsim::produceFifoData("board0", kReadFifo, data, sizeof data);
  void* elements = nullptr;
  bool timedOut = true;
  uint64_t acquired = 0, remaining = 0;
  reader->acquireForRead(kU32, &elements, 5, 1000, &timedOut, &acquired, &remaining, kSession);
  ASSERT_FALSE(timedOut);
  ASSERT_EQ(acquired, 5u);
  EXPECT_EQ(remaining, 3u);
  EXPECT_EQ(std::memcmp(elements, data, 5 * 4), 0);
  // The first acquisition starts at the beginning of the ring, so the pointer handed out is the
  // buffer's own address and no copy was made.
  EXPECT_EQ(elements, reader->getProperty<void*>(cvzeru::kFifoAttributeBuffer));
  EXPECT_EQ(reader->getProperty<uint64_t>(cvzeru::kFifoAttributeElementsAcquired), 5u);
  // Stopping would pull the ring from under the holder of the pointer. A copying read is refused
  // as well, because it would have to release elements that lie behind the acquired ones.
  EXPECT_EQ(codeOf([&] { reader->stop(); }), kAcquiredElsewhere);
  uint32_t copy[1];
  EXPECT_EQ(codeOf([&] { reader->read(kU32, copy, 1, 0, &timedOut, nullptr, kSession); }), kAcquiredElsewhere);
  reader->releaseElements(5);
  EXPECT_EQ(reader->getProperty<uint64_t>(cvzeru::kFifoAttributeElementsAcquired), 0u);
  // The engine counts bytes: 5 elements of 4 bytes are 20.
  EXPECT_EQ(cvsim::fifoState("board0", kReadFifo).released, 20u);

  void* room = nullptr;
  writer->acquireForWrite(kU32, &room, 3, 0, &timedOut, &acquired, nullptr, kSession);
  ASSERT_EQ(acquired, 3u);
  // For a write, acquiring hands out free space. It is filled first, and releasing then passes the
  // elements to the engine.
  std::memcpy(room, data, 12);
  writer->releaseElements(3);
  uint32_t out[3] = {};
  EXPECT_EQ(cvsim::consumeFifoData("board0", kWriteFifo, out, sizeof out), 12u);
  EXPECT_EQ(std::memcmp(out, data, 12), 0);
}

struct Region {
  uint64_t* handle = nullptr;
  void* elements = nullptr;
  uint64_t acquired = 0;
};

// Adds region helpers for the reader with a zero timeout, so a test must produce enough data
// before it acquires. A refused acquisition throws out of acquire() before its own check runs,
// which lets codeOf pick up the code.
class FifoRegions : public FifoTest {
 protected:
  Region acquire(uint64_t count) {
    Region region;
    bool timedOut = true;
    reader->acquireRegionForRead(kU32, &region.handle, &region.elements, count, 0, &timedOut, &region.acquired,
                                 nullptr, kSession);
    EXPECT_FALSE(timedOut);
    return region;
  }
  void produce(uint64_t elements) {
    const auto data = bytesOf(0, elements * 4);
    cvsim::produceFifoData("board0", kReadFifo, data.data(), data.size());
  }
};

TEST_F(FifoRegions, RegionsReleasedOutOfOrderGoBackInOrder) {
  make(kU32);
  produce(30);
  const Region a = acquire(10), b = acquire(10), c = acquire(10);
  ASSERT_EQ(a.acquired + b.acquired + c.acquired, 30u);
  EXPECT_EQ(static_cast<uint8_t*>(b.elements) - static_cast<uint8_t*>(a.elements), 40);
  const uint64_t releasesBefore = cvsim::fifoState("board0", kReadFifo).releaseRequests;
  // Regions c and b come back while the older a is still out. The engine can only be given back a
  // run from the oldest element on, so nothing is sent yet.
  reader->releaseRegion(c.handle);
  reader->releaseRegion(b.handle);
  EXPECT_EQ(cvsim::fifoState("board0", kReadFifo).releaseRequests, releasesBefore);
  EXPECT_EQ(codeOf([&] { reader->releaseRegion(b.handle); }), kInvalid);  // twice
  EXPECT_EQ(codeOf([&] { reader->releaseElements(1); }), kAcquiredElsewhere);
  // Returning a completes the run, and all three regions go back in one request of 30 * 4 = 120
  // bytes.
  reader->releaseRegion(a.handle);
  const cvsim::FifoState state = cvsim::fifoState("board0", kReadFifo);
  EXPECT_EQ(state.releaseRequests, releasesBefore + 1);
  EXPECT_EQ(state.released, 120u);
  EXPECT_EQ(reader->getProperty<uint64_t>(cvzeru::kFifoAttributeElementsAcquired), 0u);
  EXPECT_EQ(codeOf([&] { reader->releaseRegion(a.handle); }), -61073);  // nothing outstanding
  uint64_t foreign = 5;
  produce(1);
  // One region must be outstanding here: with none, every handle gets -61073 instead, and the
  // checks of unknown handles would not be reached.
  const Region d = acquire(1);
  EXPECT_EQ(codeOf([&] { reader->releaseRegion(&foreign); }), kInvalid);
  EXPECT_EQ(codeOf([&] { reader->releaseRegion(a.handle); }), kInvalid);  // given back already
  EXPECT_EQ(codeOf([&] { reader->releaseRegion(nullptr); }), kInvalid);
  reader->releaseRegion(d.handle);
}

TEST_F(FifoRegions, AFullRingRefusesWithoutTakingElements) {
  make(kU32);
  // There is more data than the default ring of 512 entries can hand out as single-element
  // regions, so the refusal below comes from the ring and not from missing data.
  produce(600);
  std::vector<Region> regions;
  // A ring of 512 entries holds 511 regions at a time.
  for (int i = 0; i < 511; ++i) regions.push_back(acquire(1));
  EXPECT_EQ(codeOf([&] { acquire(1); }), kRingFull);
  EXPECT_EQ(reader->getProperty<uint64_t>(cvzeru::kFifoAttributeElementsAcquired), 511u);
  // Returning the oldest region frees one entry, which is enough for one more acquisition.
  reader->releaseRegion(regions.front().handle);
  regions.erase(regions.begin());
  regions.push_back(acquire(1));
  for (const Region& r : regions) reader->releaseRegion(r.handle);

  // A ring of one entry has no room at all, and the start that makes it
  // happens inside the acquisition: nothing may be taken then either.
  reader->stop();
  reader->setProperty(cvzeru::kFifoAttributeRegionRingSize, uint32_t{1});
  EXPECT_EQ(codeOf([&] { acquire(1); }), kRingFull);
  EXPECT_EQ(reader->getProperty<uint64_t>(cvzeru::kFifoAttributeElementsAcquired), 0u);
  // The refused acquisition had already started the FIFO, and properties are frozen while it runs,
  // so it is stopped before the next size is set.
  reader->stop();
  reader->setProperty(cvzeru::kFifoAttributeRegionRingSize, uint32_t{0});
  EXPECT_EQ(codeOf([&] { acquire(1); }), kRingFull);
  EXPECT_EQ(reader->getProperty<uint64_t>(cvzeru::kFifoAttributeElementsAcquired), 0u);
}

TEST_F(FifoRegions, PlainAndRegionAcquisitionsDoNotMix) {
  make(kU32);
  produce(10);
  const Region region = acquire(2);
  void* elements = nullptr;
  bool timedOut = false;
  uint64_t acquired = 0;
  EXPECT_EQ(codeOf([&] { reader->acquireForRead(kU32, &elements, 1, 0, &timedOut, &acquired, nullptr, kSession); }),
            kAcquiredElsewhere);
  reader->releaseRegion(region.handle);
  // Once the region is back, the plain acquisition succeeds, and now a region is what gets
  // refused. The rule holds in both directions.
  reader->acquireForRead(kU32, &elements, 1, 0, &timedOut, &acquired, nullptr, kSession);
  EXPECT_EQ(codeOf([&] { acquire(1); }), kAcquiredElsewhere);
  reader->releaseElements(1);
}

// Four regions at a time through a ring of five entries, given back in every
// order in turn: the entries wrap round the region ring and the elements round
// the FIFO's ring, and the engine only ever gets back the oldest run.
TEST_F(FifoRegions, RegionsGivenBackInAnyOrderAcrossBothRingsReturnInOrder) {
  make(kU32);
  reader->setProperty(cvzeru::kFifoAttributeRegionRingSize, uint32_t{5});
  reader->configure(1, nullptr, kSession);
  constexpr int kRounds = 48;
  // The remainder is taken before 1 is added, so sizes run from 1 to 50: 1, 38, 25, 12 and so on.
  // As 37 and 50 share no factor, 50 successive numbers give each size once.
  auto sizeOf = [](int n) { return static_cast<uint64_t>(1 + n * 37 % 50); };
  uint64_t total = 0;
  for (int n = 0; n < kRounds * 4; ++n) total += sizeOf(n);
  // The sizes add up to 4924 elements, nearly five laps of a 1024-element ring. This guards the
  // test against a larger page size that would leave too few wrap-arounds.
  ASSERT_GT(total, 3 * reader->getProperty<uint64_t>(cvzeru::kFifoAttributeDepth));
  const auto stream = bytesOf(0, total * 4);
  cvsim::produceFifoData("board0", kReadFifo, stream.data(), stream.size());

  uint64_t next = 0, givenBack = 0;
  std::array<int, 4> order{0, 1, 2, 3};
  for (int round = 0; round < kRounds; ++round) {
    std::array<Region, 4> regions;
    for (int k = 0; k < 4; ++k) {
      const uint64_t count = sizeOf(round * 4 + k);
      regions[k] = acquire(count);
      ASSERT_EQ(regions[k].acquired, count);
      // The region is compared as one run, so one that crosses the end of the ring must still be
      // contiguous in memory.
      ASSERT_EQ(std::memcmp(regions[k].elements, stream.data() + next * 4, count * 4), 0) << "at " << next;
      next += count;
    }
    std::array<bool, 4> back{};
    size_t oldest = 0;
    // For the order 2, 0, 1, 3 the first release sends nothing, the second sends region 0, the
    // third regions 1 and 2, and the last region 3. oldest walks over the returned regions to
    // predict exactly that.
    for (const int k : order) {
      reader->releaseRegion(regions[k].handle);
      back[k] = true;
      while (oldest < 4 && back[oldest]) givenBack += regions[oldest++].acquired;
      ASSERT_EQ(cvsim::fifoState("board0", kReadFifo).released, givenBack * 4) << "round " << round;
    }
    // Four regions have 24 orders, and next_permutation goes back to the sorted one after the
    // last, so the 48 rounds use every order twice.
    std::next_permutation(order.begin(), order.end());
  }
  EXPECT_EQ(reader->getProperty<uint64_t>(cvzeru::kFifoAttributeElementsAcquired), 0u);
}

// The FPGA stopping the FIFO, or its last session going, drops whatever was
// acquired: regions still out then must not bar the next user.
TEST_F(FifoRegions, RegionsOutWhenTheFifoStopsUnderneathAreForgotten) {
  for (const bool bySessionRemoval : {false, true}) {
    SCOPED_TRACE(bySessionRemoval ? "last session removed" : "FPGA stopped the FIFO");
    make(kU32);
    produce(4);
    const Region stale = acquire(2);
    ASSERT_EQ(stale.acquired, 2u);
    if (bySessionRemoval) {
      reader->removeSession(kSession);
    } else {
      // What a reset does: the kernel stops the channel, the FIFO is told.
      nCVBREMOS100::tStatus status;
      // Inside the fixture kOwner is FifoTest's own constant, the owner the FIFOs were created
      // with, not the one in engineFixture.h.
      fifoProxy->stopFifo(kOwner, kReadFifo, &status);
      ASSERT_EQ(status.code, 0);
      // The request above went past the FIFO object, so it has to be told separately. Until then
      // it would still count the region as acquired.
      reader->markStopped();
    }
    produce(4);
    void* elements = nullptr;
    bool timedOut = true;
    uint64_t acquired = 0;
    EXPECT_EQ(codeOf([&] {
                // A plain acquisition by another session is the sharper check: a region still on
                // the books would refuse it with kAcquiredElsewhere.
                reader->acquireForRead(kU32, &elements, 1, 1000, &timedOut, &acquired, nullptr, kOtherSession);
              }),
              0);
    EXPECT_EQ(acquired, 1u);
    reader->releaseElements(acquired);
    // Nothing is outstanding any more, so the old handle is refused and cannot return elements
    // that belong to a later run.
    EXPECT_EQ(codeOf([&] { reader->releaseRegion(stale.handle); }), -61073);
    const Region fresh = acquire(1);
    EXPECT_EQ(fresh.acquired, 1u);
    reader->releaseRegion(fresh.handle);
  }
}

// A ring of regions far larger than the FIFO's elements could ever fill is
// not made at that size: each region holds at least one element.
TEST_F(FifoRegions, ARegionRingSizeBeyondTheDepthCostsNoMoreThanTheDepth) {
  make(kU32);
  reader->setProperty(cvzeru::kFifoAttributeRegionRingSize, uint32_t{0xFFFFFFFF});
  reader->configure(1, nullptr, kSession);
  const uint64_t depth = reader->getProperty<uint64_t>(cvzeru::kFifoAttributeDepth);
  produce(depth);
  std::vector<Region> regions;
  // All regions are held at once, so the ring must have at least one entry per element although it
  // was not made at the requested size.
  for (uint64_t i = 0; i < depth; ++i) {
    regions.push_back(acquire(1));
    ASSERT_EQ(regions.back().acquired, 1u) << i;
  }
  // Every element is out: the next region waits for room, as with any ring that is not full.
  Region more;
  bool timedOut = false;
  EXPECT_EQ(codeOf([&] {
              reader->acquireRegionForRead(kU32, &more.handle, &more.elements, 1, 0, &timedOut, &more.acquired,
                                           nullptr, kSession);
            }),
            kNoRoom);
  // The property keeps the requested value; the limit applies to the ring that is built, not to
  // what the host reads back.
  EXPECT_EQ(reader->getProperty<uint32_t>(cvzeru::kFifoAttributeRegionRingSize), 0xFFFFFFFFu);
  for (const Region& r : regions) reader->releaseRegion(r.handle);
  EXPECT_EQ(cvsim::fifoState("board0", kReadFifo).released, depth * 4);
}

// fifoType is the channel's element type and callerType the one passed to the access; readSide
// chooses whether the reader or the writer is asked.
struct TypeCase {
  const char* name;
  Type fifoType;
  Type callerType;
  bool readSide;
  int32_t expected;
};

class FifoTypes : public FifoTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(FifoTypes, ElementTypesAreCheckedAgainstTheChannel) {
  const TypeCase& c = GetParam();
  make(c.fifoType);
  uint8_t buffer[64];
  bool timedOut = false;
  cvzeru::IFifo& fifo = c.readSide ? *reader : *writer;
  // A zero timeout is enough: a read that finds no data times out without an error, so code 0
  // means that the type was accepted.
  const int32_t code = codeOf([&] {
    if (c.readSide) {
      fifo.read(c.callerType, buffer, 1, 0, &timedOut, nullptr, kSession);
    } else {
      fifo.write(c.callerType, buffer, 1, 0, &timedOut, nullptr, kSession);
    }
  });
  EXPECT_EQ(code, c.expected);
}

// A region describes floats as integers of their width: {I32, 32, 4}.
const Type kRegionI32(cvzeru::kElementTypeI32, 32, 4, true, 32);
const Type kRegionU64(cvzeru::kElementTypeU64, 64, 8, false, 64);
// A 20-bit fixed-point type that takes 4 bytes in the channel. The table accepts U64 for it and
// refuses U32, although U32 matches those 4 bytes.
const Type kFixedPoint(cvzeru::kElementTypeFXP, 20, 4, true, 5);

// The pairs show that equal width is not sufficient: U32 is accepted for Sgl but not for I32, and
// I16 not for U16. A Bool channel takes U8 as well, but not a wider integer.
INSTANTIATE_TEST_SUITE_P(
    Table, FifoTypes,
    ::testing::Values(TypeCase{"SameType", cvzeru::I16Type(), cvzeru::I16Type(), true, 0},
                      TypeCase{"I16FromU16", cvzeru::U16Type(), cvzeru::I16Type(), true, kInvalid},
                      TypeCase{"U32FromSgl", cvzeru::SglType(), cvzeru::U32Type(), true, 0},
                      TypeCase{"U32FromI32", cvzeru::I32Type(), cvzeru::U32Type(), true, kInvalid},
                      TypeCase{"RegionOfSgl", cvzeru::SglType(), kRegionI32, true, 0},
                      TypeCase{"RegionOfDbl", cvzeru::DblType(), kRegionU64, false, 0},
                      TypeCase{"U8FromDbl", cvzeru::DblType(), cvzeru::U8Type(), true, kInvalid},
                      TypeCase{"U8IntoSgl", cvzeru::SglType(), cvzeru::U8Type(), false, kInvalid},
                      TypeCase{"U64FromFixedPoint", kFixedPoint, cvzeru::U64Type(), true, 0},
                      TypeCase{"U32FromFixedPoint", kFixedPoint, cvzeru::U32Type(), true, kInvalid},
                      TypeCase{"U8FromBool", cvzeru::BooleanType(), cvzeru::U8Type(), true, 0},
                      TypeCase{"I16FromBool", cvzeru::BooleanType(), cvzeru::I16Type(), true, kInvalid},
                      TypeCase{"CompositeOfOtherSize", cvzeru::Composite(3), cvzeru::Composite(4), true, kInvalid}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FifoTest, EachSideRefusesTheOtherSidesOperations) {
  make(kU32);
  uint32_t value = 0;
  void* elements = nullptr;
  uint64_t* region = nullptr;
  bool timedOut = false;
  uint64_t acquired = 0;
  EXPECT_EQ(codeOf([&] { writer->read(kU32, &value, 1, 0, &timedOut, nullptr, kSession); }), kInvalid);
  EXPECT_EQ(codeOf([&] { reader->write(kU32, &value, 1, 0, &timedOut, nullptr, kSession); }), kInvalid);
  EXPECT_EQ(codeOf([&] { writer->acquireForRead(kU32, &elements, 1, 0, &timedOut, &acquired, nullptr, 0); }),
            kInvalid);
  EXPECT_EQ(codeOf([&] { reader->acquireForWrite(kU32, &elements, 1, 0, &timedOut, &acquired, nullptr, 0); }),
            kInvalid);
  EXPECT_EQ(codeOf([&] {
              writer->acquireRegionForRead(kU32, &region, &elements, 1, 0, &timedOut, &acquired, nullptr, 0);
            }),
            kInvalid);
  // The direction is checked before anything is started, so the refused calls left the writer's
  // engine side untouched.
  EXPECT_EQ(cvsim::fifoState("board0", kWriteFifo).startRequests, 0u);
}

// Missing out-parameters, counts the ring can never hold, nothing asked for
// and the longest finite timeout: answered without taking an element.
TEST_F(FifoTest, WhatAHostPassesInTakesNothingItShouldNot) {
  make(kU32);
  const uint32_t data[4] = {41, 42, 43, 44};
  cvsim::produceFifoData("board0", kReadFifo, data, sizeof data);
  const uint64_t depth = reader->getProperty<uint64_t>(cvzeru::kFifoAttributeDepth);
  uint32_t out[4] = {};
  void* elements = &out;
  // This pointer is only compared, not followed. It shows at the end that no call stored a region
  // handle.
  uint64_t* untouched = reinterpret_cast<uint64_t*>(&out);
  uint64_t* region = untouched;
  bool timedOut = false;
  uint64_t acquired = 9, remaining = 0;
  // As int32_t this is -2, one step from kForever, whose bits are 0xFFFFFFFF. It must not be
  // mistaken for an unlimited wait.
  constexpr int32_t kLongestFinite = static_cast<int32_t>(0xFFFFFFFEu);
  struct Case {
    const char* what;
    std::function<void()> call;
    int32_t code;
  };
  // The cases share their out-parameters and run in order, so the checks after the loop see what
  // the last case to write each one left there.
  const Case cases[] = {
      {"read without timedOut", [&] { reader->read(kU32, out, 1, 0, nullptr, nullptr, kSession); }, kInvalid},
      {"acquire without elements",
       [&] { reader->acquireForRead(kU32, nullptr, 1, 0, &timedOut, &acquired, nullptr, kSession); }, kInvalid},
      {"acquire without acquired",
       [&] { reader->acquireForRead(kU32, &elements, 1, 0, &timedOut, nullptr, nullptr, kSession); }, kInvalid},
      {"acquire without timedOut",
       [&] { reader->acquireForRead(kU32, &elements, 1, 0, nullptr, &acquired, nullptr, kSession); }, kInvalid},
      {"region without handle",
       [&] { reader->acquireRegionForRead(kU32, nullptr, &elements, 1, 0, &timedOut, &acquired, nullptr, kSession); },
       kInvalid},
      {"read beyond the depth", [&] { reader->read(kU32, out, depth + 1, 0, &timedOut, nullptr, kSession); }, -61073},
      {"acquire beyond the depth",
       [&] { reader->acquireForRead(kU32, &elements, depth + 1, 0, &timedOut, &acquired, nullptr, kSession); },
       -61073},
      {"region of every element there is",
       [&] {
         // Multiplied by 4 bytes, this count would wrap round in 64 bits. It must be refused by
         // comparing elements with the depth, as for the smaller excess above.
         reader->acquireRegionForRead(kU32, &region, &elements, ~uint64_t{0}, 0, &timedOut, &acquired, nullptr,
                                      kSession);
       },
       -61073},
      {"read of nothing", [&] { reader->read(kU32, out, 0, 0, &timedOut, nullptr, kSession); }, 0},
      {"acquire of nothing",
       [&] { reader->acquireForRead(kU32, &elements, 0, 0, &timedOut, &acquired, nullptr, kSession); }, 0},
      {"region of nothing",
       [&] { reader->acquireRegionForRead(kU32, &region, &elements, 0, 0, &timedOut, &acquired, nullptr, kSession); },
       0},
      {"nothing, counted, waiting as long as can be",
       [&] { reader->read(kU32, out, 0, kLongestFinite, &timedOut, &remaining, kSession); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(codeOf(c.call), c.code);
    EXPECT_EQ(reader->getProperty<uint64_t>(cvzeru::kFifoAttributeElementsAcquired), 0u);
  }
  EXPECT_EQ(region, untouched);
  EXPECT_EQ(acquired, 0u);
  // Asking for nothing returns at once even with the longest timeout, and still reports the four
  // elements that are ready.
  EXPECT_EQ(remaining, 4u);
  EXPECT_EQ(cvsim::fifoState("board0", kReadFifo).released, 0u);
  // Reading all four values in order shows that none of the calls above consumed one.
  reader->read(kU32, out, 4, 1000, &timedOut, nullptr, kSession);
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(std::memcmp(out, data, sizeof data), 0);
}

TEST_F(FifoTest, PropertiesFreezeWhileStartedAndCommitSendsOnlyChanges) {
  make(kU32);
  reader->commit(kSession);
  // Nothing changed since the first commit, so the second sends no request. Changing the flow
  // control makes the third one count.
  reader->commit(kSession);
  EXPECT_EQ(cvsim::fifoState("board0", kReadFifo).configureRequests, 1u);
  reader->setProperty(cvzeru::kFifoAttributeFlowControl, int32_t{1});
  reader->commit(kSession);
  EXPECT_EQ(cvsim::fifoState("board0", kReadFifo).configureRequests, 2u);
  EXPECT_EQ(cvsim::fifoState("board0", kReadFifo).buffer.flowControl, 1u);

  uint32_t value = 0;
  bool timedOut = false;
  reader->read(kU32, &value, 1, 0, &timedOut, nullptr, kSession);  // starts it
  EXPECT_TRUE(cvsim::fifoState("board0", kReadFifo).started);
  EXPECT_EQ(codeOf([&] { reader->setProperty(cvzeru::kFifoAttributeRegionRingSize, uint32_t{8}); }), kStarted);
  EXPECT_EQ(codeOf([&] { reader->commit(kSession); }), kStarted);
  // The refused change must not be stored, or it would take effect unnoticed at the next start.
  EXPECT_EQ(reader->getProperty<uint32_t>(cvzeru::kFifoAttributeRegionRingSize), 512u);
  reader->stop();
  EXPECT_FALSE(cvsim::fifoState("board0", kReadFifo).started);
  reader->setProperty(cvzeru::kFifoAttributeRegionRingSize, uint32_t{8});
}

TEST_F(FifoTest, UnconfigureStopsResetsAndForgetsEverySession) {
  make(kU32);
  reader->setProperty(cvzeru::kFifoAttributeRegionRingSize, uint32_t{8});
  reader->start(kSession);
  const uint32_t data = 1;
  cvsim::produceFifoData("board0", kReadFifo, &data, sizeof data);
  void* elements = nullptr;
  bool timedOut = false;
  uint64_t acquired = 0;
  reader->acquireForRead(kU32, &elements, 1, 1000, &timedOut, &acquired, nullptr, kSession);
  // With an element out, the call is refused as a whole: the FIFO goes on running and keeps its
  // configuration.
  EXPECT_EQ(codeOf([&] { reader->unconfigure(); }), kAcquiredElsewhere);
  EXPECT_TRUE(cvsim::fifoState("board0", kReadFifo).started);
  reader->releaseElements(1);
  reader->unconfigure();
  cvsim::FifoState state = cvsim::fifoState("board0", kReadFifo);
  EXPECT_FALSE(state.started);
  EXPECT_FALSE(state.configured);
  // Unconfiguring also puts the properties back: the region ring size set to 8 is the default 512
  // again.
  EXPECT_EQ(reader->getProperty<uint32_t>(cvzeru::kFifoAttributeRegionRingSize), 512u);
  // No session is left to remove: removing the old one sends nothing.
  const uint64_t unconfigures = state.unconfigureRequests;
  reader->removeSession(kSession);
  EXPECT_EQ(cvsim::fifoState("board0", kReadFifo).unconfigureRequests, unconfigures);
}

TEST_F(FifoTest, TheLastSessionStopsAndUnconfigures) {
  make(kU32);
  reader->start(kSession);
  // A FIFO that is already running takes the second start as one more session using it, so
  // removing the first session must not stop it.
  reader->start(kOtherSession);
  reader->removeSession(kSession);
  EXPECT_TRUE(cvsim::fifoState("board0", kReadFifo).started);
  reader->removeSession(0x999);  // never known
  reader->removeSession(kOtherSession);
  const cvsim::FifoState state = cvsim::fifoState("board0", kReadFifo);
  EXPECT_FALSE(state.started);
  EXPECT_FALSE(state.configured);
  // The stop and the unconfigure belong to the last session alone, so two removals lead to one
  // unconfigure request.
  EXPECT_EQ(state.unconfigureRequests, 1u);
}

TEST_F(FifoTest, ASessionThatComesBackAfterItsRemovalIsCountedAgain) {
  make(kU32);
  const uint32_t data[2] = {7, 8};
  uint32_t out[2] = {};
  bool timedOut = false;
  for (uint64_t round = 1; round <= 2; ++round) {
    cvsim::produceFifoData("board0", kReadFifo, data, sizeof data);
    // Two reads by one session count it once, so a single removal is enough to unconfigure the
    // FIFO. The second round shows that the session is registered afresh after its removal.
    reader->read(kU32, out, 1, 1000, &timedOut, nullptr, kSession);
    reader->read(kU32, out, 1, 1000, &timedOut, nullptr, kSession);
    ASSERT_FALSE(timedOut);
    reader->removeSession(kSession);
    const cvsim::FifoState state = cvsim::fifoState("board0", kReadFifo);
    EXPECT_FALSE(state.configured) << "round " << round;
    EXPECT_EQ(state.unconfigureRequests, round);
  }
}

TEST_F(FifoTest, AfterRemovalWithElementsAcquiredHostAndKernelAgreeTheBufferIsGone) {
  make(kU32);
  const uint32_t data[2] = {7, 8};
  cvsim::produceFifoData("board0", kReadFifo, data, sizeof data);
  void* elements = nullptr;
  bool timedOut = false;
  uint64_t acquired = 0;
  reader->acquireForRead(kU32, &elements, 2, 1000, &timedOut, &acquired, nullptr, kSession);
  ASSERT_EQ(acquired, 2u);
  reader->removeSession(kSession);  // its stop is refused: elements are acquired
  // The buffer is dropped although elements were out, so the host has to forget them as well.
  // Otherwise its next use would rely on a configuration the kernel no longer has.
  EXPECT_FALSE(cvsim::fifoState("board0", kReadFifo).configured);
  EXPECT_EQ(reader->getProperty<uint64_t>(cvzeru::kFifoAttributeElementsAcquired), 0u);
  // The next use hands the kernel a buffer again.
  cvsim::produceFifoData("board0", kReadFifo, data, sizeof data);
  uint32_t out[2] = {};
  reader->read(kU32, out, 2, 1000, &timedOut, nullptr, kSession);
  EXPECT_FALSE(timedOut);
  EXPECT_TRUE(cvsim::fifoState("board0", kReadFifo).configured);
  EXPECT_EQ(out[0], 7u);
}

TEST_F(FifoTest, AStopOfTheFpgaRestartsTheFifoOnTheNextAccess) {
  make(kU32);
  uint32_t value = 0;
  bool timedOut = false;
  reader->read(kU32, &value, 1, 0, &timedOut, nullptr, kSession);
  reader->markStopped();
  // markStopped changes only the object's own view and sends nothing; the next read is what issues
  // the second start.
  EXPECT_EQ(cvsim::fifoState("board0", kReadFifo).startRequests, 1u);
  reader->read(kU32, &value, 1, 0, &timedOut, nullptr, kSession);
  EXPECT_EQ(cvsim::fifoState("board0", kReadFifo).startRequests, 2u);
  // A kernel that no longer runs the FIFO gets one restart.
  cvsim::injectFifoStatus("board0", kReadFifo, 0x4020832b, -52010, 1);
  reader->read(kU32, &value, 1, 0, &timedOut, nullptr, kSession);
  EXPECT_EQ(cvsim::fifoState("board0", kReadFifo).startRequests, 3u);
  // Both the wait and its repeat after the restart now fail, and the read gives up with -50405
  // instead of restarting for ever.
  cvsim::injectFifoStatus("board0", kReadFifo, 0x4020832b, -52010, 2);
  EXPECT_EQ(codeOf([&] { reader->read(kU32, &value, 1, 0, &timedOut, nullptr, kSession); }), -50405);
  // Setting a property succeeds only on a stopped FIFO, so this shows that the failed read left
  // the object stopped.
  EXPECT_EQ(codeOf([&] { reader->setProperty(cvzeru::kFifoAttributeRegionRingSize, uint32_t{4}); }), 0);
}

TEST_F(FifoTest, AFailedReleaseLeavesTheFifoConsistent) {
  make(kU32);
  const uint32_t data[4] = {1, 2, 3, 4};
  cvsim::produceFifoData("board0", kReadFifo, data, sizeof data);
  uint32_t out[4] = {};
  bool timedOut = false;
  // The fault hits the release that follows the copy: the read reports the error, but its elements
  // must not stay counted as acquired, or later reads and the stop would be refused.
  cvsim::injectFifoStatus("board0", kReadFifo, 0x4020832c, -61000, 1);
  EXPECT_EQ(codeOf([&] { reader->read(kU32, out, 2, 1000, &timedOut, nullptr, kSession); }), -61000);
  EXPECT_EQ(reader->getProperty<uint64_t>(cvzeru::kFifoAttributeElementsAcquired), 0u);
  reader->read(kU32, out + 2, 2, 1000, &timedOut, nullptr, kSession);
  EXPECT_FALSE(timedOut);
  reader->stop();

  // The same for a region given back.
  cvsim::produceFifoData("board0", kReadFifo, data, sizeof data);
  uint64_t* region = nullptr;
  void* elements = nullptr;
  uint64_t acquired = 0;
  reader->acquireRegionForRead(kU32, &region, &elements, 4, 1000, &timedOut, &acquired, nullptr, kSession);
  ASSERT_EQ(acquired, 4u);
  cvsim::injectFifoStatus("board0", kReadFifo, 0x4020832c, -61000, 1);
  EXPECT_EQ(codeOf([&] { reader->releaseRegion(region); }), -61000);
  EXPECT_EQ(reader->getProperty<uint64_t>(cvzeru::kFifoAttributeElementsAcquired), 0u);
  // The stop would be refused with kAcquiredElsewhere if the failed release had left the region
  // outstanding.
  EXPECT_EQ(codeOf([&] { reader->stop(); }), 0);
}

// The regions a refused release took out of the ring end the run on both
// sides: a kernel still filling the ring would refuse the next commit, whose
// failure frees the ring under it.
TEST_F(FifoTest, AFailedRegionReleaseStopsTheKernelsSideToo) {
  make(kU32);
  const uint32_t data[4] = {1, 2, 3, 4};
  cvsim::produceFifoData("board0", kReadFifo, data, sizeof data);
  uint64_t* region = nullptr;
  void* elements = nullptr;
  bool timedOut = false;
  uint64_t acquired = 0;
  reader->acquireRegionForRead(kU32, &region, &elements, 4, 1000, &timedOut, &acquired, nullptr, kSession);
  ASSERT_EQ(acquired, 4u);
  cvsim::injectFifoStatus("board0", kReadFifo, 0x4020832c, -61000, 1);
  EXPECT_EQ(codeOf([&] { reader->releaseRegion(region); }), -61000);
  EXPECT_FALSE(cvsim::fifoState("board0", kReadFifo).started);

  // commit() sends only changes, so the flow control is altered to make it send a configure
  // request, which the engine refuses while the FIFO is running.
  reader->setProperty(cvzeru::kFifoAttributeFlowControl, int32_t{1});
  EXPECT_EQ(codeOf([&] { reader->commit(kSession); }), 0);
  cvsim::produceFifoData("board0", kReadFifo, data, sizeof data);
  uint32_t out[4] = {};
  reader->read(kU32, out, 4, 1000, &timedOut, nullptr, kSession);
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(std::memcmp(out, data, sizeof data), 0);
}

// Elements whose release the kernel refused are still the host's in the
// kernel's eyes: a later copy that needs their room gives them back first.
TEST_F(FifoTest, AFailedReleaseDoesNotShrinkTheRoomOfLaterCopies) {
  make(kU32);
  reader->configure(1, nullptr, kSession);
  const uint64_t depth = reader->getProperty<uint64_t>(cvzeru::kFifoAttributeDepth);
  // The stream is two elements longer than the ring: two for the read whose release fails and a
  // full ring for the next read.
  const auto stream = bytesOf(0, (depth + 2) * 4);
  cvsim::produceFifoData("board0", kReadFifo, stream.data(), stream.size());
  std::vector<uint8_t> out(depth * 4);
  bool timedOut = false;
  cvsim::injectFifoStatus("board0", kReadFifo, 0x4020832c, -61000, 1);
  EXPECT_EQ(codeOf([&] { reader->read(kU32, out.data(), 2, 1000, &timedOut, nullptr, kSession); }), -61000);
  // The kernel still counts the two elements as held, which leaves room for depth - 2 new ones. A
  // read of the full depth can be met only after those two have been given back.
  EXPECT_EQ(codeOf([&] { reader->read(kU32, out.data(), depth, 1000, &timedOut, nullptr, kSession); }), 0);
  EXPECT_FALSE(timedOut);
  // The comparison starts 8 bytes in: the failed read did take its two elements, and they are not
  // delivered again.
  EXPECT_EQ(std::memcmp(out.data(), stream.data() + 8, out.size()), 0);
  EXPECT_EQ(cvsim::fifoState("board0", kReadFifo).released, (depth + 2) * 4);
}

TEST_F(FifoTest, CopiesRefuseAMissingBufferAndMoveNothing) {
  make(kU32);
  const uint32_t data[2] = {31, 32};
  cvsim::produceFifoData("board0", kReadFifo, data, sizeof data);
  bool timedOut = false;
  EXPECT_EQ(codeOf([&] { reader->read(kU32, nullptr, 2, 1000, &timedOut, nullptr, kSession); }), kInvalid);
  EXPECT_EQ(codeOf([&] { writer->write(kU32, nullptr, 1, 1000, &timedOut, nullptr, kSession); }), kInvalid);
  // Nothing to copy needs no buffer.
  EXPECT_EQ(codeOf([&] { reader->read(kU32, nullptr, 0, 0, &timedOut, nullptr, kSession); }), 0);
  EXPECT_EQ(codeOf([&] { writer->write(kU32, nullptr, 0, 0, &timedOut, nullptr, kSession); }), 0);
  uint32_t out[2] = {};
  reader->read(kU32, out, 2, 1000, &timedOut, nullptr, kSession);
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(out[1], 32u);
  // Neither the refused write nor the empty one may pass anything to the engine.
  EXPECT_EQ(cvsim::fifoState("board0", kWriteFifo).releaseRequests, 0u);
}

// Sets up the case where the host itself holds the entire ring of the writer, so that more room
// can come only from releaseElements. The tests must call make(kU8) first, because the depth is
// then counted in bytes.
class FifoRoom : public FifoTest {
 protected:
  // Acquires the whole ring of the writer in place.
  void acquireEverything() {
    writer->configure(1, nullptr, kSession);
    depth = writer->getProperty<uint64_t>(cvzeru::kFifoAttributeDepth);
    void* elements = nullptr;
    bool timedOut = false;
    uint64_t acquired = 0;
    writer->acquireForWrite(kU8, &elements, depth, 0, &timedOut, &acquired, nullptr, kSession);
    ASSERT_EQ(acquired, depth);
  }
  // On success the element stays acquired, and the test has to release it.
  int32_t acquireOne(int32_t timeout) {
    return codeOf([&] {
      void* elements = nullptr;
      bool timedOut = false;
      uint64_t acquired = 0;
      writer->acquireForWrite(kU8, &elements, 1, timeout, &timedOut, &acquired, nullptr, kOtherSession);
    });
  }
  uint64_t depth = 0;
};

TEST_F(FifoRoom, AWaitForRoomTimesOutWithoutARelease) {
  make(kU8);
  acquireEverything();
  // A zero timeout and a real wait end alike. Running out of room that the host itself holds is an
  // error, whereas missing data merely sets timedOut.
  EXPECT_EQ(acquireOne(0), kNoRoom);
  EXPECT_EQ(acquireOne(30), kNoRoom);
  writer->releaseElements(depth);
}

TEST_F(FifoRoom, TwoWaitersForRoomBothWakeWhenElementsComeBack) {
  make(kU8);
  acquireEverything();
  // A missed wake-up would only show when a waiter's own wait ran out; one
  // without limit would even hide it behind its next slice. So each waits up
  // to two minutes, and both are in the wait before the release comes.
  constexpr int32_t kLongEnough = 120000;
  auto first = std::async(std::launch::async, [&] { return acquireOne(kLongEnough); });
  auto second = std::async(std::launch::async, [&] { return acquireOne(kLongEnough); });
  // The number of callers waiting for room is read from the concrete Fifo class. The cast to a
  // reference throws if the factory made something else.
  const auto& fifo = dynamic_cast<const cvzeru::Fifo&>(*writer);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (fifo.getCallersWaitingForRoom() < 2 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(milliseconds(1));
  ASSERT_EQ(fifo.getCallersWaitingForRoom(), 2u);
  // One release has to wake both waiters, since it makes room for both. Waking just one would
  // leave the other waiting for its full two minutes.
  writer->releaseElements(depth);
  // The 30-second limit is well below the waiters' 120 seconds, so a waiter that ends by its own
  // timeout cannot pass for one that was woken.
  for (auto* waiter : {&first, &second})
    ASSERT_EQ(waiter->wait_for(std::chrono::seconds(30)), std::future_status::ready) << "a wake-up was lost";
  EXPECT_EQ(first.get(), 0);
  EXPECT_EQ(second.get(), 0);
  EXPECT_EQ(writer->getProperty<uint64_t>(cvzeru::kFifoAttributeElementsAcquired), 2u);
  writer->releaseElements(2);
}

// A reset being prepared ends the kernel's waits; a wait for room without
// limit must end too, or the reset waits for it while the release it waits
// for queues behind the reset.
TEST_F(FifoRoom, APreparedResetEndsAWaitForRoomWithoutLimit) {
  make(kU8);
  acquireEverything();
  auto waiter = std::async(std::launch::async, [&] { return acquireOne(kForever); });
  const auto& fifo = dynamic_cast<const cvzeru::Fifo&>(*writer);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (fifo.getCallersWaitingForRoom() < 1 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(milliseconds(1));
  ASSERT_EQ(fifo.getCallersWaitingForRoom(), 1u);
  nCVBREMOS100::tStatus status;
  // The FIFO objects use this same proxy, so preparing the reset here reaches their waits. Nothing
  // has been released: the waiter can end only through the reset.
  product->prepareResetOrAbort(&status);
  ASSERT_EQ(status.code, 0);
  ASSERT_EQ(waiter.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "the wait outlived the reset";
  EXPECT_EQ(waiter.get(), -50405);
  // The reset itself is run after the waiter has returned, the order a real reset depends on.
  product->resetFpga(&status);
  EXPECT_EQ(status.code, 0);
  // The reset took every acquired element with it.
  EXPECT_EQ(writer->getProperty<uint64_t>(cvzeru::kFifoAttributeElementsAcquired), 0u);
}

// A caller that waited for room looks again, when room comes, whether the
// other kind of acquisition was taken meanwhile: plain elements and regions
// never stand out together, or a region's release would give back elements
// that a plain acquisition still holds.
TEST_F(FifoRoom, AfterAWaitForRoomTheKindsOfAcquisitionStillDoNotMix) {
  make(kU8);
  writer->configure(1, nullptr, kSession);
  depth = writer->getProperty<uint64_t>(cvzeru::kFifoAttributeDepth);
  const auto& fifo = dynamic_cast<const cvzeru::Fifo&>(*writer);
  // Takes either kind of acquisition through one call, so that the loop below can swap the roles.
  // A region's handle is stored through the last parameter; a plain acquisition leaves it null.
  auto acquire = [&](bool region, uint64_t count, int32_t timeout, uint64_t** handle) {
    return codeOf([&] {
      void* elements = nullptr;
      bool timedOut = false;
      uint64_t acquired = 0;
      if (region) {
        writer->acquireRegionForWrite(kU8, handle, &elements, count, timeout, &timedOut, &acquired, nullptr,
                                      kSession);
      } else {
        writer->acquireForWrite(kU8, &elements, count, timeout, &timedOut, &acquired, nullptr, kSession);
      }
    });
  };
  auto release = [&](bool region, uint64_t* handle, uint64_t count) {
    region ? writer->releaseRegion(handle) : writer->releaseElements(count);
  };
  for (const bool waiterTakesRegions : {true, false}) {
    SCOPED_TRACE(waiterTakesRegions ? "the waiter takes a region" : "the waiter acquires plainly");
    uint64_t* held = nullptr;
    ASSERT_EQ(acquire(waiterTakesRegions, depth, 0, &held), 0);
    uint64_t* waited = nullptr;
    auto waiter = std::async(std::launch::async, [&] { return acquire(waiterTakesRegions, 1, 120000, &waited); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (fifo.getCallersWaitingForRoom() < 1 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(milliseconds(1));
    ASSERT_EQ(fifo.getCallersWaitingForRoom(), 1u);
    release(waiterTakesRegions, held, depth);
    uint64_t* other = nullptr;
    // depth - 1 elements and the waiter's single one fit the ring together, so room cannot be the
    // reason for a refusal. Only the rule against mixing the kinds can turn one of them away.
    const int32_t otherCode = acquire(!waiterTakesRegions, depth - 1, 0, &other);
    ASSERT_EQ(waiter.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    const int32_t waiterCode = waiter.get();
    // Either caller may get in first after the release, so the test accepts both outcomes but
    // requires exactly one success.
    EXPECT_EQ((otherCode == 0) + (waiterCode == 0), 1) << otherCode << " " << waiterCode;
    // Whichever call won is given back in its own way, so the second pass starts with an empty
    // ring.
    if (otherCode == 0) release(!waiterTakesRegions, other, depth - 1);
    if (waiterCode == 0) release(waiterTakesRegions, waited, 1);
    EXPECT_EQ(writer->getProperty<uint64_t>(cvzeru::kFifoAttributeElementsAcquired), 0u);
  }
}

TEST_F(FifoRoom, ManyCallersAcquiringAndReleasingOneFifoAllFinish) {
  make(kU8);
  writer->configure(1, nullptr, kSession);
  depth = writer->getProperty<uint64_t>(cvzeru::kFifoAttributeDepth);
  constexpr int kThreads = 4, kRounds = 2000;
  std::vector<std::future<int32_t>> callers;
  for (int t = 0; t < kThreads; ++t) {
    callers.push_back(std::async(std::launch::async, [&, t] {
      return codeOf([&] {
        for (int round = 0; round < kRounds; ++round) {
          // Large enough that the callers often wait for each other's room.
          const uint64_t count = depth / 3 + static_cast<uint64_t>((round * 7 + t) % 64);
          void* elements = nullptr;
          bool timedOut = true;
          uint64_t acquired = 0;
          writer->acquireForWrite(kU8, &elements, count, kForever, &timedOut, &acquired, nullptr, kSession);
          // Releases go by count and not by owner. What must balance is the sum of elements, which
          // is checked once all callers are done.
          writer->releaseElements(acquired);
        }
      });
    }));
  }
  for (auto& caller : callers) {
    ASSERT_EQ(caller.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "a wake-up was lost";
    EXPECT_EQ(caller.get(), 0);
  }
  EXPECT_EQ(writer->getProperty<uint64_t>(cvzeru::kFifoAttributeElementsAcquired), 0u);
}

TEST_F(FifoTest, SeveralFifosStreamFromSeveralThreadsAtOnce) {
  constexpr uint32_t kPairs = 3;
  std::vector<std::unique_ptr<cvzeru::IFifo>> readers, writers;
  for (uint32_t i = 0; i < kPairs; ++i) {
    // Each pair has its own numbers, 10 and 11 up to 14 and 15, apart from FIFOs 0 and 1 that
    // make() uses.
    const uint32_t r = 10 + 2 * i, w = 11 + 2 * i;
    cvsim::setFifoDirection("board0", r, cvsim::FifoDirection::targetToHost);
    cvsim::setFifoDirection("board0", w, cvsim::FifoDirection::hostToTarget);
    readers.push_back(factory->createFifo(channel(r, cvzeru::kFifoTransferTargetToHost, kU32), kOwner, 0, 0));
    writers.push_back(factory->createFifo(channel(w, cvzeru::kFifoTransferHostToTarget, kU32), kOwner, 0, 0));
    cvsim::loopFifo("board0", w, r);
  }
  constexpr uint64_t kTotal = 200000;
  std::vector<std::thread> threads;
  // These are ints because each reader thread writes its own element; neighbouring entries of a
  // vector<bool> share storage and would race.
  std::vector<int> intact(kPairs, 0);
  for (uint32_t i = 0; i < kPairs; ++i) {
    threads.emplace_back([&, i] {
      std::vector<uint32_t> block(777);
      bool timedOut = false;
      for (uint64_t sent = 0; sent < kTotal; sent += block.size()) {
        // Adding i shifts the values of each pair, so data that strayed from one pair into another
        // would be noticed.
        for (size_t k = 0; k < block.size(); ++k) block[k] = static_cast<uint32_t>(sent + k + i);
        writers[i]->write(kU32, block.data(), block.size(), kForever, &timedOut, nullptr, kSession);
      }
    });
    threads.emplace_back([&, i] {
      std::vector<uint32_t> block(555);
      bool timedOut = false;
      bool ok = true;
      // The reader stops at 199800 elements, the last multiple of 555 below the total. The writer
      // sends 258 blocks of 777, or 200466, so an unlimited read cannot wait for data that is not
      // coming, and the 666 left over fit in the default rings.
      for (uint64_t got = 0; got < kTotal - kTotal % block.size(); got += block.size()) {
        readers[i]->read(kU32, block.data(), block.size(), kForever, &timedOut, nullptr, kSession);
        for (size_t k = 0; k < block.size(); ++k) ok = ok && block[k] == static_cast<uint32_t>(got + k + i);
      }
      intact[i] = ok ? 1 : 0;
    });
  }
  // The threads use the FIFOs and intact by reference, so all of them are joined before the
  // results are read.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(intact, std::vector<int>(kPairs, 1));
}

}  // namespace
}  // namespace dmaTests
