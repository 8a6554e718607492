// The driver's netlink notifications: the reader, the threaded reader and registration.
#include <gtest/gtest.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "boardNodes.h"
#include "cvbremo/protons/devices/tDeviceInterfaceProxy.h"
#include "cvbremo/protons/notifications/tIONotification.h"
#include "cvbremo/protons/notifications/tIONotificationReader.h"
#include "cvbremo/protons/notifications/tThreadedIONotificationReader.h"
#include "cvsim/control.h"

namespace {

using namespace driverTests;
using nCVBREMOS100::tStatus;
using namespace nCVMALENOOSTRAU_24_0::nCVBREMO000;

// Long enough that only a lost message runs it out; the test then fails instead of hanging.
constexpr int32_t kLongTimeoutMs = 20000;

// What one wait or one handler call delivered. The kind starts at -1, which differs from the 0, 1
// and 2 that the tests expect from a reader, so a wait that delivers nothing can be told apart.
struct Received {
  uint64_t cookie = 0;
  int32_t kind = -1;
  uint32_t size = 0;
  std::vector<uint8_t> payload;
};

class Reader : public testing::Test {
 protected:
  // The reader is built as a member, where no assertion can stop the test, so its construction
  // status is checked here.
  void SetUp() override { ASSERT_EQ(status.code, 0); }

  // Builds a message addressed to this reader's own port. The kind is the number on the wire, 1 or
  // 2 for a valid message, which the reader hands out as 0 or 1.
  cvsim::NotificationMessage message(uint16_t kind, std::vector<uint8_t> payload) {
    cvsim::NotificationMessage sent;
    sent.port = static_cast<uint32_t>(reader.getPortId());
    sent.kind = kind;
    sent.cookie = 0xC00C1E;
    sent.payload = std::move(payload);
    return sent;
  }

  // One wait with its outputs gathered into a value. The buffer has 32 bytes, the largest payload
  // the reader accepts, and is filled with 0xEE so that bytes the reader did not write cannot pass
  // for the small values the tests send. Only the first got.size bytes are kept.
  Received waitOnce(tStatus& waitStatus, int32_t timeoutMs = kLongTimeoutMs) {
    Received got;
    uint8_t payload[32];
    std::memset(payload, 0xEE, sizeof payload);
    got.cookie = reader.wait(got.kind, payload, got.size, waitStatus, timeoutMs);
    got.payload.assign(payload, payload + got.size);
    return got;
  }

  // Must stay declared before the reader: members are initialized in declaration order, and the
  // reader's constructor takes this status.
  tStatus status;
  tIONotificationReader reader{0, status};
};

TEST_F(Reader, HasAPortFromTheKernel) { EXPECT_GT(reader.getPortId(), 0); }

// A timeout of 0 asks without blocking, and an empty queue is reported as a timeout, -52007, not
// as success with no data.
TEST_F(Reader, WaitWithTimeout0AndNothingPendingTimesOut) {
  waitOnce(status, 0);
  EXPECT_EQ(status.code, -52007);
}

TEST_F(Reader, DeliversCookieKindAndPayload) {
  cvsim::sendNotification(message(1, {1, 2, 3}));
  Received got = waitOnce(status);
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(got.cookie, 0xC00C1Eu);
  EXPECT_EQ(got.kind, 0);
  EXPECT_EQ(got.payload, (std::vector<uint8_t>{1, 2, 3}));

  // 32 bytes is the upper limit for a payload; the 33-byte row of RefusedMessage covers the other
  // side.
  cvsim::sendNotification(message(2, std::vector<uint8_t>(32, 9)));
  got = waitOnce(status);
  EXPECT_EQ(got.kind, 1);
  EXPECT_EQ(got.size, 32u);
}

TEST_F(Reader, AControlMessageIsSkippedAndTheWaitGoesOn) {
  cvsim::NotificationMessage control = message(1, {});
  // Type 2 is netlink's own error message, so it is no notification. The same wait must pass over
  // it and return the payload {5} that follows.
  control.type = 2;
  cvsim::sendNotification(control);
  cvsim::sendNotification(message(1, {5}));
  const Received got = waitOnce(status);
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(got.payload, (std::vector<uint8_t>{5}));
}

// Two messages are dropped in a row: one of control type 3, and one cut to 12 bytes, less than the
// 16-byte netlink header. Neither may end the wait as a delivery, and neither may keep it from
// ending at its 200 ms limit.
TEST_F(Reader, AfterADroppedMessageTheTimeoutStillEndsTheWait) {
  cvsim::NotificationMessage control = message(1, {});
  control.type = 3;
  cvsim::sendNotification(control);
  cvsim::NotificationMessage tooShortForNetlink = message(1, {});
  tooShortForNetlink.sendBytes = 12;
  cvsim::sendNotification(tooShortForNetlink);
  waitOnce(status, 200);
  EXPECT_EQ(status.code, -52007);
}

TEST_F(Reader, AfterADroppedMessageCancelStillEndsTheWait) {
  cvsim::NotificationMessage control = message(1, {});
  control.type = 2;
  cvsim::sendNotification(control);
  // The wait below has no time limit (-1), so this cancel is what ends it, reported as kind 2. It
  // uses a status of its own so that it does not share one with the wait in progress.
  Deadline deadline([this] {
    tStatus ignored;
    reader.cancel(ignored);
  }, 1);
  const Received got = waitOnce(status, -1);
  EXPECT_EQ(got.kind, 2);
}

// One malformed message. payloadSize and sendBytes are given apart from payloadBytes, so that a
// row can declare a size or send a length that disagrees with the payload it carries.
struct BadMessage {
  const char* name;
  uint16_t kind;
  size_t payloadBytes;
  long long payloadSize;
  long long sendBytes;
  int32_t code;
};

class RefusedMessage : public Reader, public testing::WithParamInterface<BadMessage> {};

// A refused message differs from a dropped one: it ends the wait with an error code, and cookie
// and size stay 0. Reading a further message afterwards shows that the bad one was consumed and
// does not block the queue.
TEST_P(RefusedMessage, SetsItsCodeAndDeliversNothing) {
  cvsim::NotificationMessage sent = message(GetParam().kind, std::vector<uint8_t>(GetParam().payloadBytes, 1));
  sent.payloadSize = GetParam().payloadSize;
  sent.sendBytes = GetParam().sendBytes;
  cvsim::sendNotification(sent);
  const Received got = waitOnce(status);
  EXPECT_EQ(status.code, GetParam().code);
  EXPECT_EQ(got.cookie, 0u);
  EXPECT_EQ(got.size, 0u);

  // The reader goes on with the next message.
  tStatus next;
  // The second wait needs the fresh status, because a wait given a failed status returns without
  // reading.
  cvsim::sendNotification(message(1, {4}));
  EXPECT_EQ(waitOnce(next).payload, (std::vector<uint8_t>{4}));
}

// The fixed fields take 36 bytes. So payload33 is one byte over the limit of 32,
// payloadPastTheBytesReceived declares 20 bytes where 40 - 36 = 4 arrived, and
// shorterThanItsFields ends at byte 30, inside the fields.
INSTANTIATE_TEST_SUITE_P(
    Messages, RefusedMessage,
    testing::Values(BadMessage{"kind3", 3, 4, -1, -1, -52002}, BadMessage{"kind0", 0, 4, -1, -1, -52002},
                    BadMessage{"payload33", 1, 33, -1, -1, -52024},
                    BadMessage{"payloadPastTheBytesReceived", 1, 4, 20, 40, -52024},
                    BadMessage{"shorterThanItsFields", 1, 0, 0, 30, -52024}),
    [](const testing::TestParamInfo<BadMessage>& info) { return std::string(info.param.name); });

// A cancel is remembered until a wait sees it, so it is not lost when it comes first. Cancellation
// is no error: the code stays 0 and kind 2 alone tells it from a delivery.
TEST_F(Reader, CancelBeforeTheWaitAnswersKind2) {
  reader.cancel(status);
  const Received got = waitOnce(status, -1);
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(got.kind, 2);
  EXPECT_EQ(got.cookie, 0u);
  EXPECT_EQ(got.size, 0u);
}

TEST_F(Reader, AFailedStatusWaitsForNothing) {
  tStatus failed;
  failed.setCode(-52005);
  cvsim::sendNotification(message(1, {1}));
  // Would block without limit if the reader ignored the failed status and the queue were empty.
  // The kind still has its initial -1 and the earlier error is kept.
  const Received got = waitOnce(failed, -1);
  EXPECT_EQ(got.kind, -1);
  EXPECT_EQ(failed.code, -52005);
  // Takes the message that the failed wait left in the queue.
  waitOnce(status);
}

// 0x100000000 is the first depth that no longer fits in 32 bits. The constructor reports -52005
// through the status, and the reader then has no port, shown as -1.
TEST(ReaderConstruction, AQueueDeeperThan32BitsIsInvalid) {
  tStatus status;
  tIONotificationReader reader(0x100000000ull, status);
  EXPECT_EQ(status.code, -52005);
  EXPECT_EQ(reader.getPortId(), -1);
}

// What the threaded reader handed to its handler.
struct HandlerLog {
  // Guards calls and codes, which the handler fills while the test thread waits. Entry i of one
  // vector belongs to entry i of the other.
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Received> calls;
  std::vector<int64_t> codes;

  // Static, so that its address can be passed as a plain handler function; it therefore writes to
  // gHandlerLog and not to an object of its own.
  static void record(int32_t kind, uint64_t cookie, const void* payload, uint32_t size, tStatus& status);

  // The predicate looks at the number of calls so far, so calls made before the wait began count
  // as well. Returns false if fewer than count have come after 20 seconds.
  bool waitForCalls(size_t count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(20), [&] { return calls.size() >= count; });
  }
};

HandlerLog gHandlerLog;

// Copies the payload, so the log does not depend on the buffer behind the pointer. Both vectors
// grow under one lock, which keeps them in step, and the waiter is notified after the lock is
// released so that it can take the mutex at once.
void HandlerLog::record(int32_t kind, uint64_t cookie, const void* payload, uint32_t size, tStatus& status) {
  Received call;
  call.kind = kind;
  call.cookie = cookie;
  call.size = size;
  const auto* bytes = static_cast<const uint8_t*>(payload);
  call.payload.assign(bytes, bytes + size);
  {
    std::lock_guard lock(gHandlerLog.mutex);
    gHandlerLog.calls.push_back(call);
    gHandlerLog.codes.push_back(status.code);
  }
  gHandlerLog.changed.notify_all();
}

class ThreadedReader : public testing::Test {
 protected:
  // The handler log is global and outlives a test, so the calls of the previous test must go
  // before a new reader starts.
  void SetUp() override {
    {
      std::lock_guard lock(gHandlerLog.mutex);
      gHandlerLog.calls.clear();
      gHandlerLog.codes.clear();
    }
    cvsim::clearInjections();
    cvsim::clearRequestLog();
    proxy.open(nodePath("board0", kRoutingClass).c_str(), status);
    ASSERT_EQ(status.code, 0);
  }
  void TearDown() override { cvsim::clearInjections(); }

  tStatus status;
  tDeviceInterfaceProxy proxy;
};

// Follows one notification through registration, delivery and removal. The cookie registered with
// the driver is the address of the tIONotification, and it comes back with each delivery, so the
// object must stay where it is while it is registered.
TEST_F(ThreadedReader, HandsRegisteredNotificationsToTheHandler) {
  tThreadedIONotificationReader reader(&HandlerLog::record, status);
  ASSERT_EQ(status.code, 0);
  tIONotification notification;
  notification.registerNotification(reader, proxy, 0x80000000, status);
  ASSERT_EQ(status.code, 0);
  EXPECT_TRUE(notification.isRegistered());

  const auto registrations = cvsim::notificationRegistrations();
  ASSERT_EQ(registrations.size(), 1u);
  EXPECT_EQ(registrations[0].board, "board0");
  EXPECT_EQ(registrations[0].interface, cvsim::Interface::routing);
  EXPECT_EQ(registrations[0].cookie, reinterpret_cast<uint64_t>(&notification));
  EXPECT_EQ(registrations[0].port, static_cast<uint32_t>(reader.getPortId()));
  EXPECT_EQ(registrations[0].selector, 0x80000000u);

  cvsim::notify("board0", 0x80000000, 1, {7, 8});
  ASSERT_TRUE(gHandlerLog.waitForCalls(1));
  {
    std::lock_guard lock(gHandlerLog.mutex);
    EXPECT_EQ(gHandlerLog.calls[0].kind, 0);
    EXPECT_EQ(gHandlerLog.calls[0].cookie, reinterpret_cast<uint64_t>(&notification));
    EXPECT_EQ(gHandlerLog.calls[0].payload, (std::vector<uint8_t>{7, 8}));
    EXPECT_EQ(gHandlerLog.codes[0], 0);
  }

  // Drops the requests of opening and registering, so that the single request found below is the
  // one that unregistering sends. It carries the selector as its argument.
  cvsim::clearRequestLog();
  notification.unregisterNotification();
  EXPECT_FALSE(notification.isRegistered());
  const auto log = cvsim::requestLog(0xFF01);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].argument, 0x80000000u);
  EXPECT_TRUE(cvsim::notificationRegistrations().empty());
}

// A failed wait is handed to the handler with its error in the status, and the next message
// arrives with code 0 again, so one error does not stick. The failed call shows kind 0, the same
// as a good first kind, so a handler has to look at the status before the kind.
TEST_F(ThreadedReader, AFailedWaitReachesTheHandlerAndTheLoopGoesOn) {
  tThreadedIONotificationReader reader(&HandlerLog::record, status);
  cvsim::NotificationMessage unknown;
  unknown.port = static_cast<uint32_t>(reader.getPortId());
  unknown.kind = 3;
  cvsim::sendNotification(unknown);
  cvsim::NotificationMessage known = unknown;
  known.kind = 2;
  known.cookie = 42;
  cvsim::sendNotification(known);
  ASSERT_TRUE(gHandlerLog.waitForCalls(2));
  // Declared after the reader, hence released before the reader is destroyed; a handler call still
  // under way then cannot stay blocked on this mutex.
  std::lock_guard lock(gHandlerLog.mutex);
  EXPECT_EQ(gHandlerLog.calls[0].kind, 0);
  EXPECT_EQ(gHandlerLog.codes[0], -52002);
  EXPECT_EQ(gHandlerLog.calls[1].kind, 1);
  EXPECT_EQ(gHandlerLog.calls[1].cookie, 42u);
  EXPECT_EQ(gHandlerLog.codes[1], 0);
}

// Each round destroys the reader at once, and twenty rounds raise the chance of hitting the moment
// when its loop has not yet reached the wait. The empty log also shows that ending the loop is not
// passed to the handler as a call.
TEST_F(ThreadedReader, DestructionRightAfterConstructionEndsTheLoop) {
  for (int round = 0; round < 20; ++round) {
    tStatus readerStatus;
    tThreadedIONotificationReader reader(&HandlerLog::record, readerStatus);
    ASSERT_EQ(readerStatus.code, 0);
  }
  std::lock_guard lock(gHandlerLog.mutex);
  EXPECT_TRUE(gHandlerLog.calls.empty());
}

TEST_F(ThreadedReader, ARefusedRegistrationIsAnOsFault) {
  tIONotificationReader reader(0, status);
  // EPERM maps to -52026 in the errno table, yet a failed registration gives -52008, so this path
  // does not use the specific mapping.
  cvsim::injectErrno(kRegisterNotificationRequest, EPERM);
  tIONotification notification;
  notification.registerNotification(reader, proxy, 1, status);
  EXPECT_EQ(status.code, -52008);
  EXPECT_FALSE(notification.isRegistered());
}

TEST_F(ThreadedReader, UnregisteringWhatWasNeverRegisteredIssuesNoRequest) {
  tIONotification notification;
  notification.unregisterNotification();
  EXPECT_TRUE(cvsim::requestLog(kUnregisterNotificationRequest).empty());
}

}  // namespace
