// Device-node events for boards added and removed while the process runs.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "boardNodes.h"
#include "cvbremo/protons/notifications/tNotificationDispatcher.h"
#include "cvsim/control.h"

namespace {

using namespace driverTests;
using nCVBREMOS100::tStatus;
using nCVMALENOOSTRAU_24_0::nCVBREMO000::tBasicString;
using nCVMALENOOSTRAU_24_0::nCVBREMO000::tNotificationDispatcher;

// Holds the strings as std::string copies, so an event stays usable after the tBasicString objects
// it came from are gone.
struct NodeEvent {
  bool received = false;
  bool arrival = false;
  std::string device;
  std::string interfaceClass;
};

// The next event, or none when the dispatcher was cancelled (by the deadline, at the latest).
NodeEvent nextEvent(tNotificationDispatcher& dispatcher, tStatus& status) {
  // Without it a missing event would block the test; with it the wait returns false and
  // expectEvent fails. A cancel is final for the dispatcher, so once the deadline has struck,
  // later waits on the same dispatcher report nothing either.
  Deadline deadline([&dispatcher] { dispatcher.cancel(); });
  NodeEvent event;
  tBasicString device;
  tBasicString interfaceClass;
  event.received = dispatcher.wait(event.arrival, device, interfaceClass, status);
  event.device = device.c_str();
  event.interfaceClass = interfaceClass.c_str();
  return event;
}

void expectEvent(const NodeEvent& event, bool arrival, const std::string& device, const std::string& interfaceClass) {
  EXPECT_TRUE(event.received);
  EXPECT_EQ(event.arrival, arrival);
  EXPECT_EQ(event.device, device);
  EXPECT_EQ(event.interfaceClass, interfaceClass);
}

// Takes the default configuration of the given index and changes only the name, which is what the
// events report as the device.
cvsim::BoardConfig boardNamed(const std::string& name, unsigned index) {
  cvsim::BoardConfig board = cvsim::defaultBoard(index);
  board.name = name;
  return board;
}

// An empty regular file is enough here, since the dispatcher reports it by its name. ASSERT_NE
// leaves only this function, so after a failure the calling test still runs on.
void touch(const std::string& path) {
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
  ASSERT_NE(fd, -1) << path;
  ::close(fd);
}

TEST(NodeNotifications, ABoardAddedAndRemovedGivesAnArrivalAndARemovalOfItsClassOnly) {
  tStatus status;
  tNotificationDispatcher dispatcher(kProductClass.c_str(), status);
  ASSERT_EQ(status.code, 0);
  // Runs adding and removing in both orders of HotPlugOrder, because the events must be the same
  // whichever of the two comes first.
  for (cvsim::HotPlugOrder order : {cvsim::HotPlugOrder::treeFirst, cvsim::HotPlugOrder::nodeFirst}) {
    cvsim::addBoard(boardNamed("hot", 4), order);
    // The routing node comes too, but is of another class.
    expectEvent(nextEvent(dispatcher, status), true, "hot", kProductClass);
    cvsim::removeBoard("hot", order);
    expectEvent(nextEvent(dispatcher, status), false, "hot", kProductClass);
  }
  EXPECT_EQ(status.code, 0);
}

TEST(NodeNotifications, NodesOfOtherClassesAndNamesWithoutAClassAreNotReported) {
  tStatus status;
  tNotificationDispatcher dispatcher(kProductClass.c_str(), status);
  // The names have the form device\class\instance; each doubled backslash is a single one in the
  // file name. The four unwanted ones are created before the wanted one, so when the first event
  // is already "wanted", the others were passed over.
  touch("/dev/cv/other\\routing_routing\\9");
  touch("/dev/cv/other\\cvmalenoostrak\\9");
  touch("/dev/cv/only\\one");
  touch("/dev/cv/plain");
  touch("/dev/cv/wanted\\" + kProductClass + "\\9");
  expectEvent(nextEvent(dispatcher, status), true, "wanted", kProductClass);
  // Same order for the removals: the unwanted names go first, so they would be reported ahead of
  // "wanted" if they were not filtered.
  for (const char* name : {"other\\routing_routing\\9", "other\\cvmalenoostrak\\9", "only\\one", "plain"}) {
    ::unlink((std::string("/dev/cv/") + name).c_str());
  }
  ::unlink(("/dev/cv/wanted\\" + kProductClass + "\\9").c_str());
  expectEvent(nextEvent(dispatcher, status), false, "wanted", kProductClass);
  EXPECT_EQ(status.code, 0);
}

// With no class to filter by, a name without three parts is reported too: "only\one" comes whole
// as the interface class with an empty device. A three-part name is still split, so "dev7" and the
// class are separated and the last part "x" is left out.
TEST(NodeNotifications, AnEmptyClassNameReportsEveryNode) {
  tStatus status;
  tNotificationDispatcher dispatcher("", status);
  touch("/dev/cv/only\\one");
  expectEvent(nextEvent(dispatcher, status), true, "", "only\\one");
  ::unlink("/dev/cv/only\\one");
  expectEvent(nextEvent(dispatcher, status), false, "", "only\\one");
  touch("/dev/cv/dev7\\" + kRoutingClass + "\\x");
  expectEvent(nextEvent(dispatcher, status), true, "dev7", kRoutingClass);
  ::unlink(("/dev/cv/dev7\\" + kRoutingClass + "\\x").c_str());
  expectEvent(nextEvent(dispatcher, status), false, "dev7", kRoutingClass);
}

// Runs with "/dev/cv" gone, and puts the default boards back afterwards.
class WithoutDevCv : public testing::Test {
 protected:
  // Boards are removed first, so that none still has its node in the directory when it goes. The
  // check stops the test if the directory survived, since it would then prove nothing.
  void SetUp() override {
    for (const std::string& name : cvsim::boardNames()) cvsim::removeBoard(name);
    cvsim::removeDevCvDirectory();
    ASSERT_NE(::access("/dev/cv", F_OK), 0);
  }
  // Also removes what the test added, such as the board "again", so that later tests find just the
  // two default boards.
  void TearDown() override {
    for (const std::string& name : cvsim::boardNames()) cvsim::removeBoard(name);
    for (const cvsim::BoardConfig& board : cvsim::defaultBoards(2)) cvsim::addBoard(board);
  }
};

TEST_F(WithoutDevCv, DevCvCreatedAfterTheStartIsWatchedAndScanned) {
  tStatus status;
  tNotificationDispatcher dispatcher(kProductClass.c_str(), status);
  ASSERT_EQ(status.code, 0);
  // Brings back the directory and the node together. The node can exist before the dispatcher has
  // begun to watch the new directory, so it must also be found by looking through what is already
  // there.
  cvsim::addBoard(boardNamed("late", 5));
  NodeEvent event = nextEvent(dispatcher, status);
  expectEvent(event, true, "late", kProductClass);

  // Gone and back: the new directory is watched again.
  cvsim::removeBoard("late");
  event = nextEvent(dispatcher, status);
  expectEvent(event, false, "late", kProductClass);
  // The directory's removal gives no event of its own: the next one expected is the arrival of
  // "again".
  cvsim::removeDevCvDirectory();
  cvsim::addBoard(boardNamed("again", 6));
  expectEvent(nextEvent(dispatcher, status), true, "again", kProductClass);
  EXPECT_EQ(status.code, 0);
}

// The cancel may come before the thread reaches its wait or while it is blocked there, and both
// must end it. Starting from true shows that wait itself sets received to false. The join comes
// before the checks, as the thread writes both variables.
TEST(NodeNotificationsCancel, CancelEndsAWaitInProgress) {
  tStatus status;
  tNotificationDispatcher dispatcher(kProductClass.c_str(), status);
  bool received = true;
  std::thread waiter([&] { dispatcher.wait(received, status); });
  dispatcher.cancel();
  waiter.join();
  EXPECT_FALSE(received);
  EXPECT_EQ(status.code, 0);
}

TEST(NodeNotificationsCancel, AfterCancelEveryWaitReturnsAtOnceEvenWithNodesPending) {
  tStatus status;
  tNotificationDispatcher dispatcher(kProductClass.c_str(), status);
  dispatcher.cancel();
  // A second cancel must do no harm.
  dispatcher.cancel();
  cvsim::addBoard(boardNamed("ignored", 7));
  // Repeated to show that the first wait does not use up the cancel. The board added above would
  // give an event of the watched class, and that must not win over the cancel.
  for (int attempt = 0; attempt < 3; ++attempt) {
    bool received = true;
    dispatcher.wait(received, status);
    EXPECT_FALSE(received);
  }
  cvsim::removeBoard("ignored");
  EXPECT_EQ(status.code, 0);
}

TEST(NodeNotificationsCancel, AFailedStatusWaitsForNothing) {
  tStatus status;
  tNotificationDispatcher dispatcher(kProductClass.c_str(), status);
  tStatus failed;
  failed.setCode(-52005);
  bool received = true;
  // No deadline guards this call, so it relies on wait returning at once for a failed status, with
  // the earlier code unchanged.
  dispatcher.wait(received, failed);
  EXPECT_FALSE(received);
  EXPECT_EQ(failed.code, -52005);
}

TEST(NodeNotificationsQueue, ManyEventsInARowAreDeliveredInOrder) {
  tStatus status;
  tNotificationDispatcher dispatcher(kProductClass.c_str(), status);
  constexpr int kNodes = 12;
  // All twelve nodes exist before the first wait, so the dispatcher has to keep the events until
  // they are fetched, one per call. The removals below are queued in the same way.
  for (int i = 0; i < kNodes; ++i) touch("/dev/cv/n" + std::to_string(i) + "\\" + kProductClass + "\\0");
  for (int i = 0; i < kNodes; ++i) {
    expectEvent(nextEvent(dispatcher, status), true, "n" + std::to_string(i), kProductClass);
  }
  for (int i = 0; i < kNodes; ++i) ::unlink(("/dev/cv/n" + std::to_string(i) + "\\" + kProductClass + "\\0").c_str());
  for (int i = 0; i < kNodes; ++i) {
    expectEvent(nextEvent(dispatcher, status), false, "n" + std::to_string(i), kProductClass);
  }
}

}  // namespace
