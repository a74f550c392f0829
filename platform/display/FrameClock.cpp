// The compositor's frame ticker on the monotonic clock.
#include "platform/display/FrameClock.h"

#include <chrono>

#include "platform/display/Display.h"
#include "platform/kernel/Wait.h"

long long FramePeriodUs() {
  static const long long period = 1000000LL / Plat::RefreshRate();
  return period;
}

HRESULT DwmFlush() {
  using namespace std::chrono;
  const long long periodUs = FramePeriodUs();
  long long nowUs = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
  long long waitUs = periodUs - nowUs % periodUs;
  // Sleep counts whole milliseconds; the last fraction is spun off by yielding.
  if (waitUs >= 1000) Sleep((DWORD)(waitUs / 1000));
  long long until = nowUs + waitUs;
  while (duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count() < until) Sleep(0);
  return S_OK;
}

// No compositor of ours draws window shadows or blurs: programs that draw their own when
// composition is off must do so here.
HRESULT DwmIsCompositionEnabled(BOOL* enabled) {
  if (!enabled) return E_INVALIDARG;
  *enabled = FALSE;
  return S_OK;
}

HRESULT DwmEnableComposition(UINT) { return S_OK; }

HRESULT DwmSetWindowAttribute(HWND, DWORD, LPCVOID value, DWORD) { return value ? S_OK : E_INVALIDARG; }

HRESULT DwmGetWindowAttribute(HWND, DWORD, LPVOID, DWORD) { return E_INVALIDARG; }
