/*
 * Makes and frees the plugin's mutex, which other code reaches through one atomic pointer.
 * createPluginMutex publishes its holder even when the mutex could not be made and reports that
 * through the status, so a non-null pointer alone does not prove a usable mutex. The initialised
 * flag tells freeHolder whether there is a mutex to destroy.
 */
#include "cvmalenoostrau/source/pluginMutex.h"

#include <cstring>
#include <memory>

#include "errors/statusCodes.h"
#include "errors/translateException.h"

namespace cvmalenoostrau {

std::atomic<PluginMutexHolder*> pluginMutex{nullptr};

namespace {

void setInternalError(nCVBREMOS100::tStatus* status) { status->setCode(nCVBREMOS100::cvbremoerr_internalError); }

void initialiseMutex(PluginMutexHolder& holder, nCVBREMOS100::tStatus* status) {
  pthread_mutexattr_t attributes;
  if (pthread_mutexattr_init(&attributes) != 0) return setInternalError(status);
  if (pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE) != 0) {
    pthread_mutexattr_destroy(&attributes);
    return setInternalError(status);
  }
  pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
  if (pthread_mutex_init(&holder.mutex, &attributes) == 0) {
    holder.initialised = true;
  } else {
    setInternalError(status);
  }
  pthread_mutexattr_destroy(&attributes);
}

void freeHolder(PluginMutexHolder* holder) {
  if (!holder) return;
  if (holder->initialised) pthread_mutex_destroy(&holder->mutex);
  delete holder;
}

}  // namespace

void createPluginMutex(nCVBREMOS100::tStatus* status) {
  try {
    auto holder = std::make_unique<PluginMutexHolder>();
    std::memset(holder.get(), 0, sizeof *holder);
    // A status that arrives with an error skips this step; the zeroed holder is then published
    // with initialised false.
    if (status->isNotFatal()) initialiseMutex(*holder, status);
    // A holder left by a failed attempt is replaced, not leaked.
    freeHolder(pluginMutex.exchange(holder.release()));
  } catch (...) {
    cverr::translateExceptionToStatus(*status, __FILE__, __LINE__);
  }
}

// The exchange hands the holder to one caller only; a repeated call gets null, which freeHolder
// ignores.
void destroyPluginMutex() { freeHolder(pluginMutex.exchange(nullptr)); }

}  // namespace cvmalenoostrau
