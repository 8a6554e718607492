/*
 * The constructor starts a thread that waits for one message at a time and passes it to the
 * handler, until the destructor's cancel ends the loop.
 */
#include "cvbremo/protons/notifications/tThreadedIONotificationReader.h"

#include "cvbremo/protons/notifications/notificationMessage.h"

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

using nCVBREMOS100::tStatus;

namespace {

constexpr const char* kThreadName = "cvmalenoostrau";
constexpr int32_t kThreadPriority = 0;
constexpr int32_t kWaitForever = -1;

}  // namespace

tThreadedIONotificationReader::tThreadedIONotificationReader(tIONotificationHandler handler, tStatus& status)
    : tIONotificationReader(0, status), handler_(handler) {
  if (status.isFail()) return;
  thread_.start(&readerLoop, this, kThreadPriority, kThreadName, status);
}

tThreadedIONotificationReader::~tThreadedIONotificationReader() {
  // Cancelling has to come before the join: the loop waits without a time limit and leaves only on
  // the cancelled kind, so joining first would block.
  tStatus ignored(tStatus::kShortFormSize);
  cancel(ignored);
  if (thread_.isJoinable()) thread_.join();
}

void tThreadedIONotificationReader::readerLoop(void* argument) {
  auto* reader = static_cast<tThreadedIONotificationReader*>(argument);
  uint8_t payload[notificationMessage::kMaxPayload];
  for (;;) {
    int32_t kind = 0;
    uint32_t payloadSize = 0;
    // A new status each round, so a failed wait does not carry over into the next.
    tStatus status(tStatus::kShortFormSize);
    const uint64_t cookie = reader->wait(kind, payload, payloadSize, status, kWaitForever);
    if (kind == kNotificationKindCancelled) return;
    if (reader->handler_) reader->handler_(kind, cookie, payload, payloadSize, status);
  }
}

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000
