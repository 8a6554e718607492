// Boards that arrive and leave while the plugin runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cvmalenoostrau/include/IFpgaSession.h"
#include "cvsim/control.h"
#include "plugin/pluginFixture.h"
#include "plugin/recordingHandler.h"
#include "session/sessionBitfiles.h"

namespace plugintest {
namespace {

class HotPlug : public InitialisedPlugin {
 protected:
  void SetUp() override {
    InitialisedPlugin::SetUp();
    refresh();
    nCVBREMOS100::tStatus status;
    list->addChangeHandler(&handler, &status);
    ASSERT_EQ(status.code, 0);
  }
  void TearDown() override {
    list->removeChangeHandler(&handler);
    InitialisedPlugin::TearDown();
    restoreDefaultBoards();
  }

  // Board state lasts for the whole test binary: put the three boards back.
  static void restoreDefaultBoards() {
    const std::vector<cvsim::BoardConfig> defaults = cvsim::defaultBoards(3);
    std::set<std::string> present;
    for (const std::string& name : cvsim::boardNames()) {
      const bool isDefault =
          std::any_of(defaults.begin(), defaults.end(), [&](const auto& b) { return b.name == name; });
      if (isDefault) {
        present.insert(name);
      } else {
        cvsim::removeBoard(name, cvsim::HotPlugOrder::treeFirst);
      }
    }
    for (const cvsim::BoardConfig& board : defaults) {
      if (present.count(board.name)) {
        cvsim::setInterfacePathText(board.name, cvsim::Interface::product, board.nodePath(cvsim::kProductClass));
      } else {
        cvsim::addBoard(board);
      }
    }
  }

  // A board leaves its tree before its node, as the driver tears a device down.
  static void unplug(const std::string& name) { cvsim::removeBoard(name, cvsim::HotPlugOrder::treeFirst); }

  // Waits (with a deadline) until the list reports a change.
  bool waitForChange() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!list->hasChanged()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  // Refreshes (with a deadline) until the list holds `count` boards.
  bool refreshUntilCount(uint32_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      refresh();
      if (list->getCount() == count) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  RecordingHandler handler;
};

TEST_F(HotPlug, AnAddedBoardIsReportedAndListedAfterRefresh) {
  ASSERT_EQ(list->getCount(), 3u);
  cvsim::addBoard(cvsim::defaultBoard(3));
  ASSERT_TRUE(handler.waitForCalls(1));
  ASSERT_TRUE(waitForChange());
  refresh();
  EXPECT_EQ(list->getCount(), 4u);
  ASSERT_NE(deviceWithToken("Chassis=1;Slot=5"), nullptr);
  EXPECT_EQ(deviceWithToken("Chassis=1;Slot=5")->getPciLocationCode(), 0x1006FF00u);
}

TEST_F(HotPlug, ABoardOutsideAChassisIsDescribedByItsSlotPath) {
  cvsim::BoardConfig loose = cvsim::defaultBoard(3);
  loose.pxi.reset();
  loose.busProperties["pciSubsystemID"] = cvsim::numberProperty(0x3B99);
  loose.busProperties["pciBusNumber"] = cvsim::numberProperty(0x12);
  loose.busProperties["pciDeviceNumber"] = cvsim::numberProperty(1);
  loose.busProperties["pciFunctionNumber"] = cvsim::numberProperty(2);
  loose.busProperties["pciSlotPath"] = cvsim::textProperty("0000:00:1c.0/0000:12:01.2");
  cvsim::addBoard(loose);
  ASSERT_TRUE(handler.waitForCalls(1));
  // Alias changes call the handler too; wait for the boards themselves.
  ASSERT_TRUE(waitForChange());
  refresh();
  cvzeru::IDevice* board = deviceWithToken("PCISlotPath=");
  ASSERT_NE(board, nullptr);
  EXPECT_STREQ(board->getPersistentToken(), "Model=Unknown device;PCISlotPath=0000:00:1c.0/0000:12:01.2");
  EXPECT_STREQ(board->getPxiSlotName(), "");
  EXPECT_EQ(board->getPciLocationCode(), 0x1012FE02u);
}

TEST_F(HotPlug, ABoardThatCannotBeReadIsLeftOutAndTheOthersListed) {
  cvsim::BoardConfig unreadable = cvsim::defaultBoard(3);
  unreadable.busProperties.erase("pciVendorID");
  cvsim::addBoard(unreadable);
  ASSERT_TRUE(handler.waitForCalls(1));
  // Alias changes call the handler too; wait for the boards themselves.
  ASSERT_TRUE(waitForChange());
  refresh();
  EXPECT_EQ(list->getCount(), 3u);
  EXPECT_EQ(deviceWithToken("Slot=5"), nullptr);
}

TEST_F(HotPlug, ARemovedBoardIsReportedAndGoneAfterRefresh) {
  unplug("board1");
  ASSERT_TRUE(handler.waitForCalls(1));
  ASSERT_TRUE(waitForChange());
  refresh();
  EXPECT_EQ(list->getCount(), 2u);
  EXPECT_EQ(deviceWithToken("Slot=3"), nullptr);
  EXPECT_NE(deviceWithToken("Slot=2"), nullptr);
}

TEST_F(HotPlug, ABoardAtANewPathLeavesNoGhost) {
  // Board 0 now answers at another node path with the same token; the next
  // rescan (set off by another board arriving) must list it once.
  cvsim::setInterfacePathText("board0", cvsim::Interface::product, "/dev/cv/board0-moved");
  cvsim::addBoard(cvsim::defaultBoard(3));
  ASSERT_TRUE(handler.waitForCalls(1));
  // Alias changes call the handler too; wait for the boards themselves.
  ASSERT_TRUE(waitForChange());
  refresh();
  EXPECT_EQ(list->getCount(), 4u);
  std::set<std::string> tokens;
  for (uint32_t i = 0; i < list->getCount(); ++i) tokens.insert(device(i)->getPersistentToken());
  EXPECT_EQ(tokens.size(), list->getCount()) << "every board is listed once";
}

// A device object held across a hot-plug still names its board by token: once
// that board has left its node path, whether the path is gone or another board
// took it over, the device refuses to reach whatever is there now.
struct HeldDeviceCase {
  const char* name;
  bool takenOver;
};

class HeldDevice : public HotPlug, public testing::WithParamInterface<HeldDeviceCase> {
 protected:
  // The newcomer goes; the defaults are put back after.
  void TearDown() override {
    if (GetParam().takenOver) unplug("board0");
    HotPlug::TearDown();
  }
};

TEST_P(HeldDevice, RefusesTheBoardNoLongerAtItsPath) {
  cvzeru::IDevice* held = deviceWithToken("Slot=2");
  ASSERT_NE(held, nullptr);
  unplug("board0");
  if (GetParam().takenOver) {
    cvsim::BoardConfig newcomer = cvsim::defaultBoard(3);
    newcomer.name = "board0";
    cvsim::addBoard(newcomer);
  }
  // A second list shows when the manager has seen it all.
  cvzeru::IDeviceList* watcher = nullptr;
  ASSERT_EQ(plugin.getInterface(0, &watcher), 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  const char* expected = GetParam().takenOver ? "Slot=5" : nullptr;
  for (;;) {
    nCVBREMOS100::tStatus status;
    watcher->refresh(&status);
    bool hasOld = false;
    bool hasNew = false;
    for (uint32_t i = 0; i < watcher->getCount(); ++i) {
      const std::string token = watcher->getDevice(i, 0, &status)->getPersistentToken();
      hasOld = hasOld || token.find("Slot=2") != std::string::npos;
      hasNew = hasNew || (expected && token.find(expected) != std::string::npos);
    }
    if (!hasOld && hasNew == (expected != nullptr)) break;
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the manager never saw the hot-plug";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  watcher->release();

  nCVBREMOS100::tStatus setStatus;
  held->setResourceNumber(5, &setStatus);
  EXPECT_EQ(setStatus.code, -52006);
  EXPECT_EQ(held->getResourceNumber(), 0xFFFFFFFFu);
  nCVBREMOS100::tStatus openStatus;
  cvzeru::IFpgaSession* session = held->openFpgaSession(6, &openStatus);
  ASSERT_NE(session, nullptr) << "nothing is done to the board before open";
  const std::string bitfile = sessiontest::sessionBitfile();
  session->open(bitfile.c_str(), sessiontest::kSignatureA, 0x40000000, &openStatus);
  EXPECT_EQ(openStatus.code, -52006);
  session->release();
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldDevice,
                         testing::Values(HeldDeviceCase{"PathGone", false}, HeldDeviceCase{"PathTakenOver", true}),
                         [](const testing::TestParamInfo<HeldDeviceCase>& info) {
                           return std::string(info.param.name);
                         });

// The driver may publish a board's node before or after its tree, and take
// them away in either order; the list must end up right in every case.
class HotPlugOrders : public HotPlug, public testing::WithParamInterface<cvsim::HotPlugOrder> {};

TEST_P(HotPlugOrders, ABoardComesAndGoesInEitherOrder) {
  for (int round = 0; round < 5; ++round) {
    cvsim::addBoard(cvsim::defaultBoard(3), GetParam());
    ASSERT_TRUE(refreshUntilCount(4)) << "round " << round << ": the new board is missing";
    ASSERT_NE(deviceWithToken("Chassis=1;Slot=5"), nullptr);
    cvsim::removeBoard("board3", GetParam());
    ASSERT_TRUE(refreshUntilCount(3)) << "round " << round << ": the removed board is still listed";
    EXPECT_EQ(deviceWithToken("Chassis=1;Slot=5"), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, HotPlugOrders,
                         testing::Values(cvsim::HotPlugOrder::treeFirst, cvsim::HotPlugOrder::nodeFirst),
                         [](const testing::TestParamInfo<cvsim::HotPlugOrder>& info) {
                           return std::string(info.param == cvsim::HotPlugOrder::treeFirst ? "TreeFirst"
                                                                                            : "NodeFirst");
                         });

TEST_F(HotPlug, AHandlerMayRemoveItselfWhileHandlersAreCalled) {
  RecordingHandler leaving;
  RecordingHandler staying;
  leaving.onChange = [&] { list->removeChangeHandler(&leaving); };
  nCVBREMOS100::tStatus status;
  list->addChangeHandler(&leaving, &status);
  list->addChangeHandler(&staying, &status);
  ASSERT_EQ(status.code, 0);

  cvsim::addBoard(cvsim::defaultBoard(3));
  ASSERT_TRUE(staying.waitForCalls(1));
  EXPECT_EQ(leaving.calls(), 1);

  unplug("board3");
  ASSERT_TRUE(staying.waitForCalls(2));
  EXPECT_EQ(leaving.calls(), 1) << "removed handlers are not called again";
  list->removeChangeHandler(&staying);
}

TEST_F(HotPlug, ARemovedHandlerIsNotCalled) {
  RecordingHandler removed;
  nCVBREMOS100::tStatus status;
  list->addChangeHandler(&removed, &status);
  list->addChangeHandler(&removed, &status);
  list->removeChangeHandler(&removed);
  cvsim::addBoard(cvsim::defaultBoard(3));
  ASSERT_TRUE(handler.waitForCalls(1));
  // Alias changes call the handler too; wait for the boards themselves.
  ASSERT_TRUE(waitForChange());
  EXPECT_EQ(removed.calls(), 0) << "removal takes every registration";
}

}  // namespace
}  // namespace plugintest
