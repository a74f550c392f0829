// Rectangles between screen and client coordinates, and the refusals of the size bound.
#include "core/Points.h"

#include <mutex>

namespace Quor {

std::atomic<bool> g_sizeRefusalPending{false};

namespace {
// Guards g_refusal; the pending flag is also changed only while it is held.
std::mutex g_refusalLock;
stSizeRefusal_t g_refusal;
}  // namespace

// A newer refusal replaces one not yet taken.
void NoteSizeRefused(const stSizeRefusal_t& refusal) {
  std::lock_guard<std::mutex> hold(g_refusalLock);
  g_refusal = refusal;
  g_sizeRefusalPending.store(true, std::memory_order_release);
}

bool TakeSizeRefusal(stSizeRefusal_t& out) {
  std::lock_guard<std::mutex> hold(g_refusalLock);
  // Relaxed order is enough, as the lock already orders the record and the flag. On false, out is
  // left untouched.
  if (!g_sizeRefusalPending.load(std::memory_order_relaxed)) return false;
  out = g_refusal;
  g_sizeRefusalPending.store(false, std::memory_order_relaxed);
  return true;
}

void ScreenToClientRect(HWND hwnd, RECT& rect) {
  if (!hwnd) return;
  POINT origin{0, 0};
  // With the client area at screen (100, 50) the origin becomes (-100, -50), so a left edge of 150
  // turns into 50.
  ScreenToClient(hwnd, &origin);
  rect.left += origin.x;
  rect.right += origin.x;
  rect.top += origin.y;
  rect.bottom += origin.y;
}

}  // namespace Quor
