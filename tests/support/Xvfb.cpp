// Xvfb for tests: started with -displayfd so that it picks a free display number itself and says
// which, once it listens.
#include "Xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ChildProcess.h"

namespace QuorTest {

std::string FindProgram(const char* name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return std::string();
}

CXvfb::CXvfb(int width, int height, int depth) {
  std::string program = FindProgram("Xvfb");
  if (program.empty()) {
    m_why = "Xvfb is not installed (Debian package xvfb; scripts/bootstrap.sh installs it)";
    return;
  }
  int fds[2];
  if (pipe(fds) != 0) {
    m_why = "no pipe for Xvfb";
    return;
  }
  std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
  std::string fd = std::to_string(fds[1]);
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    m_why = "fork failed";
    return;
  }
  if (pid == 0) {
    close(fds[0]);
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
    }
    // -noreset: the root window's properties a test sets stay when the last client goes.
    execl(program.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
          "tcp", "-noreset", "-ac", (char*)nullptr);
    _exit(127);
  }
  close(fds[1]);
  m_pid = pid;
  std::string number;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (number.find('\n') == std::string::npos) {
    int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now())
                   .count();
    pollfd p{fds[0], POLLIN, 0};
    if (left <= 0 || poll(&p, 1, left) <= 0) break;
    char buf[32];
    ssize_t n = read(fds[0], buf, sizeof(buf));
    if (n <= 0) break;
    number.append(buf, (size_t)n);
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    Kill();
    m_why = "Xvfb did not start";
    return;
  }
  m_name = ":" + number.substr(0, number.find('\n'));
}

void CXvfb::Kill() {
  if (m_pid <= 0) return;
  kill(m_pid, SIGKILL);
  int status;
  waitpid(m_pid, &status, 0);
  m_pid = -1;
  if (m_why.empty()) m_why = "the X server was stopped";
}

CXvfb::~CXvfb() {
  if (m_pid <= 0) return;
  // A server asked to end can miss the request now and then and wait on forever; it gets a while
  // to end by itself (and remove its socket), then is ended here.
  kill(m_pid, SIGTERM);
  int status;
  if (WaitForChild(m_pid, 5000, &status)) return;
  std::fprintf(stderr, "Xvfb %s did not end within 5 s of SIGTERM; killed\n", m_name.c_str());
  kill(m_pid, SIGKILL);
  waitpid(m_pid, &status, 0);
  // Its socket file would stay behind (a server picking its own number takes no lock file).
  if (m_name.size() > 1) std::remove(("/tmp/.X11-unix/X" + m_name.substr(1)).c_str());
}

}  // namespace QuorTest
