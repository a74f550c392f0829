// Heap accounting for tests that a reader's memory follows the bytes it is given, not the sizes a
// header claims. The test program's malloc family counts the bytes in use; within a measurement a
// request that would take them past the budget is refused (null) instead of served, so a reader
// that trusts a huge header fails fast and the test sees it, without the machine paying for it.
// Sanitizer builds bring their own allocator: there the accounting is absent and Available() false.
#pragma once

#include <cstddef>
#include <functional>

namespace QuorTest {

struct stAllocationPeak_t {
  size_t peakBytes = 0;     // the most bytes in use at once above where the measurement started
  size_t largest = 0;       // the largest single request seen
  bool overBudget = false;  // some request was refused for the budget
};

class CAllocationBudget {
 public:
  static bool Available();
  static const char* Missing() {
    return "heap accounting is off in sanitizer builds (their allocator owns malloc)";
  }
  // Runs body on this thread with the budget; the rest of the process must be quiet meanwhile.
  static stAllocationPeak_t Measure(size_t budgetBytes, const std::function<void()>& body);
};

}  // namespace QuorTest
