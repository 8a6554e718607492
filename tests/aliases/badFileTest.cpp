#include <dirent.h>
#include <gtest/gtest.h>

#include <memory>

#include "aliases/aliasTestSupport.h"

namespace {

using aliastest::AliasWorld;
using aliastest::codeOf;

size_t threadCount() {
  size_t count = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
    closedir(tasks);
  }
  return count;
}

struct RefusedFile {
  const char* name;
  const char* content;
  int32_t code;
};

class RefusedConfiguration : public testing::TestWithParam<RefusedFile> {};

TEST_P(RefusedConfiguration, StopsTheServicesWithItsCodeAndLeavesNoThread) {
  aliastest::resetConfiguration(GetParam().content);
  const size_t threadsBefore = threadCount();
  EXPECT_EQ(codeOf([] { AliasWorld world; }), GetParam().code);
  EXPECT_EQ(threadCount(), threadsBefore);
  EXPECT_EQ(aliastest::readConfiguration(), GetParam().content);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedConfiguration,
    testing::Values(RefusedFile{"invalidJson", "{\"version\":1,", -52005},
                    RefusedFile{"whiteSpace", "\n", -52005},
                    RefusedFile{"tooOld", R"({"version":0,"devices":{}})", -1074097794},
                    RefusedFile{"tooNew", R"({"version":2,"oldest_compatible_version":2,"devices":{}})", -1074097795},
                    RefusedFile{"noDevices", R"({"version":1})", -52006},
                    RefusedFile{"devicesNotAnObject", R"({"version":1,"devices":"none"})", -52004}),
    [](const testing::TestParamInfo<RefusedFile>& info) { return std::string(info.param.name); });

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
  EXPECT_NE(file.find("\"alias\":\t7"), std::string::npos) << file;
  EXPECT_NE(file.find("\"Model=Bare;Chassis=9;Slot=2\":\t{\n\t\t}"), std::string::npos) << file;
}

TEST_F(OddEntries, TokensThatDifferOnlyInCaseKeepTheirOwnAliases) {
  EXPECT_EQ(aliasOfToken("Model=Twin;Chassis=9;Slot=3"), "Upper");
  EXPECT_EQ(aliasOfToken("model=twin;chassis=9;slot=3"), "Lower");
  std::string conflicting;
  world->manager().setAlias(world->board(1), "LOWER", 1, &conflicting);
  EXPECT_EQ(conflicting, "model=twin;chassis=9;slot=3");
  world.reset();
  world = std::make_unique<AliasWorld>();
  EXPECT_EQ(aliasOfToken("Model=Twin;Chassis=9;Slot=3"), "Upper");
  EXPECT_EQ(aliasOfToken("model=twin;chassis=9;slot=3"), "");
  EXPECT_EQ(world->manager().getAlias(world->board(1)), "LOWER");
}

}  // namespace
