// Sleep(0) gives up the processor without waiting for a clock tick; the toolkit's spin locks wait
// with it, so its cost is the cost of every contended lock. Reports the median time of Sleep(0)
// beside Sleep(1), which must wait at least a millisecond.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/Win32.h"

namespace {

double MedianUs(DWORD ms, int calls) {
  std::vector<double> us(calls);
  for (int i = 0; i < calls; i++) {
    auto t0 = std::chrono::steady_clock::now();
    Sleep(ms);
    us[i] = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
  }
  std::nth_element(us.begin(), us.begin() + calls / 2, us.end());
  return us[calls / 2];
}

}  // namespace

int main() {
  std::printf("Sleep(0): median %.2f us over 100000 calls\n", MedianUs(0, 100000));
  std::printf("Sleep(1): median %.2f us over 500 calls\n", MedianUs(1, 500));
  return 0;
}
