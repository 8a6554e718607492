// Building the driver's notification messages: netlink header (16 bytes),
// generic-netlink header (4), 2 unused bytes, then kind, cookie, payload size
// and payload.
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "cvsim/control.h"
#include "model/model.h"
#include "model/netlinkSender.h"

namespace cvsim {
namespace {

// The headers and unused bytes take 16 + 4 + 2 = 22; kind (2), cookie (8) and payload size (4)
// bring it to 36.
constexpr std::size_t kPayloadOffset = 36;

// Writes the value in the machine's own byte order and drops it when it would pass the end. The
// buffer in build has at least 36 bytes, so its fixed fields fit.
template <typename T>
void put(std::vector<std::uint8_t>& bytes, std::size_t offset, T value) {
  if (offset + sizeof value <= bytes.size()) std::memcpy(bytes.data() + offset, &value, sizeof value);
}

std::vector<std::uint8_t> build(const NotificationMessage& message) {
  const std::size_t natural = kPayloadOffset + message.payload.size();
  const std::size_t sent = message.sendBytes >= 0 ? static_cast<std::size_t>(message.sendBytes) : natural;
  // Built at full size even when fewer bytes are sent, so that every field and the payload can be
  // written first; the resize below then cuts it. A payload of 4 makes 40 bytes: sendBytes 20
  // keeps the first 20, while 64 adds 24 zero bytes at the end.
  std::vector<std::uint8_t> bytes(std::max(sent, natural), 0);
  // A negative field means fill it in. A given value is written as it is, so the declared length
  // may differ from the bytes sent.
  put<std::uint32_t>(bytes, 0, static_cast<std::uint32_t>(message.lengthField >= 0 ? message.lengthField : sent));
  put<std::uint16_t>(bytes, 4, message.type);
  put<std::uint8_t>(bytes, 16, 1);  // generic-netlink command
  put<std::uint8_t>(bytes, 17, 1);  // and version
  put<std::uint16_t>(bytes, 22, message.kind);
  put<std::uint64_t>(bytes, 24, message.cookie);
  put<std::uint32_t>(bytes, 32, static_cast<std::uint32_t>(message.payloadSize >= 0 ? message.payloadSize
                                                                                     : message.payload.size()));
  std::copy(message.payload.begin(), message.payload.end(), bytes.begin() + kPayloadOffset);
  bytes.resize(sent);
  return bytes;
}

}  // namespace

void sendNotification(const NotificationMessage& message) { model::sendToPort(message.port, build(message)); }

void notify(const std::string& board, std::uint32_t selector, std::uint16_t kind,
            const std::vector<std::uint8_t>& payload) {
  // A copy of the list, so registrations made meanwhile do not disturb the walk.
  const auto registrations = model::model().registrations();
  // Runs from the end, where the newest registration stands, and stops at the first match, so one
  // message goes out even if several match.
  for (auto it = registrations.rbegin(); it != registrations.rend(); ++it) {
    if (it->board != board || it->selector != selector) continue;
    // The size and length fields keep their -1, so build derives them from the payload.
    NotificationMessage message;
    message.port = it->port;
    message.kind = kind;
    message.cookie = it->cookie;
    message.payload = payload;
    return sendNotification(message);
  }
  throw std::invalid_argument("cvsim: no notification registered on " + board + " for selector " +
                              std::to_string(selector));
}

// Skips build, so the bytes must already contain any header the reader expects.
void sendRawNetlink(std::uint32_t port, const std::vector<std::uint8_t>& bytes) { model::sendToPort(port, bytes); }

std::vector<NotificationRegistration> notificationRegistrations() { return model::model().registrations(); }

}  // namespace cvsim
