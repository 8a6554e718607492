// The plugin-wide mutex that serialises initialisation and finalisation.
#pragma once

#include <pthread.h>

#include <atomic>

#include "errors/tStatus.h"

namespace cvmalenoostrau {

struct PluginMutexHolder {
  pthread_mutex_t mutex;
  bool initialised;
};

// Null until createPluginMutex ran.
extern std::atomic<PluginMutexHolder*> pluginMutex;

// The once routine: a recursive, priority-inheritance mutex; -52003 when it
// cannot be made (the holder is stored all the same).
void createPluginMutex(nCVBREMOS100::tStatus* status);
// The once teardown.
void destroyPluginMutex();

class PluginLock {
 public:
  explicit PluginLock(PluginMutexHolder& holder) : holder_(holder) { pthread_mutex_lock(&holder_.mutex); }
  ~PluginLock() { pthread_mutex_unlock(&holder_.mutex); }
  PluginLock(const PluginLock&) = delete;
  PluginLock& operator=(const PluginLock&) = delete;

 private:
  PluginMutexHolder& holder_;
};

}  // namespace cvmalenoostrau
