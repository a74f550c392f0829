// The library information window: the built-in picture with the version text in its bottom-right
// corner, one window per request, each freeing its own record when it goes.
// Invariant: a window's record (picture and all) belongs to the window from its creation message
// on; its destruction frees both, so a window closed by any path leaks nothing.
#include <cstring>
#include <new>

#include "app/CQuorkit.h"
#include "app/LibraryInfo.h"
#include "app/ProcessWindow.h"
#include "image/BuiltinPackages.h"
#include "image/PgrPackage.h"

namespace Quor {

namespace {

struct stLibInfoWindow_t {
  CBitmap picture;
  HWND hwnd = nullptr;
  HINSTANCE instance = nullptr;
  stLibInfoWindow_t* self = nullptr;
};

bool HasPicture(const stLibInfoWindow_t* info) {
  const CBitmap& b = info->picture;
  return b.pixels && b.width > 0 && b.height > 0 && !b.IsInvalid();
}

// The version text right-aligned 10 pixels in from the picture's right edge, its bottom 5 pixels
// above the picture's bottom edge.
void DrawLibInfoText(HDC dc, const stLibInfoWindow_t* info) {
  HFONT font = CreateFontA(11, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
  HGDIOBJ old = SelectObject(dc, font);
  CString text = GetLibraryVersionText();
  const char* bytes = text.GetText();
  int length = (int)strlen(bytes);
  SIZE size{};
  GetTextExtentPoint32A(dc, bytes, length, &size);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(190, 190, 90));
  TextOutA(dc, info->picture.width - 10 - size.cx, info->picture.height - 5 - size.cy, bytes, length);
  SelectObject(dc, old);
  DeleteObject(font);
}

void DrawAll(HDC dc, const stLibInfoWindow_t* info) {
  DrawBitmapAt(dc, info->picture, POINT{0, 0});
  DrawLibInfoText(dc, info);
}

// Creation, painting and closing.
LRESULT LibInfoWindowPaint(stLibInfoWindow_t* info, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: {
      if (!HasPicture(info)) {
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
        return 0;
      }
      RECT r{0, 0, info->picture.width, info->picture.height};
      AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
      int w = r.right - r.left, h = r.bottom - r.top;
      SetWindowTextW(hwnd, kLibInfoTitle);
      RECT desk{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
      SystemParametersInfoW(SPI_GETWORKAREA, 0, &desk, 0);
      int x = desk.left + (desk.right - desk.left - w) / 2, y = desk.top + (desk.bottom - desk.top - h) / 2;
      SetWindowPos(hwnd, HWND_TOPMOST, x, y, w, h, 0);
      HDC dc = GetDC(hwnd);
      DrawAll(dc, info);
      ReleaseDC(hwnd, dc);
      ShowWindow(hwnd, SW_SHOW);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      DrawAll(dc, info);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_CLOSE:
      ShowWindow(hwnd, SW_HIDE);
      info->picture.Free();
      DestroyWindow(hwnd);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK LibInfoWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* info = (stLibInfoWindow_t*)((CREATESTRUCTW*)lParam)->lpCreateParams;
    info->hwnd = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR)info);
  }
  auto* info = (stLibInfoWindow_t*)GetWindowLongPtrW(hwnd, GWLP_USERDATA);
  if (!info) return DefWindowProcW(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    info->picture.Free();
    delete info->self;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  return LibInfoWindowPaint(info, hwnd, msg, wParam, lParam);
}

}  // namespace

HWND OpenLibInfoWindow() {
  auto* info = new (std::nothrow) stLibInfoWindow_t;
  if (!info) return nullptr;
  info->self = info;
  info->instance = GetModuleHandleW(nullptr);
  if (!info->instance) {
    delete info;
    return nullptr;
  }
  // Registered once for the process; a second registration fails harmlessly.
  static const bool registered = [&] {
    WNDCLASSW wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = LibInfoWindowProc;
    wc.hInstance = info->instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kLibInfoClassName;
    return RegisterClassW(&wc) != 0;
  }();
  (void)registered;
  if (const stBuiltinPackage_t* p = FindBuiltinPackage(kPkgLibraryInfo)) {
    CPgrPackage package;
    package.OpenMem(p->data, p->hasHeader ? 0 : p->size);
    if (package.IsOpen()) info->picture = package.GetBitmapEx("Image");
  }
  HWND hwnd = CreateWindowExW(0, kLibInfoClassName, L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, info->instance, info);
  // Its procedure never refuses creation, so a failure came before the record was handed over.
  if (!hwnd) delete info;
  return hwnd;
}

void RunToolkitSysCommand(int command) {
  if (command == 48 && !CQuorkit::IsProcessWindowVisible()) CQuorkit::DebugShow(true, true);
  if (command == 16) OpenLibInfoWindow();
}

}  // namespace Quor
