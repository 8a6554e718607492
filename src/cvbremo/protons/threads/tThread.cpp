/*
 * Starts and joins one pthread per record. start fills in the entry, argument and name, then
 * creates the thread with the record itself as its argument; threadMain reads them back, so the
 * record must stay in place while the thread starts. The handle and the two flags are reset by
 * join, so that start can be used again.
 */
#include "cvbremo/protons/threads/tThread.h"

#include <sched.h>
#include <sys/prctl.h>

#include <cstdlib>
#include <cstring>

#include "cvbremo/quarks/sync/syncFailure.h"
#include "errors/statusCodes.h"

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

namespace {

// Attributes for a thread at `priority`; false when any setting is refused
// (the attributes are then already destroyed).
bool makeSchedulingAttributes(pthread_attr_t& attributes, int32_t priority) {
  if (pthread_attr_init(&attributes) != 0) return false;
  sched_param parameters{};
  parameters.sched_priority = priority;
  // Priority 0 gives SCHED_OTHER, 10 gives SCHED_RR at 10. The policy goes in first because glibc
  // checks the priority against the policy already in the attributes.
  const int policy = priority > 0 ? SCHED_RR : SCHED_OTHER;
  // Without PTHREAD_EXPLICIT_SCHED the new thread would take its creator's scheduling and ignore
  // both settings.
  if (pthread_attr_setschedpolicy(&attributes, policy) != 0 ||
      pthread_attr_setschedparam(&attributes, &parameters) != 0 ||
      pthread_attr_setinheritsched(&attributes, PTHREAD_EXPLICIT_SCHED) != 0) {
    pthread_attr_destroy(&attributes);
    return false;
  }
  return true;
}

}  // namespace

void* tThread::threadMain(void* record) {
  tThread& thread = *static_cast<tThread*>(record);
  if (thread.name_) {
    prctl(PR_SET_NAME, thread.name_, 0, 0, 0);
    std::free(thread.name_);
    thread.name_ = nullptr;
  }
  thread.entry_(thread.argument_);
  return nullptr;
}

// A handle nobody will join still holds the thread's resources; let the
// system reclaim them when it ends.
void tThread::forgetHandle() {
  pthread_detach(handle_);
  handle_ = pthread_t{};
  running_ = false;
  joinable_ = false;
}

void tThread::start(tThreadEntry entry, void* argument, int32_t priority, const char* name,
                    nCVBREMOS100::tStatus& status) {
  if (running_) {
    CV_SYNC_FAIL(status, nCVBREMOS100::cvbremoerr_alreadyRunning);
    return;
  }
  if (joinable_) forgetHandle();
  if (status.isFail()) return;

  argument_ = argument;
  entry_ = entry;
  name_ = nullptr;

  pthread_attr_t attributes;
  if (!makeSchedulingAttributes(attributes, priority)) {
    CV_SYNC_FAIL(status, nCVBREMOS100::cvbremoerr_osFault);
    return;
  }
  if (name) {
    // Copied because the caller's string may be gone before the new thread reads it; if no thread
    // is created, start frees the copy itself.
    name_ = strdup(name);
    if (!name_) {
      pthread_attr_destroy(&attributes);
      CV_SYNC_FAIL(status, nCVBREMOS100::cvbremoerr_memoryFull);
      return;
    }
  }
  const int created = pthread_create(&handle_, &attributes, &tThread::threadMain, this);
  pthread_attr_destroy(&attributes);
  if (created != 0) {
    std::free(name_);
    name_ = nullptr;
    handle_ = pthread_t{};
    CV_SYNC_FAIL(status, nCVBREMOS100::cvbremoerr_osFault);
    return;
  }
  running_ = true;
  joinable_ = true;
}

void tThread::join() {
  if (!joinable_) return;
  pthread_join(handle_, nullptr);
  handle_ = pthread_t{};
  running_ = false;
  joinable_ = false;
}

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000
