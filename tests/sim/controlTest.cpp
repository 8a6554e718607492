// Injection, the request log and window mappings.
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "cvsim/control.h"
#include "sim/nodeAccess.h"

namespace {

using cvsimtest::get;
using cvsimtest::Node;
using cvsimtest::put;
using Bytes = std::vector<std::uint8_t>;

// Checks the simulated driver's control calls against what a client sees on the device nodes. A
// test arranges an answer or state through `cvsim`, sends requests through a `Node` or plain
// system calls, then compares the replies with the request log. Injections and the log are shared
// by the whole process, so the fixture clears both before a test and drops pending injections
// after it. The tests at the end do without the fixture: they measure counts as differences and
// put the log capacity back when done.
constexpr std::uint32_t kRead32 = 0x80208316;
constexpr std::uint32_t kWrite32 = 0x40208317;

class Control : public testing::Test {
 protected:
  // The two nodes are members and so are opened before this runs. Clearing the log here removes
  // their open records, which lets the tests count log entries from zero.
  void SetUp() override {
    cvsim::clearRequestLog();
    cvsim::clearInjections();
  }
  void TearDown() override { cvsim::clearInjections(); }

  // Sends the offset in the first four input bytes and returns 0 or the errno. The answer holds
  // the value at byte 0 and the driver status at byte 4. The output is zeroed first, so bytes from
  // an earlier call cannot pass for a new answer.
  int read32(const Node& node, std::uint32_t offset, Bytes& output) const {
    Bytes input(8, 0);
    put<std::uint32_t>(input, 0, offset);
    output.assign(8, 0);
    return node.request(kRead32, input, output);
  }

  Node board0{cvsimtest::productNode("board0")};
  Node board1{cvsimtest::productNode("board1")};
};

TEST_F(Control, InjectedErrnosHitTheNextRequestsOfThatNumberOnly) {
  // No board is named, so the two failures are shared by all boards: one goes to board0, the next
  // to board1, and the third read succeeds. The write sent in between has another number and uses
  // up neither.
  cvsim::injectErrno(kRead32, ETIMEDOUT, 2);
  Bytes output, status(4);
  EXPECT_EQ(board0.request(kWrite32, Bytes(12), status), 0);
  EXPECT_EQ(read32(board0, 0, output), ETIMEDOUT);
  EXPECT_EQ(read32(board1, 0, output), ETIMEDOUT);
  EXPECT_EQ(read32(board0, 0, output), 0);
  // Filtering by number leaves the write out, so the three entries are the reads, with the failed
  // ones logged like the successful one.
  const auto log = cvsim::requestLog(kRead32);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].errnoValue, ETIMEDOUT);
  EXPECT_EQ(log[1].board, "board1");
  EXPECT_EQ(log[2].errnoValue, 0);
}

TEST_F(Control, InjectionCanBeLimitedToOneBoard) {
  cvsim::injectErrno(kRead32, 131, 1, "board1");
  Bytes output;
  // The read on board0 must not use up the single injection, or the next read on board1 would
  // succeed.
  EXPECT_EQ(read32(board0, 0, output), 0);
  EXPECT_EQ(read32(board1, 0, output), 131);
  EXPECT_EQ(read32(board1, 0, output), 0);
}

TEST_F(Control, InjectedDriverStatusReplacesTheStatusAndKeepsTheResult) {
  cvsim::writeRegister("board0", 8, 99);
  // Without a count the injection serves one request: the second read below reports status 0
  // again.
  cvsim::injectDriverStatus(kRead32, -61060);
  Bytes output;
  ASSERT_EQ(read32(board0, 8, output), 0);
  // Only the status half of the answer is replaced. The 99 stored in the register still comes back
  // at byte 0.
  EXPECT_EQ(get<std::uint32_t>(output, 0), 99u);
  EXPECT_EQ(get<std::int32_t>(output, 4), -61060);
  ASSERT_EQ(read32(board0, 8, output), 0);
  EXPECT_EQ(get<std::int32_t>(output, 4), 0);
  EXPECT_EQ(cvsim::requestLog(kRead32).front().driverStatus, -61060);
}

// A request the model answers with zeroes: {u32 value, i32 status}.
constexpr std::uint32_t kGetKemValue = 0x80203701;

TEST_F(Control, InjectedOutputAnswersTheNextRequestsThenTheModelAgain) {
  const Bytes record{0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0};
  cvsim::injectOutput(kGetKemValue, record, 2);
  Bytes output(8, 0xEE);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(board0.request(kGetKemValue, Bytes(4), output), 0);
    EXPECT_EQ(output, record) << i;
  }
  // The count of 2 was spent on board0. The buffer still holds the injected record here, so the
  // zeroes expected next must have been written by the model.
  ASSERT_EQ(board1.request(kGetKemValue, Bytes(4), output), 0);
  EXPECT_EQ(output, Bytes(8, 0));
  EXPECT_EQ(cvsim::requestLog(kGetKemValue).front().output, record);
}

TEST_F(Control, InjectedOutputCanBeLimitedToOneBoardAndTakesAnInjectedStatus) {
  // The injected status overwrites the last four bytes of the injected record. Bytes 1, 2, 3, 4
  // stay and read as 0x04030201 in little-endian order, while 5, 6, 7, 8 give way to -61070.
  cvsim::injectOutput(kGetKemValue, {1, 2, 3, 4, 5, 6, 7, 8}, 1, "board1");
  cvsim::injectDriverStatus(kGetKemValue, -61070, 1, "board1");
  Bytes output(8);
  ASSERT_EQ(board0.request(kGetKemValue, Bytes(4), output), 0);
  EXPECT_EQ(output, Bytes(8, 0));
  ASSERT_EQ(board1.request(kGetKemValue, Bytes(4), output), 0);
  EXPECT_EQ(get<std::uint32_t>(output, 0), 0x04030201u);
  EXPECT_EQ(get<std::int32_t>(output, 4), -61070);
  EXPECT_EQ(cvsim::requestLog(kGetKemValue).back().driverStatus, -61070);
}

TEST_F(Control, InjectedOutputMustBeARecordTheRequestHas) {
  struct Refused {
    std::uint32_t number;
    std::size_t bytes;
  };
  // The output record of this request is 8 bytes long, so 7, 9 and 0 are all refused. The last
  // case has a plausible size but a number that is not accepted.
  const Refused cases[] = {{kGetKemValue, 7}, {kGetKemValue, 9}, {kGetKemValue, 0},
                           {0x4020830b, 0},  // closeSession has no output record
                           {0x4010FF00, 16},  // the registration record is input only
                           {0x12345678, 8}};
  for (const Refused& c : cases) {
    EXPECT_THROW(cvsim::injectOutput(c.number, Bytes(c.bytes, 0xAB)), std::invalid_argument)
        << std::hex << c.number << " " << c.bytes;
  }
  // A refused injection must leave nothing pending, so the model still answers with zeroes.
  Bytes output(8);
  ASSERT_EQ(board0.request(kGetKemValue, Bytes(4), output), 0);
  EXPECT_EQ(output, Bytes(8, 0));
}

TEST_F(Control, ClearingInjectionsDropsPendingOutput) {
  cvsim::injectOutput(kGetKemValue, Bytes(8, 0x5A));
  cvsim::clearInjections();
  Bytes output(8);
  ASSERT_EQ(board0.request(kGetKemValue, Bytes(4), output), 0);
  EXPECT_EQ(output, Bytes(8, 0));
}

TEST_F(Control, LogKeepsOperationsInOrderWithRawBytes) {
  {
    // This node is opened after the log was cleared and closed at the end of the inner scope, so
    // both its open and its close are recorded.
    Node node(cvsimtest::productNode("board1"));
    Bytes input(12, 0), status(4);
    put<std::uint32_t>(input, 0, 0x44);
    put<std::uint32_t>(input, 4, 0xA1B2C3D4);
    put<std::int32_t>(input, 8, 3);
    ASSERT_EQ(node.request(kWrite32, input, status), 0);
    const char text[] = "abc";
    EXPECT_EQ(::write(node.fd(), text, 3), 3);
    char buffer[8];
    // A read on the node answers 0 bytes. The log entry checked below holds the 8 bytes asked for,
    // not the 0 returned.
    EXPECT_EQ(::read(node.fd(), buffer, sizeof buffer), 0);
  }
  const auto log = cvsim::requestLog();
  ASSERT_EQ(log.size(), 5u);
  const cvsim::Operation expected[] = {cvsim::Operation::open, cvsim::Operation::ioctl, cvsim::Operation::write,
                                       cvsim::Operation::read, cvsim::Operation::close};
  for (std::size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].operation, expected[i]) << i;
    EXPECT_EQ(log[i].board, "board1");
    if (i > 0) {
      EXPECT_GT(log[i].sequence, log[i - 1].sequence);
    }
  }
  // The bytes are logged as they lay in memory: 0xA1B2C3D4 at offset 4 appears as D4 C3 B2 A1.
  EXPECT_EQ(log[1].input, (Bytes{0x44, 0, 0, 0, 0xD4, 0xC3, 0xB2, 0xA1, 3, 0, 0, 0}));
  EXPECT_EQ(log[1].inputSize, 12u);
  EXPECT_EQ(log[1].outputSize, 4u);
  EXPECT_EQ(log[2].input, (Bytes{'a', 'b', 'c'}));
  EXPECT_EQ(log[3].length, 8u);
}

// The simulation sees every read and write of the process but may act on and log only those on its
// own nodes. A pipe must keep working and leave no entry.
TEST_F(Control, ReadsAndWritesOfOtherDescriptorsPassThrough) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  EXPECT_EQ(::write(pipeFds[1], "x", 1), 1);
  char byte = 0;
  EXPECT_EQ(::read(pipeFds[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'x');
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
  EXPECT_TRUE(cvsim::requestLog().empty());
}

TEST_F(Control, WindowsAreSharedMemoryAtIndexTimesPageSize) {
  const long page = ::sysconf(_SC_PAGESIZE);
  // The file offset selects the window: offset divided by page size is the index, so an offset of
  // one page means window 1.
  void* first = ::mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_SHARED, board0.fd(), page);
  ASSERT_NE(first, MAP_FAILED);
  void* readOnly = ::mmap(nullptr, page, PROT_READ, MAP_SHARED, board0.fd(), page);
  ASSERT_NE(readOnly, MAP_FAILED);
  // Eight bytes are the seven letters and the terminating null, which the string comparisons
  // through the other mapping need.
  std::memcpy(first, "window1", 8);
  EXPECT_STREQ(static_cast<const char*>(readOnly), "window1");
  // The view is a third way to the same memory: it shows what the client wrote, and what is
  // written through it appears in the client's mapping.
  const cvsim::WindowView view = cvsim::windowView("board0", cvsim::Interface::product, 1);
  ASSERT_NE(view.address, nullptr);
  EXPECT_GE(view.length, static_cast<std::size_t>(page));
  EXPECT_STREQ(static_cast<const char*>(view.address), "window1");
  std::memcpy(view.address, "model", 6);
  EXPECT_STREQ(static_cast<const char*>(first), "model");
  // Window 0 was not mapped in this test, and its view has a null address.
  EXPECT_EQ(cvsim::windowView("board0", cvsim::Interface::product, 0).address, nullptr);

  const auto log = cvsim::requestLog();
  // Looking at a window through `windowView` is not a driver operation, so only the two mappings
  // are logged.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].operation, cvsim::Operation::map);
  EXPECT_EQ(log[0].windowIndex, 1u);
  EXPECT_EQ(log[0].protection, PROT_READ | PROT_WRITE);
  EXPECT_EQ(log[1].protection, PROT_READ);
  EXPECT_EQ(::munmap(first, page), 0);
  EXPECT_EQ(::munmap(readOnly, page), 0);
  EXPECT_EQ(cvsim::requestLog().back().operation, cvsim::Operation::unmap);
}

TEST_F(Control, MapAndReadFailuresCanBeInjected) {
  const long page = ::sysconf(_SC_PAGESIZE);
  // These failures are chosen by kind of operation instead of by request number, since a map or a
  // read has no such number.
  cvsim::injectOperationErrno(cvsim::Operation::map, ENOMEM);
  EXPECT_EQ(::mmap(nullptr, page, PROT_READ, MAP_SHARED, board0.fd(), 0), MAP_FAILED);
  // errno is checked right after the call, before another call can overwrite it.
  EXPECT_EQ(errno, ENOMEM);
  cvsim::injectOperationErrno(cvsim::Operation::read, EIO);
  char buffer[4];
  EXPECT_EQ(::read(board0.fd(), buffer, sizeof buffer), -1);
  EXPECT_EQ(errno, EIO);
}

}  // namespace

namespace {

TEST(RequestLog, KeepsTheNewestRequestsWhenFull) {
  cvsim::clearRequestLog();
  cvsimtest::Node node(cvsimtest::productNode("board0"));
  std::vector<std::uint8_t> input(8, 0), output(8);
  // This equals the default capacity, which the next test restores at its end. A smaller capacity
  // left behind by another test would make this one fail.
  constexpr std::uint32_t kKept = 65536;
  const std::uint64_t before = cvsim::requestCount(0x80208316);
  for (std::uint32_t i = 0; i < kKept + 9; ++i) {
    // Each request carries its own loop index as the offset, so the log shows which requests were
    // kept.
    std::memcpy(input.data(), &i, 4);
    ASSERT_EQ(node.request(0x80208316, input, output), 0);
  }
  const auto log = cvsim::requestLog();
  ASSERT_EQ(log.size(), kKept);
  // The open and the first 9 requests have gone.
  EXPECT_EQ(cvsimtest::get<std::uint32_t>(log.front().input, 0), 9u);
  // One open and 65545 reads make 65546 records, ten more than fit. The open and reads 0 to 8 are
  // dropped, leaving reads 9 to 65544.
  EXPECT_EQ(cvsimtest::get<std::uint32_t>(log.back().input, 0), kKept + 8);
  EXPECT_EQ(log.back().sequence - log.front().sequence, kKept - 1);
  // The count includes the requests whose records were dropped. Taking the difference keeps reads
  // sent by earlier tests out of it.
  EXPECT_EQ(cvsim::requestCount(0x80208316) - before, kKept + 9);
  cvsim::clearRequestLog();
  EXPECT_TRUE(cvsim::requestLog().empty());
}

TEST(RequestLog, ASmallerCapacityKeepsFewerRecordsAndCountsStayExact) {
  cvsimtest::Node node(cvsimtest::productNode("board0"));
  std::vector<std::uint8_t> input(8, 0), output(8);
  // An ASSERT inside a lambda leaves only the lambda, so after a failed request the test itself
  // goes on.
  const auto sendRead32s = [&](std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
      std::memcpy(input.data(), &i, 4);
      ASSERT_EQ(node.request(0x80208316, input, output), 0);
    }
  };
  for (const std::size_t capacity : {std::size_t{0}, std::size_t{3}}) {
    SCOPED_TRACE(capacity);
    const std::uint64_t before = cvsim::requestCount(0x80208316);
    cvsim::setRequestLogCapacity(capacity);
    sendRead32s(10);
    const auto log = cvsim::requestLog();
    ASSERT_EQ(log.size(), capacity);
    if (capacity) {
      // Reads 0 to 9 were sent and three records fit, so 7, 8 and 9 remain and their sequence
      // numbers span 2.
      EXPECT_EQ(cvsimtest::get<std::uint32_t>(log.front().input, 0), 7u);
      EXPECT_EQ(cvsimtest::get<std::uint32_t>(log.back().input, 0), 9u);
      EXPECT_EQ(log.back().sequence - log.front().sequence, 2u);
    }
    EXPECT_EQ(cvsim::requestCount(0x80208316) - before, 10u);
  }
  // Unlogged requests still take their sequence numbers.
  cvsim::setRequestLogCapacity(1);
  sendRead32s(1);
  const std::uint64_t last = cvsim::requestLog().back().sequence;
  cvsim::setRequestLogCapacity(0);
  // With no capacity these four reads leave no record but take numbers last + 1 to last + 4, so
  // the read after them gets last + 5.
  sendRead32s(4);
  // A capacity above the default means the default.
  cvsim::setRequestLogCapacity(1u << 20);
  sendRead32s(1);
  EXPECT_EQ(cvsim::requestLog().back().sequence, last + 5);
  // Raising the capacity brings nothing back: only the read sent since then is in the log.
  EXPECT_EQ(cvsim::requestLog().size(), 1u);
  // The capacity belongs to the whole process and would otherwise carry over into later tests.
  cvsim::setRequestLogCapacity(65536);
}

}  // namespace
