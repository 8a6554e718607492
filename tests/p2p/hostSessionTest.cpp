// Host-style FPGA sessions from the session factory: the peer-to-peer slots
// reach the endpoints that every open registers.
#include <memory>
#include <string>

#include "cvmalenoostrau/source/pluginSingletons.h"
#include "cvmalenoostrau/source/session/sessionFactoryOstra.h"
#include "cvsim/sandbox.h"
#include "halvex/user/session/FpgaSession.h"
#include "plugin/childProcess.h"
#include "sessionP2PFixture.h"

namespace p2pTests {
namespace {

constexpr uint32_t kAsText = 0x40000000;
using Status = nCVBREMOS100::tStatus;
using SessionPointer = std::unique_ptr<cvzeru::IFpgaSession240, void (*)(cvzeru::IFpgaSession*)>;

class HostSessionTest : public ::testing::Test {
 protected:
  // The plug-in objects are built once for the suite. The factory is constructed from two of them,
  // so they must exist first.
  static void SetUpTestSuite() {
    plugin() = std::make_unique<cvmalenoostrau::PluginSingletons>(cvmalenoostrau::buildPluginSingletons());
    factory() = std::make_unique<cvmalenoostrau::SessionFactoryOstra>(*plugin()->deviceManager, *plugin()->pxiLibrary);
  }
  // The reverse of the set-up: the factory goes before the device manager and PXI library it was
  // given.
  static void TearDownTestSuite() {
    factory().reset();
    cvmalenoostrau::destroyPluginSingletons(*plugin());
    plugin().reset();
  }
  void SetUp() override {
    cvsim::resetFpgaModel("board0");
    cvsim::clearRequestLog();
  }
  // The suite's static functions and its tests reach the same instance through this reference,
  // which allows it to be both assigned and reset.
  static std::unique_ptr<cvmalenoostrau::PluginSingletons>& plugin() {
    static std::unique_ptr<cvmalenoostrau::PluginSingletons> instance;
    return instance;
  }
  static std::unique_ptr<cvmalenoostrau::SessionFactoryOstra>& factory() {
    static std::unique_ptr<cvmalenoostrau::SessionFactoryOstra> instance;
    return instance;
  }

  // Opens board0 with the bitfile; answers the open's code.
  int32_t open(SessionPointer& session, bool withPeers) {
    std::shared_ptr<cvzeru::DeviceInfo> board;
    // The slash and backslash around the name make the match exact, so a node called board01 would
    // not be taken for board0.
    for (const auto& device : plugin()->deviceManager->listDevices(nullptr)) {
      if (device->interfacePath.find("/board0\\") != std::string::npos) board = device;
    }
    // The session is stored before it is opened, so the caller owns and releases it even when the
    // open fails. A session already held by the pointer is released by this assignment.
    session = SessionPointer(new cvzeru::FpgaSession(board, factory().get()),
                             [](cvzeru::IFpgaSession* held) { held->release(); });
    cvbitfilegen::BitfileSpec spec = peerSpec(withPeers);
    // The bitfile names its target class here, whereas the SessionP2PTest fixture supplies a
    // checker that accepts any.
    spec.targetClass = "PXIe-4521K";
    const std::string text = cvbitfilegen::generateBitfile(spec);
    Status status;
    session->open(text.c_str(), spec.signature.c_str(), kAsText, &status);
    return status.code;
  }
};

TEST_F(HostSessionTest, PeerToPeerSlotsReachTheEndpoints) {
  const auto count = standin<cvp2psim_endpointCount_t>("cvp2psim_endpointCount");
  const uint32_t before = count();
  SessionPointer session(nullptr, nullptr);
  ASSERT_EQ(open(session, true), 0);
  // The reader and the writer add one endpoint each; the host FIFO adds none.
  EXPECT_EQ(count(), before + 2);
  Status status;
  uint32_t id = 0;
  session->getP2PEndpointId(kPeerReader, &id, &status);
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(registered(id).format.containerBits, 64u);
  // A separate status keeps this expected failure out of the one used for the mapping below.
  Status missing;
  session->getP2PEndpointId(kHostFifo, &id, &missing);
  EXPECT_EQ(missing.code, -52006);

  uint64_t size = 0;
  void* address = nullptr;
  void* owner = nullptr;
  cvzeru::FpgaMappedRegionReleaseFunction release = nullptr;
  session->mapP2PSink(kPeerReader, &size, &address, &owner, &release, &status);
  ASSERT_EQ(status.code, 0);
  EXPECT_EQ(size, kWindowSize);
  // The mapped region holds on to its endpoint, so it has to be released along with the session
  // for the count to return to its starting value.
  release(owner, kPeerReader);
  session.reset();
  EXPECT_EQ(count(), before);
}

struct MissingCase {
  const char* scenario;
  std::string libraryPath;
};

class HostRegistryMissing : public ::testing::TestWithParam<MissingCase> {};

// The parent sees only the child's exit status, and zero means that no test in the child failed.
TEST_P(HostRegistryMissing, RunsInItsOwnProcess) {
  EXPECT_EQ(plugintest::runInChild("HostRegistryMissingScenario.*", GetParam().scenario, GetParam().libraryPath), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, HostRegistryMissing,
    ::testing::Values(MissingCase{"withoutLibrary", cvsim::standinVariantDirectory("without-p2p")}),
    [](const auto& info) { return std::string(info.param.scenario); });

class HostRegistryMissingScenario : public HostSessionTest {
 protected:
  void SetUp() override {
    // The skip returns from SetUp before the board is touched. The inherited suite set-up has
    // already run by then, so a normal run still builds the plug-in.
    if (plugintest::childScenario().empty()) GTEST_SKIP() << "runs in its own process";
    HostSessionTest::SetUp();
  }
};

TEST_F(HostRegistryMissingScenario, OnlyOpensWithoutPeerChannelsSucceed) {
  SessionPointer session(nullptr, nullptr);
  // The bitfile's peer channels need endpoints, and the missing library makes the whole open fail.
  // The next line shows that the same board opens once those channels are left out.
  EXPECT_EQ(open(session, true), -308001);
  EXPECT_EQ(open(session, false), 0);
}

}  // namespace
}  // namespace p2pTests
