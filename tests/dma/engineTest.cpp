// The simulated DMA engine through the product proxy's FIFO requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "engineFixture.h"

namespace dmaTests {
namespace {

using std::chrono::milliseconds;

// Drives the simulated engine through raw FIFO requests and checks its byte accounting, its
// refusals and how blocked waits end. A FIFO is configured, started, waited on and released in
// that order; wait targets are positions counted from the start, while a release names just the
// bytes given back. Tests of blocked waits run the wait in a second thread and use
// awaitFifoWaiters to know it has blocked before they produce, stop or unplug. kStopped is what a
// wait cut short reports, kNotRunning what a request on a stopped FIFO gets, and kInvalid marks a
// refused request.
constexpr int32_t kStopped = -50405;
constexpr int32_t kNotRunning = -52010;
constexpr int32_t kInvalid = -52005;

TEST_F(EngineTest, TargetToHostDataStaysIntactAcrossWrapArounds) {
  ASSERT_EQ(configureAndStart(kReadFifo, readRing), 0);
  const uint64_t total = kRingBytes * 5 + 123;
  const auto produced = pattern(0, total);
  // All 20603 bytes are handed over at once although the ring takes 4096. The rest stays on the
  // board and follows as releases make room.
  cvsim::produceFifoData(kBoard, kReadFifo, produced.data(), produced.size());
  uint64_t read = 0;
  const uint64_t chunk = 1000;  // not a divisor of the ring: every wrap splits a chunk
  while (read < total) {
    const uint64_t want = std::min(chunk, total - read);
    const Wait wait = waitFor(kReadFifo, read + want, 1000);
    ASSERT_EQ(wait.code, 0);
    ASSERT_FALSE(wait.timedOut);
    const cvsim::FifoState state = cvsim::fifoState(kBoard, kReadFifo);
    // The engine may neither be behind the host nor run more than one ring ahead of it; beyond
    // that it would overwrite bytes not yet released.
    EXPECT_LE(state.released, state.transferred);
    EXPECT_LE(state.transferred, state.released + kRingBytes);
    for (uint64_t i = 0; i < want; ++i)
      ASSERT_EQ(readRing[(read + i) % kRingBytes], patternByte(read + i)) << read + i;
    // The release follows the comparison because it lets the engine reuse these bytes. The fifth
    // chunk covers bytes 4000 to 4999, so its byte 96 lands at ring offset 0.
    ASSERT_EQ(release(kReadFifo, want), 0);
    read += want;
  }
  EXPECT_EQ(cvsim::fifoState(kBoard, kReadFifo).fpgaBytes, 0u);
}

TEST_F(EngineTest, HostToTargetOffersTheRingPlusWhatWasConsumed) {
  ASSERT_EQ(configureAndStart(kWriteFifo, writeRing), 0);
  // Nothing has been written yet, so the whole ring is on offer at once and a zero timeout is
  // enough.
  Wait wait = waitFor(kWriteFifo, kRingBytes, 0);
  EXPECT_EQ(wait.code, 0);
  EXPECT_EQ(wait.available, kRingBytes);
  const uint64_t total = kRingBytes * 3 + 17;
  const auto data = pattern(0, total);
  std::vector<uint8_t> consumed;
  uint64_t written = 0;
  while (written < total) {
    const uint64_t piece = std::min<uint64_t>(700, total - written);
    wait = waitFor(kWriteFifo, written + piece, 1000);
    ASSERT_EQ(wait.code, 0);
    for (uint64_t i = 0; i < piece; ++i) writeRing[(written + i) % kRingBytes] = data[written + i];
    // Releasing on the write side hands the bytes to the engine, so they must be in the ring
    // before this call.
    ASSERT_EQ(release(kWriteFifo, piece), 0);
    written += piece;
    std::vector<uint8_t> out(4096);
    // consumeFifoData returns how many bytes it delivered, and the vector is cut to that. Draining
    // after every piece of at most 700 bytes keeps room for the next one.
    out.resize(cvsim::consumeFifoData(kBoard, kWriteFifo, out.data(), out.size()));
    consumed.insert(consumed.end(), out.begin(), out.end());
  }
  EXPECT_EQ(consumed, data);
  // The offer is cumulative: 4096 bytes of ring plus 12305 consumed gives 16401.
  EXPECT_EQ(waitFor(kWriteFifo, 0, 0).available, kRingBytes + total);
}

TEST_F(EngineTest, AWaitTimesOutWithoutAnErrorAndWakesWhenDataArrives) {
  ASSERT_EQ(configureAndStart(kReadFifo, readRing), 0);
  // A zero timeout polls without blocking, which is why the count of blocked waits at the end is 2
  // and not 3.
  Wait wait = waitFor(kReadFifo, 10, 0);
  EXPECT_EQ(wait.code, 0);
  EXPECT_TRUE(wait.timedOut);
  wait = waitFor(kReadFifo, 10, 20);
  EXPECT_EQ(wait.code, 0);
  EXPECT_TRUE(wait.timedOut);

  auto waiter = std::async(std::launch::async, [&] { return waitFor(kReadFifo, 10, 60000); });
  // Producing before the waiter has blocked would test data that is already there, not the
  // wake-up. If this assertion fails, the future's destructor still waits for the thread, for up
  // to the 60 seconds of its timeout.
  ASSERT_TRUE(cvsim::awaitFifoWaiters(kBoard, kReadFifo, 1, milliseconds(10000)));
  const auto data = pattern(0, 10);
  cvsim::produceFifoData(kBoard, kReadFifo, data.data(), data.size());
  wait = waiter.get();
  EXPECT_EQ(wait.code, 0);
  EXPECT_FALSE(wait.timedOut);
  EXPECT_EQ(wait.available, 10u);
  EXPECT_EQ(cvsim::fifoState(kBoard, kReadFifo).waitsThatBlocked, 2u);
}

TEST_F(EngineTest, StopEndsABlockedWaitAndKeepsTheBufferRecord) {
  ASSERT_EQ(configureAndStart(kReadFifo, readRing), 0);
  auto waiter = std::async(std::launch::async, [&] { return waitFor(kReadFifo, 10, 60000); });
  ASSERT_TRUE(cvsim::awaitFifoWaiters(kBoard, kReadFifo, 1, milliseconds(10000)));
  // Stopping ends the wait with an error, unlike a timeout, which reports code 0 and sets
  // timedOut.
  EXPECT_EQ(request(&Proxy::stopFifo, kReadFifo), 0);
  EXPECT_EQ(waiter.get().code, kStopped);

  cvsim::FifoState state = cvsim::fifoState(kBoard, kReadFifo);
  EXPECT_FALSE(state.started);
  EXPECT_TRUE(state.configured);
  EXPECT_EQ(state.buffer.address, reinterpret_cast<uint64_t>(readRing.data()));
  EXPECT_EQ(state.buffer.bytes, kRingBytes);
  EXPECT_EQ(waitFor(kReadFifo, 1, 0).code, kNotRunning);
  EXPECT_EQ(release(kReadFifo, 1), kNotRunning);

  // A restart needs startFifo alone and counts from zero again.
  const auto data = pattern(0, 100);
  // The bytes arrive while the FIFO is stopped and are delivered after the restart. The position
  // asked for is 100, not a continuation of an earlier count.
  cvsim::produceFifoData(kBoard, kReadFifo, data.data(), data.size());
  EXPECT_EQ(request(&Proxy::startFifo, kReadFifo), 0);
  EXPECT_EQ(waitFor(kReadFifo, 100, 1000).available, 100u);
}

TEST_F(EngineTest, UnconfigureAndReleaseBufferForgetTheRecord) {
  // Both requests must end a blocked wait just as a stop does, but they also drop the record. That
  // is why startFifo alone then fails, and why the second pass has to configure the FIFO again.
  for (auto operation : {&Proxy::unconfigureFifo, &Proxy::releaseBuffer}) {
    ASSERT_EQ(configureAndStart(kReadFifo, readRing), 0);
    auto waiter = std::async(std::launch::async, [&] { return waitFor(kReadFifo, 10, 60000); });
    ASSERT_TRUE(cvsim::awaitFifoWaiters(kBoard, kReadFifo, 1, milliseconds(10000)));
    EXPECT_EQ(request(operation, kReadFifo), 0);
    EXPECT_EQ(waiter.get().code, kStopped);
    const cvsim::FifoState state = cvsim::fifoState(kBoard, kReadFifo);
    EXPECT_FALSE(state.configured);
    EXPECT_FALSE(state.started);
    EXPECT_EQ(request(&Proxy::startFifo, kReadFifo), kInvalid);
  }
}

TEST_F(EngineTest, ConfigureBufferRefusesRecordsItCannotUse) {
  const uint64_t address = reinterpret_cast<uint64_t>(readRing.data());
  const FifoBufferRecord refused[] = {
      {0, kRingBytes, 0, 2, 2},                        // no address
      {address, 0, 0, 2, 2},                           // no bytes
      {address, kRingBytes, kRingBytes + 1, 1, 2},     // mirror longer than the ring
      {address, kRingBytes, 0, 3, 2},                  // buffer type
      {address, kRingBytes, 0, 2, 0},                  // flow control
      {address, uint64_t{1} << 32, 0, 2, 2},           // capped ring of 4 GiB
  };
  for (const FifoBufferRecord& record : refused) {
    tStatus status;
    proxy.configureBuffer(kOwner, kReadFifo, &record, &status);
    EXPECT_EQ(status.code, kInvalid) << record.bytes << " " << record.bufferType << " " << record.flowControl;
    // A refused record must leave no trace, otherwise a later startFifo could run over a ring the
    // engine had rejected.
    EXPECT_FALSE(cvsim::fifoState(kBoard, kReadFifo).configured);
  }
  // While it runs, the ring may not change.
  ASSERT_EQ(configureAndStart(kReadFifo, readRing), 0);
  // This record would be usable on a stopped FIFO: same address, half the ring. It is refused
  // because the FIFO is running, and the old 4096-byte record stays in force.
  const FifoBufferRecord other{address, kRingBytes / 2, 0, 2, 2};
  tStatus status;
  proxy.configureBuffer(kOwner, kReadFifo, &other, &status);
  EXPECT_EQ(status.code, kInvalid);
  EXPECT_EQ(cvsim::fifoState(kBoard, kReadFifo).buffer.bytes, kRingBytes);
}

TEST_F(EngineTest, ReleasingMoreThanWasGivenIsRefusedAndChangesNothing) {
  ASSERT_EQ(configureAndStart(kReadFifo, readRing), 0);
  const auto data = pattern(0, 100);
  cvsim::produceFifoData(kBoard, kReadFifo, data.data(), data.size());
  // 100 bytes were given, so 101 is refused as a whole and not cut down to 100. The release of
  // exactly 100 afterwards shows that the refusal used up none of them.
  EXPECT_EQ(release(kReadFifo, 101), kInvalid);
  EXPECT_EQ(cvsim::fifoState(kBoard, kReadFifo).released, 0u);
  EXPECT_EQ(release(kReadFifo, 100), 0);

  ASSERT_EQ(configureAndStart(kWriteFifo, writeRing), 0);
  // Pausing keeps the engine from taking bytes off the ring, so the offer stays at 4096 however
  // much is released.
  cvsim::setFifoPaused(kBoard, kWriteFifo, true);
  EXPECT_EQ(release(kWriteFifo, kRingBytes + 1), kInvalid);
  EXPECT_EQ(release(kWriteFifo, kRingBytes), 0);
  // Position 4097 can still be reached once the engine moves on, so this times out. After the
  // release of 4096 bytes the highest reachable position is 8192, and asking for 8193 is therefore
  // an error, not a timeout.
  EXPECT_EQ(waitFor(kWriteFifo, kRingBytes + 1, 0).timedOut, true);
  cvsim::setFifoPaused(kBoard, kWriteFifo, false);
  EXPECT_EQ(waitFor(kWriteFifo, kRingBytes * 2, 0).available, kRingBytes * 2);
  EXPECT_EQ(waitFor(kWriteFifo, kRingBytes * 2 + 1, 0).code, kInvalid);  // beyond what can ever be offered
}

TEST_F(EngineTest, ALoopCarriesWrittenBytesIntoTheReadFifo) {
  ASSERT_EQ(configureAndStart(kReadFifo, readRing), 0);
  ASSERT_EQ(configureAndStart(kWriteFifo, writeRing), 0);
  cvsim::loopFifo(kBoard, kWriteFifo, kReadFifo);
  const uint64_t total = kRingBytes * 4 + 5;
  const auto data = pattern(0, total);
  uint64_t written = 0, read = 0;
  while (read < total) {
    // Write as much as there is room for, then read what came through.
    const Wait room = waitFor(kWriteFifo, 0, 0);
    // available is a position, so the free room is what lies beyond the bytes already written.
    // Once everything is written, piece is 0 and the release below must still succeed.
    const uint64_t piece = std::min(room.available - written, total - written);
    for (uint64_t i = 0; i < piece; ++i) writeRing[(written + i) % kRingBytes] = data[written + i];
    ASSERT_EQ(release(kWriteFifo, piece), 0);
    written += piece;
    // Asking for one byte past the read position returns as soon as anything has come through; the
    // code then takes all that is available. Every round thus advances by at least one byte and
    // the loop ends.
    const Wait wait = waitFor(kReadFifo, read + 1, 1000);
    ASSERT_EQ(wait.code, 0);
    ASSERT_FALSE(wait.timedOut);
    for (uint64_t i = read; i < wait.available; ++i) ASSERT_EQ(readRing[i % kRingBytes], data[i]) << i;
    ASSERT_EQ(release(kReadFifo, wait.available - read), 0);
    read = wait.available;
  }
}

TEST_F(EngineTest, CounterOnlyModeIsAnEndlessSourceAndSinkWithoutCopies) {
  // The ring is filled with a marker first, so that a copy into it by the engine would be noticed
  // at the end.
  std::fill(readRing.begin(), readRing.end(), 0xAA);
  cvsim::setFifoCounterOnly(kBoard, kReadFifo, true);
  cvsim::setFifoCounterOnly(kBoard, kWriteFifo, true);
  ASSERT_EQ(configureAndStart(kReadFifo, readRing), 0);
  ASSERT_EQ(configureAndStart(kWriteFifo, writeRing), 0);
  for (uint64_t round = 1; round <= 3; ++round) {
    // No data was produced, yet each release brings a further full ring: 4096 in the first round,
    // 8192 in the second. The write side likewise offers 8192 after its first release, as if the
    // bytes had been consumed at once.
    EXPECT_EQ(waitFor(kReadFifo, kRingBytes, 0).available, (round - 1) * kRingBytes + kRingBytes);
    ASSERT_EQ(release(kReadFifo, kRingBytes), 0);
    ASSERT_EQ(release(kWriteFifo, kRingBytes), 0);
    EXPECT_EQ(waitFor(kWriteFifo, 0, 0).available, (round + 1) * kRingBytes);
  }
  EXPECT_TRUE(std::all_of(readRing.begin(), readRing.end(), [](uint8_t b) { return b == 0xAA; }));
  EXPECT_EQ(cvsim::fifoState(kBoard, kWriteFifo).fpgaBytes, 0u);
}

TEST_F(EngineTest, ARateLetsDataThroughOverTime) {
  cvsim::setFifoRate(kBoard, kReadFifo, 1000);  // a byte a millisecond
  ASSERT_EQ(configureAndStart(kReadFifo, readRing), 0);
  const auto data = pattern(0, kRingBytes);
  cvsim::produceFifoData(kBoard, kReadFifo, data.data(), data.size());
  // At 1000 bytes a second a full ring takes about four seconds, so a poll right after the start
  // finds less. Only a lower bound is checked below, since more than 20 bytes may have arrived by
  // the time the wait returns.
  EXPECT_LT(waitFor(kReadFifo, kRingBytes, 0).available, kRingBytes);
  const Wait wait = waitFor(kReadFifo, 20, 60000);
  EXPECT_EQ(wait.code, 0);
  EXPECT_GE(wait.available, 20u);
}

TEST_F(EngineTest, InjectedFaultsAnswerTheRequestWithoutRunningIt) {
  ASSERT_EQ(configureAndStart(kReadFifo, readRing), 0);
  const auto data = pattern(0, 100);
  cvsim::produceFifoData(kBoard, kReadFifo, data.data(), data.size());
  // The last argument is the number of requests the fault answers. The first release of 50 fails
  // and leaves the count at 0; the same release then goes through.
  cvsim::injectFifoStatus(kBoard, kReadFifo, 0x4020832c, -61000, 1);
  EXPECT_EQ(release(kReadFifo, 50), -61000);
  EXPECT_EQ(cvsim::fifoState(kBoard, kReadFifo).released, 0u);
  EXPECT_EQ(release(kReadFifo, 50), 0);
  cvsim::injectFifoStatus(kBoard, kReadFifo, 0x4020832b, kStopped, 2);
  EXPECT_EQ(waitFor(kReadFifo, 1, 0).code, kStopped);
  EXPECT_EQ(waitFor(kReadFifo, 1, 0).code, kStopped);
  EXPECT_EQ(waitFor(kReadFifo, 1, 0).code, 0);
  // Another FIFO is not touched by them.
  cvsim::injectFifoStatus(kBoard, kWriteFifo, 0x4020832a, -61001, 1);
  EXPECT_EQ(request(&Proxy::stopFifo, kReadFifo), 0);
  EXPECT_EQ(request(&Proxy::stopFifo, kWriteFifo), -61001);
}

TEST_F(EngineTest, UnpluggingTheBoardEndsABlockedWait) {
  // A board of its own is added and removed, so that board0, which the fixture and other tests
  // rely on, stays in place.
  cvsim::BoardConfig config = cvsim::defaultBoards(3)[2];
  config.name = "dmaUnplugged";
  cvsim::addBoard(config);
  Proxy other;
  tStatus status;
  other.open(productNode(config.name).c_str(), status);
  ASSERT_EQ(status.code, 0);
  cvsim::setFifoDirection(config.name, kReadFifo, cvsim::FifoDirection::targetToHost);
  const FifoBufferRecord record{reinterpret_cast<uint64_t>(readRing.data()), readRing.size(), 0, 2, 2};
  other.configureBuffer(kOwner, kReadFifo, &record, &status);
  other.startFifo(kOwner, kReadFifo, &status);
  ASSERT_EQ(status.code, 0);
  auto waiter = std::async(std::launch::async, [&] {
    tStatus waitStatus;
    bool timedOut = false;
    other.waitForBytes(kOwner, kReadFifo, 1, 60000, &timedOut, &waitStatus);
    return waitStatus.code;
  });
  ASSERT_TRUE(cvsim::awaitFifoWaiters(config.name, kReadFifo, 1, milliseconds(10000)));
  cvsim::removeBoard(config.name);
  // The result is collected before other.close(), so the waiting thread is no longer using the
  // proxy when it is closed.
  EXPECT_EQ(waiter.get(), kStopped);
  other.close();
}

TEST_F(EngineTest, RequestsAreCountedPerFifo) {
  ASSERT_EQ(configureAndStart(kReadFifo, readRing), 0);
  // Requests for zero bytes are counted like others, and this wait is met at once, so it adds to
  // waitRequests but not to waitsThatBlocked.
  waitFor(kReadFifo, 0, 0);
  release(kReadFifo, 0);
  request(&Proxy::stopFifo, kReadFifo);
  const cvsim::FifoState state = cvsim::fifoState(kBoard, kReadFifo);
  EXPECT_EQ(state.configureRequests, 1u);
  EXPECT_EQ(state.startRequests, 1u);
  EXPECT_EQ(state.waitRequests, 1u);
  EXPECT_EQ(state.waitsThatBlocked, 0u);
  EXPECT_EQ(state.releaseRequests, 1u);
  EXPECT_EQ(state.stopRequests, 1u);
  EXPECT_EQ(state.ownerToken, kOwner);
  EXPECT_EQ(cvsim::fifoState(kBoard, kWriteFifo).waitRequests, 0u);
}

}  // namespace
}  // namespace dmaTests
