// Runs a check in a forked child that has gone back to the mount namespace the
// test process had before its sandbox, i.e. that sees the machine.
#pragma once

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cvsim/sandbox.h"

namespace cvsimtest {

enum class Outside { holds, fails, unreachable };

// The check's answer outside; unreachable when the child cannot go back
// (without root the outer namespace belongs to another user namespace).
template <typename Check>
Outside checkOutside(Check check) {
  const int outside = cvsim::outsideMountNamespace();
  if (outside < 0) return Outside::unreachable;
  const pid_t child = ::fork();
  if (child == 0) {
    // A sanitizer runtime may run a thread in the child too; a private
    // filesystem context lets this thread change namespace regardless.
    if (::unshare(CLONE_FS) != 0 || ::setns(outside, CLONE_NEWNS) != 0) ::_exit(2);
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return Outside::fails;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 2) return Outside::unreachable;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Outside::holds : Outside::fails;
}

#define CVSIM_EXPECT_OUTSIDE(check)                                                         \
  do {                                                                                      \
    const auto outcome = cvsimtest::checkOutside(check);                                    \
    if (outcome == cvsimtest::Outside::unreachable) GTEST_SKIP() << "outside not reachable"; \
    EXPECT_EQ(outcome, cvsimtest::Outside::holds);                                          \
  } while (0)

}  // namespace cvsimtest
