// The driver tree of the default boards, property changes and the board
// config text.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "cvsim/boardConfig.h"
#include "cvsim/control.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads the whole file without text conversion. A missing file gives an empty vector, so comparing
// it with a non-empty value fails instead of throwing.
Bytes fileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), {});
}

std::string fileText(const std::string& path) {
  const Bytes bytes = fileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

Bytes number(std::uint32_t value) { return cvsim::numberProperty(value); }

struct PropertyCase {
  // Relative to the directory of the board, which the test puts in front.
  const char* path;
  Bytes expected;
};

// Compares raw file contents, so width, byte order and terminators count too. The busType entry,
// for instance, is exactly four bytes with a trailing space and no zero byte.
TEST(Tree, DefaultBoardsPublishInterfacesAndProperties) {
  const std::string b0 = "/proc/driver/cv/board0/";
  const std::string b1 = "/proc/driver/cv/board1/";
  const PropertyCase cases[] = {
      {"busProperties/pciVendorID", number(0x1F5B)},
      {"busProperties/pciDeviceID", number(0x5A3E)},
      {"busProperties/pciSubsystemID", number(0x3B21)},
      {"busProperties/pciSubsystemVendorID", number(0x1F5B)},
      {"busProperties/pciRevision", number(0)},
      {"busProperties/pciBusNumber", number(3)},
      {"busProperties/pciDeviceNumber", number(0)},
      {"busProperties/pciFunctionNumber", number(0)},
      {"busProperties/pciSlotPath", cvsim::textProperty("0000:00:1c.0/0000:03:00.0")},
      {"busProperties/busType", Bytes{'i', 'c', 'p', ' '}},
      {"busProperties/numaNode", number(0)},
      {"deviceProperties/serialNumber", cvsim::textProperty("01F5A000")},
      {"deviceProperties/zeruProductName", cvsim::textProperty("CV PXIe-4521K")},
      {"deviceProperties/zeruFpgaTargetClass", cvsim::textProperty("PXIe-4521K")},
      {"deviceProperties/zeruHardwareRevision", cvsim::textProperty("A")},
      {"deviceProperties/zeruNumberOfSlots", number(1)},
  };
  for (const PropertyCase& c : cases) EXPECT_EQ(fileBytes(b0 + c.path), c.expected) << c.path;
  EXPECT_EQ(fileBytes(b1 + "busProperties/pciSubsystemID"), number(0x3B22));
  EXPECT_EQ(fileBytes(b1 + "busProperties/pciBusNumber"), number(4));
  // The whole content has to match, so neither a newline nor a zero byte may follow the path. In
  // the literal, \\0 is a backslash and the digit 0.
  EXPECT_EQ(fileText(b0 + "deviceInterfaces/cvmalenoostrak_cvmalenoostra\\0/interfacePath"),
            "/dev/cv/board0\\cvmalenoostrak_cvmalenoostra\\0");
  EXPECT_EQ(fileText(b1 + "deviceInterfaces/routing_routing\\0/interfacePath"),
            "/dev/cv/board1\\routing_routing\\0");
}

// Each change is undone within the test, because the boards are shared by all tests of the
// process.
TEST(Tree, PropertiesAndInterfacePathsCanBeRewritten) {
  cvsim::setBusProperty("board1", "numaNode", number(3));
  EXPECT_EQ(fileBytes("/proc/driver/cv/board1/busProperties/numaNode"), number(3));
  cvsim::removeDeviceProperty("board1", "zeruNumberOfSlots");
  // The temporary stream tests false when the file cannot be opened: the property's file has to be
  // gone, not merely empty.
  EXPECT_FALSE(std::ifstream("/proc/driver/cv/board1/deviceProperties/zeruNumberOfSlots"));
  cvsim::setDeviceProperty("board1", "zeruNumberOfSlots", number(1));
  cvsim::setBusProperty("board1", "numaNode", number(0));

  const std::string path = "/proc/driver/cv/board1/deviceInterfaces/cvmalenoostrak_cvmalenoostra\\0/interfacePath";
  const std::string original = fileText(path);
  // Long enough to show that the text is published whole and not cut to a shorter path length.
  const std::string long256(256, 'p');
  cvsim::setInterfacePathText("board1", cvsim::Interface::product, long256);
  EXPECT_EQ(fileText(path), long256);
  cvsim::setInterfacePathText("board1", cvsim::Interface::product, original);
}

TEST(BoardConfig, SectionsStartFromTheDefaultBoardOfTheirPosition) {
  // Three sections at positions 0, 1 and 2. The first is empty and stays board0 as it is; the
  // second overrides many keys and keeps the rest of its defaults; the third only drops its PXI
  // location.
  const auto boards = cvsim::parseBoardConfig(R"(
# two boards
[board]
[board]
name = pxiBoard
chassis = 2
slot = 5
slotAttribute = 0x11
bus.pciSubsystemID = 0x3B23
device.serialNumber = "1234ABCD"
bus.pciSlotPath = hex:30313200
device.zeruNumberOfSlots = absent
routing = no
suffix = 7
interfacePath = "/dev/cv/elsewhere"
[board]
pxi = none
)");
  ASSERT_EQ(boards.size(), 3u);
  EXPECT_EQ(boards[0].name, "board0");
  const cvsim::BoardConfig& b = boards[1];
  EXPECT_EQ(b.name, "pxiBoard");
  // Asserted, not expected, since the lines below dereference the optional.
  ASSERT_TRUE(b.pxi);
  EXPECT_EQ(b.pxi->chassis, 2u);
  EXPECT_EQ(b.pxi->slot, 5u);
  EXPECT_EQ(b.pxi->slotAttribute, 0x11u);
  EXPECT_EQ(b.busProperties.at("pciSubsystemID"), number(0x3B23));
  EXPECT_EQ(b.busProperties.at("pciBusNumber"), number(4));  // default of position 1
  EXPECT_EQ(b.deviceProperties.at("serialNumber"), cvsim::textProperty("1234ABCD"));
  // The hex form gives the bytes as they stand: 30 31 32 00 becomes '0', '1', '2' and a zero, with
  // nothing added.
  EXPECT_EQ(b.busProperties.at("pciSlotPath"), (Bytes{'0', '1', '2', 0}));
  // The word absent removes a property the default board has; it does not store an empty one.
  EXPECT_EQ(b.deviceProperties.count("zeruNumberOfSlots"), 0u);
  EXPECT_FALSE(b.routingInterface);
  // The node path is built from name and suffix. The interfacePath key changes only the published
  // text, so the two can differ on purpose.
  EXPECT_EQ(b.nodePath(cvsim::kProductClass), "/dev/cv/pxiBoard\\cvmalenoostrak_cvmalenoostra\\7");
  EXPECT_EQ(b.interfacePathText.value_or(""), "/dev/cv/elsewhere");
  EXPECT_FALSE(boards[2].pxi);
}

TEST(BoardConfig, MistakesNameTheirLine) {
  // In the last text each line is fine by itself; it is refused because two boards would share a
  // name. 0x1FFFFFFFF needs 33 bits, one more than a number property holds.
  const char* wrong[] = {
      "name = x",                              // outside a section
      "[board]\nbogus = 1",                    // unknown key
      "[board]\nbus.pciBusNumber = 0x1FFFFFFFF",  // not 32 bits
      "[board]\nbus.x = hex:123",              // odd hex
      "[board]\nname = a/b",                   // not a directory name
      "[board]\nname = same\n[board]\nname = same",
  };
  for (const char* text : wrong) EXPECT_THROW(cvsim::parseBoardConfig(text), std::runtime_error) << text;
  try {
    cvsim::parseBoardConfig("[board]\n\nrouting = maybe");
  } catch (const std::runtime_error& failure) {
    EXPECT_NE(std::string(failure.what()).find("line 3"), std::string::npos);
  }
}

}  // namespace
