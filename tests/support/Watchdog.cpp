// The test watchdog: a thread that waits for the test to finish or its time to pass.
#include "Watchdog.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace QuorTest {

CWatchdog::CWatchdog(int seconds, std::string what) {
  m_thread = std::thread([this, seconds, what] {
    std::unique_lock lock(m_lock);
    if (!m_cv.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_done; })) {
      std::fprintf(stderr, "watchdog: %s did not finish within %d s (deadlock?)\n", what.c_str(), seconds);
      std::fflush(stderr);
      _exit(3);
    }
  });
}

CWatchdog::~CWatchdog() {
  {
    std::lock_guard lock(m_lock);
    m_done = true;
  }
  m_cv.notify_all();
  m_thread.join();
}

}  // namespace QuorTest
