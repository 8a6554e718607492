// Waits for the driver's notification messages on a generic-netlink socket.
#pragma once

#include <cstdint>

#include "errors/tStatus.h"

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

// Only one thread waits; cancel may come from any thread.
class tIONotificationReader {
 public:
  // The socket's receive buffer is made room for queueDepth + 1 messages.
  tIONotificationReader(uint64_t queueDepth, nCVBREMOS100::tStatus& status);
  virtual ~tIONotificationReader();
  tIONotificationReader(const tIONotificationReader&) = delete;
  tIONotificationReader& operator=(const tIONotificationReader&) = delete;

  // Waits up to timeoutMs (-1: forever) for the next message and returns its
  // cookie, with its kind (0 or 1) and payload (at least 32 bytes of room).
  // Nothing within the time is -52007; a cancel answers kind 2 and cookie 0.
  virtual uint64_t wait(int32_t& kind, void* payload, uint32_t& payloadSize, nCVBREMOS100::tStatus& status,
                        int32_t timeoutMs);
  // Ends a wait in progress, or the next one.
  virtual void cancel(nCVBREMOS100::tStatus& status);

  // The port the kernel gave the socket; the driver sends there.
  int32_t getPortId() const { return portId_; }

 private:
  enum class Received { message, nothing, failed };

  void createSocket(uint64_t queueDepth, nCVBREMOS100::tStatus& status);
  void setUpSocket(uint64_t queueDepth, nCVBREMOS100::tStatus& status);
  Received receiveOne(uint64_t& cookie, int32_t& kind, void* payload, uint32_t& payloadSize,
                      nCVBREMOS100::tStatus& status);

  int32_t socket_ = -1;
  int32_t portId_ = -1;
  int32_t wakeRead_ = -1;
  int32_t wakeWrite_ = -1;
};

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000
