// A notification reader with a thread of its own that hands every message to a handler.
#pragma once

#include <cstdint>

#include "cvbremo/protons/notifications/tIONotificationReader.h"
#include "cvbremo/protons/threads/tThread.h"
#include "errors/tStatus.h"

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

// Runs on the reader thread for every message, and for every failed wait
// (then with kind 0 and the failure in `status`).
using tIONotificationHandler = void (*)(int32_t kind, uint64_t cookie, const void* payload, uint32_t payloadSize,
                                        nCVBREMOS100::tStatus& status);

class tThreadedIONotificationReader : public tIONotificationReader {
 public:
  // Starts the reader thread, named "cvmalenoostrau"; it runs until destruction.
  tThreadedIONotificationReader(tIONotificationHandler handler, nCVBREMOS100::tStatus& status);
  // Cancels the wait and joins the thread.
  ~tThreadedIONotificationReader() override;

 private:
  static void readerLoop(void* reader);

  tIONotificationHandler handler_;
  tThread thread_;
};

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000
