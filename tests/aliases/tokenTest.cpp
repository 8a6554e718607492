/*
 * Checks the text tokens that identify a board across runs: the bus token, built from PCI identity
 * and slot path, and the PXI token, built from model name and location. Tests add simulated boards
 * through the fixture, place an iterator on one by name and ask it for the token. The PXI form
 * also depends on `pxiLibrary.loaded`, which decides whether chassis and slot can be used. The
 * last test compares the iterator's tokens with those of the device list.
 */
#include <gtest/gtest.h>

#include <memory>

#include "aliases/aliasTestSupport.h"
#include "cvjsonconfig/busTokenIterator.h"
#include "cvsim/control.h"
#include "halvex/user/aliases/customTokenIterator.h"

namespace {

using aliastest::codeOf;
using cvjsonconfig::internal::BREMODeviceIteratorWithBusToken;

// Boards added for one test and removed afterwards.
class Tokens : public testing::Test {
 protected:
  // `loaded` follows the status that the library's constructor filled in. Tests may clear it to
  // force the slot path form; each test has its own fixture, so this does not carry over.
  Tokens() : pxiLibrary(pxiStatus) { pxiLibrary.loaded = !pxiStatus.isFail(); }
  ~Tokens() override {
    for (const std::string& name : added) cvsim::removeBoard(name);
  }

  // The first board added is built from `defaultBoard(10)`, the next from 11, and so on, so boards
  // of one test differ. `change` runs before the board is added, and the name is recorded for the
  // destructor to remove.
  cvsim::BoardConfig addBoard(const std::string& name, void (*change)(cvsim::BoardConfig&)) {
    cvsim::BoardConfig board = cvsim::defaultBoard(10 + static_cast<unsigned>(added.size()));
    board.name = name;
    change(board);
    cvsim::addBoard(board);
    added.push_back(name);
    return board;
  }

  // An iterator standing on the named board.
  template <class Iterator, class... Arguments>
  std::unique_ptr<Iterator> standOn(const std::string& name, Arguments... arguments) {
    auto iterator = std::make_unique<Iterator>(cvzeru::kAliasInterfaceClassName, arguments...);
    while (!iterator->isEnd() && iterator->getDeviceName() != name) iterator->next();
    EXPECT_FALSE(iterator->isEnd()) << name;
    return iterator;
  }

  // The iterator holds a pointer to the local generator. It is a temporary that ends with the
  // return statement, before the generator does.
  std::string pxiToken(const std::string& name, cvzeru::UlmoLibrary& library) {
    cvzeru::PersistentTokenGeneratorPxi generator(&modelNames, &library);
    return standOn<cvzeru::DeviceIteratorCustomPersistentToken>(name, &generator)->getPersistentToken();
  }

  // Must stay declared before `pxiLibrary`, whose constructor receives it; members are built in
  // the order of declaration.
  cverr::Status pxiStatus;
  cvzeru::UlmoLibrary pxiLibrary;
  aliastest::ModelNames modelNames;
  std::vector<std::string> added;
};

TEST_F(Tokens, TheBusTokenIsMadeOfThePciIdentityAndTheSlotPath) {
  addBoard("identity", [](cvsim::BoardConfig& board) {
    board.busProperties["pciVendorID"] = cvsim::numberProperty(0x1234);
    board.busProperties["pciDeviceID"] = cvsim::numberProperty(0xABCD);
    board.busProperties["pciSubsystemVendorID"] = cvsim::numberProperty(0x1234);
    board.busProperties["pciSubsystemID"] = cvsim::numberProperty(0x42);
    board.busProperties["pciRevision"] = cvsim::numberProperty(1);
    board.busProperties["pciSlotPath"] = cvsim::textProperty("S");
    board.busProperties["label"] = cvsim::textProperty("abc");
    board.busProperties["wide"] = cvsim::textProperty("too wide");
  });
  auto iterator = standOn<BREMODeviceIteratorWithBusToken>("identity");
  // The subsystem part joins vendor 0x1234 and id 0x42, each padded to four hex digits, giving
  // 12340042. The revision is padded to two, and the slot path follows the slash.
  EXPECT_EQ(iterator->getPersistentToken(), "PCI:VEN_1234&DEV_ABCD&SUBSYS_12340042&REV_01/S");
  EXPECT_EQ(iterator->getBusString("label"), "abc");
  EXPECT_EQ(codeOf([&] { iterator->getBusString("absent"); }), -52006);
  uint32_t value = 0;
  // The property exists but its text does not fit a 32-bit value, which gives a different code
  // from a missing property.
  EXPECT_EQ(codeOf([&] { iterator->getBusU32("wide", &value); }), -52019);
  EXPECT_EQ(iterator->getInterfacePath(), "/dev/cv/identity\\cvmalenoostrak_cvmalenoostra\\0");
}

TEST_F(Tokens, ABoardWithoutSlotPathHasNoBusToken) {
  addBoard("pathless", [](cvsim::BoardConfig& board) {
    board.busProperties.erase("pciSlotPath");
    board.pxi.reset();
  });
  auto iterator = standOn<BREMODeviceIteratorWithBusToken>("pathless");
  EXPECT_EQ(codeOf([&] { iterator->getPersistentToken(); }), -52006);
  // Without a PXI location this token falls back to the slot path, which is missing too.
  EXPECT_EQ(codeOf([&] { pxiToken("pathless", pxiLibrary); }), -52006);
}

// The iterator reads a board's files once while it stands on it; a failed
// read makes it read them again, so a token asked again after a failure (a
// board plugged in anew meanwhile) is made from the board as it is then.
TEST_F(Tokens, ABoardIsReadOnceUntilAReadFails) {
  addBoard("replugged", [](cvsim::BoardConfig& board) { board.pxi.reset(); });
  auto iterator = standOn<BREMODeviceIteratorWithBusToken>("replugged");
  const std::string before = iterator->getPersistentToken();
  cvsim::setBusProperty("replugged", "pciVendorID", cvsim::numberProperty(0x1234));
  EXPECT_EQ(iterator->getPersistentToken(), before);
  // This failure is wanted: it makes the iterator drop what it has read, so the next token shows
  // the changed vendor.
  EXPECT_EQ(codeOf([&] { iterator->getBusString("absent"); }), -52006);
  EXPECT_EQ(iterator->getPersistentToken().rfind("PCI:VEN_1234&", 0), 0u);
}

TEST_F(Tokens, PxiTokensForBoardsInAChassisPciTokensOtherwise) {
  ASSERT_TRUE(pxiLibrary.loaded);
  EXPECT_EQ(pxiToken("board0", pxiLibrary), "Model=CV PXIe-4521K;Chassis=1;Slot=2");
  // The library is loaded here, yet board4 gets the slot path form; below, board0 gets it once the
  // library counts as not loaded.
  EXPECT_EQ(pxiToken("board4", pxiLibrary), "Model=CV PXIe-4521K;PCISlotPath=0000:00:1c.0/0000:07:00.0");
  pxiLibrary.loaded = false;
  EXPECT_EQ(pxiToken("board0", pxiLibrary), "Model=CV PXIe-4521K;PCISlotPath=0000:00:1c.0/0000:03:00.0");
}

TEST_F(Tokens, NumbersHaveNoLeadingZerosAndUnknownBoardsAreNamedSo) {
  addBoard("farSlot", [](cvsim::BoardConfig& board) { board.pxi = cvsim::PxiLocation{10, 12, 0}; });
  addBoard("stranger", [](cvsim::BoardConfig& board) {
    board.busProperties["pciDeviceID"] = cvsim::numberProperty(0x7777);
    board.pxi.reset();
  });
  EXPECT_EQ(pxiToken("farSlot", pxiLibrary), "Model=CV PXIe-4525K;Chassis=10;Slot=12");
  // Searching backwards from position 0 can only match at the start, so this tests the prefix and
  // leaves the slot path open.
  EXPECT_EQ(pxiToken("stranger", pxiLibrary).rfind("Model=Unknown device;PCISlotPath=", 0), 0u);
}

TEST_F(Tokens, TheDeviceManagersTokensAndTheConfigurationsAgree) {
  aliastest::BoardList boards(modelNames, pxiLibrary);
  cvzeru::PersistentTokenGeneratorPxi generator(&modelNames, &pxiLibrary);
  cvzeru::DeviceIteratorFactoryCustomPersistentToken factory(cvzeru::kAliasInterfaceClassName, &generator);
  std::unique_ptr<cvjsonconfig::DeviceIteratorInterface> iterator(factory.createIterator());
  // Both sides are walked in step, so order must agree as well as content. The check after the
  // loop shows that the iterator has no board beyond the list's.
  for (const auto& board : boards.listDevices(nullptr)) {
    ASSERT_FALSE(iterator->isEnd());
    EXPECT_EQ(iterator->getPersistentToken(), board->persistentToken);
    iterator->next();
  }
  EXPECT_TRUE(iterator->isEnd());
}

}  // namespace
