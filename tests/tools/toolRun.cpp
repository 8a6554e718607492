/*
 * Starts a program in its own process group with stdout and stderr on two pipes, and gathers both
 * until they reach end of file or the deadline passes. Reading both in one poll loop keeps a child
 * from blocking on a full pipe while the other is being read. The child is reaped after the loop,
 * and its wait status becomes the exit code.
 */
#include "toolRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace cvtest {
namespace {

// Does one read per call. An interrupted read leaves fd open for the next round; end of file or
// another error sets it to -1, which poll ignores and the caller's loop takes as finished.
void drain(int& fd, std::string& into) {
  char buffer[4096];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n > 0) {
    into.append(buffer, static_cast<size_t>(n));
  } else if (n == 0 || errno != EINTR) {
    ::close(fd);
    fd = -1;
  }
}

}  // namespace

ToolResult runTool(const std::vector<std::string>& argv, std::chrono::seconds deadline) {
  int outPipe[2], errPipe[2];
  if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    ::setpgid(0, 0);
    ::dup2(outPipe[1], 1);
    ::dup2(errPipe[1], 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::setpgid(child, child);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  ToolResult result;
  int fds[2] = {outPipe[0], errPipe[0]};
  const auto end = std::chrono::steady_clock::now() + deadline;
  bool killed = false;
  while (fds[0] >= 0 || fds[1] >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::kill(-child, SIGKILL);
      killed = true;
      break;
    }
    pollfd polls[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
    if (::poll(polls, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    if (polls[0].revents) drain(fds[0], result.out);
    if (polls[1].revents) drain(fds[1], result.err);
  }
  for (int fd : fds)
    if (fd >= 0) ::close(fd);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal reports 128 plus its number, so signal 9 gives 137.
  if (!killed) result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace cvtest
