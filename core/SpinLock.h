// CSpinLock: the busy-wait lock for sections of a few instructions shared between threads.
// Invariants:
// - The lock word is an atomic, never a kernel lock: a lock may be taken on one thread and released
//   on another, and it never enters the kernel.
// - A zero-initialised global is a free lock, usable before any initialisation code runs.
#pragma once

#include <atomic>
#include <cstdint>

namespace Quor {

class CSpinLock {
 public:
  constexpr CSpinLock() = default;
  CSpinLock(const CSpinLock&) = delete;
  CSpinLock& operator=(const CSpinLock&) = delete;

  // Spins, without yielding, until the lock word goes from 0 to 1.
  bool Lock() {
    int32_t expected = 0;
    while (!m_lock.compare_exchange_weak(expected, 1, std::memory_order_acq_rel, std::memory_order_relaxed)) {
      expected = 0;
    }
    m_held = true;
    return true;
  }
  void Unlock() { m_lock.store(0, std::memory_order_release); }

 private:
  bool m_held = false;  // set by each acquisition; read by nothing but a debugger
  std::atomic<int32_t> m_lock{0};
};

}  // namespace Quor
