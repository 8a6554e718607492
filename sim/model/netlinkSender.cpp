/*
 * Sends a notification as one datagram from a generic-netlink socket that is opened at the first
 * send and shared by all later ones. Any failure reaches the caller as an exception.
 */
#include "model/netlinkSender.h"

#include <linux/netlink.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>

namespace cvsim::model {
namespace {

int driverSocket() {
  static std::once_flag once;
  static int fd = -1;
  static int failure = 0;
  // Runs once even when it fails: the stored error makes every later send throw again, without
  // another attempt to open the socket.
  std::call_once(once, [] {
    fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_GENERIC);
    if (fd < 0) {
      failure = errno;
      return;
    }
    // The port number stays 0, which lets the kernel assign a free one at bind.
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) failure = errno;
  });
  if (failure) throw std::system_error(failure, std::generic_category(), "cvsim: driver netlink socket");
  return fd;
}

}  // namespace

void sendToPort(std::uint32_t port, const std::vector<std::uint8_t>& bytes) {
  const int fd = driverSocket();
  sockaddr_nl destination{};
  destination.nl_family = AF_NETLINK;
  destination.nl_pid = port;
  // As a driver sends: never waiting for the reader; a full queue loses the message.
  const ssize_t sent = ::sendto(fd, bytes.data(), bytes.size(), MSG_DONTWAIT,
                                reinterpret_cast<sockaddr*>(&destination), sizeof destination);
  if (sent != static_cast<ssize_t>(bytes.size()))
    throw std::system_error(errno, std::generic_category(), "cvsim: netlink send to port " + std::to_string(port));
}

}  // namespace cvsim::model
