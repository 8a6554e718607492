// Boards arriving and leaving while the process runs, in a sandbox that
// starts without boards (and without "/dev/cv").
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "cvsim/control.h"
#include "cvsim/gtestMain.h"
#include "sim/nodeAccess.h"

cvsim::SandboxOptions cvsim::testSandboxOptions() { return SandboxOptions{{}}; }

namespace {

bool exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

struct Event {
  int watch;
  std::uint32_t mask;
  std::string name;
};

// Everything queued on the inotify descriptor (the sim's changes are done by
// the time its calls return, so nothing needs waiting for).
std::vector<Event> drain(int fd) {
  std::vector<Event> events;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      events.push_back({event->wd, event->mask, event->len ? event->name : ""});
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return events;
}

// Index of the first event of this watch, or -1.
int firstOf(const std::vector<Event>& events, int watch) {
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
  ASSERT_FALSE(exists("/dev/cv"));
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(fd, 0);
  const int tree = ::inotify_add_watch(fd, "/proc/driver/cv", IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM);
  const int dev = ::inotify_add_watch(fd, "/dev", IN_CREATE | IN_DELETE);
  ASSERT_GE(tree, 0);
  ASSERT_GE(dev, 0);

  cvsim::addBoard(board("hot0"), cvsim::HotPlugOrder::treeFirst);
  auto events = drain(fd);
  ASSERT_GE(firstOf(events, tree), 0);
  ASSERT_GE(firstOf(events, dev), 0);
  EXPECT_LT(firstOf(events, tree), firstOf(events, dev));
  EXPECT_TRUE(exists(cvsimtest::productNode("hot0")));
  EXPECT_TRUE(exists(cvsimtest::routingNode("hot0")));
  EXPECT_TRUE(exists("/proc/driver/cv/hot0/busProperties/pciVendorID"));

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
  EXPECT_EQ(node.request(0x80208316, std::vector<std::uint8_t>(8), output), ENODEV);

  cvsim::addBoard(board("gone"));
  cvsimtest::Node again(cvsimtest::productNode("gone"));
  EXPECT_EQ(again.request(0x80208316, std::vector<std::uint8_t>(8), output), 0);
  cvsim::removeBoard("gone");
}

TEST(HotPlug, ABoardCannotBeAddedTwiceNorAnUnknownOneRemoved) {
  cvsim::addBoard(board("twice"));
  EXPECT_THROW(cvsim::addBoard(board("twice")), std::invalid_argument);
  cvsim::removeBoard("twice");
  EXPECT_THROW(cvsim::removeBoard("twice"), std::invalid_argument);
}

}  // namespace
