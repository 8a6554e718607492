// The routing handler as the session factory puts it first in a board's
// chain, over the plugin's own route client, PXI handler and alias manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cvmalenoostrau/source/pluginSingletons.h"
#include "cvmalenoostrau/source/session/attributeHandlerChain.h"
#include "cvsim/boardConfig.h"
#include "cvsim/gtestMain.h"
#include "cvsim/sandbox.h"
#include "halvex/user/routing/routingManager.h"
#include "triggerTestSupport.h"

// board0 and board1 as usual; board2 publishes no routing interface.
cvsim::SandboxOptions cvsim::testSandboxOptions() {
  std::vector<BoardConfig> boards = defaultBoards(3);
  boards[2].routingInterface = false;
  return {boards};
}

namespace triggertest {
namespace {

using Chain = std::shared_ptr<cvzeru::AttributeHandlerComposite>;

// One set of plugin singletons serves the whole suite, so an alias left behind by one test is seen
// by the next. Reservations are tied to chains, which the tests hold as locals.
class TriggersOnChains : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plugin() = std::make_unique<cvmalenoostrau::PluginSingletons>(cvmalenoostrau::buildPluginSingletons());
  }
  // The singletons are torn down while the object holding them still exists; reset then frees that
  // object.
  static void TearDownTestSuite() {
    cvmalenoostrau::destroyPluginSingletons(*plugin());
    plugin().reset();
  }
  // The holder is a function-local static, created on first use and filled by SetUpTestSuite.
  // Before that and after teardown it is null, so the helpers below work only inside a test.
  static std::unique_ptr<cvmalenoostrau::PluginSingletons>& plugin() {
    static std::unique_ptr<cvmalenoostrau::PluginSingletons> instance;
    return instance;
  }
  static cvzeru::IAliasManager* aliasManager() { return plugin()->aliasServices->getAliasManager(); }

  static std::shared_ptr<cvzeru::DeviceInfo> board(const std::string& name) {
    for (const auto& device : plugin()->deviceManager->listDevices(nullptr))
      if (device->interfacePath.find("/" + name + "\\") != std::string::npos) return device;
    ADD_FAILURE() << "no " << name;
    return nullptr;
  }

  // Each call builds a separate chain, even for the same board, which lets a test set two chains
  // against each other. Without the route client a null pointer is passed, and the chain is built
  // without the routing handler.
  static Chain chainOf(const std::string& name, bool withRouteClient = true) {
    const std::shared_ptr<cvzeru::DeviceInfo> device = board(name);
    return cvmalenoostrau::buildAttributeHandlerChain(*plugin()->pxiLibrary,
                                                      plugin()->deviceManager->getInterfaceProxy(device->interfacePath),
                                                      *device, withRouteClient ? plugin()->routeClient.get() : nullptr,
                                                      aliasManager());
  }

  static std::string text(cvzeru::IAttributeHandler& chain, uint32_t id) {
    char buffer[256] = {};
    bool handled = false;
    chain.getStringAttribute(id, buffer, sizeof buffer, nullptr, &handled);
    EXPECT_TRUE(handled) << id;
    return buffer;
  }
  static void set(cvzeru::IAttributeHandler& chain, uint32_t id, uint32_t value) {
    bool handled = false;
    chain.setU32Attribute(id, value, &handled);
    EXPECT_TRUE(handled);
  }
  static uint32_t get(cvzeru::IAttributeHandler& chain, uint32_t id, bool* handled) {
    return chain.getU32Attribute(id, handled);
  }

  // ASSERT_EQ returns from this helper only, so after a conflict the calling test goes on with a
  // failure recorded.
  void setAlias(const std::string& name, const std::string& alias) {
    std::string conflict;
    aliasManager()->setAlias(*board(name), alias, 0, &conflict);
    ASSERT_EQ(conflict, "");
  }
};

TEST_F(TriggersOnChains, ChainsAnswerTheRoutingTextsAndTriggerLines) {
  const Chain chain = chainOf("board0");
  EXPECT_EQ(text(*chain, 15), "libcvmalenoostrau.so");
  EXPECT_EQ(text(*chain, 16), "/dev/cv/board0\\routing_routing\\0");
  set(*chain, 31, 3);
  bool handled = false;
  EXPECT_EQ(get(*chain, 33, &handled), 0x08u);
  EXPECT_TRUE(handled);
  set(*chain, 32, 3);
  EXPECT_EQ(get(*chain, 33, &handled), 0u);
}

TEST_F(TriggersOnChains, ReservationsBelongToTheChainAndTheLineToTheBoard) {
  const Chain first = chainOf("board0");
  const Chain second = chainOf("board0");
  const Chain neighbour = chainOf("board1");
  set(*first, 31, 4);
  // The second chain is refused although it holds nothing itself, because both chains name the
  // same terminal on board0. The same line number on board1 is another terminal and can be
  // claimed.
  EXPECT_EQ(thrownCode([&] { set(*second, 31, 4); }), -63050);
  set(*neighbour, 31, 4);
  bool handled = false;
  EXPECT_EQ(get(*second, 33, &handled), 0u);
  EXPECT_EQ(get(*neighbour, 33, &handled), 0x10u);
}

// The chain names the line by the board's slot, or by its alias once it has one:
// a manager claiming the same terminal name is refused.
TEST_F(TriggersOnChains, TerminalNamedBySlotOrAlias) {
  FakeAliasManager names;
  cvzeru::AttributeHandlerNone noPxi;
  // The probe shares the plugin's route entry points but has its own alias source, so it can pose
  // under any terminal name and show which one the chain has taken.
  cvzeru::RoutingManager probe("probe", &plugin()->routeClient->entryPoints(), &names, &noPxi);

  const Chain bySlot = chainOf("board0");
  set(*bySlot, 31, 6);
  names.setAliasText("probe", "PXI1Slot2");
  EXPECT_EQ(thrownCode([&] { probe.reserveTrigger(6); }), -63050);
  set(*bySlot, 32, 6);

  setAlias("board0", "TrigRig");
  const Chain byAlias = chainOf("board0");
  set(*byAlias, 31, 6);
  names.setAliasText("probe", "TrigRig");
  EXPECT_EQ(thrownCode([&] { probe.reserveTrigger(6); }), -63050);
  // The chain now holds the line under the alias, so the slot-based name must be free. This claim
  // would throw if the chain had kept using the slot.
  names.setAliasText("probe", "PXI1Slot2");
  probe.reserveTrigger(6);
  probe.unreserveTrigger(6);
  // The alias manager outlives this test, so the alias is cleared again for the tests that follow.
  setAlias("board0", "");
}

TEST_F(TriggersOnChains, BoardWithoutRoutingInterfaceHasNoChain) {
  // The same board fails with a route client and works without one, so the missing routing
  // interface matters only when routing is asked for.
  EXPECT_EQ(thrownCode([&] { chainOf("board2"); }), -52003);
  const Chain plain = chainOf("board2", false);
  // Starting from true proves that the chain itself clears the flag for an id nobody answers; the
  // value is then 0xFFFFFFFF.
  bool handled = true;
  EXPECT_EQ(get(*plain, 33, &handled), 0xFFFFFFFFu);
  EXPECT_FALSE(handled);
  // Without the routing handler the device handler answers first.
  EXPECT_EQ(text(*plain, 0), "CV PXIe-4525K");
}

}  // namespace
}  // namespace triggertest
