// Helpers shared by the engine's control tests (input comes from support/ControlInput.h): flag reads and
// recording handlers.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "support/ControlInput.h"
#include "support/EngineFixture.h"

namespace QuorTest {

// Takes the engine-wide pending flag, as a waiting caller would.
inline bool TakePending() { return Engine()->eventPending.exchange(0) != 0; }

class CButtonRecorder : public Quor::CButtonHandler {
 public:
  int OnButtonPress() override {
    presses++;
    return answer;
  }
  int OnButtonUp() override {
    ups++;
    return 1;
  }
  int OnKey(int ch) override {
    keys.push_back(ch);
    return 1;
  }
  std::atomic<int> presses{0}, ups{0};
  std::vector<int> keys;
  int answer = 1;
};

}  // namespace QuorTest
