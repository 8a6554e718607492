// Starts an iThread body on a thread of its own and joins it.
#pragma once

#include <cstdint>

#include "cvbremo/protons/threads/iThread.h"
#include "cvbremo/protons/threads/tThread.h"
#include "errors/tStatus.h"

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

class tThreadController {
 public:
  tThreadController() = default;
  tThreadController(const tThreadController&) = delete;
  tThreadController& operator=(const tThreadController&) = delete;
  // Neither stops nor joins: the owner stops the body and joins first.
  virtual ~tThreadController() {}

  // Runs body.run() on a new thread; see tThread::start for the codes.
  void start(iThread& body, int32_t priority, const char* name, nCVBREMOS100::tStatus& status);
  void join() { thread_.join(); }

  bool isRunning() const { return thread_.isRunning(); }
  bool isJoinable() const { return thread_.isJoinable(); }

 private:
  static void runBody(void* body);

  tThread thread_;
};

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000
