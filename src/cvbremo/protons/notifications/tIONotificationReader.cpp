/*
 * Receives the driver's messages on a netlink socket and lets another thread interrupt the waiting
 * one through a pipe. Construction makes the pipe, then the socket, then reads back the port that
 * registrations name as the destination. A wait polls socket and pipe together, takes one message
 * per pass, and polls again when that message was not for the reader. A cancel puts one byte into
 * the pipe, where it stays until a wait consumes it.
 */
#include "cvbremo/protons/notifications/tIONotificationReader.h"

#include <fcntl.h>
#include <linux/netlink.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "cvbremo/protons/devices/errnoStatus.h"
#include "cvbremo/protons/notifications/notificationMessage.h"
#include "errors/statusCodes.h"

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

using namespace nCVBREMOS100;

namespace {

constexpr int kGenericNetlink = NETLINK_GENERIC;
static_assert(kGenericNetlink == 16);
constexpr uint64_t kMaxQueueDepth = 0xFFFFFFFFu;
constexpr char kWakeByte = 'q';

using Clock = std::chrono::steady_clock;

// What is left of a wait of timeoutMs that began at `start` (-1 stays -1).
int remainingMs(int32_t timeoutMs, Clock::time_point start) {
  if (timeoutMs < 0) return -1;
  const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  // Of 500 ms with 120 spent, 380 remain; from 500 on the answer is 0, and poll still looks once
  // without blocking.
  return spent >= timeoutMs ? 0 : static_cast<int>(timeoutMs - spent);
}

}  // namespace

// On a failure the descriptors made so far stay in the members, where the destructor finds them.
tIONotificationReader::tIONotificationReader(uint64_t queueDepth, tStatus& status) {
  if (status.isFail()) return;
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) == -1) {
    setErrnoStatus(status, errno, __FILE__, __LINE__);
    return;
  }
  wakeRead_ = pipeEnds[0];
  wakeWrite_ = pipeEnds[1];
  createSocket(queueDepth, status);
  if (status.isFail()) return;
  sockaddr_nl address{};
  socklen_t addressLength = sizeof address;
  if (::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &addressLength) == -1) {
    setErrnoStatus(status, errno, __FILE__, __LINE__);
    return;
  }
  portId_ = static_cast<int32_t>(address.nl_pid);
}

tIONotificationReader::~tIONotificationReader() {
  for (int32_t fd : {wakeWrite_, wakeRead_, socket_}) {
    if (fd != -1) ::close(fd);
  }
}

void tIONotificationReader::createSocket(uint64_t queueDepth, tStatus& status) {
  // Keeps the product in setUpSocket well inside 64 bits: at most 2^32 * 72.
  if (queueDepth > kMaxQueueDepth) {
    status.setCode(cvbremoerr_invalidParameter, kPlatformComponent, __FILE__, __LINE__);
    return;
  }
  socket_ = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, kGenericNetlink);
  if (socket_ == -1) {
    setErrnoStatus(status, errno, __FILE__, __LINE__);
    return;
  }
  setUpSocket(queueDepth, status);
  // Back to -1 after closing, so that the destructor does not close the same number a second time.
  if (status.isFail()) {
    ::close(socket_);
    socket_ = -1;
  }
}

void tIONotificationReader::setUpSocket(uint64_t queueDepth, tStatus& status) {
  // A depth of 10000 wants 10001 * 72 = 720072 bytes. A buffer that is already that large is left
  // alone, never shrunk.
  const uint64_t wanted = (queueDepth + 1) * notificationMessage::kMaxBytes;
  int bufferSize = 0;
  socklen_t optionLength = sizeof bufferSize;
  if (::getsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &bufferSize, &optionLength) == -1) {
    return setErrnoStatus(status, errno, __FILE__, __LINE__);
  }
  if (static_cast<uint64_t>(bufferSize) < wanted) {
    // The kernel caps what it grants; a deep queue simply gets the most it allows.
    const int request = wanted > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(wanted);
    if (::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &request, sizeof request) == -1) {
      return setErrnoStatus(status, errno, __FILE__, __LINE__);
    }
  }
  // nl_pid stays 0, which makes the kernel choose a unique port; the constructor learns it through
  // getsockname.
  sockaddr_nl address{};
  address.nl_family = AF_NETLINK;
  if (::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == -1) {
    setErrnoStatus(status, errno, __FILE__, __LINE__);
  }
}

tIONotificationReader::Received tIONotificationReader::receiveOne(uint64_t& cookie, int32_t& kind, void* payload,
                                                                  uint32_t& payloadSize, tStatus& status) {
  alignas(8) uint8_t bytes[notificationMessage::kMaxBytes];
  // A longer message is cut to this size; its length field then exceeds the bytes received and the
  // decoder drops it.
  iovec part{bytes, sizeof bytes};
  msghdr header{};
  header.msg_iov = &part;
  header.msg_iovlen = 1;
  ssize_t received;
  do {
    // Never blocks: a message that went away after poll sends us back to poll.
    received = ::recvmsg(socket_, &header, MSG_DONTWAIT);
  } while (received == -1 && errno == EINTR);
  if (received == -1) {
    if (errno == EAGAIN || errno == EWOULDBLOCK) return Received::nothing;
    // Among these errors is ENOBUFS, netlink's report that the receive buffer overflowed and
    // messages were lost.
    status.setCode(cvbremoerr_ioFault, kPlatformComponent, __FILE__, __LINE__);
    return Received::failed;
  }
  const tDecodedNotification message = decodeNotificationMessage(bytes, static_cast<size_t>(received));
  if (message.dropped) return Received::nothing;
  if (message.code != 0) {
    status.setCode(message.code, kPlatformComponent, __FILE__, __LINE__);
    return Received::failed;
  }
  // The caller's outputs are written only for a valid message; the decoder has limited the payload
  // to 32 bytes.
  cookie = message.cookie;
  kind = message.kind;
  payloadSize = message.payloadSize;
  std::memcpy(payload, message.payload, message.payloadSize);
  return Received::message;
}

uint64_t tIONotificationReader::wait(int32_t& kind, void* payload, uint32_t& payloadSize, tStatus& status,
                                     int32_t timeoutMs) {
  if (status.isFail()) return 0;
  const Clock::time_point start = Clock::now();
  for (;;) {
    pollfd sources[2] = {{socket_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    // The time left is worked out anew on each pass, so signals and dropped messages do not
    // stretch the timeout.
    const int ready = ::poll(sources, 2, remainingMs(timeoutMs, start));
    if (ready == -1) {
      if (errno == EINTR) continue;
      status.setCode(cvbremoerr_osFault, kPlatformComponent, __FILE__, __LINE__);
      return 0;
    }
    if (ready == 0) {
      status.setCode(cvbremoerr_operationTimedOut, kPlatformComponent, __FILE__, __LINE__);
      return 0;
    }
    if (sources[0].revents != 0) {
      uint64_t cookie = 0;
      const Received result = receiveOne(cookie, kind, payload, payloadSize, status);
      // A message wins over a cancel that is ready at the same time: the wake byte stays in the
      // pipe for a later wait.
      if (result == Received::message) return cookie;
      if (result == Received::failed) return 0;
      // The pipe is blocking, so with no byte in it the read below would hang past the timeout.
      if (sources[1].revents == 0) continue;
    }
    char byte;
    if (::read(wakeRead_, &byte, 1) == 1) {
      payloadSize = 0;
      kind = kNotificationKindCancelled;
      return 0;
    }
  }
}

// Each call adds its own byte, so two cancels can end two waits.
void tIONotificationReader::cancel(tStatus& status) {
  if (status.isFail()) return;
  ssize_t written;
  do {
    written = ::write(wakeWrite_, &kWakeByte, 1);
  } while (written == -1 && errno == EINTR);
  if (written != 1) status.setCode(cvbremoerr_ioFault, kPlatformComponent, __FILE__, __LINE__);
}

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000
