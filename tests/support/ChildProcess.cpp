// Forked children for tests of process-ending behaviour.
#include "ChildProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

namespace QuorTest {

// Runs a function in a forked child, collects what it prints and reports how it ended. RunInChild
// reads the pipe until it closes or time runs out, then ReapChild waits through WaitForChild and
// kills a child that stays. WaitForChild returns false only on a timeout; a waitpid error other
// than EINTR also counts as finished.
bool WaitForChild(pid_t pid, int timeoutMs, int* status) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
#ifdef SYS_pidfd_open
  int fd = (int)syscall(SYS_pidfd_open, pid, 0);
  if (fd >= 0) {
    for (;;) {
      pid_t got = waitpid(pid, status, WNOHANG);
      if (got == pid || (got < 0 && errno != EINTR)) break;
      int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                            std::chrono::steady_clock::now())
                     .count();
      if (left <= 0) {
        close(fd);
        return false;
      }
      pollfd p{fd, POLLIN, 0};
      // The descriptor becomes readable when the process ends, so this sleeps until then or until
      // the time is up.
      poll(&p, 1, left);
    }
    close(fd);
    return true;
  }
#endif
  // Kernels without pidfds: look again every few milliseconds.
  for (;;) {
    pid_t got = waitpid(pid, status, WNOHANG);
    if (got == pid || (got < 0 && errno != EINTR)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

int ReapChild(pid_t pid, std::chrono::steady_clock::time_point deadline, std::string* output) {
  // A child that closed its output is ending; one that has not ended by the deadline (held in its
  // exit, or having handed its output to a process of its own) is ended here, and says so.
  int status = 0;
  int left =
      (int)std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
          .count();
  // Even when the deadline has passed, the child gets two seconds to finish exiting.
  if (!WaitForChild(pid, std::max(left, 2000), &status)) {
    *output += "\n[the child closed its output but did not end; killed]\n";
    kill(pid, SIGKILL);
    // Blocks until the killed child is collected, so that no zombie is left.
    waitpid(pid, &status, 0);
  }
  return status;
}

stChildResult_t RunInChild(const std::function<void()>& body, int timeoutSeconds) {
  stChildResult_t result;
  int fds[2];
  if (pipe(fds) != 0) return result;
  // Text still buffered at the fork would be copied into the child and written twice.
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) return result;
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], 1);
    close(fds[1]);
    body();
    std::fflush(nullptr);
    // Leaves without running the exit handlers and static destructors copied from the test
    // program.
    _exit(0);
  }
  // While the parent holds a write end, read would never report the end of the output.
  close(fds[1]);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  char buf[4096];
  for (;;) {
    int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now())
                   .count();
    if (left <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    // A timeout or an interrupted poll goes round again, where the deadline is checked.
    if (poll(&p, 1, left) <= 0) continue;
    ssize_t n = read(fds[0], buf, sizeof(buf));
    if (n <= 0) break;
    result.output.append(buf, (size_t)n);
  }
  close(fds[0]);
  const int status = ReapChild(pid, deadline, &result.output);
  result.exited = WIFEXITED(status);
  // -1 marks a child that did not exit by itself; signal then says what ended it.
  result.status = result.exited ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  if (WIFSIGNALED(status)) std::fprintf(stderr, "child ended by signal %d\n", WTERMSIG(status));
  return result;
}

}  // namespace QuorTest
