// Runs a check in a forked child that has gone back to the mount namespace the
// test process had before its sandbox, i.e. that sees the machine.
#pragma once

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cvsim/sandbox.h"

namespace cvsimtest {

// Returns the check's answer; false also when the child could not get out.
template <typename Check>
bool trueOutside(Check check) {
  const int outside = cvsim::outsideMountNamespace();
  if (outside < 0) return false;
  const pid_t child = ::fork();
  if (child == 0) {
    // A sanitizer runtime may run a thread in the child too; a private
    // filesystem context lets this thread change namespace regardless.
    if (::unshare(CLONE_FS) != 0 || ::setns(outside, CLONE_NEWNS) != 0) ::_exit(2);
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace cvsimtest
