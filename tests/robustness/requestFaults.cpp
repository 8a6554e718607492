/*
 * The ioctl defined at the end passes each call through beforeRequest and then on to the next
 * definition in load order. While a fault is armed, beforeRequest logs and counts the requests to
 * board nodes, and queues an injection in the simulator just before the chosen one is forwarded.
 * Arm first, run the sequence with enterStep marking its steps, then disarm; the records stay
 * readable until the next arming.
 */
#include "robustness/requestFaults.h"

#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "cvsim/control.h"

namespace robustness {
namespace {

struct State {
  std::mutex mutex;
  Fault fault;
  std::map<std::uint32_t, std::uint32_t> seen;
  std::vector<RequestOrigin> origins;
  bool reached = false;
  bool dead = false;
  RequestOrigin hit;
  pid_t hostThread = 0;
};

State& state() {
  static State instance;
  return instance;
}

// Kept outside the mutex so that unarmed calls cost one atomic load.
std::atomic<bool> gArmed{false};
std::atomic<int> gStep{-1};

bool isBoardNode(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[PATH_MAX];
  const ssize_t length = readlink(link, target, sizeof target - 1);
  // readlink adds no terminator, so the length is tested first; more than 8 also demands a name
  // after the prefix.
  return length > 8 && std::strncmp(target, "/dev/cv/", 8) == 0;
}

pid_t threadId() { return static_cast<pid_t>(syscall(SYS_gettid)); }

void beforeRequest(int fd, std::uint32_t number) {
  if (!gArmed.load() || !isBoardNode(fd)) return;
  State& s = state();
  std::lock_guard lock(s.mutex);
  const RequestOrigin origin{number, gStep.load(), threadId() == s.hostThread};
  s.origins.push_back(origin);
  // Counted per request number from 0, so occurrence 2 matches the third request of that number.
  const std::uint32_t occurrence = s.seen[number]++;
  const Fault& fault = s.fault;
  if (!s.reached && fault.kind != Fault::Kind::none && number == fault.number && occurrence == fault.occurrence) {
    s.reached = true;
    s.hit = origin;
    if (fault.kind == Fault::Kind::deviceDies) {
      s.dead = true;
      // Map, read and write do not pass through this ioctl, so they get a standing supply of
      // 1048576 failures.
      cvsim::injectOperationErrno(cvsim::Operation::map, ENODEV, 1u << 20);
      cvsim::injectOperationErrno(cvsim::Operation::read, ENODEV, 1u << 20);
      cvsim::injectOperationErrno(cvsim::Operation::write, ENODEV, 1u << 20);
    }
    if (fault.kind == Fault::Kind::errnoValue) cvsim::injectErrno(number, fault.value, 1);
    if (fault.kind == Fault::Kind::driverStatus) cvsim::injectDriverStatus(number, fault.value, 1);
  }
  // Also covers the request that triggered the death, as dead was set just above.
  if (s.dead) cvsim::injectErrno(number, ENODEV, 1);
}

}  // namespace

void enterStep(int step) { gStep = step; }

// Call it on the host's thread, since the caller's id becomes the one that origins are compared
// with.
void armFault(const Fault& fault) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.fault = fault;
  s.seen.clear();
  s.origins.clear();
  s.reached = s.dead = false;
  s.hostThread = threadId();
  gArmed = true;
}

void disarmFault() {
  gArmed = false;
  std::lock_guard lock(state().mutex);
  state().dead = false;
  cvsim::clearInjections();
}

std::vector<RequestOrigin> recordedOrigins() {
  std::lock_guard lock(state().mutex);
  return state().origins;
}

// The origin means something only when this returns true, because arming resets reached but not
// hit.
bool faultReached(RequestOrigin& origin) {
  std::lock_guard lock(state().mutex);
  origin = state().hit;
  return state().reached;
}

}  // namespace robustness

// In front of the simulated driver's definition (this binary exports it).
extern "C" __attribute__((visibility("default"))) int ioctl(int fd, unsigned long request, ...) {
  va_list arguments;
  va_start(arguments, request);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  robustness::beforeRequest(fd, static_cast<std::uint32_t>(request));
  using Next = int (*)(int, unsigned long, ...);
  // Looks past this binary's own definition; calling ioctl by name here would recurse.
  static const Next next = reinterpret_cast<Next>(dlsym(RTLD_NEXT, "ioctl"));
  return next(fd, request, argument);
}
