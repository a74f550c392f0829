// A time limit for tests that use threads: a deadlock ends the test program with a message
// instead of hanging the run.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace QuorTest {

class CWatchdog {
 public:
  // Ends the process with status 3 when this object still lives after seconds.
  explicit CWatchdog(int seconds, std::string what = std::string());
  ~CWatchdog();
  CWatchdog(const CWatchdog&) = delete;
  CWatchdog& operator=(const CWatchdog&) = delete;

 private:
  std::mutex m_lock;
  std::condition_variable m_cv;
  bool m_done = false;
  std::thread m_thread;
};

}  // namespace QuorTest

// Puts the running test under a watchdog of the given seconds.
#define QUOR_WATCHDOG(seconds)         \
  ::QuorTest::CWatchdog quorWatchdog_( \
      seconds, std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))
