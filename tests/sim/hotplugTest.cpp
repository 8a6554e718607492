// Boards arriving and leaving while the process runs, in a sandbox that
// starts without boards (and without "/dev/cv").
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "cvsim/control.h"
#include "cvsim/dma.h"
#include "cvsim/fpga.h"
#include "cvsim/gtestMain.h"
#include "model/routingControl.h"
#include "sim/nodeAccess.h"

// Starts the sandbox with no boards, then adds and removes them while the process runs and checks
// what a client can notice. The order of changes is read from one inotify descriptor: `drain`
// empties its queue and `firstOf` finds where each watch first appears. Other tests keep
// descriptors open across a removal or reuse a board's name, to show that no state passes from the
// old board to the new one. All tests share the sandbox, so each removes the boards it adds.
cvsim::SandboxOptions cvsim::testSandboxOptions() { return SandboxOptions{{}}; }

namespace {

// lstat does not follow links, so a link counts as existing even when its target is gone.
bool exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// The name is an owned copy, because `drain` reuses its buffer for the next read.
struct Event {
  int watch;
  std::uint32_t mask;
  std::string name;
};

// Everything queued on the inotify descriptor (the sim's changes are done by
// the time its calls return, so nothing needs waiting for).
std::vector<Event> drain(int fd) {
  std::vector<Event> events;
  // The buffer is read through `inotify_event` pointers and must start at an address fit for that
  // type.
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    // The descriptor must be non-blocking: an empty queue then fails the read and ends the loop,
    // where a blocking one would wait forever.
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      events.push_back({event->wd, event->mask, event->len ? event->name : ""});
      // Records vary in size. `len` counts the name with its padding, so a 16-byte header with a
      // `len` of 16 moves on by 32 bytes.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return events;
}

// Index of the first event of this watch, or -1.
int firstOf(const std::vector<Event>& events, int watch) {
  // Positions of different watches can be compared because all of them feed the one queue in the
  // order things happened.
  for (std::size_t i = 0; i < events.size(); ++i)
    if (events[i].watch == watch) return static_cast<int>(i);
  return -1;
}

cvsim::BoardConfig board(const std::string& name) {
  cvsim::BoardConfig config = cvsim::defaultBoard(5);
  config.name = name;
  return config;
}

TEST(HotPlug, BoardsAppearAndVanishInTheOrderAsked) {
  // This must hold when the test starts. The directory outlives the boards in it, so a test that
  // added a board earlier in the same process would break this check.
  ASSERT_FALSE(exists("/dev/cv"));
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(fd, 0);
  // Moves are watched too, so an entry renamed into or out of the tree counts as well as one
  // created or deleted there.
  const int tree = ::inotify_add_watch(fd, "/proc/driver/cv", IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM);
  // "/dev/cv" does not exist yet and cannot be watched, so its own creation in "/dev" stands for
  // the arrival of the first node.
  const int dev = ::inotify_add_watch(fd, "/dev", IN_CREATE | IN_DELETE);
  ASSERT_GE(tree, 0);
  ASSERT_GE(dev, 0);

  cvsim::addBoard(board("hot0"), cvsim::HotPlugOrder::treeFirst);
  auto events = drain(fd);
  // Both positions are checked first because a missing event gives -1, which would pass the
  // less-than comparison below.
  ASSERT_GE(firstOf(events, tree), 0);
  ASSERT_GE(firstOf(events, dev), 0);
  EXPECT_LT(firstOf(events, tree), firstOf(events, dev));
  EXPECT_TRUE(exists(cvsimtest::productNode("hot0")));
  EXPECT_TRUE(exists(cvsimtest::routingNode("hot0")));
  EXPECT_TRUE(exists("/proc/driver/cv/hot0/busProperties/pciVendorID"));

  // The directory exists now and can be watched. It stays when hot0 goes, so the same watch also
  // reports the nodes of hot1.
  const int nodes = ::inotify_add_watch(fd, "/dev/cv", IN_CREATE | IN_DELETE);
  ASSERT_GE(nodes, 0);
  cvsim::removeBoard("hot0", cvsim::HotPlugOrder::nodeFirst);
  events = drain(fd);
  EXPECT_LT(firstOf(events, nodes), firstOf(events, tree));
  EXPECT_FALSE(exists("/proc/driver/cv/hot0"));
  EXPECT_FALSE(exists(cvsimtest::productNode("hot0")));

  cvsim::addBoard(board("hot1"), cvsim::HotPlugOrder::nodeFirst);
  events = drain(fd);
  ASSERT_GE(firstOf(events, nodes), 0);
  EXPECT_EQ(events[firstOf(events, nodes)].name, "hot1\\cvmalenoostrak_cvmalenoostra\\0");
  EXPECT_EQ(events[firstOf(events, nodes)].mask & IN_CREATE, IN_CREATE);
  EXPECT_LT(firstOf(events, nodes), firstOf(events, tree));

  cvsim::removeBoard("hot1", cvsim::HotPlugOrder::treeFirst);
  events = drain(fd);
  EXPECT_LT(firstOf(events, tree), firstOf(events, nodes));
  EXPECT_TRUE(cvsim::boardNames().empty());

  // Removing the last board leaves the empty directory behind, so it takes a call of its own to
  // remove it.
  cvsim::removeDevCvDirectory();
  EXPECT_FALSE(exists("/dev/cv"));
  ::close(fd);
}

TEST(HotPlug, OpenDescriptorsOfARemovedBoardGetNoDevice) {
  cvsim::addBoard(board("gone"));
  cvsimtest::Node node(cvsimtest::productNode("gone"));
  ASSERT_GE(node.fd(), 0);
  std::vector<std::uint8_t> output(8);
  EXPECT_EQ(node.request(0x80208316, std::vector<std::uint8_t>(8), output), 0);
  cvsim::removeBoard("gone");
  // The descriptor itself stays open after the removal, but requests on it now fail with ENODEV.
  EXPECT_EQ(node.request(0x80208316, std::vector<std::uint8_t>(8), output), ENODEV);

  cvsim::addBoard(board("gone"));
  // The name is in use again, and a freshly opened node reaches the new board even while the old
  // descriptor is still open.
  cvsimtest::Node again(cvsimtest::productNode("gone"));
  EXPECT_EQ(again.request(0x80208316, std::vector<std::uint8_t>(8), output), 0);
  cvsim::removeBoard("gone");
}

// Configures FIFO 0 over `ring` and starts it; answers both driver statuses.
std::pair<std::int32_t, std::int32_t> configureAndStart(const cvsimtest::Node& node, std::vector<std::uint8_t>& ring) {
  std::vector<std::uint8_t> configure(56), start(16), output(4);
  // The record carries the address of the caller's buffer at byte 16 and its size in bytes at 24.
  // The vector must not be resized or destroyed while the FIFO uses it.
  cvsimtest::put<std::uint64_t>(configure, 16, reinterpret_cast<std::uintptr_t>(ring.data()));
  cvsimtest::put<std::uint64_t>(configure, 24, ring.size());
  cvsimtest::put<std::uint32_t>(configure, 40, 1);  // allocated buffer
  cvsimtest::put<std::uint32_t>(configure, 44, 1);  // uncapped
  if (node.request(0x4020832e, configure, output) != 0) return {-1, -1};
  // The status is copied out before the start request reuses the same output buffer. A request
  // that fails outright is reported as -1 in its place.
  const auto configured = cvsimtest::get<std::int32_t>(output, 0);
  if (node.request(0x40208329, start, output) != 0) return {configured, -1};
  return {configured, cvsimtest::get<std::int32_t>(output, 0)};
}

TEST(HotPlug, ABoardAddedAgainIsANewBoard) {
  cvsim::addBoard(board("again"));
  // Declared before the nodes, so it is destroyed after them.
  std::vector<std::uint8_t> ring(4096);
  auto old = std::make_unique<cvsimtest::Node>(cvsimtest::productNode("again"));
  cvsim::setFifoDirection("again", 0, cvsim::FifoDirection::targetToHost);
  ASSERT_EQ(configureAndStart(*old, ring), std::make_pair(0, 0));
  // Together with the running FIFO, these calls leave a mark in several kinds of board state:
  // register, attribute, interrupts and name. The checks after the second `addBoard` look for each
  // of them.
  cvsim::writeRegister("again", 16, 0x5EED);
  cvsim::setAttribute("again", 7, 9);
  cvsim::raiseInterrupts("again", 1);
  cvsim::routing::setTopographyName("again", "elsewhere");
  cvsim::removeBoard("again");

  cvsim::addBoard(board("again"));
  std::vector<std::uint8_t> output(8);
  // The old descriptor stays tied to the removed board. A new board with the same name does not
  // revive it.
  EXPECT_EQ(old->request(0x80208316, std::vector<std::uint8_t>(8), output), ENODEV);
  old.reset();
  const cvsim::FifoState fifo = cvsim::fifoState("again", 0);
  EXPECT_FALSE(fifo.started);
  EXPECT_FALSE(fifo.configured);
  EXPECT_EQ(fifo.configureRequests, 0u);
  EXPECT_EQ(cvsim::readRegister("again", 16), 0u);
  std::uint32_t value = 0;
  EXPECT_FALSE(cvsim::getAttribute("again", 7, value));
  EXPECT_EQ(cvsim::fpgaView("again").pendingInterrupts, 0u);
  cvsimtest::Node node(cvsimtest::productNode("again"));
  // The direction set earlier went with the old board, so it is set again before the FIFO is
  // configured.
  cvsim::setFifoDirection("again", 0, cvsim::FifoDirection::targetToHost);
  EXPECT_EQ(configureAndStart(node, ring), std::make_pair(0, 0));
  std::vector<std::uint8_t> name(16, 0), answer(4);
  cvsimtest::Node routing(cvsimtest::routingNode("again"));
  char text[32] = {};
  // The request passes the address of a text buffer at byte 0 and its capacity at byte 8. The name
  // arrives in `text`, not in the output record.
  cvsimtest::put<std::uint64_t>(name, 0, reinterpret_cast<std::uintptr_t>(text));
  cvsimtest::put<std::uint32_t>(name, 8, sizeof text);
  ASSERT_EQ(routing.request(0x208008, name, answer), 0);
  EXPECT_STREQ(text, "pxiTriggerRouting");
  cvsim::removeBoard("again");
}

TEST(HotPlug, ABoardCannotBeAddedTwiceNorAnUnknownOneRemoved) {
  cvsim::addBoard(board("twice"));
  EXPECT_THROW(cvsim::addBoard(board("twice")), std::invalid_argument);
  // The refused second add must leave the first board in place, so exactly one removal succeeds
  // and the next one throws.
  cvsim::removeBoard("twice");
  EXPECT_THROW(cvsim::removeBoard("twice"), std::invalid_argument);
}

}  // namespace
