// Open flags, owner codes and texts, and the target-class match.
#include <gtest/gtest.h>

#include <string>

#include "halvex/user/session/basics/openFlags.h"
#include "halvex/user/session/basics/targetClassMatch.h"

namespace sessiontest {
namespace {

using namespace cvzeru;

// The owner is the three-bit field at bits 26 to 28, and other bits are ignored. 0x14000000 holds
// 5 there and gives -61252; 0x81000001 holds 0 and gives -61200.
TEST(OwnerCodes, FromEveryOwnerField) {
  const struct {
    uint32_t flags;
    int32_t code;
  } cases[] = {
      {0x00000000, -61200}, {0x04000000, -61201}, {0x08000000, -61202}, {0x0C000000, -61203},
      {0x10000000, -61204}, {0x14000000, -61252}, {0x18000000, -63199}, {0x1C000000, -61141},
      {0x81000001, -61200}, {0xFFFFFFFF, -61141},
  };
  for (const auto& c : cases) EXPECT_EQ(ownerCodeFromOpenFlags(c.flags), c.code) << std::hex << c.flags;
}

TEST(OwnerCodes, TextsRoundTripWithoutTheirNewline) {
  // For -61141 both checks hold trivially, because it is also the answer for an unknown text.
  for (int32_t code : {-61200, -61201, -61202, -61203, -61204, -61252, -63199, -61141}) {
    std::string text = ownerStatusToText(code);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(ownerTextToStatus(text), -61141) << "the newline keeps the text unknown";
    text.pop_back();
    EXPECT_EQ(ownerTextToStatus(text), code) << text;
  }
}

// Two texts lead to -61252, but the code turns back into just one of them. Matching heeds letter
// case, so "fpgabridge" is unknown.
TEST(OwnerCodes, ConfigurationHasTwoTextsAndUnknownsAreOther) {
  EXPECT_EQ(ownerTextToStatus("other;ZERU Device Setup"), -61252);
  EXPECT_EQ(ownerTextToStatus("other;configuration"), -61252);
  EXPECT_EQ(ownerStatusToText(-61252), "other;configuration\n");
  EXPECT_EQ(ownerStatusToText(-1), "other\n");
  EXPECT_EQ(ownerTextToStatus(""), -61141);
  EXPECT_EQ(ownerTextToStatus("fpgabridge"), -61141);
  EXPECT_EQ(ownerTextToStatus("FPGABridge"), -61202);
}

TEST(OpenFlags, OnlyTheTwoExclusiveBitsTogetherConflict) {
  EXPECT_TRUE(hasConflictingOpenFlags(0x22000000));
  EXPECT_FALSE(hasConflictingOpenFlags(0x20000000));
  EXPECT_FALSE(hasConflictingOpenFlags(0x02000000));
}

// Both sides are lists split at semicolons, with blanks around entries trimmed, and one shared
// entry is enough: "A; B" and "C;B " share B. An entirely empty bitfile text matches any device,
// while ";" names no class and matches nothing, because empty entries do not count.
TEST(TargetClass, Matches) {
  const struct {
    const char* bitfile;
    const char* device;
    bool matches;
  } cases[] = {
      {"", "", true},
      {"", "PXIe-4521K", true},
      {";", "PXIe-4521K", false},
      {";", ";", false},
      {"A; B", "C;B ", true},
      {"a", "A", false},
      {"A", "", false},
      {"X;;Y", " Y ", true},
      {"\tPXIe-4521K\n", "PXIe-4521K", true},
      {"PXIe-4521", "PXIe-4521K", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(matchTargetClass(c.bitfile, c.device), c.matches) << '"' << c.bitfile << "\" vs \"" << c.device << '"';
}

}  // namespace
}  // namespace sessiontest
