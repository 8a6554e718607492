// DMA FIFO objects over the product proxy of board0, made by the FIFO factory
// as the FPGA object makes them: FIFO 0 reads (target to host), FIFO 1 writes
// (host to target), looped into each other when a test asks.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "cvsim/control.h"
#include "cvsim/dma.h"
#include "errors/exception.h"
#include "halvex/user/bitfile/namedFifo.h"
#include "halvex/user/fifo/dmaFifoFactory.h"
#include "halvex/user/fifo/fifoAttributes.h"
#include "objects/codegen/cvmalenoostrau/AutoOpenCloseInterfaceProxy.h"
#include "objects/codegen/cvmalenoostrau/tInterfaceProxy_cvmalenoostra.h"

namespace dmaTests {

using ProductProxy = cvzeru::AutoOpenCloseInterfaceProxy<nCVMALENOOSTRAU_24_0::tInterfaceProxy_cvmalenoostra>;
using FifoProxy = nCVMALENOOSTRAU_24_0::iInterfaceProxy_halvex_fifo;

inline constexpr uint32_t kReadFifo = 0;
inline constexpr uint32_t kWriteFifo = 1;
inline constexpr uint64_t kSession = 0x5E55;
inline constexpr uint64_t kOtherSession = 0x5E56;
inline constexpr int32_t kForever = -1;

inline cvzeru::NamedFifo channel(uint32_t number, cvzeru::FifoTransferKind kind, const cvzeru::Type& type,
                                 uint32_t elements = 1000) {
  cvzeru::FifoInfo info(cvzeru::FifoDescriptor(kind, type), number, elements, true);
  return cvzeru::NamedFifo(info, "fifo" + std::to_string(number), "");
}

// The code a call throws, 0 when it returns.
inline int32_t codeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const cverr::ExceptionBase& e) {
    return e.code();
  }
  return 0;
}

class FifoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cvsim::resetFifos("board0");
    cvsim::clearInjections();
    product = std::make_shared<ProductProxy>("/dev/cv/board0\\cvmalenoostrak_cvmalenoostra\\0");
    fifoProxy = std::shared_ptr<FifoProxy>(product, static_cast<FifoProxy*>(product.get()));
    factory = std::make_unique<cvzeru::FifoFactory>(fifoProxy);
  }
  void TearDown() override {
    reader.reset();
    writer.reset();
    cvsim::resetFifos("board0");
    cvsim::clearInjections();
  }

  // The FIFO pair of one element type; the engine knows their directions as
  // configurePersonality would have told it.
  void make(const cvzeru::Type& type, uint32_t elements = 1000) {
    cvsim::setFifoDirection("board0", kReadFifo, cvsim::FifoDirection::targetToHost);
    cvsim::setFifoDirection("board0", kWriteFifo, cvsim::FifoDirection::hostToTarget);
    reader = factory->createFifo(channel(kReadFifo, cvzeru::kFifoTransferTargetToHost, type, elements), kOwner, 0,
                                 0xFFFFFFFF);
    writer = factory->createFifo(channel(kWriteFifo, cvzeru::kFifoTransferHostToTarget, type, elements), kOwner, 0,
                                 0xFFFFFFFF);
  }
  void loop() { cvsim::loopFifo("board0", kWriteFifo, kReadFifo); }

  static constexpr uint64_t kOwner = 0xF00D0000;
  std::shared_ptr<ProductProxy> product;
  std::shared_ptr<FifoProxy> fifoProxy;
  std::unique_ptr<cvzeru::IFifoFactory> factory;
  std::unique_ptr<cvzeru::IFifo> reader;
  std::unique_ptr<cvzeru::IFifo> writer;
};

}  // namespace dmaTests
