// Enumeration of the simulated boards' device interfaces and properties.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "boardNodes.h"
#include "cvbremo/protons/devices/tDeviceInterfaceIterator.h"
#include "cvsim/control.h"

namespace {

using namespace driverTests;
using nCVBREMOS100::tStatus;
using nCVMALENOOSTRAU_24_0::nCVBREMO000::tBasicString;
using nCVMALENOOSTRAU_24_0::nCVBREMO000::tCharArray256;
using nCVMALENOOSTRAU_24_0::nCVBREMO000::tDeviceInterfaceIterator;

// Walks the interface iterator over the simulated boards and reads back names, node paths and
// properties. An iterator is built for one interface class, moved with next() until isEnd(), and
// read at its current position; errors go to the status passed to the read. The boards are state
// shared by all the tests, which count on finding just board0 and board1 at first, so a test that
// adds boards or changes board0 has to undo that.
struct Seen {
  std::string name;
  std::string path;
};

// One status serves the whole walk. A failed status stays as it is, so an error at any step still
// shows in the check after the loop.
std::vector<Seen> enumerate(const std::string& interfaceClass) {
  tStatus status;
  tDeviceInterfaceIterator interfaces(interfaceClass.c_str(), status);
  std::vector<Seen> seen;
  for (; !interfaces.isEnd(); interfaces.next()) {
    tBasicString name;
    tCharArray256 path;
    interfaces.getDeviceName(name, status);
    const uint64_t length = interfaces.getInterfacePath(path, status);
    // The returned length includes the terminating NUL, so the last counted byte must be zero.
    EXPECT_EQ(length, path.length());
    EXPECT_EQ(path[length - 1], '\0');
    seen.push_back({name.c_str(), path.data()});
  }
  EXPECT_EQ(status.code, 0);
  return seen;
}

// Positioned at board0's product interface.
class Board0Interface : public testing::Test {
 protected:
  // The tests change board0 by name but read through the iterator, so they hold only if its first
  // position is board0.
  void SetUp() override {
    ASSERT_FALSE(interfaces.isEnd());
    tBasicString name;
    interfaces.getDeviceName(name, status);
    ASSERT_STREQ(name.c_str(), "board0");
  }
  // The simulator outlives the fixture, so the path and revision that tests overwrite are put back
  // for whichever test runs next.
  void TearDown() override {
    cvsim::setInterfacePathText("board0", cvsim::Interface::product, nodePath("board0", kProductClass));
    cvsim::setBusProperty("board0", "pciRevision", cvsim::numberProperty(0));
  }

  // Must stay ahead of the iterator: members are built in declaration order, and the iterator's
  // initializer uses this status.
  tStatus status;
  tDeviceInterfaceIterator interfaces{kProductClass.c_str(), status};
};

TEST(Enumeration, FindsEveryBoardOfTheClassWithItsNameAndNodePath) {
  const auto product = enumerate(kProductClass);
  ASSERT_EQ(product.size(), 2u);
  EXPECT_EQ(product[0].name, "board0");
  EXPECT_EQ(product[0].path, nodePath("board0", kProductClass));
  EXPECT_EQ(product[1].name, "board1");
  EXPECT_EQ(product[1].path, nodePath("board1", kProductClass));

  const auto routing = enumerate(kRoutingClass);
  ASSERT_EQ(routing.size(), 2u);
  EXPECT_EQ(routing[1].path, nodePath("board1", kRoutingClass));
}

TEST(Enumeration, NoInterfaceOfTheClassIsAtTheEndWithoutError) {
  tStatus status;
  // Near misses: the first half of each real class name, and the product class with one letter
  // added. A match on a mere prefix, in either direction, would find a board here.
  for (const char* absentClass : {"cvmalenoostrak", "routing", "cvmalenoostrak_cvmalenoostrax"}) {
    tDeviceInterfaceIterator interfaces(absentClass, status);
    EXPECT_TRUE(interfaces.isEnd()) << absentClass;
  }
  EXPECT_EQ(status.code, 0);
}

TEST(Enumeration, AtTheEndEveryReadIsNotFound) {
  tStatus status;
  tDeviceInterfaceIterator interfaces(kProductClass.c_str(), status);
  while (!interfaces.isEnd()) interfaces.next();

  tCharArray256 path;
  EXPECT_EQ(interfaces.getInterfacePath(path, status), 0u);
  EXPECT_EQ(status.code, -52006);
  for (int operation = 0; operation < 2; ++operation) {
    // Each read gets a fresh status, because the error left by the path read above would stop it
    // before it looked at the position.
    tStatus fresh;
    uint32_t value = 0;
    tBasicString name;
    if (operation == 0) interfaces.getBusProperty("pciVendorID", &value, sizeof value, nullptr, fresh);
    if (operation == 1) interfaces.getDeviceName(name, fresh);
    EXPECT_EQ(fresh.code, -52006) << operation;
  }
}

TEST(Enumeration, InterfacesOfABoardAddedLaterAreNotSeenAndARemovedBoardIsNotFound) {
  tStatus status;
  cvsim::BoardConfig board = cvsim::defaultBoard(2);
  cvsim::addBoard(board);
  // Built between the two additions, so it counts board0, board1 and board2 but not board3: the
  // set of interfaces is fixed at construction.
  tDeviceInterfaceIterator interfaces(kProductClass.c_str(), status);
  cvsim::BoardConfig later = cvsim::defaultBoard(3);
  cvsim::addBoard(later);
  int count = 0;
  for (; !interfaces.isEnd(); interfaces.next()) ++count;
  EXPECT_EQ(count, 3);

  tDeviceInterfaceIterator again(kProductClass.c_str(), status);
  // Two steps lead from board0 to board2, which is then removed under the iterator. The position
  // is still valid, but the property read looks for the board and no longer finds it.
  again.next();
  again.next();
  cvsim::removeBoard("board2");
  uint32_t value = 0;
  again.getBusProperty("pciVendorID", &value, sizeof value, nullptr, status);
  EXPECT_EQ(status.code, -52006);
  // Left in place, board3 would break the tests that expect two boards.
  cvsim::removeBoard("board3");
}

TEST_F(Board0Interface, InterfacePathOf255BytesIsReturnedWithItsNul) {
  // The prefix has 8 characters, so the path has 255; with its NUL it exactly fills the 256-byte
  // array.
  const std::string longest = "/dev/cv/" + std::string(255 - 8, 'p');
  cvsim::setInterfacePathText("board0", cvsim::Interface::product, longest);
  tCharArray256 path;
  EXPECT_EQ(interfaces.getInterfacePath(path, status), 256u);
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(std::string(path.data()), longest);
}

TEST_F(Board0Interface, InterfacePathOf256BytesIsTooLongAndLeavesTheArray) {
  tCharArray256 path;
  // Four letters and the NUL give length 5. Both text and length must survive the failed read.
  path.assign("kept", 5);
  // With its NUL this path would need 257 bytes, one more than the array holds.
  cvsim::setInterfacePathText("board0", cvsim::Interface::product, std::string(256, 'p'));
  EXPECT_EQ(interfaces.getInterfacePath(path, status), 0u);
  EXPECT_EQ(status.code, -52019);
  EXPECT_STREQ(path.data(), "kept");
  EXPECT_EQ(path.length(), 5u);
}

TEST_F(Board0Interface, NumberPropertiesReadAsTheirValue) {
  struct Expected {
    const char* name;
    uint32_t value;
  };
  for (const Expected& expected : {Expected{"pciVendorID", 0x1F5B}, Expected{"pciDeviceID", 0x5A3E},
                                   Expected{"pciSubsystemID", 0x3B21}, Expected{"pciBusNumber", 3}}) {
    uint32_t value = 0;
    uint64_t size = 0;
    interfaces.getBusProperty(expected.name, &value, sizeof value, &size, status);
    EXPECT_EQ(value, expected.value) << expected.name;
    // The size is that of the stored value, four bytes even for a bus number as small as 3.
    EXPECT_EQ(size, 4u) << expected.name;
  }
  uint32_t slots = 0;
  interfaces.getDeviceProperty("zeruNumberOfSlots", &slots, sizeof slots, nullptr, status);
  EXPECT_EQ(slots, 1u);
  EXPECT_EQ(status.code, 0);
}

TEST_F(Board0Interface, ANumberPropertyShorterThanItsValueReadsZeroExtended) {
  cvsim::setBusProperty("board0", "pciRevision", {0x07, 0x01});
  // Starts with all bits set, so upper bytes left unwritten would show: the two little-endian
  // bytes 07 01 must give 0x0107, not 0xFFFF0107.
  uint32_t value = 0xFFFFFFFF;
  uint64_t size = 0;
  interfaces.getBusProperty("pciRevision", &value, sizeof value, &size, status);
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(value, 0x0107u);
}

TEST_F(Board0Interface, SizeQueryReportsTheSizeAndBufferTooSmall) {
  const std::string serial = "01F5A000";
  uint64_t size = 0;
  // A null buffer of size 0 asks for the size alone. The call still fails with -52019, yet fills
  // in 9: eight characters and the NUL.
  interfaces.getDeviceProperty("serialNumber", nullptr, 0, &size, status);
  EXPECT_EQ(status.code, -52019);
  EXPECT_EQ(size, serial.size() + 1);

  tStatus tooSmall;
  char shortBuffer[4] = {'a', 'b', 'c', 'd'};
  interfaces.getDeviceProperty("serialNumber", shortBuffer, sizeof shortBuffer, nullptr, tooSmall);
  EXPECT_EQ(tooSmall.code, -52019);
  // A buffer that is too small gets no partial copy.
  EXPECT_EQ(std::memcmp(shortBuffer, "abcd", 4), 0);

  tStatus fits;
  std::vector<char> text(size);
  interfaces.getDeviceProperty("serialNumber", text.data(), text.size(), nullptr, fits);
  EXPECT_EQ(fits.code, 0);
  EXPECT_STREQ(text.data(), serial.c_str());
}

TEST_F(Board0Interface, AMissingPropertyIsNotFoundAndAFailedStatusStopsTheRead) {
  uint32_t value = 7;
  interfaces.getBusProperty("noSuchProperty", &value, sizeof value, nullptr, status);
  EXPECT_EQ(status.code, -52006);

  // The earlier error is kept and neither output is written: size stays 99, and value still holds
  // the 7 that the missing property also left alone.
  tStatus failed;
  failed.setCode(-52005);
  uint64_t size = 99;
  interfaces.getBusProperty("pciVendorID", &value, sizeof value, &size, failed);
  EXPECT_EQ(failed.code, -52005);
  EXPECT_EQ(size, 99u);
  EXPECT_EQ(value, 7u);
}

}  // namespace
