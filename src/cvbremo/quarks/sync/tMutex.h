// The one mutex kind of the system: always recursive, always asking for
// priority inheritance so a low-priority holder cannot stall a real-time waiter.
#pragma once

#include <pthread.h>

#include "errors/tStatus.h"

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

class tMutex {
 public:
  // Not usable until initialise succeeds.
  tMutex() = default;
  // Initialises at once; a failure leaves -52003 in status.
  explicit tMutex(nCVBREMOS100::tStatus& status) { initialise(status); }
  tMutex(const tMutex&) = delete;
  tMutex& operator=(const tMutex&) = delete;
  ~tMutex();

  // Does nothing when status already holds an error or the mutex exists.
  void initialise(nCVBREMOS100::tStatus& status);
  bool isInitialised() const { return initialised_; }

  // A holder may lock again and must unlock as often. The names fit
  // std::lock_guard and std::unique_lock.
  void lock() { pthread_mutex_lock(&mutex_); }
  void unlock() { pthread_mutex_unlock(&mutex_); }

  // For condition variables that wait on this mutex.
  pthread_mutex_t* native() { return &mutex_; }

 private:
  pthread_mutex_t mutex_ = PTHREAD_MUTEX_INITIALIZER;
  bool initialised_ = false;
};

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000
