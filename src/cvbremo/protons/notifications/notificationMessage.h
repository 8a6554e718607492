// The driver's generic-netlink notification message and its decoding.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

// Kernel format, little-endian.
namespace notificationMessage {
inline constexpr size_t kLengthOffset = 0;
inline constexpr size_t kTypeOffset = 4;
inline constexpr size_t kKindOffset = 22;
inline constexpr size_t kCookieOffset = 24;
inline constexpr size_t kPayloadSizeOffset = 32;
inline constexpr size_t kPayloadOffset = 36;
inline constexpr size_t kMaxPayload = 32;
// No more than this is received of one message.
inline constexpr size_t kMaxBytes = 72;
static_assert(kPayloadOffset + kMaxPayload <= kMaxBytes);
inline constexpr size_t kNetlinkHeaderBytes = 16;
// Message types below this are netlink's own control messages.
inline constexpr uint16_t kFirstControlType = 1;
inline constexpr uint16_t kLastControlType = 4;
// The driver's kinds as sent, and as handed to the reader's caller.
inline constexpr uint16_t kSentKindFirst = 1;
inline constexpr uint16_t kSentKindSecond = 2;
}  // namespace notificationMessage

// Kinds a wait reports.
inline constexpr int32_t kNotificationKindFirst = 0;
inline constexpr int32_t kNotificationKindSecond = 1;
inline constexpr int32_t kNotificationKindCancelled = 2;

struct tDecodedNotification {
  // Set when the message is not for the reader (too short for a netlink
  // header, an inconsistent length, a control message); the next one is taken.
  bool dropped = false;
  // 0, or the failure: -52002 an unknown kind, -52024 a message shorter than
  // its fields or a payload that is too large or runs past the bytes received.
  int32_t code = 0;
  int32_t kind = 0;
  uint64_t cookie = 0;
  uint32_t payloadSize = 0;
  const uint8_t* payload = nullptr;
};

tDecodedNotification decodeNotificationMessage(const uint8_t* bytes, size_t received);

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000
