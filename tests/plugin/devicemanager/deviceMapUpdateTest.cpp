// A rescan's effect on the device map.
#include <gtest/gtest.h>

#include "halvex/user/devicemanager/deviceMapUpdate.h"

namespace {

// Checks how a fresh scan is merged into the map of known boards, which is keyed by interface
// path. An entry survives, with its proxy, only if both path and token are unchanged; otherwise it
// is erased or replaced.
struct Proxy {};
using Entry = cvzeru::DeviceEntry<Proxy>;

std::shared_ptr<Entry> board(const std::string& path, const std::string& token) {
  auto entry = std::make_shared<Entry>();
  entry->info.interfacePath = path;
  entry->info.persistentToken = token;
  return entry;
}

class DeviceMapUpdate : public testing::Test {
 protected:
  void SetUp() override {
    cvzeru::updateDeviceMap(map, {board("/dev/cv/a", "A"), board("/dev/cv/b", "B")});
    // The entry refers to the proxy weakly. The fixture holds the owning reference throughout, so
    // a null lock() in a test means the entry was replaced, not that the proxy died.
    map.at("/dev/cv/a").proxy = proxy;
  }
  std::shared_ptr<Proxy> proxy = std::make_shared<Proxy>();
  cvzeru::DeviceMap<Proxy> map;
};

TEST_F(DeviceMapUpdate, AKnownBoardKeepsItsProxy) {
  cvzeru::updateDeviceMap(map, {board("/dev/cv/a", "A"), board("/dev/cv/b", "B")});
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map.at("/dev/cv/a").proxy.lock(), proxy);
}

TEST_F(DeviceMapUpdate, AGoneBoardIsErased) {
  cvzeru::updateDeviceMap(map, {board("/dev/cv/b", "B")});
  ASSERT_EQ(map.size(), 1u);
  EXPECT_EQ(map.count("/dev/cv/a"), 0u);
}

TEST_F(DeviceMapUpdate, ANewTokenAtAKnownPathStartsAfresh) {
  cvzeru::updateDeviceMap(map, {board("/dev/cv/a", "C"), board("/dev/cv/b", "B")});
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map.at("/dev/cv/a").info.persistentToken, "C");
  EXPECT_EQ(map.at("/dev/cv/a").proxy.lock(), nullptr);
}

TEST_F(DeviceMapUpdate, ABoardAtANewPathLeavesNoGhost) {
  // Board A keeps its token but moves to another path. The token alone does not carry the proxy
  // over, so the new entry starts without one.
  cvzeru::updateDeviceMap(map, {board("/dev/cv/a2", "A"), board("/dev/cv/b", "B")});
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map.count("/dev/cv/a"), 0u);
  EXPECT_EQ(map.at("/dev/cv/a2").proxy.lock(), nullptr);
}

TEST_F(DeviceMapUpdate, NothingFoundEmptiesTheMap) {
  cvzeru::updateDeviceMap(map, {});
  EXPECT_TRUE(map.empty());
}

}  // namespace
