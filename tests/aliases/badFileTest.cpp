/*
 * Checks that odd entries for absent boards neither disturb the alias services nor get lost when
 * the file is rewritten. The fixture plants the entries before the services start, and the tests
 * then read them by token and set aliases on boards that are present.
 */
#include <gtest/gtest.h>

#include <memory>

#include "aliases/aliasTestSupport.h"

namespace {

using aliastest::AliasWorld;

// Boards that are not present, written by hand or by another program.
const char* const kOddEntries = R"({"version":1,"devices":{
  "Model=Gone;Chassis=9;Slot=1":{"alias":7},
  "Model=Bare;Chassis=9;Slot=2":{},
  "Model=Twin;Chassis=9;Slot=3":{"alias":"Upper"},
  "model=twin;chassis=9;slot=3":{"alias":"Lower"}}})";

class OddEntries : public testing::Test {
 protected:
  OddEntries() {
    aliastest::resetConfiguration(kOddEntries);
    world = std::make_unique<AliasWorld>();
  }
  // An absent board is not in the board list, so a DeviceInfo carrying nothing but the token
  // stands for it.
  std::string aliasOfToken(const std::string& token) {
    cvzeru::DeviceInfo board;
    board.persistentToken = token;
    return world->manager().getAlias(board);
  }
  std::unique_ptr<AliasWorld> world;
};

TEST_F(OddEntries, ANonStringOrMissingAliasReadsAsNoneAndBlocksNobody) {
  EXPECT_EQ(aliasOfToken("Model=Gone;Chassis=9;Slot=1"), "");
  EXPECT_EQ(aliasOfToken("Model=Bare;Chassis=9;Slot=2"), "");
  std::string conflicting;
  world->manager().setAlias(world->board(0), "Fresh", 0, &conflicting);
  EXPECT_EQ(conflicting, "");
  EXPECT_EQ(world->manager().getAlias(world->board(0)), "Fresh");
  // The odd entries are kept as they were.
  const std::string file = aliastest::readConfiguration();
  // The number stays a number and the empty object stays empty, although the rewrite lays the text
  // out anew.
  EXPECT_NE(file.find("\"alias\":\t7"), std::string::npos) << file;
  EXPECT_NE(file.find("\"Model=Bare;Chassis=9;Slot=2\":\t{\n\t\t}"), std::string::npos) << file;
}

TEST_F(OddEntries, TokensThatDifferOnlyInCaseKeepTheirOwnAliases) {
  EXPECT_EQ(aliasOfToken("Model=Twin;Chassis=9;Slot=3"), "Upper");
  EXPECT_EQ(aliasOfToken("model=twin;chassis=9;slot=3"), "Lower");
  std::string conflicting;
  // Aliases match ignoring case, tokens match exactly: "LOWER" collides with "Lower", and mode 1
  // takes it from the lower-case token while its twin keeps "Upper".
  world->manager().setAlias(world->board(1), "LOWER", 1, &conflicting);
  EXPECT_EQ(conflicting, "model=twin;chassis=9;slot=3");
  // Fresh services prove that the takeover was written to the file and not just held in memory.
  world.reset();
  world = std::make_unique<AliasWorld>();
  EXPECT_EQ(aliasOfToken("Model=Twin;Chassis=9;Slot=3"), "Upper");
  EXPECT_EQ(aliasOfToken("model=twin;chassis=9;slot=3"), "");
  EXPECT_EQ(world->manager().getAlias(world->board(1)), "LOWER");
}

}  // namespace
