// The board model's request checks and the behaviour over the register file,
// through raw ioctls on the nodes.
#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "cvsim/control.h"
#include "sim/nodeAccess.h"

namespace {

using cvsimtest::get;
using cvsimtest::Node;
using cvsimtest::put;
using Bytes = std::vector<std::uint8_t>;

// One row describes one request: the only sizes the model takes for it, and the node that answers
// it.
struct Request {
  std::uint32_t number;
  std::uint32_t inputSize;
  std::uint32_t outputSize;
  // True when the routing node answers the number. The product node then returns ENOTTY for it,
  // and the other way round when false.
  bool routing;
};

// Numbers and record sizes of every request, as the driver's interface lists them.
constexpr Request kRequests[] = {
    {0x80208300, 8, 8, false},   {0x40208301, 12, 4, false},  {0x80208302, 4, 8, false},
    {0x4020830a, 48, 8, false},  {0x4020830b, 16, 0, false},  {0x4020830c, 16, 4, false},
    {0x4020830d, 4, 4, false},   {0x4020830e, 4, 4, false},   {0x4020830f, 4, 4, false},
    {0x40208310, 48, 4, false},  {0x80208314, 32, 4, false},  {0x40208315, 32, 4, false},
    {0x80208316, 8, 8, false},   {0x40208317, 12, 4, false},  {0x00208318, 4, 8, false},
    {0x4020831e, 4, 4, false},   {0x4020831f, 4, 4, false},   {0x40208320, 12, 12, false},
    {0x40208328, 16, 4, false},  {0x40208329, 16, 4, false},  {0x4020832a, 16, 4, false},
    {0x4020832b, 32, 16, false}, {0x4020832c, 32, 4, false},  {0x4020832d, 16, 4, false},
    {0x4020832e, 56, 4, false},  {0x40208332, 16, 4, false},  {0x40208333, 8, 4, false},
    {0x80208334, 4, 8, false},   {0x40208335, 4, 4, false},   {0x8020833c, 8, 8, false},
    {0x40200200, 16, 4, false},  {0x40200201, 8, 4, false},   {0x40200202, 32, 4, false},
    {0x40200203, 8, 4, false},   {0x80203400, 24, 4, false},  {0x40203401, 24, 4, false},
    {0x80203500, 4, 8, false},   {0x80203600, 12, 8, false},  {0x40203601, 16, 4, false},
    {0x80203700, 4, 8, false},   {0x80203701, 4, 8, false},
    {0x208000, 4, 8, true},      {0x208001, 56, 12, true},    {0x208002, 8, 4, true},
    {0x208003, 24, 8, true},     {0x208004, 8, 4, true},      {0x208005, 8, 4, true},
    {0x208006, 8, 4, true},      {0x208007, 24, 8, true},     {0x208008, 16, 4, true},
    {0x20800A, 12, 4, true},     {0x20800B, 24, 8, true},
};

class Requests : public testing::Test {
 protected:
  // The nodes are opened as members, before SetUp runs. Log and injections outlive a test, so both
  // are emptied here; the exact log sizes checked below (5 and 1) depend on it.
  void SetUp() override {
    cvsim::clearRequestLog();
    cvsim::clearInjections();
  }
  Node product{cvsimtest::productNode("board0")};
  Node routing{cvsimtest::routingNode("board0")};
};

// Each row sends five requests in a fixed order: right sizes, input 4 too long, input 4 too short,
// output 4 too long, wrong node. The log is then read by index, so a request added or moved here
// shifts log[0] to log[4].
TEST_F(Requests, EveryRequestIsTakenWithItsSizesAndRefusedWithOthers) {
  for (const Request& r : kRequests) {
    SCOPED_TRACE(testing::Message() << std::hex << r.number);
    const Node& own = r.routing ? routing : product;
    const Node& other = r.routing ? product : routing;
    // Eight spare bytes in both buffers keep the calls that claim 4 bytes more inside memory the
    // test owns.
    Bytes input(r.inputSize + 8, 0);
    // The value goes into the last four bytes of the record: offset 44 for a 48-byte input, offset
    // 0 for the smallest, 4-byte one.
    put<std::int32_t>(input, r.inputSize - 4, 7);  // a warning as caller status
    Bytes output(r.outputSize + 8, 0xEE);
    // The total is compared as a difference, so the check holds whatever was counted for the
    // number before.
    const std::uint64_t countBefore = cvsim::requestCount(r.number);
    EXPECT_EQ(own.request(r.number, input.data(), r.inputSize, output.data(), r.outputSize), 0);
    // Copied now because the refused calls reuse the same output buffer; log[0] must hold what the
    // first call answered.
    const Bytes answered(output.begin(), output.begin() + r.outputSize);
    EXPECT_EQ(own.request(r.number, input.data(), r.inputSize + 4, output.data(), r.outputSize), EINVAL);
    // For the 4-byte records the input is empty here, which has to give EINVAL like any other
    // wrong size.
    EXPECT_EQ(own.request(r.number, input.data(), r.inputSize - 4, output.data(), r.outputSize), EINVAL);
    EXPECT_EQ(own.request(r.number, input.data(), r.inputSize, output.data(), r.outputSize + 4), EINVAL);
    // The sizes are right again, so ENOTTY can only come from the number being sent to the wrong
    // node.
    EXPECT_EQ(other.request(r.number, input.data(), r.inputSize, output.data(), r.outputSize), ENOTTY);
    const auto log = cvsim::requestLog(r.number);
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].input, Bytes(input.begin(), input.begin() + r.inputSize));
    EXPECT_EQ(log[0].output, answered);
    EXPECT_EQ(log[0].errnoValue, 0);
    EXPECT_EQ(log[0].interface, r.routing ? cvsim::Interface::routing : cvsim::Interface::product);
    EXPECT_EQ(log[1].errnoValue, EINVAL);
    EXPECT_EQ(log[4].errnoValue, ENOTTY);
    // Refused requests count too, on either interface.
    EXPECT_EQ(cvsim::requestCount(r.number) - countBefore, 5u);
  }
}

TEST_F(Requests, AcceptedRequestsAnswerAZeroedRecord) {
  // Filled with 0xEE so that zeros afterwards prove the record was written; an untouched buffer
  // would fail the comparison.
  Bytes output(8, 0xEE);
  ASSERT_EQ(product.request(0x80203701, Bytes(4, 0), output), 0);  // getKemValue
  EXPECT_EQ(output, Bytes(8, 0));
}

TEST_F(Requests, UnknownNumbersAndMissingRecordsAreRefused) {
  Bytes output(8);
  // Some of these are near misses: 0x80208301 differs from the known 0x40208301 only in its top
  // bits, and 0x208009 is the gap between 0x208008 and 0x20800A.
  const std::uint32_t unknown[] = {0x80208301, 0x80208399, 0x208009, 0x12345678, 0};
  for (std::uint32_t number : unknown) {
    const std::uint64_t countBefore = cvsim::requestCount(number);
    EXPECT_EQ(product.request(number, Bytes(8), output), ENOTTY) << number;
    EXPECT_EQ(cvsim::requestCount(number) - countBefore, 1u) << number;
  }
  // The sizes are the right ones for this number, so the null input is what turns the answer into
  // EFAULT.
  EXPECT_EQ(product.request(0x80208316, nullptr, 8, output.data(), 8), EFAULT);
  // Calls ioctl directly because here the descriptor itself is null, not a record it points to.
  EXPECT_EQ(::ioctl(product.fd(), 0x80208316, nullptr), -1);
  EXPECT_EQ(errno, EFAULT);
}

TEST_F(Requests, Read32AndWrite32UseTheRegisterFile) {
  // Set from the control side and read through the node; the second half goes the opposite way.
  // Together they show that both sides work on one register file.
  cvsim::writeRegister("board0", 16, 0xCAFEF00D);
  Bytes input(8, 0), output(8, 0);
  // The read record has the offset at byte 0. Its answer has the value at byte 0 and the status at
  // byte 4.
  put<std::uint32_t>(input, 0, 16);
  ASSERT_EQ(product.request(0x80208316, input, output), 0);
  EXPECT_EQ(get<std::uint32_t>(output, 0), 0xCAFEF00Du);
  EXPECT_EQ(get<std::int32_t>(output, 4), 0);

  // The write record has the offset at byte 0 and the value at byte 4; the last four bytes stay
  // zero. The status starts as 0xEE so that a 0 must have been written.
  Bytes write(12, 0), status(4, 0xEE);
  put<std::uint32_t>(write, 0, 0x20);
  put<std::uint32_t>(write, 4, 0x12345678);
  ASSERT_EQ(product.request(0x40208317, write, status), 0);
  EXPECT_EQ(get<std::int32_t>(status, 0), 0);
  EXPECT_EQ(cvsim::readRegister("board0", 0x20), 0x12345678u);
  // board1 has a register file of its own.
  EXPECT_EQ(cvsim::readRegister("board1", 0x20), 0u);
}

struct BlockCase {
  std::uint32_t accessWidth;
  std::uint32_t byteCount;
  // Expected in the status record of both the write and the read back.
  std::int32_t status;
};

// Every case writes a block through the node, reads it back through the node and then looks at the
// registers from the control side, so a fault in one direction cannot hide behind the other.
TEST_F(Requests, BlocksMoveWholeAccessesBetweenBufferAndRegisters) {
  // 16 bytes at width 4 are four whole accesses. 6 bytes at width 4 leave half an access over and
  // are refused; 6 bytes at width 3 divide evenly and are refused all the same, as is width 0.
  const BlockCase cases[] = {{4, 16, 0}, {1, 3, 0}, {8, 16, 0}, {2, 4, 0}, {4, 6, -52005}, {3, 6, -52005},
                             {0, 0, -52005}};
  std::uint32_t offset = 0x1000;
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.accessWidth << " " << c.byteCount);
    Bytes data(c.byteCount);
    // The low byte of offset is 0 in each case, so the data runs 1, 2, 3 and so on. No byte is
    // zero, and a block that never moved cannot pass for one that did.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(offset + i + 1);
    // Layout of the 32-byte record: register offset at 0, buffer address at 8, byte count at 16,
    // access width at 20.
    Bytes input(32, 0), status(4, 0xEE);
    put<std::uint32_t>(input, 0, offset);
    put<std::uint64_t>(input, 8, reinterpret_cast<std::uintptr_t>(data.data()));
    put<std::uint32_t>(input, 16, c.byteCount);
    put<std::uint32_t>(input, 20, c.accessWidth);
    // The ioctl succeeds even for a bad block; the refusal is only in the status record. Callers
    // have to look at both.
    ASSERT_EQ(product.request(0x40208315, input, status), 0);
    EXPECT_EQ(get<std::int32_t>(status, 0), c.status);
    Bytes back(c.byteCount, 0);
    // The same record serves the read; only the buffer address changes.
    put<std::uint64_t>(input, 8, reinterpret_cast<std::uintptr_t>(back.data()));
    ASSERT_EQ(product.request(0x80208314, input, status), 0);
    EXPECT_EQ(get<std::int32_t>(status, 0), c.status);
    Bytes model(c.byteCount);
    cvsim::readRegisterBytes("board0", offset, model.data(), model.size());
    if (c.status == 0) {
      EXPECT_EQ(back, data);
      EXPECT_EQ(model, data);
    } else {
      // A refused write must not store even the whole accesses that would have fitted, so the
      // fresh registers still read zero.
      EXPECT_EQ(model, Bytes(c.byteCount, 0));
    }
    // The longest block is 16 bytes, so steps of 0x100 give each case registers no earlier case
    // has written.
    offset += 0x100;
  }
}

TEST_F(Requests, AttributesValidityAndIoValue) {
  Bytes get8(8, 0), input(8, 0);
  put<std::uint32_t>(input, 0, 0x77);
  ASSERT_EQ(product.request(0x80208300, input, get8), 0);
  // The value is at byte 0 and the status at byte 4. An attribute without a value is reported
  // there while the ioctl still returns 0.
  EXPECT_EQ(get<std::int32_t>(get8, 4), -63196);  // never set

  Bytes set(12, 0), status(4);
  put<std::uint32_t>(set, 0, 0x77);
  put<std::uint32_t>(set, 4, 41);
  ASSERT_EQ(product.request(0x40208301, set, status), 0);
  ASSERT_EQ(product.request(0x80208300, input, get8), 0);
  EXPECT_EQ(get<std::uint32_t>(get8, 0), 41u);
  EXPECT_EQ(get<std::int32_t>(get8, 4), 0);
  std::uint32_t value = 0;
  EXPECT_TRUE(cvsim::getAttribute("board0", 0x77, value));
  EXPECT_EQ(value, 41u);

  Bytes valid(8, 0xEE);
  ASSERT_EQ(product.request(0x80208302, Bytes(4), valid), 0);
  EXPECT_EQ(valid, (Bytes{1, 0, 0, 0, 0, 0, 0, 0}));
  cvsim::setInterfaceValid("board0", false);
  ASSERT_EQ(product.request(0x80208302, Bytes(4), valid), 0);
  EXPECT_EQ(valid[0], 0);
  // Validity belongs to the board and SetUp does not restore it, so later tests on board0 need it
  // put back here.
  cvsim::setInterfaceValid("board0", true);

  cvsim::setIoValue("board0", 0xABCD);
  Bytes io(8);
  ASSERT_EQ(product.request(0x00208318, Bytes(4), io), 0);
  EXPECT_EQ(get<std::uint32_t>(io, 0), 0xABCDu);
}

TEST_F(Requests, CloseSessionTakesNoOutputRecord) {
  Bytes input(16, 0);
  put<std::uint64_t>(input, 0, 0x1122334455667788ull);
  input[8] = 1;
  // A null output is accepted because its size is 0; the null input of size 8 above gives EFAULT.
  EXPECT_EQ(product.request(0x4020830b, input.data(), 16, nullptr, 0), 0);
  const auto log = cvsim::requestLog(0x4020830b);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].input, input);
  EXPECT_EQ(log[0].outputSize, 0u);
}

}  // namespace
