// The plugin as a host holds it during the load tests: an initialised plugin,
// its device list, and sessions that stream through a board's looped FIFO pair.
#pragma once

#include <chrono>
#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cvmalenoostrau/include/IDevice.h"
#include "cvmalenoostrau/include/IDeviceList.h"
#include "cvmalenoostrau/include/IFpgaSession.h"
#include "errors/tStatus.h"
#include "plugin/pluginHost.h"

namespace robustness {

using Status = nCVBREMOS100::tStatus;
using Clock = std::chrono::steady_clock;

// The default board `index` as the list names it, and its bitfile's target class.
std::string slotName(unsigned index);
std::string targetClass(unsigned index);

// The list's device in that PXI slot, or null.
cvzeru::IDevice* findDevice(cvzeru::IDeviceList& list, const std::string& slot);
// Refreshes until `holds` is true of the list or the deadline passes.
bool refreshUntil(cvzeru::IDeviceList& list, const std::function<bool(cvzeru::IDeviceList&)>& holds,
                  std::chrono::seconds deadline);
// Persistent tokens of every listed device.
std::vector<std::string> listedTokens(cvzeru::IDeviceList& list);

// A session on default board `index` with the board bitfile open, the image
// running and the FIFO pair configured, looped and started.
class LoopedSession {
 public:
  // Null with `problem` set when a step failed.
  static std::unique_ptr<LoopedSession> open(cvzeru::IDeviceList& list, unsigned index, std::string& problem);
  ~LoopedSession();
  LoopedSession(const LoopedSession&) = delete;
  LoopedSession& operator=(const LoopedSession&) = delete;

  // Valid until closed.
  cvzeru::IFpgaSession240& session() { return *session_; }
  // Closes the session, which ends the session object too; answers the
  // close's status code. Only the first call closes.
  int64_t close();

  // One block through the loop: written, read back and compared. Answers the
  // first failing status (or -52007 for a time-out), 0 on success; `intact`
  // is false when a successful read brought other elements.
  int64_t streamBlock(uint64_t first, size_t count, uint32_t timeoutMs, bool& intact);
  // Writes a value to the scalar register and reads it back.
  int64_t registerRoundTrip(uint32_t value, bool& intact);

 private:
  explicit LoopedSession(cvzeru::IFpgaSession240* session) : session_(session) {}
  cvzeru::IFpgaSession240* session_;
  uint32_t scalar_ = 0;
  bool closed_ = false;
};

}  // namespace robustness
