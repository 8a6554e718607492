// Without the registry library (or its entry point) no endpoint can be made,
// so only opens of bitfiles without peer-to-peer channels succeed.
#include "cvsim/sandbox.h"
#include "halvex/user/p2p/p2pRegistry.h"
#include "plugin/childProcess.h"
#include "sessionP2PFixture.h"

namespace p2pTests {
namespace {

struct MissingCase {
  const char* scenario;
  std::string libraryPath;
};

class RegistryMissing : public ::testing::TestWithParam<MissingCase> {};

TEST_P(RegistryMissing, RunsInItsOwnProcess) {
  EXPECT_EQ(plugintest::runInChild("RegistryMissingScenario.*", GetParam().scenario, GetParam().libraryPath), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, RegistryMissing,
    ::testing::Values(MissingCase{"withoutLibrary", cvsim::standinVariantDirectory("without-p2p")},
                      MissingCase{"withoutRegisterEntryPoint", cvsim::standinVariantDirectory("p2p-no-register") +
                                                                   ":" + cvsim::standinDirectory()}),
    [](const auto& info) { return std::string(info.param.scenario); });

class RegistryMissingScenario : public SessionP2PTest {
 protected:
  // The filter in the child selects this suite with the scenario variable set. In a normal run the
  // variable is unset and the test is skipped.
  void SetUp() override {
    if (plugintest::childScenario().empty()) GTEST_SKIP() << "runs in its own process";
    SessionP2PTest::SetUp();
  }
};

TEST_F(RegistryMissingScenario, PeerChannelsRefuseTheOpen) {
  // Both scenarios give the same code, whether the library or only its entry point is absent.
  EXPECT_EQ(codeOf([&] { open(); }), -308001);
  std::unique_ptr<cvzeru::user::SessionWithP2P> plain;
  EXPECT_EQ(codeOf([&] { plain = open(peerSpec(false)); }), 0);
  // Only a wholly absent library is expected to make unregistering report it as missing.
  if (plugintest::childScenario() == "withoutLibrary") {
    EXPECT_EQ(cvzeru::unregisterP2PEndpoint(1), cvzeru::kP2PErrorRegistryMissing);
  }
}

}  // namespace
}  // namespace p2pTests
