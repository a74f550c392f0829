// Forked children for the application tests: a child gets its standard input from a given text and
// its standard output (and error) on a pipe or on a pseudo-terminal, and the test reads everything
// it wrote. A child starts the application afresh, so these tests need a process in which the
// application has not started (ctest runs each test in a process of its own).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/GuiThread.h"
#include "support/ChildProcess.h"

namespace QuorTest {

struct stAppChild_t {
  bool exited = false;
  int status = -1;
  std::string output;  // standard output and standard error, as written
};

struct stAppChildOptions_t {
  std::string input;         // fed to standard input, which then ends
  bool terminal = false;     // standard output is a pseudo-terminal (raw: bytes arrive as written)
  bool stderrApart = false;  // standard error is not collected
  // Only a child that hangs reaches it. A loaded machine (one short of memory stalls every process
  // for tens of seconds) makes a sound child far slower than usual, so the limit is generous.
  int timeoutSeconds = 120;
};

// Whether this process can fork children that start the application from nothing.
inline bool FreshProcess() { return Quor::g_guiState.load() == Quor::kGuiStarting; }

// Runs body in a child; a body that returns ends the child with status 0 (without the exit list;
// a body that tests the exit path calls std::exit itself).
inline stAppChild_t RunAppChild(const std::function<void()>& body, const stAppChildOptions_t& options = {}) {
  stAppChild_t result;
  int in[2];
  if (pipe(in) != 0) return result;
  int readEnd = -1, writeEnd = -1;
  if (options.terminal) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return result;
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    if (slave < 0) return result;
    termios mode{};
    tcgetattr(slave, &mode);
    cfmakeraw(&mode);
    tcsetattr(slave, TCSANOW, &mode);
    readEnd = master;
    writeEnd = slave;
  } else {
    int out[2];
    if (pipe(out) != 0) return result;
    readEnd = out[0];
    writeEnd = out[1];
  }
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) return result;
  if (pid == 0) {
    close(in[1]);
    dup2(in[0], 0);
    close(in[0]);
    close(readEnd);
    dup2(writeEnd, 1);
    if (!options.stderrApart) dup2(writeEnd, 2);
    close(writeEnd);
    if (options.terminal) setenv("TERM", "xterm", 1);
    body();
    std::fflush(nullptr);
    _exit(0);
  }
  close(in[0]);
  close(writeEnd);
  // Small inputs fit the pipe; the write end is closed so the child sees the end of its input.
  if (!options.input.empty()) {
    ssize_t n = write(in[1], options.input.data(), options.input.size());
    (void)n;
  }
  close(in[1]);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
  char buf[4096];
  for (;;) {
    int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now())
                   .count();
    if (left <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    pollfd p{readEnd, POLLIN, 0};
    if (poll(&p, 1, left) <= 0) continue;
    ssize_t n = read(readEnd, buf, sizeof(buf));
    // A terminal's master reads EIO once every holder of the slave side has closed it.
    if (n <= 0) break;
    result.output.append(buf, (size_t)n);
  }
  close(readEnd);
  const int status = ReapChild(pid, deadline, &result.output);
  result.exited = WIFEXITED(status);
  result.status = result.exited ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace QuorTest

// Skips the running test unless this process can fork children that start the application afresh.
#define QUOR_NEEDS_FRESH_PROCESS() \
  if (!QuorTest::FreshProcess())   \
  GTEST_SKIP() << "needs a process whose application has not started (run it through ctest)"
