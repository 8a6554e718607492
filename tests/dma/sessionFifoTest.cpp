// DMA FIFOs as a host uses them: through the FIFO slots of FPGA sessions on
// a simulated board, opened with a generated bitfile.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <tuple>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "cvsim/dma.h"
#include "engineFixture.h"
#include "halvex/user/fifo/fifoAttributes.h"
#include "halvex/user/fifo/pageSize.h"
#include "session/sessionFixture.h"

namespace dmaTests {
namespace {

using sessiontest::SessionPointer;
using sessiontest::Status;
using std::chrono::milliseconds;

// Drives the DMA FIFO calls of FPGA sessions against a simulated board whose generated bitfile has
// one read and one write channel for each element type. Data reaches a reader in two ways: a test
// loops a pair on the board and writes through the session, or it injects elements directly with
// produceFifoData. The simulator's FIFO state then shows what the calls cost or left behind, such
// as kernel waits, released bytes and whether a channel is still started or configured. Board
// state is shared by all sessions, so the fixture resets the FIFOs around each test, and loops are
// set up before streaming starts.
constexpr uint32_t kForever = 0xFFFFFFFF;

// Channel pairs in this order: 2k reads (target to host), 2k + 1 writes, the
// two looped together on the board.
const char* const kTypeNames[] = {"Boolean", "U8", "U16", "U32", "U64", "I8", "I16", "I32", "I64", "SGL", "DBL"};
constexpr uint32_t kCompositeBytes = 16;  // the bitfile reader takes powers of two
// The first pair after the eleven scalar ones, which take 0 to 10, so the composite channels are
// 22 (read) and 23 (write). A further entry in kTypeNames would collide with it unless this number
// moves too.
constexpr uint32_t kCompositePair = 11;

// Starts from the common session spec but replaces its channels and register blocks, so channel
// numbers depend on nothing except the pair order here.
cvbitfilegen::BitfileSpec fifoSpec() {
  cvbitfilegen::BitfileSpec spec = sessiontest::sessionSpec();
  spec.channels.clear();
  spec.registerBlocks.clear();
  auto add = [&](uint32_t pair, const cvbitfilegen::TypeSpec& type) {
    for (uint32_t side = 0; side < 2; ++side) {
      // The even number is the read side and the odd one the write side; U32 is pair 3, so it
      // reads on channel 6 and writes on 7. The tests compute channel numbers with the same
      // formula.
      const uint32_t number = 2 * pair + side;
      const std::string block = "block" + std::to_string(number);
      // The channel finds its registers by name: baseAddressTag has to equal the name of the
      // register block pushed below.
      spec.channels.push_back({.name = "fifo" + std::to_string(number), .number = number, .numberOfElements = 1000,
                               .baseAddressTag = block,
                               .implementation = side == 0 ? "cvFpgaTargetToHost" : "cvFpgaHostToTarget",
                               .type = type});
      // Blocks lie 0x40 apart so that no two channels share a base address; channel 7, for
      // example, gets 0x10000 + 0x1C0 = 0x101C0.
      spec.registerBlocks.push_back({block, 0x10000 + 0x40 * number});
    }
  };
  for (uint32_t pair = 0; pair < std::size(kTypeNames); ++pair)
    add(pair, cvbitfilegen::TypeSpec::scalar(kTypeNames[pair]));
  add(kCompositePair, cvbitfilegen::TypeSpec::compositeBytes("Cluster", kCompositeBytes));
  return spec;
}

// The text is generated on first use and kept for the whole run, so the returned reference stays
// valid and later tests reuse it.
const std::string& fifoBitfile() {
  static const std::string text = sessiontest::sessionBitfile(fifoSpec());
  return text;
}

// Maps an element type to the session's member functions for it, so typed tests can call them
// through pointers to members. The primary template has no definition, which makes an unlisted
// type a compile error.
template <typename T>
struct Slots;
// Pastes the type's name onto the method prefixes; the name U32 with uint32_t yields readFifoU32,
// writeFifoU32 and acquireFifoReadElementsU32.
#define DMA_TEST_SLOTS(name, T)                                                            \
  template <>                                                                              \
  struct Slots<T> {                                                                        \
    static constexpr auto read = &cvzeru::IFpgaSession240::readFifo##name;                 \
    static constexpr auto write = &cvzeru::IFpgaSession240::writeFifo##name;               \
    static constexpr auto acquireRead = &cvzeru::IFpgaSession240::acquireFifoReadElements##name; \
  };
CVZERU_FPGA_ELEMENT_TYPES(DMA_TEST_SLOTS)
#undef DMA_TEST_SLOTS

// The channel pair of each element type, in the order of kTypeNames.
template <typename T>
constexpr uint32_t pairOf() {
  using Order = std::tuple<bool, uint8_t, uint16_t, uint32_t, uint64_t, int8_t, int16_t, int32_t, int64_t, float,
                           double>;
  // The fold visits the tuple's types from left to right, raising index after each one and copying
  // it to found at the match; uint32_t gives 3. A type outside the tuple would leave found at 0,
  // which is the pair of bool, so T has to be listed.
  uint32_t index = 0, found = 0;
  std::apply([&](auto... types) { ((std::is_same_v<T, decltype(types)> ? found = index : 0, ++index), ...); },
             Order{});
  return found;
}

// A value of type T for stream index i; bools stay 0 or 1.
template <typename T>
T valueAt(uint64_t i) {
  if constexpr (std::is_same_v<T, bool>) {
    return i % 3 == 0;
  } else if constexpr (std::is_floating_point_v<T>) {
    // Steps of 0.5 from -7.25 (i = 1 gives -6.75) are exact in binary at the stream lengths used
    // here, for float as well, so bytewise and != comparisons hold.
    return static_cast<T>(static_cast<double>(i) * 0.5 - 7.25);
  } else {
    // The product is taken in 64 bits and cut to T. The multiplier is odd, so an N-bit type
    // repeats only after 2^N elements; as uint8_t, i = 0 gives 57 and i = 1 gives 234. Lost,
    // repeated or shifted elements therefore show up as mismatches.
    return static_cast<T>(i * 2654435761u + 12345);
  }
}

// Resets the board's FIFOs both before and after each test, so loops, queued data and counters
// from one test don't reach the next. The base fixture is set up first and torn down last, so each
// reset runs while its setup is in force.
class SessionFifos : public sessiontest::SessionOnBoards {
 protected:
  void SetUp() override {
    SessionOnBoards::SetUp();
    cvsim::resetFifos(sessiontest::kBoard);
  }
  void TearDown() override {
    cvsim::resetFifos(sessiontest::kBoard);
    SessionOnBoards::TearDown();
  }
  SessionPointer open() { return openedSession(fifoBitfile()); }
  // The write channel is passed first, then the read channel that receives its elements.
  static void loopPair(uint32_t pair) { cvsim::loopFifo(sessiontest::kBoard, 2 * pair + 1, 2 * pair); }
  // The smallest ring the FIFO's granularity allows.
  static uint64_t smallRing(cvzeru::IFpgaSession240& session, uint32_t fifo, bool mirror) {
    Status status;
    // The mirror is turned off before configureFifo so that the ring is configured without it. The
    // 2 marks the value as 64-bit, matching the type of none.
    if (!mirror) {
      uint64_t none = 0;
      session.setFifoProperty(fifo, cvzeru::kFifoAttributeMirrorElements, 2, &none, nullptr, &status);
    }
    size_t actual = 0;
    // Asks for a single element and relies on the depth being rounded up; actual receives the
    // depth really configured, which callers use to size their streams.
    session.configureFifo(fifo, 1, &actual, &status);
    EXPECT_EQ(status.code, 0);
    return actual;
  }
};

template <typename T>
class TypedSessionFifos : public SessionFifos {};

using ElementTypes = ::testing::Types<bool, uint8_t, uint16_t, uint32_t, uint64_t, int8_t, int16_t, int32_t, int64_t,
                                      float, double>;
TYPED_TEST_SUITE(TypedSessionFifos, ElementTypes);

// Streams about six rings' worth of elements through a looped pair on one thread, so both rings
// wrap several times at changing offsets. Members of the fixture are reached through this->
// because the base class depends on the type parameter.
TYPED_TEST(TypedSessionFifos, StreamIntactAcrossManyWrapAroundsWithAndWithoutMirror) {
  using T = TypeParam;
  const uint32_t pair = pairOf<T>();
  for (const bool mirror : {true, false}) {
    // Each pass opens its own session. The one from the pass before is gone by then, so the mirror
    // setting and depth are chosen on an unconfigured FIFO.
    SessionPointer session = this->open();
    this->loopPair(pair);
    const uint64_t depth = this->smallRing(*session, 2 * pair, mirror);
    EXPECT_EQ(this->smallRing(*session, 2 * pair + 1, mirror), depth);
    // The odd 5 keeps the total from being a multiple of the depth, so the stream doesn't end on a
    // ring boundary. A depth of 1024 gives 6149 elements.
    const uint64_t total = depth * 6 + 5;
    // Not std::vector: its bool form has no data().
    auto sent = std::make_unique<T[]>(total);
    for (uint64_t i = 0; i < total; ++i) sent[i] = valueAt<T>(i);
    auto received = std::make_unique<T[]>(total);
    // The pieces differ in size and don't divide the depth, so transfers straddle the end of the
    // ring at varying places. With a depth of 1024 the writer offers 342 elements and the reader
    // takes up to 259, so the writer runs ahead until the rings fill.
    const uint64_t writePiece = depth / 3 + 1, readPiece = depth / 4 + 3;
    uint64_t written = 0, read = 0;
    Status status;
    // Each round has something to do: w is 0 only once everything is written, and then written is
    // still above read, so r is not 0.
    while (read < total && status.code == 0) {
      bool timedOut = false;
      const uint64_t w = std::min(writePiece, total - written);
      if (w) {
        ((*session).*Slots<T>::write)(2 * pair + 1, sent.get() + written, w, 0, &timedOut, nullptr, &status);
        // With a timeout of 0, a full ring makes the write time out instead of blocking the only
        // thread. A timed-out piece counts as not sent, and the same elements are offered again
        // after the next read has made room.
        if (!timedOut) written += w;
      }
      // Asks for no more than has been written, so the read waits only for elements already on
      // their way through the loop and a timeout is a real failure.
      const uint64_t r = std::min(readPiece, written - read);
      if (r) {
        ((*session).*Slots<T>::read)(2 * pair, received.get() + read, r, 1000, &timedOut, nullptr, &status);
        ASSERT_FALSE(timedOut);
        read += r;
      }
    }
    ASSERT_EQ(status.code, 0) << mirror;
    EXPECT_EQ(std::memcmp(received.get(), sent.get(), total * sizeof(T)), 0) << "mirror " << mirror;
  }
}

// Does the same for 16-byte elements, where buffer offsets count bytes but lengths passed to the
// calls count elements.
TEST_F(SessionFifos, CompositeElementsStreamIntact) {
  SessionPointer session = open();
  loopPair(kCompositePair);
  const uint32_t reader = 2 * kCompositePair, writer = reader + 1;
  const uint64_t depth = smallRing(*session, reader, false);
  smallRing(*session, writer, false);
  const uint64_t total = depth * 4 + 1;
  const auto sent = pattern(0, total * kCompositeBytes);
  std::vector<uint8_t> received(sent.size());
  Status status;
  bool timedOut = false;
  for (uint64_t done = 0; done < total && status.code == 0;) {
    // Just over half a ring: it fits whole, so the write can finish before the read on the same
    // thread begins, yet successive pieces cross the ring's end. A depth of 256 gives 1025
    // elements in seven pieces of 129 and a last one of 122.
    const uint64_t piece = std::min<uint64_t>(depth / 2 + 1, total - done);
    session->writeFifoComposite(writer, sent.data() + done * kCompositeBytes, kCompositeBytes, piece, 1000,
                                &timedOut, nullptr, &status);
    session->readFifoComposite(reader, received.data() + done * kCompositeBytes, kCompositeBytes, piece, 1000,
                               &timedOut, nullptr, &status);
    ASSERT_FALSE(timedOut);
    done += piece;
  }
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(received, sent);
  // A composite of another size does not fit the channel.
  session->readFifoComposite(reader, received.data(), 4, 1, 0, &timedOut, nullptr, &status);
  EXPECT_EQ(status.code, -52005);
}

TEST_F(SessionFifos, SlotsOfASessionNeverOpenedLeaveTheirOutParametersAlone) {
  SessionPointer session = newSession();
  uint32_t value = 0;
  bool timedOut = false;
  // Arbitrary non-zero values, so that a call which cleared or set the counts before failing would
  // be noticed below.
  size_t remaining = 7, acquired = 9;
  uint32_t* elements = &value;
  Status status;
  session->readFifoU32(0, &value, 1, 0, &timedOut, &remaining, &status);
  EXPECT_EQ(status.code, -52010);
  Status acquireStatus;
  session->acquireFifoReadElementsU32(0, &elements, 1, 0, &timedOut, &acquired, &remaining, &acquireStatus);
  EXPECT_EQ(acquireStatus.code, -52010);
  EXPECT_EQ(remaining, 7u);
  EXPECT_EQ(acquired, 9u);
  EXPECT_EQ(elements, &value);
}

// A region call names its element only by signedness and byte width, so the SGL channel is
// addressed as unsigned 4-byte elements. The memory still holds the float bits, which is why place
// can be read as float.
TEST_F(SessionFifos, RegionsDescribeFloatsAsIntegersOfTheirWidth) {
  SessionPointer session = open();
  const float data[2] = {1.5f, -2.25f};
  cvsim::produceFifoData(sessiontest::kBoard, 2 * 9, data, sizeof data);  // an SGL channel
  uint64_t* region = nullptr;
  void* place = nullptr;
  bool timedOut = true;
  size_t acquired = 0;
  Status status;
  session->acquireFifoReadRegion(2 * 9, &region, &place, false, 4, 2, 1000, &timedOut, &acquired, nullptr, &status);
  ASSERT_EQ(status.code, 0);
  EXPECT_EQ(static_cast<float*>(place)[1], -2.25f);
  session->releaseFifoRegion(2 * 9, region, &status);
  EXPECT_EQ(status.code, 0);
}

// An empty FIFO is reported through timedOut with a status of 0. The first read covers a timeout
// of 0, the second an unlimited wait that ends when data arrives.
TEST_F(SessionFifos, ReadsWaitAndTimeOutWithoutAnError) {
  SessionPointer session = open();
  const uint32_t reader = 2 * 3;  // U32
  uint32_t values[4] = {};
  bool timedOut = false;
  size_t remaining = 7;
  Status status;
  session->readFifoU32(reader, values, 4, 0, &timedOut, &remaining, &status);
  EXPECT_EQ(status.code, 0);
  EXPECT_TRUE(timedOut);
  EXPECT_EQ(remaining, 0u);

  auto blocked = std::async(std::launch::async, [&] {
    Status waitStatus;
    bool waited = true;
    session->readFifoU32(reader, values, 4, kForever, &waited, nullptr, &waitStatus);
    return std::make_pair(waitStatus.code, waited);
  });
  // Data is produced only once the other thread is waiting on the board; otherwise the read might
  // find the elements at once and the wake-up would go untested.
  ASSERT_TRUE(cvsim::awaitFifoWaiters(sessiontest::kBoard, reader, 1, milliseconds(10000)));
  const uint32_t data[4] = {5, 6, 7, 8};
  cvsim::produceFifoData(sessiontest::kBoard, reader, data, sizeof data);
  // get() also orders the threads: values is written by the reading thread and may be examined
  // here only after it has finished.
  const auto [code, waited] = blocked.get();
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(waited);
  EXPECT_EQ(std::memcmp(values, data, sizeof data), 0);
}

// A host passes its out-parameters with every call; the elements already
// known to be there still serve it without a kernel wait.
TEST_F(SessionFifos, KnownElementsServeReadsWithItsRemainingCountWithoutAWait) {
  SessionPointer session = open();
  const uint32_t reader = 2 * 3;  // U32
  Status status;
  // Started explicitly so that the board moves the elements into the ring before any read is made.
  session->startFifo(reader, &status);
  std::vector<uint32_t> produced(64);
  for (uint32_t i = 0; i < produced.size(); ++i) produced[i] = 100 + i;
  cvsim::produceFifoData(sessiontest::kBoard, reader, produced.data(), produced.size() * 4);
  // The counters are sampled only after the board has handed over everything. If some elements
  // were still on their way, the first read could learn of fewer than 64 and a later one would
  // need a second wait.
  ASSERT_TRUE(sessiontest::eventually([&] { return cvsim::fifoState(sessiontest::kBoard, reader).fpgaBytes == 0; }))
      << "all of it in the ring";
  const cvsim::FifoState before = cvsim::fifoState(sessiontest::kBoard, reader);
  uint32_t values[8] = {};
  bool timedOut = true;
  size_t remaining = 0;
  for (size_t call = 0; call < 8; ++call) {
    session->readFifoU32(reader, values, 8, 1000, &timedOut, &remaining, &status);
    ASSERT_EQ(status.code, 0);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(values[0], 100 + 8 * call);
    // Eight reads of 8 use up the 64 elements; the call with index 3 starts at value 124 and
    // leaves 32.
    EXPECT_EQ(remaining, 56 - 8 * call);
  }
  const cvsim::FifoState after = cvsim::fifoState(sessiontest::kBoard, reader);
  // The first read learns of all 64 elements in one wait and the other seven live off that count.
  // Space is still given back on each read, hence eight releases.
  EXPECT_EQ(after.waitRequests - before.waitRequests, 1u);
  EXPECT_EQ(after.releaseRequests - before.releaseRequests, 8u);

  const uint32_t more[3] = {7, 8, 9};
  cvsim::produceFifoData(sessiontest::kBoard, reader, more, sizeof more);
  // Polled because the three new elements take time to reach the ring. The read asks for nothing
  // and doesn't wait, so it consumes none of them and only refreshes remaining.
  ASSERT_TRUE(sessiontest::eventually([&] {
    session->readFifoU32(reader, values, 0, 0, &timedOut, &remaining, &status);
    return remaining == 3;
  })) << "a read of nothing asks the kernel for the count";
  EXPECT_EQ(status.code, 0);
}

// A reset has to wake a reader that waits without limit, and it stops the FIFO but keeps its
// configuration.
TEST_F(SessionFifos, AResetWhileAReadIsBlockedEndsTheReadAndStopsTheFifo) {
  SessionPointer session = open();
  const uint32_t reader = 2 * 3;
  auto blocked = std::async(std::launch::async, [&] {
    Status waitStatus;
    uint32_t value = 0;
    bool timedOut = false;
    session->readFifoU32(reader, &value, 1, kForever, &timedOut, nullptr, &waitStatus);
    return waitStatus.code;
  });
  // The reset must come after the read has blocked, or it would find no waiter to end.
  ASSERT_TRUE(cvsim::awaitFifoWaiters(sessiontest::kBoard, reader, 1, milliseconds(10000)));
  Status status;
  session->reset(&status);
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(blocked.get(), -50405);
  const cvsim::FifoState state = cvsim::fifoState(sessiontest::kBoard, reader);
  EXPECT_FALSE(state.started);
  EXPECT_TRUE(state.configured);  // a restart needs startFifo alone
  const uint64_t configures = state.configureRequests;
  const uint32_t data = 42;
  uint32_t value = 0;
  bool timedOut = true;
  cvsim::produceFifoData(sessiontest::kBoard, reader, &data, sizeof data);
  // No startFifo call is needed here: the read restarts the stopped FIFO itself, and the unchanged
  // configure count below shows that the old ring is used again.
  session->readFifoU32(reader, &value, 1, 1000, &timedOut, nullptr, &status);
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(value, 42u);
  EXPECT_EQ(cvsim::fifoState(sessiontest::kBoard, reader).configureRequests, configures);
}

TEST_F(SessionFifos, AttributesThroughTheSessionWithTheirKinds) {
  SessionPointer session = open();
  const uint32_t fifo = 2 * 3;  // U32, 1000 elements
  Status status;
  uint32_t u32 = 0;
  uint64_t u64 = 0;
  // The number after the attribute tells the kind of the value: 1 goes with a uint32_t and 2 with
  // a uint64_t, and the pointer has to match it.
  session->getFifoProperty(fifo, cvzeru::kFifoAttributeElementSize, 1, &u32, nullptr, &status);
  EXPECT_EQ(u32, 4u);
  session->getFifoProperty(fifo, cvzeru::kFifoAttributeDepth, 2, &u64, nullptr, &status);
  // The default depth is larger than the 1000 elements the bitfile declares for the channel.
  EXPECT_EQ(u64, 16384u);
  // These numbers depend on the page size: 1024 elements of 4 bytes fill one 4096-byte page. By
  // default the mirror covers as many elements as the whole ring.
  if (cvzeru::getPageSize() == 4096) {
    session->getFifoProperty(fifo, cvzeru::kFifoAttributeDepthGranularity, 1, &u32, nullptr, &status);
    EXPECT_EQ(u32, 1024u);
    session->getFifoProperty(fifo, cvzeru::kFifoAttributeMirrorElements, 2, &u64, nullptr, &status);
    EXPECT_EQ(u64, 16384u);
  }
  EXPECT_EQ(status.code, 0);
  session->getFifoProperty(fifo, cvzeru::kFifoAttributeDepth, 5, &u64, reinterpret_cast<void*>(0x1234), &status);
  EXPECT_EQ(status.code, -63193);
  Status other;
  // A kind that doesn't suit the attribute is refused with a code of its own. Each refused call
  // here is judged by its own status, so an earlier error can't be mistaken for its result.
  session->getFifoProperty(fifo, cvzeru::kFifoAttributeElementSize, 3, &u32, nullptr, &other);
  EXPECT_EQ(other.code, -63087);
  Status missing;
  // The bitfile's channels end at 23, so 99 names no FIFO.
  session->getFifoProperty(99, cvzeru::kFifoAttributeDepth, 2, &u64, nullptr, &missing);
  EXPECT_EQ(missing.code, -52005);
}

// Takes six elements in place: 1 and 2 as plain elements, then 3, 4 and 5, 6 as two regions held
// at the same time.
TEST_F(SessionFifos, InPlaceAcquisitionsAndRegionsThroughTheSession) {
  SessionPointer session = open();
  const uint32_t reader = 2 * 3;
  const uint32_t data[6] = {1, 2, 3, 4, 5, 6};
  cvsim::produceFifoData(sessiontest::kBoard, reader, data, sizeof data);
  Status status;
  uint32_t* elements = nullptr;
  bool timedOut = true;
  size_t acquired = 0;
  session->acquireFifoReadElementsU32(reader, &elements, 2, 1000, &timedOut, &acquired, nullptr, &status);
  ASSERT_EQ(status.code, 0);
  ASSERT_EQ(acquired, 2u);
  EXPECT_EQ(elements[0], 1u);
  EXPECT_EQ(elements[1], 2u);
  session->releaseFifoElements(reader, 2, &status);

  uint64_t* first = nullptr;
  uint64_t* second = nullptr;
  void* place = nullptr;
  session->acquireFifoReadRegion(reader, &first, &place, false, 4, 2, 1000, &timedOut, &acquired, nullptr, &status);
  EXPECT_EQ(static_cast<uint32_t*>(place)[0], 3u);
  session->acquireFifoReadRegion(reader, &second, &place, false, 4, 2, 1000, &timedOut, &acquired, nullptr, &status);
  EXPECT_EQ(static_cast<uint32_t*>(place)[1], 6u);
  ASSERT_EQ(status.code, 0);
  session->releaseFifoElements(reader, 1, &status);
  EXPECT_EQ(status.code, -63083);  // regions are outstanding
  Status regionStatus;
  session->releaseFifoRegion(reader, second, &regionStatus);
  // The count is in bytes and space is returned in ring order. Releasing the later region first
  // leaves it at the 8 bytes of elements 1 and 2; once the earlier region goes too, both are freed
  // and it reaches 6 * 4 = 24.
  EXPECT_EQ(cvsim::fifoState(sessiontest::kBoard, reader).released, 8u);
  session->releaseFifoRegion(reader, first, &regionStatus);
  EXPECT_EQ(regionStatus.code, 0);
  EXPECT_EQ(cvsim::fifoState(sessiontest::kBoard, reader).released, 24u);
  // A signed 3-byte region is a composite, which a U32 channel refuses.
  session->acquireFifoReadRegion(reader, &first, &place, true, 3, 1, 0, &timedOut, &acquired, nullptr,
                                 &regionStatus);
  EXPECT_EQ(regionStatus.code, -52005);
}

// Equal width is not enough for a match: I16 is refused on a U16 channel, while U32 is accepted on
// SGL. Channel 6 is a read channel, so writing to it is refused even with the right type.
TEST_F(SessionFifos, ElementTypesAndSidesAreChecked) {
  SessionPointer session = open();
  Status status;
  int16_t values[2];
  bool timedOut = false;
  session->readFifoI16(2 * 2, values, 2, 0, &timedOut, nullptr, &status);  // a U16 channel
  EXPECT_EQ(status.code, -52005);
  Status sgl;
  uint32_t words[2];
  session->readFifoU32(2 * 9, words, 2, 0, &timedOut, nullptr, &sgl);  // same size as SGL: accepted
  EXPECT_EQ(sgl.code, 0);
  Status dbl;
  uint8_t bytes[2];
  session->readFifoU8(2 * 10, bytes, 2, 0, &timedOut, nullptr, &dbl);  // 1 byte per DBL element: refused
  EXPECT_EQ(dbl.code, -52005);
  Status side;
  session->writeFifoU32(2 * 3, words, 2, 0, &timedOut, nullptr, &side);
  EXPECT_EQ(side.code, -52005);
}

// The inner block ends the session's life before the state is sampled. Unlike a reset, closing the
// last session drops the configuration as well.
TEST_F(SessionFifos, ClosingTheLastSessionUnconfiguresItsFifos) {
  const uint32_t reader = 2 * 3;
  {
    SessionPointer session = open();
    Status status;
    session->startFifo(reader, &status);
    EXPECT_EQ(status.code, 0);
    EXPECT_TRUE(cvsim::fifoState(sessiontest::kBoard, reader).started);
  }
  const cvsim::FifoState state = cvsim::fifoState(sessiontest::kBoard, reader);
  EXPECT_FALSE(state.started);
  EXPECT_FALSE(state.configured);
}

// One writer and one reader thread stream values of T through a looped pair.
template <typename T>
void streamInThreads(cvzeru::IFpgaSession240& session, std::vector<std::thread>& threads, std::atomic<int>& failures) {
  constexpr uint64_t kTotal = 60000;
  const uint32_t pair = pairOf<T>();
  threads.emplace_back([&session, &failures, pair] {
    constexpr size_t kBlock = 333;
    auto block = std::make_unique<T[]>(kBlock);
    Status status;
    bool timedOut = false;
    // Sends whole blocks only, so it goes past kTotal: 181 blocks of 333 make 60273 elements. The
    // 273 that the reader leaves are few enough to stay in the rings.
    for (uint64_t sent = 0; sent < kTotal && status.code == 0; sent += kBlock) {
      for (size_t i = 0; i < kBlock; ++i) block[i] = valueAt<T>(sent + i);
      (session.*Slots<T>::write)(2 * pair + 1, block.get(), kBlock, kForever, &timedOut, nullptr, &status);
    }
    failures += status.code != 0;
  });
  threads.emplace_back([&session, &failures, pair] {
    constexpr size_t kBlock = 250;
    auto block = std::make_unique<T[]>(kBlock);
    Status status;
    bool timedOut = false;
    // 240 blocks of 250 come to exactly 60000, so the reader never waits for more than the writer
    // sends. The block sizes differ so that reads and writes don't line up.
    for (uint64_t got = 0; got + kBlock <= kTotal && status.code == 0; got += kBlock) {
      (session.*Slots<T>::read)(2 * pair, block.get(), kBlock, kForever, &timedOut, nullptr, &status);
      // Adds one for each wrong element, and the line after the loop adds one for a failed status,
      // so a total of 0 means both that the data matched and that the calls succeeded.
      for (size_t i = 0; i < kBlock; ++i) failures += block[i] != valueAt<T>(got + i);
    }
    failures += status.code != 0;
  });
}

// Runs three looped pairs at once on one session, with six threads in all, to show that concurrent
// streams don't mix or block each other.
TEST_F(SessionFifos, SeveralFifosFromSeveralThreads) {
  SessionPointer session = open();
  // The loops are in place before any thread starts, so written elements have a reader to go to
  // from the beginning.
  for (uint32_t pair : {pairOf<uint32_t>(), pairOf<uint64_t>(), pairOf<int16_t>()}) loopPair(pair);
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  streamInThreads<uint32_t>(*session, threads, failures);
  streamInThreads<uint64_t>(*session, threads, failures);
  streamInThreads<int16_t>(*session, threads, failures);
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace dmaTests
