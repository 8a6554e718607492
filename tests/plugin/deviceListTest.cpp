// The device list and its devices over three simulated boards in a PXI chassis.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cvmalenoostrau/include/IFpgaSession.h"
#include "plugin/pluginFixture.h"

namespace plugintest {
namespace {

constexpr int32_t kInvalidParameter = -52005;
constexpr int32_t kNotLoaded = -52010;
constexpr int32_t kNotSupported = -63193;

using DeviceList = InitialisedPlugin;

// A list that was never refreshed reports a change, which tells the host to refresh it before
// relying on the count.
TEST_F(DeviceList, ANewListIsEmptyAndChangedUntilRefreshed) {
  EXPECT_EQ(list->getCount(), 0u);
  EXPECT_TRUE(list->hasChanged());
  refresh();
  EXPECT_FALSE(list->hasChanged());
  EXPECT_EQ(list->getCount(), 3u);
}

// What a board must report, matched by its index in the list; the order of the boards is therefore
// checked too.
struct ExpectedBoard {
  const char* token;
  const char* pxiSlotName;
  // The bus number shows in the code: bus 3 gives 0x1003FF00 and bus 4 gives 0x1004FF00.
  uint32_t pciLocationCode;
};

// Default boards: bus 3 + index, device 0, function 0, chassis 1, slot 2 + index.
const ExpectedBoard kExpectedBoards[] = {
    {"Model=CV PXIe-4521K;Chassis=1;Slot=2", "PXI1Slot2", 0x1003FF00},
    {"Model=CV PXIe-4522K;Chassis=1;Slot=3", "PXI1Slot3", 0x1004FF00},
    {"Model=CV PXIe-4525K;Chassis=1;Slot=4", "PXI1Slot4", 0x1005FF00},
};

TEST_F(DeviceList, DescribesEveryBoardByChassisAndSlot) {
  refresh();
  // Stops the test when boards are missing, before the loop uses the three indexes.
  ASSERT_EQ(list->getCount(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    cvzeru::IDevice* board = device(i);
    ASSERT_NE(board, nullptr);
    EXPECT_STREQ(board->getPersistentToken(), kExpectedBoards[i].token);
    EXPECT_STREQ(board->getPxiSlotName(), kExpectedBoards[i].pxiSlotName);
    EXPECT_EQ(board->getPciLocationCode(), kExpectedBoards[i].pciLocationCode);
    EXPECT_EQ(board->getInterfaceVersion(), 0);
    EXPECT_EQ(board->getConstantOne(), 1u);
  }
}

TEST_F(DeviceList, GetDeviceRefusesABadIndexOrVersionWhateverTheStatus) {
  refresh();
  nCVBREMOS100::tStatus status;
  // Index 3 is the first one past the three boards.
  EXPECT_EQ(list->getDevice(3, 0, &status), nullptr);
  EXPECT_EQ(status.code, kInvalidParameter);

  nCVBREMOS100::tStatus versionStatus;
  // The index is good here, so the null result comes from the version alone, and it has a code of
  // its own.
  EXPECT_EQ(list->getDevice(0, 1, &versionStatus), nullptr);
  EXPECT_EQ(versionStatus.code, kNotSupported);

  // The incoming status is not examined.
  nCVBREMOS100::tStatus failed;
  // The status already holds an error on entry, yet the device is still handed out.
  failed.setCode(kInvalidParameter);
  EXPECT_NE(list->getDevice(0, 0, &failed), nullptr);
}

TEST_F(DeviceList, ARefreshReplacesEveryDevice) {
  refresh();
  // Copied into a string because the refresh replaces the devices, and the text of the old one may
  // go with it.
  const std::string firstToken = device(0)->getPersistentToken();
  refresh();
  EXPECT_EQ(list->getCount(), 3u);
  EXPECT_EQ(firstToken, device(0)->getPersistentToken());
}

TEST_F(DeviceList, DeviceSlotsReachTheSessionFactoryAndTheAliases) {
  refresh();
  cvzeru::IDevice* board = device(0);

  // The resource number travels through a borrowed legacy session to the driver.
  nCVBREMOS100::tStatus setStatus;
  // Reading the number back shows that it was really stored.
  board->setResourceNumber(7, &setStatus);
  EXPECT_EQ(setStatus.code, 0);
  EXPECT_EQ(board->getResourceNumber(), 7u);

  // Aliases are there; this board has none.
  EXPECT_STREQ(board->getAlias(), "");
  // Starts out non-null so that the check below proves the refused call clears it.
  cvzeru::IDevice* conflicting = board;
  nCVBREMOS100::tStatus nullAlias;
  board->setAlias(nullptr, 0, &conflicting, &nullAlias);
  EXPECT_EQ(nullAlias.code, kInvalidParameter);
  EXPECT_EQ(conflicting, nullptr);

  nCVBREMOS100::tStatus tooNew;
  // Level 7 is one above the newest, 6, and gives no session.
  EXPECT_EQ(board->openFpgaSession(7, &tooNew), nullptr);
  EXPECT_EQ(tooNew.code, kNotSupported);
  // Every level up to the newest gives the same kind of session; nothing is done to the board yet.
  for (uint32_t level : {0u, 6u}) {
    nCVBREMOS100::tStatus opened;
    cvzeru::IFpgaSession* session = board->openFpgaSession(level, &opened);
    ASSERT_NE(session, nullptr) << level;
    EXPECT_EQ(opened.code, 0);
    // The version is 6 even for a session requested at level 0: the level decides whether the
    // request is accepted, not which session comes back.
    EXPECT_EQ(session->getInterfaceVersion(), 6u);
    // Each session obtained belongs to the caller and is released before the next level is tried.
    session->release();
  }
}

TEST_F(DeviceList, AddChangeHandlerRefusesNull) {
  nCVBREMOS100::tStatus status;
  list->addChangeHandler(nullptr, &status);
  EXPECT_EQ(status.code, kInvalidParameter);
  // Removal has no status to report through, so a null handler must simply be tolerated.
  list->removeChangeHandler(nullptr);
}

// Each getInterface call gives a list with its own devices and its own changed state.
TEST_F(DeviceList, ListsAreIndependent) {
  cvzeru::IDeviceList* second = nullptr;
  ASSERT_EQ(plugin.getInterface(0, &second), 0);
  refresh();
  // Only the fixture's list was refreshed, so the second is still in its initial state: changed
  // and empty.
  EXPECT_TRUE(second->hasChanged());
  EXPECT_EQ(second->getCount(), 0u);
  // The test obtained this list itself and has to give it back.
  second->release();
}

}  // namespace
}  // namespace plugintest
