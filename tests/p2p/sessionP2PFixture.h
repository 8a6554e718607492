// User sessions with peer-to-peer endpoints, opened on board0 as the session
// factory opens them (any target class accepted).
#pragma once

#include <memory>
#include <string>

#include "bitfileGenerator.h"
#include "bitfileSpec.h"
#include "cvsim/fpga.h"
#include "halvex/user/bitfile/bitfile.h"
#include "halvex/user/fpga/personalityConfigurer.h"
#include "halvex/user/p2p/sessionWithP2P.h"
#include "halvex/user/session/basics/ioAccessor.h"
#include "p2pFixture.h"

namespace p2pTests {

// These numbers identify the channels in the generated bitfile and in the session calls alike, and
// the reader's also serves as the key of its mapped region.
inline constexpr uint32_t kHostFifo = 0;
inline constexpr uint32_t kPeerReader = 1;
inline constexpr uint32_t kPeerWriter = 2;
inline constexpr uint32_t kWindowSize = 0x4000;

// Lets a session open whatever target class the generated bitfile carries, so the tests need not
// match the simulated board's model.
class AnyTargetClass final : public cvzeru::ITargetClassChecker {
 public:
  bool isCompatible(const cvzeru::Bitfile&) override { return true; }
};

// Claims no attribute: each method reports through the flag that it did not handle the request.
class NoAttributes final : public cvzeru::IAttributeHandler {
 public:
  uint32_t getU32Attribute(uint32_t, bool* handled) override {
    *handled = false;
    // The value has no meaning, because the flag already says that the attribute was not handled.
    return 0;
  }
  void getStringAttribute(uint32_t, char*, uint32_t, int32_t*, bool* handled) override { *handled = false; }
  void setU32Attribute(uint32_t, uint32_t, bool* handled) override { *handled = false; }
  void setStringAttribute(uint32_t, const char*, bool* handled) override { *handled = false; }
};

// A host FIFO, a peer-to-peer reader with a write window and a writer.
inline cvbitfilegen::BitfileSpec peerSpec(bool withPeers = true) {
  // The minimal spec's channels and register blocks are replaced, not extended, so the counts in
  // the tests depend only on what is listed here.
  cvbitfilegen::BitfileSpec spec = cvbitfilegen::minimalSpec();
  spec.autoRunWhenDownloaded = false;
  spec.channels = {{.name = "toHost", .number = kHostFifo, .baseAddressTag = "block0"}};
  spec.registerBlocks = {{"block0", 0x10000}};
  // Each channel refers to its register block by tag, so a channel and its block must be added
  // together. Without peers, just the host FIFO and block0 remain.
  if (withPeers) {
    // Only the reader gets a write window, which makes it the channel whose sink the tests map.
    // Its 64-bit elements also set it apart from the writer's 8-bit ones.
    spec.channels.push_back({.name = "peerReader", .number = kPeerReader, .numberOfElements = 511,
                             .baseAddressTag = "blockReader", .implementation = "cvFpgaPeerToPeerReader",
                             .type = cvbitfilegen::TypeSpec::scalar("U64"), .writeWindowAddressTag = "window",
                             .writeWindowSize = kWindowSize});
    spec.channels.push_back({.name = "peerWriter", .number = kPeerWriter, .numberOfElements = 255,
                             .baseAddressTag = "blockWriter", .implementation = "cvFpgaPeerToPeerWriter",
                             .type = cvbitfilegen::TypeSpec::scalar("U8")});
    spec.registerBlocks.push_back({"blockReader", 0x10080});
    spec.registerBlocks.push_back({"blockWriter", 0x100C0});
    spec.registerBlocks.push_back({"window", 0x20000});
  }
  return spec;
}

class SessionP2PTest : public ::testing::Test {
 protected:
  // The simulated board and its logs outlive a test, so both start afresh; otherwise requests of
  // an earlier test would be counted.
  void SetUp() override {
    cvsim::resetFpgaModel("board0");
    cvsim::clearInjections();
    cvsim::clearRequestLog();
  }

  std::unique_ptr<cvzeru::user::SessionWithP2P> open(const cvbitfilegen::BitfileSpec& spec = peerSpec()) {
    auto bitfile = std::make_shared<const cvzeru::Bitfile>(cvbitfilegen::generateBitfile(spec));
    // The configurer and the checker are locals that last only for the construction of the
    // session. What it needs for longer is passed as a shared pointer.
    cvzeru::PersonalityConfigurerCommon configurer(proxy, *bitfile, 0);
    AnyTargetClass checker;
    return std::make_unique<cvzeru::user::SessionWithP2P>(fpga, proxy, configurer, checker,
                                                          std::make_shared<NoAttributes>(),
                                                          std::make_shared<cvzeru::user::IoAccessorIoctl>(proxy),
                                                          bitfile, spec.signature.c_str(), 0);
  }

  // Declared before fpga, whose initialiser uses it: members are initialised in the order of
  // declaration.
  std::shared_ptr<cvzeru::user::Fpga::Proxy> proxy = std::make_shared<ProductProxy>(kNode);
  // Tests may drop this reference to find out who else keeps the FPGA object alive.
  std::shared_ptr<cvzeru::user::Fpga> fpga = std::make_shared<cvzeru::user::Fpga>(proxy);
};

}  // namespace p2pTests
