/*
 * Forks a child, installs a seccomp filter that makes one system call fail, runs the check there
 * and hands its result back as the exit code. The filter cannot be removed once installed, so it
 * is confined to a process that ends right after the check.
 */
#include "fifo/childWithFilter.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <exception>

namespace fifotest {

namespace {

bool installFilter(long syscallNumber, int errorNumber) {
  // Jump offsets count the instructions to skip. Another architecture falls through to the first
  // ALLOW, because call numbers differ between architectures. A matching number reaches the ERRNO
  // return; any other skips it.
  sock_filter program[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(syscallNumber), 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<uint32_t>(errorNumber) & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
  // The kernel accepts a filter from an unprivileged process only after no_new_privs is set, hence
  // the order.
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

}  // namespace

int runInChildWithFailingCall(long syscallNumber, int errorNumber, const std::function<int()>& check) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    // 100 means the filter could not be installed and 101 that the check threw, so a check should
    // return neither.
    int code = 100;
    if (installFilter(syscallNumber, errorNumber)) {
      try {
        code = check();
      } catch (...) {
        code = 101;
      }
    }
    // Ends the child without running the exit handlers or flushing the stdio buffers it inherited
    // from the parent.
    _exit(code);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace fifotest
