// A product proxy on board0 and a host ring the simulated DMA engine works on.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cvsim/control.h"
#include "cvsim/dma.h"
#include "objects/codegen/cvmalenoostrau/tInterfaceProxy_cvmalenoostra.h"

namespace dmaTests {

using nCVBREMOS100::tStatus;
using nCVMALENOOSTRAU_24_0::FifoBufferRecord;
using Proxy = nCVMALENOOSTRAU_24_0::tInterfaceProxy_cvmalenoostra;

// Gives the engine tests an open proxy on board0, two 4096-byte host rings and small wrappers that
// turn a call's status into a return value. configureAndStart hands the engine the raw address of
// a ring, after which waitFor and release work on running byte counts. The simulator keeps FIFO
// state by board name outside the fixture, so SetUp and TearDown both reset it.
inline constexpr const char* kBoard = "board0";
inline constexpr uint64_t kOwner = 0x7000123400;

inline std::string productNode(const std::string& board) {
  return "/dev/cv/" + board + "\\cvmalenoostrak_cvmalenoostra\\0";
}

// Byte i of a stream is a function of i alone, so any run can be checked.
inline uint8_t patternByte(uint64_t index) { return static_cast<uint8_t>(index * 131 + (index >> 8) * 7 + 1); }

// One lap of a 4096-byte ring later, a byte's value is 16 * 7 = 112 higher modulo 256, so stale
// data from the previous lap shows up as a mismatch.
inline std::vector<uint8_t> pattern(uint64_t first, uint64_t count) {
  std::vector<uint8_t> bytes(count);
  for (uint64_t i = 0; i < count; ++i) bytes[i] = patternByte(first + i);
  return bytes;
}

class EngineTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kReadFifo = 0;
  static constexpr uint32_t kWriteFifo = 1;
  static constexpr uint64_t kRingBytes = 4096;

  void SetUp() override {
    cvsim::resetFifos(kBoard);
    cvsim::clearInjections();
    tStatus status;
    proxy.open(productNode(kBoard).c_str(), status);
    ASSERT_EQ(status.code, 0);
    cvsim::setFifoDirection(kBoard, kReadFifo, cvsim::FifoDirection::targetToHost);
    cvsim::setFifoDirection(kBoard, kWriteFifo, cvsim::FifoDirection::hostToTarget);
  }
  void TearDown() override {
    // The engine holds raw addresses into the rings, so it is reset here, before the vectors are
    // destroyed with the fixture.
    cvsim::resetFifos(kBoard);
    proxy.close();
  }

  // Configures and starts `fifo` over `ring`; the status code of the first failure.
  int32_t configureAndStart(uint32_t fifo, std::vector<uint8_t>& ring, uint32_t flowControl = 2) {
    // The record stores the address of the vector's storage, so the ring must not be resized while
    // the FIFO is configured.
    const FifoBufferRecord record{reinterpret_cast<uint64_t>(ring.data()), ring.size(), 0, 2, flowControl};
    tStatus status;
    proxy.configureBuffer(kOwner, fifo, &record, &status);
    proxy.startFifo(kOwner, fifo, &status);
    return status.code;
  }

  // available counts from the FIFO's start and releases do not lower it, so callers ask for their
  // position plus the bytes they want.
  struct Wait {
    uint64_t available;
    bool timedOut;
    int32_t code;
  };
  Wait waitFor(uint32_t fifo, uint64_t bytes, uint32_t timeout) {
    tStatus status;
    bool timedOut = false;
    const uint64_t available = proxy.waitForBytes(kOwner, fifo, bytes, timeout, &timedOut, &status);
    return {available, timedOut, static_cast<int32_t>(status.code)};
  }
  int32_t release(uint32_t fifo, uint64_t bytes) {
    tStatus status;
    proxy.releaseBytes(kOwner, fifo, bytes, &status);
    return status.code;
  }
  int32_t request(void (Proxy::*operation)(uint64_t, uint32_t, tStatus*), uint32_t fifo) {
    tStatus status;
    (proxy.*operation)(kOwner, fifo, &status);
    return status.code;
  }

  Proxy proxy;
  std::vector<uint8_t> readRing = std::vector<uint8_t>(kRingBytes);
  std::vector<uint8_t> writeRing = std::vector<uint8_t>(kRingBytes);
};

}  // namespace dmaTests
