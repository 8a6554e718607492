/*
 * Turns the raw bytes of one received netlink message into a tDecodedNotification, checking the
 * sizes before it reads the fields they cover; the outcome is a dropped message, an error code or
 * a filled-in notification.
 */
#include "cvbremo/protons/notifications/notificationMessage.h"

#include <cstring>

#include "errors/statusCodes.h"

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

namespace {

// Copied because a field need not be aligned for T at its place in the buffer; the bytes are taken
// in host order, without a swap.
template <typename T>
T fieldAt(const uint8_t* bytes, size_t offset) {
  T value;
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

}  // namespace

tDecodedNotification decodeNotificationMessage(const uint8_t* bytes, size_t received) {
  using namespace notificationMessage;
  tDecodedNotification message;
  if (received < kNetlinkHeaderBytes) {
    message.dropped = true;
    return message;
  }
  const uint32_t length = fieldAt<uint32_t>(bytes, kLengthOffset);
  const uint16_t type = fieldAt<uint16_t>(bytes, kTypeOffset);
  if (length < kNetlinkHeaderBytes || length > received || (type >= kFirstControlType && type <= kLastControlType)) {
    message.dropped = true;
    return message;
  }
  if (received < kPayloadOffset) {
    message.code = nCVBREMOS100::cvbremoerr_ioFault;
    return message;
  }
  const uint16_t kind = fieldAt<uint16_t>(bytes, kKindOffset);
  if (kind != kSentKindFirst && kind != kSentKindSecond) {
    message.code = nCVBREMOS100::cvbremoerr_unknownNotification;
    return message;
  }
  const uint32_t payloadSize = fieldAt<uint32_t>(bytes, kPayloadSizeOffset);
  // With 44 bytes received a payload size of 8 passes (36 + 8 = 44), while 9 is refused.
  if (payloadSize > kMaxPayload || kPayloadOffset + payloadSize > received) {
    message.code = nCVBREMOS100::cvbremoerr_ioFault;
    return message;
  }
  message.kind = kind == kSentKindFirst ? kNotificationKindFirst : kNotificationKindSecond;
  message.cookie = fieldAt<uint64_t>(bytes, kCookieOffset);
  message.payloadSize = payloadSize;
  // Points into the caller's buffer, so it is valid only as long as those bytes are.
  message.payload = bytes + kPayloadOffset;
  return message;
}

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000
