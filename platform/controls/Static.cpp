// The "STATIC" class.
#include "platform/controls/Static.h"

#include <string>

#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Text.h"
#include "platform/user/BaseControls.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"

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
    case WM_ENABLE:
      Redraw();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers the whole control
    case WM_PAINT:
      OnPaint();
      return 0;
  }
  return Default(msg, wParam, lParam);
}

void CStatic::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(Hwnd(), &ps);
  RECT client = Client();
  HBRUSH brush = AskColours(dc, WM_CTLCOLORSTATIC, NotifyTarget(), Hwnd(), COLOR_BTNFACE, COLOR_BTNTEXT);
  if (Alive()) {
    FillRect(dc, &client, brush);
    int length = GetWindowTextLengthW(Hwnd());
    std::wstring text((size_t)length + 1, L'\0');
    text.resize((size_t)GetWindowTextW(Hwnd(), text.data(), length + 1));
    CFontScope font(dc, Font());
    SetBkMode(dc, TRANSPARENT);
    if (!Enabled()) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DWORD align = Style() & 0x3;
    UINT format = align == SS_CENTER ? DT_CENTER : align == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    DrawTextW(dc, text.c_str(), (int)text.size(), &client, format | DT_WORDBREAK);
  }
  EndPaint(Hwnd(), &ps);
}

}  // namespace Plat
