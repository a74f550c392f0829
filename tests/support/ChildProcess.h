// Runs a piece of a test in a forked child and collects its exit status and standard output, for
// behaviour that ends the process (TerminateProcess, the break path, exit-time cleanup).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

namespace QuorTest {

struct stChildResult_t {
  bool exited = false;  // ended by exit or _exit (not by a signal)
  int status = -1;      // exit status when exited
  int signal = 0;       // the signal that ended it, when one did
  std::string output;   // what the child wrote to standard output
};

// Runs body in a child process; a body that returns ends the child with status 0. Gives up (and
// kills the child) after timeoutSeconds.
stChildResult_t RunInChild(const std::function<void()>& body, int timeoutSeconds = 20);

// Waits at most timeoutMs for the child pid to end and reaps it (its wait status in *status);
// false when it still runs then. Woken by the child's end itself (a pidfd), not by polling.
bool WaitForChild(pid_t pid, int timeoutMs, int* status);

// Reaps a child whose output has closed: waits until deadline (at least 2 s), then kills it and
// adds a line saying so to *output. Answers its wait status.
int ReapChild(pid_t pid, std::chrono::steady_clock::time_point deadline, std::string* output);

}  // namespace QuorTest
