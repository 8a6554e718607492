/*
 * Sleeps through nanosleep, which writes back the time left, so an interrupted sleep resumes with
 * the remainder.
 */
#include "cvjsonconfig/sleepMilliseconds.h"

#include <time.h>

#include <cerrno>

namespace cvjsonconfig {

void sleepMilliseconds(long milliseconds) {
  // 1500 becomes 1 second and 500000000 nanoseconds.
  timespec remaining{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

}  // namespace cvjsonconfig
