// The "STATIC" class.
#include "platform/controls/Static.h"

#include "platform/user/BaseControls.h"
#include "platform/user/Paint.h"

namespace Plat {

LRESULT CALLBACK StaticBaseProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DispatchControl(hwnd, msg, wParam, lParam, [](HWND h) -> CControl* { return new CStatic(h); });
}

LRESULT CStatic::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (HandleFont(msg, wParam, lParam, &result)) return result;
  switch (msg) {
    case WM_SETTEXT:
      result = Default(msg, wParam, lParam);
      Redraw();
      return result;
    case WM_ENABLE: Redraw(); return 0;
    case WM_ERASEBKGND: return 1;  // WM_PAINT covers the whole control
    case WM_PAINT: OnPaint(); return 0;
  }
  return Default(msg, wParam, lParam);
}

void CStatic::OnPaint() {
  PAINTSTRUCT ps;
  BeginPaint(Hwnd(), &ps);
  EndPaint(Hwnd(), &ps);
}

}  // namespace Plat
