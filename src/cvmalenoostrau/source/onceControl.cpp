/*
 * Two flags steer the callers: done lets later calls leave at once, while busy admits one runner
 * and makes the losers sleep and retry. undoOnce swaps done back to 0 before it calls the
 * teardown.
 */
#include "cvmalenoostrau/source/onceControl.h"

#include <cerrno>
#include <ctime>

namespace cvmalenoostrau {
namespace {

void sleepFor(uint32_t milliseconds) {
  // 1500 ms becomes 1 s and 500000000 ns; nanosleep writes back the unslept rest, so an
  // interrupted sleep resumes.
  timespec remaining{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&remaining, &remaining) == -1 && errno == EINTR) {
  }
}

bool readDone(OnceControl& control) {
  int32_t expected = 0;
  // A compare-and-swap that leaves the flag as it is.
  control.done.compare_exchange_strong(expected, 0);
  return expected != 0;
}

}  // namespace

void runOnce(OnceControl& control, nCVBREMOS100::tStatus* status) {
  if (readDone(control)) return;
  for (;;) {
    int32_t idle = 0;
    if (control.busy.compare_exchange_strong(idle, 1)) break;
    sleepFor(control.sleepMilliseconds);
  }
  // Another caller may have finished the routine between the first check and the winning of busy.
  if (control.done.load() == 0) {
    control.routine(status);
    if (status->isNotFatal()) control.done.exchange(1);
  }
  control.busy.exchange(0);
}

void undoOnce(OnceControl& control) {
  int32_t succeeded = 1;
  if (control.done.compare_exchange_strong(succeeded, 0) && control.teardown) control.teardown();
}

}  // namespace cvmalenoostrau
