/*
 * Tests the decoding of a single received netlink message, without a socket. A MessageShape
 * describes the message, build turns it into raw bytes, and decodeNotificationMessage sorts it
 * into one of three outcomes: dropped without an error, refused with a code, or delivered. The
 * parameterized table checks the outcome, and the last test checks the fields of delivered
 * messages.
 */
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "cvbremo/protons/notifications/notificationMessage.h"

namespace {

using nCVMALENOOSTRAU_24_0::nCVBREMO000::decodeNotificationMessage;

// The defaults make a valid message: 36 bytes of fields and 4 of payload, 40 in all. Each case
// changes only what it is about.
struct MessageShape {
  uint32_t lengthField = 0;  // 0: the byte count
  uint16_t type = 0x10;
  uint16_t kind = 1;
  uint64_t cookie = 0x1122334455667788;
  uint32_t payloadSize = 4;
  size_t bytes = 40;  // what was received
};

// Lays the fields out at fixed offsets in the machine's byte order, with the payload from byte 36.
// Bytes that belong to no field here keep 0xEE, so a valid result cannot depend on their being
// zero. The final resize cuts the message to what was received; shape.bytes must stay within 72,
// or the resize would append zeros.
std::vector<uint8_t> build(const MessageShape& shape) {
  std::vector<uint8_t> bytes(72, 0xEE);
  const uint32_t length = shape.lengthField ? shape.lengthField : static_cast<uint32_t>(shape.bytes);
  std::memcpy(&bytes[0], &length, 4);
  std::memcpy(&bytes[4], &shape.type, 2);
  std::memcpy(&bytes[22], &shape.kind, 2);
  std::memcpy(&bytes[24], &shape.cookie, 8);
  std::memcpy(&bytes[32], &shape.payloadSize, 4);
  for (size_t i = 36; i < 72; ++i) bytes[i] = static_cast<uint8_t>(i);
  bytes.resize(shape.bytes);
  return bytes;
}

// dropped with code 0 means the message is ignored; not dropped with a negative code means it is
// refused.
struct DecodeCase {
  const char* name;
  MessageShape shape;
  bool dropped;
  int32_t code;
};

class NotificationDecoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(NotificationDecoding, DropsRefusesOrDelivers) {
  const std::vector<uint8_t> bytes = build(GetParam().shape);
  const auto message = decodeNotificationMessage(bytes.data(), bytes.size());
  EXPECT_EQ(message.dropped, GetParam().dropped);
  EXPECT_EQ(message.code, GetParam().code);
}

// Takes a plain function pointer, so the lambdas passed in must not capture anything.
MessageShape shaped(void (*change)(MessageShape&)) {
  MessageShape shape;
  change(shape);
  return shape;
}

// Rows sit next to the limits. A length field of 41 exceeds the 40 bytes received; payload33
// arrives complete with 36 + 33 = 69 bytes, so only the limit of 32 refuses it;
// payloadPastReceived needs 36 + 10 = 46 bytes but has 40.
INSTANTIATE_TEST_SUITE_P(
    Messages, NotificationDecoding,
    testing::Values(
        DecodeCase{"valid", MessageShape{}, false, 0},
        DecodeCase{"fullPayload", shaped([](MessageShape& s) { s.payloadSize = 32, s.bytes = 68; }), false, 0},
        DecodeCase{"shorterThanHeader", shaped([](MessageShape& s) { s.bytes = 15; }), true, 0},
        DecodeCase{"lengthBelowHeader", shaped([](MessageShape& s) { s.lengthField = 15; }), true, 0},
        DecodeCase{"lengthPastReceived", shaped([](MessageShape& s) { s.lengthField = 41; }), true, 0},
        DecodeCase{"controlType1", shaped([](MessageShape& s) { s.type = 1; }), true, 0},
        DecodeCase{"controlType2", shaped([](MessageShape& s) { s.type = 2; }), true, 0},
        DecodeCase{"controlType4", shaped([](MessageShape& s) { s.type = 4; }), true, 0},
        DecodeCase{"type5IsData", shaped([](MessageShape& s) { s.type = 5; }), false, 0},
        DecodeCase{"kind0", shaped([](MessageShape& s) { s.kind = 0; }), false, -52002},
        DecodeCase{"kind3", shaped([](MessageShape& s) { s.kind = 3; }), false, -52002},
        DecodeCase{"payload33", shaped([](MessageShape& s) { s.payloadSize = 33, s.bytes = 69; }), false, -52024},
        DecodeCase{"shorterThanFields", shaped([](MessageShape& s) { s.bytes = 30; }), false, -52024},
        DecodeCase{"payloadPastReceived", shaped([](MessageShape& s) { s.payloadSize = 10; }), false, -52024}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(NotificationDecodingFields, KindsAreRenumberedAndPayloadPointsIntoTheMessage) {
  MessageShape shape;
  shape.kind = 2;
  const std::vector<uint8_t> bytes = build(shape);
  const auto message = decodeNotificationMessage(bytes.data(), bytes.size());
  EXPECT_EQ(message.kind, 1);
  EXPECT_EQ(message.cookie, 0x1122334455667788u);
  EXPECT_EQ(message.payloadSize, 4u);
  // The payload is not copied, so the received bytes must outlive the decoded message.
  EXPECT_EQ(message.payload, bytes.data() + 36);

  shape.kind = 1;
  const std::vector<uint8_t> first = build(shape);
  EXPECT_EQ(decodeNotificationMessage(first.data(), first.size()).kind, 0);
}

}  // namespace
