// An X server of a test's own: Xvfb on a free display number, for the x11 display's tests.
#pragma once

#include <sys/types.h>

#include <string>

namespace QuorTest {

class CXvfb {
 public:
  // Starts Xvfb with a screen of width x height at depth bits (24 unless told) and waits until it
  // takes connections.
  CXvfb(int width, int height, int depth = 24);
  ~CXvfb();  // stops the server if it still runs
  CXvfb(const CXvfb&) = delete;
  CXvfb& operator=(const CXvfb&) = delete;

  bool Running() const { return m_pid > 0; }
  // Why the server is not running (Xvfb missing, or it would not start).
  const std::string& Why() const { return m_why; }
  // The display name, ":N".
  const std::string& Name() const { return m_name; }
  pid_t Pid() const { return m_pid; }
  // Ends the server at once (SIGKILL) and waits for it.
  void Kill();

 private:
  pid_t m_pid = -1;
  std::string m_name;
  std::string m_why;
};

// The full path of a program found on PATH, or empty.
std::string FindProgram(const char* name);

}  // namespace QuorTest

// Skips the running test when its X server could not start.
#define QUOR_REQUIRE_XVFB(server) \
  if (!(server).Running()) GTEST_SKIP() << (server).Why()
