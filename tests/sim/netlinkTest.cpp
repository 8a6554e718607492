// Notification registration on a node and the driver's generic-netlink
// messages arriving at the registered port.
#include <linux/netlink.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <system_error>
#include <vector>

#include "cvsim/control.h"
#include "sim/nodeAccess.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using cvsimtest::get;

// Registers a real generic-netlink socket with a simulated routing node and checks the messages
// the driver side sends to it. The fixture binds the socket and keeps its port, tests register
// that port by ioctl or address it directly, and `receive` takes one datagram at a time. Beyond
// normal notifications, the tests send messages whose fields disagree with their size and flood
// the socket until sending fails.
constexpr unsigned long kRegister = 0x4010FF00;
constexpr unsigned long kUnregister = 0xFF01;

struct RegisterRecord {
  std::uint64_t cookie;
  std::uint32_t port;
  std::uint32_t selector;
};
// The record is handed to the driver as raw memory, so 8 + 4 + 4 bytes must lie together without
// padding.
static_assert(sizeof(RegisterRecord) == 16);

class Notifications : public testing::Test {
 protected:
  void SetUp() override {
    cvsim::clearRequestLog();
    socket_ = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_GENERIC);
    ASSERT_GE(socket_, 0);
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    // The port is left at 0, so the kernel picks a free one, which `getsockname` then reads back.
    ASSERT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length), 0);
    port_ = address.nl_pid;
  }
  void TearDown() override { ::close(socket_); }

  // One datagram, waited for up to a deadline; empty when none came.
  Bytes receive() {
    pollfd ready{socket_, POLLIN, 0};
    // Only a result of 1 means the socket is ready. A timeout after 5 seconds or an error gives
    // the empty result.
    if (::poll(&ready, 1, 5000) != 1) return {};
    // A longer datagram is cut to 256 bytes and its remainder is lost, so tests with large
    // messages can check only the beginning.
    Bytes bytes(256);
    const ssize_t got = ::recv(socket_, bytes.data(), bytes.size(), 0);
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
  }

  int socket_ = -1;
  std::uint32_t port_ = 0;
  cvsimtest::Node routing{cvsimtest::routingNode("board0")};
};

TEST_F(Notifications, RegisteredPortReceivesKindCookieAndPayload) {
  RegisterRecord record{0x1122334455667788ull, port_, 5};
  ASSERT_EQ(::ioctl(routing.fd(), kRegister, &record), 0);
  const auto registrations = cvsim::notificationRegistrations();
  ASSERT_EQ(registrations.size(), 1u);
  EXPECT_EQ(registrations[0].board, "board0");
  EXPECT_EQ(registrations[0].interface, cvsim::Interface::routing);
  EXPECT_EQ(registrations[0].port, port_);
  EXPECT_EQ(registrations[0].selector, 5u);

  cvsim::notify("board0", 5, 2, {9, 8, 7});
  const Bytes message = receive();
  // The payload follows 36 bytes of header fields, so three payload bytes make 39. The length is
  // at byte 0, the type at 4, the kind at 22, the cookie at 24 and the payload size at 32.
  ASSERT_EQ(message.size(), 39u);
  EXPECT_EQ(get<std::uint32_t>(message, 0), 39u);
  EXPECT_GT(get<std::uint16_t>(message, 4), 4);  // not a control message
  EXPECT_EQ(get<std::uint16_t>(message, 22), 2);
  EXPECT_EQ(get<std::uint64_t>(message, 24), 0x1122334455667788ull);
  EXPECT_EQ(get<std::uint32_t>(message, 32), 3u);
  EXPECT_EQ(Bytes(message.begin() + 36, message.end()), (Bytes{9, 8, 7}));

  // Unregistering passes the selector itself as the ioctl argument instead of a pointer to a
  // record, and the log shows it as `argument`.
  ASSERT_EQ(::ioctl(routing.fd(), kUnregister, 5ul), 0);
  EXPECT_TRUE(cvsim::notificationRegistrations().empty());
  // Nobody is registered for selector 5 any more, so notifying it throws.
  EXPECT_THROW(cvsim::notify("board0", 5, 1, {}), std::invalid_argument);
  const auto log = cvsim::requestLog();
  ASSERT_EQ(log.size(), 2u);  // register, unregister (the node was opened before SetUp)
  EXPECT_EQ(log[0].number, kRegister);
  EXPECT_EQ(log[0].inputSize, 16u);
  EXPECT_EQ(get<std::uint32_t>(log[0].input, 8), port_);
  EXPECT_EQ(log[1].argument, 5u);
}

// The size received is kept apart from the length and payload size the message claims, because
// some cases make them disagree.
struct MessageCase {
  const char* what;
  cvsim::NotificationMessage message;
  std::size_t size;
  std::uint32_t lengthField;
  std::uint16_t type;
  std::uint16_t kind;
  std::uint32_t payloadSize;
};

TEST_F(Notifications, MessagesOfAnyShapeCanBeSent) {
  // Each case starts from the same message, with this port and cookie 42, and changes only what it
  // is about. The other expected values, such as type 0x10 and kind 1, are the defaults.
  auto make = [&](auto change) {
    cvsim::NotificationMessage m;
    m.port = port_;
    m.cookie = 42;
    change(m);
    return m;
  };
  // Sizes follow from the 36 bytes before the payload: 33 payload bytes give 69. Four bytes
  // declared as 33 give a datagram of 40 that still claims 33, and a length field of 100 does not
  // make the datagram longer.
  const MessageCase cases[] = {
      {"kind 3", make([](auto& m) { m.kind = 3; }), 36, 36, 0x10, 3, 0},
      {"payload 33", make([](auto& m) { m.payload = Bytes(33, 1); }), 69, 69, 0x10, 1, 33},
      {"declared 33, sent 4", make([](auto& m) { m.payload = Bytes(4, 1); m.payloadSize = 33; }), 40, 40, 0x10, 1, 33},
      {"control", make([](auto& m) { m.type = 2; }), 36, 36, 2, 1, 0},
      {"length field past the bytes", make([](auto& m) { m.lengthField = 100; }), 36, 100, 0x10, 1, 0},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.what);
    cvsim::sendNotification(c.message);
    const Bytes message = receive();
    ASSERT_EQ(message.size(), c.size);
    EXPECT_EQ(get<std::uint32_t>(message, 0), c.lengthField);
    EXPECT_EQ(get<std::uint16_t>(message, 4), c.type);
    EXPECT_EQ(get<std::uint16_t>(message, 22), c.kind);
    EXPECT_EQ(get<std::uint64_t>(message, 24), 42u);
    EXPECT_EQ(get<std::uint32_t>(message, 32), c.payloadSize);
  }
  // This cuts the finished message after 10 bytes, in the middle of its header.
  cvsim::NotificationMessage shortOne = make([](auto& m) { m.sendBytes = 10; });
  cvsim::sendNotification(shortOne);
  EXPECT_EQ(receive().size(), 10u);
  // Raw bytes are sent without any header, so the three arrive exactly as given.
  cvsim::sendRawNetlink(port_, {1, 2, 3});
  EXPECT_EQ(receive(), (Bytes{1, 2, 3}));
}

TEST_F(Notifications, RegistrationRefusesANullRecordAndHonoursInjection) {
  EXPECT_EQ(::ioctl(routing.fd(), kRegister, nullptr), -1);
  EXPECT_EQ(errno, EFAULT);
  cvsim::injectErrno(static_cast<std::uint32_t>(kRegister), EBUSY);
  RegisterRecord record{1, port_, 1};
  EXPECT_EQ(::ioctl(routing.fd(), kRegister, &record), -1);
  EXPECT_EQ(errno, EBUSY);
  // Neither the null record nor the injected failure may leave a registration behind.
  EXPECT_TRUE(cvsim::notificationRegistrations().empty());
}

// The driver never waits for a reader: a port whose queue is full loses the
// message, and the sender hears of it at once.
TEST_F(Notifications, AReaderThatFallsBehindDoesNotHoldTheDriverUp) {
  cvsim::NotificationMessage message;
  message.port = port_;
  message.payload = Bytes(1000, 7);
  // The flood runs on its own thread so that a blocked send shows up as a timeout below instead of
  // hanging the test.
  auto flood = std::async(std::launch::async, [&message] {
    for (int sent = 0; sent < 100000; ++sent) {
      try {
        cvsim::sendNotification(message);
      } catch (const std::system_error& failure) {
        // The first failed send ends the flood and hands back its errno. A result of 0 would mean
        // that all 100000 sends went through.
        return failure.code().value();
      }
    }
    return 0;
  });
  const bool returned = flood.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  if (!returned) {
    // Blocked on the full queue: drain it so the flood can end.
    Bytes bytes(2048);
    while (flood.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
      ::recv(socket_, bytes.data(), bytes.size(), MSG_DONTWAIT);
  }
  EXPECT_TRUE(returned);
  // A full queue must be reported as EAGAIN, the code for a send that would have had to wait.
  EXPECT_EQ(flood.get(), EAGAIN);
  const Bytes first = receive();  // what was queued before is still there
  ASSERT_GE(first.size(), 4u);
  // The receive buffer cuts this message to 256 bytes, but its length field still gives the full
  // size: 36 + 1000 = 1036.
  EXPECT_EQ(get<std::uint32_t>(first, 0), 1036u);
}

}  // namespace
