// Whatever arrives on the socket, decoding stays inside the received bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cvbremo/protons/notifications/notificationMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nCVMALENOOSTRAU_24_0::nCVBREMO000;
  const size_t received = size < notificationMessage::kMaxBytes ? size : notificationMessage::kMaxBytes;
  // An exact-size copy lets the address sanitizer see any read past the message.
  std::vector<uint8_t> bytes(data, data + received);
  const tDecodedNotification message = decodeNotificationMessage(bytes.data(), bytes.size());
  if (!message.dropped && message.code == 0) {
    uint8_t payload[notificationMessage::kMaxPayload];
    std::memcpy(payload, message.payload, message.payloadSize);
    if (message.kind != kNotificationKindFirst && message.kind != kNotificationKindSecond) __builtin_trap();
  }
  return 0;
}
