/*
 * Forks a child for each piece of work and gathers its output through a pipe, together with its
 * exit code or signal. runInChildren keeps up to `parallel` children going, polls their pipes and
 * starts the next as one ends. A child is finished once its end of the pipe closes, or is killed
 * when its deadline passes first. Outcomes are stored by index, so their order does not depend on
 * which child ends first.
 */
#include "robustness/forkedChildren.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace robustness {
namespace {

using Clock = std::chrono::steady_clock;

struct Running {
  size_t index = 0;
  pid_t pid = -1;
  int readFd = -1;
  Clock::time_point deadline;
};

Running start(size_t index, const ChildWork& work, std::chrono::milliseconds deadline) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::close(fds[0]);
    // The exit code when the work throws; the exception's text goes into the report.
    int code = 120;
    try {
      code = work(index, fds[1]);
    } catch (const std::exception& error) {
      report(fds[1], std::string("exception: ") + error.what() + "\n");
    }
    // Skips the parent's static destructors and exit handlers.
    _exit(code);
  }
  ::close(fds[1]);
  return {index, pid, fds[0], Clock::now() + deadline};
}

// Reads what is there; false once the child closed its end.
bool drain(Running& child, std::string& output) {
  char buffer[4096];
  const ssize_t got = ::read(child.readFd, buffer, sizeof buffer);
  if (got > 0) {
    output.append(buffer, static_cast<size_t>(got));
    return true;
  }
  // An interrupted read is tried again on a later round; end of file and other errors count as
  // closed.
  return got < 0 && errno == EINTR;
}

void finish(Running& child, ChildOutcome& outcome, bool killed) {
  // The kill must come before waitpid, which would otherwise block on a hanging child.
  if (killed) kill(child.pid, SIGKILL);
  int status = 0;
  while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
  }
  ::close(child.readFd);
  outcome.finished = !killed;
  if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
}

}  // namespace

void report(int fd, const std::string& text) {
  size_t done = 0;
  // A write may take just part of the text, so the rest is offered again.
  while (done < text.size()) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote <= 0) {
      if (wrote < 0 && errno == EINTR) continue;
      return;
    }
    done += static_cast<size_t>(wrote);
  }
}

std::vector<ChildOutcome> runInChildren(size_t count, const ChildWork& work, size_t parallel,
                                        std::chrono::milliseconds deadline) {
  std::vector<ChildOutcome> outcomes(count);
  std::vector<Running> running;
  size_t next = 0;
  while (next < count || !running.empty()) {
    while (next < count && running.size() < parallel) running.push_back(start(next++, work, deadline));
    std::vector<pollfd> polled;
    for (const Running& child : running) polled.push_back({child.readFd, POLLIN, 0});
    // The 20 ms limit lets deadlines be checked even while the children are silent.
    poll(polled.data(), polled.size(), 20);
    // Backwards, so that an erase moves only entries already visited and polled[i] still belongs
    // to running[i].
    for (size_t i = running.size(); i-- > 0;) {
      Running& child = running[i];
      ChildOutcome& outcome = outcomes[child.index];
      const bool open = (polled[i].revents & (POLLIN | POLLHUP | POLLERR)) ? drain(child, outcome.output) : true;
      const bool late = Clock::now() > child.deadline;
      if (open && !late) continue;
      finish(child, outcome, open && late);
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  return outcomes;
}

}  // namespace robustness
