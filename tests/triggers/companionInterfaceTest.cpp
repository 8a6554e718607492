// Finding each simulated board's routing interface by its PCI address.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cvsim/boardConfig.h"
#include "cvsim/gtestMain.h"
#include "cvsim/sandbox.h"
#include "errors/tStatus.h"
#include "halvex/user/routing/companionInterface.h"
#include "triggerTestSupport.h"

// board0 and board1 as usual; board2 publishes no routing interface.
cvsim::SandboxOptions cvsim::testSandboxOptions() {
  std::vector<BoardConfig> boards = defaultBoards(3);
  boards[2].routingInterface = false;
  return {boards};
}

namespace triggertest {
namespace {

// The product-class enumeration positioned at `board`.
std::unique_ptr<cvzeru::BoardEnumeration> positionAt(const std::string& board) {
  // Returns the enumeration itself, not a path, because findCompanionInterface works from the
  // entry it currently stands on.
  nCVBREMOS100::tStatus status(nCVBREMOS100::tStatus::kShortFormSize);
  auto enumeration = std::make_unique<cvzeru::BoardEnumeration>(cvsim::kProductClass, status);
  EXPECT_EQ(status.code, 0);
  for (; !enumeration->isEnd(); enumeration->next()) {
    nCVMALENOOSTRAU_24_0::nCVBREMO000::tCharArray256 path;
    enumeration->getInterfacePath(path, status);
    // The slash before and the backslash after the name make the match exact: "board1" does not
    // match a path holding "board10".
    if (std::string(path.data()).find("/" + board + "\\") != std::string::npos) return enumeration;
  }
  // The null return goes with a recorded failure; callers assert on the pointer before
  // dereferencing it.
  ADD_FAILURE() << "no " << board;
  return nullptr;
}

TEST(CompanionInterface, TheRoutingInterfaceAtTheBoardsPciAddress) {
  for (const char* board : {"board0", "board1"}) {
    auto enumeration = positionAt(board);
    ASSERT_TRUE(enumeration);
    // The expected path carries the same board name, so picking the neighbour's routing interface
    // would fail here.
    EXPECT_EQ(cvzeru::findCompanionInterface(*enumeration),
              "/dev/cv/" + std::string(board) + "\\routing_routing\\0");
  }
}

TEST(CompanionInterface, BoardWithoutOneFails) {
  auto enumeration = positionAt("board2");
  ASSERT_TRUE(enumeration);
  // A board with no routing interface is reported by a thrown code, not by an empty path.
  EXPECT_EQ(thrownCode([&] { cvzeru::findCompanionInterface(*enumeration); }), -52003);
}

}  // namespace
}  // namespace triggertest
