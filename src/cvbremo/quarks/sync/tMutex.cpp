/*
 * Makes the pthread mutex at most once per object and destroys it only if it was made;
 * initialised_ guards both.
 */
#include "cvbremo/quarks/sync/tMutex.h"

#include "cvbremo/quarks/sync/syncFailure.h"
#include "errors/statusCodes.h"

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

namespace {

bool createRecursiveInheritingMutex(pthread_mutex_t& mutex) {
  pthread_mutexattr_t attributes;
  if (pthread_mutexattr_init(&attributes) != 0) return false;
  bool created = false;
  // Recursion is a must, as holders may lock again; without it no mutex is made.
  if (pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE) == 0) {
    // Some systems lack the protocol; the mutex is still worth having.
    (void)pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
    created = pthread_mutex_init(&mutex, &attributes) == 0;
  }
  // The mutex does not depend on the attributes once made, so they go on success and failure
  // alike.
  pthread_mutexattr_destroy(&attributes);
  return created;
}

}  // namespace

void tMutex::initialise(nCVBREMOS100::tStatus& status) {
  if (status.isFail() || initialised_) return;
  if (!createRecursiveInheritingMutex(mutex_)) {
    CV_SYNC_FAIL(status, nCVBREMOS100::cvbremoerr_internalError);
    return;
  }
  initialised_ = true;
}

tMutex::~tMutex() {
  if (initialised_) pthread_mutex_destroy(&mutex_);
}

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000
