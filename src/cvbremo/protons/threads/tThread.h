// The thread record every thread owner embeds: it starts a named thread with
// explicit scheduling and joins it.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

#include "errors/tStatus.h"

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

using tThreadEntry = void (*)(void* argument);

class tThread {
 public:
  tThread() = default;
  tThread(const tThread&) = delete;
  tThread& operator=(const tThread&) = delete;
  // Neither stops nor joins: owners join first.
  ~tThread() = default;

  // Runs entry(argument) on a new thread named `name` (null: unnamed; the
  // system keeps the first 15 characters). A priority above 0 asks for
  // SCHED_RR at that priority, otherwise SCHED_OTHER; scheduling is never
  // inherited from the caller. -52016 while a started thread has not been
  // joined; -52008 when the scheduling settings or the thread cannot be had.
  void start(tThreadEntry entry, void* argument, int32_t priority, const char* name,
             nCVBREMOS100::tStatus& status);

  // Waits for a started thread to end; then the record is idle again.
  void join();

  // Both stay true from a successful start until join, also after the body returned.
  bool isRunning() const { return running_.load(); }
  bool isJoinable() const { return joinable_.load(); }

 private:
  static void* threadMain(void* record);
  void forgetHandle();

  pthread_t handle_{};
  void* argument_ = nullptr;
  tThreadEntry entry_ = nullptr;
  // A heap copy the new thread names itself from and frees.
  char* name_ = nullptr;
  std::atomic<bool> running_{false};
  std::atomic<bool> joinable_{false};
};

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000
