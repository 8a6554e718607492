// Runs a check in a forked child whose given system call fails with a chosen
// error number, to reach the paths a kernel without that call takes.
#pragma once

#include <functional>

namespace fifotest {

// The child's exit code (0: the check passed), or -1 when it did not exit normally.
int runInChildWithFailingCall(long syscallNumber, int errorNumber, const std::function<int()>& check);

}  // namespace fifotest
