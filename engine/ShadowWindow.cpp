// The drop-shadow window: its class and run-time functions, the owner map, the shadow picture
// (the owner's shape eroded into a core, softened at its edges by a round kernel, and cut away
// under the owner) and the owner's subclass procedure.
// Sections: Process-wide state, Creation and showing, The picture, Owner procedure
#include "engine/ShadowWindow.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace Quor {

// [SECTION] Process-wide state

namespace {

using UpdateLayeredFn = BOOL (*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD);
using CompositionFn = HRESULT (*)(BOOL*);

std::atomic<bool> g_initialized{false};
UpdateLayeredFn g_updateLayered = nullptr;
CompositionFn g_compositionEnabled = nullptr;
HINSTANCE g_instance = nullptr;
// Owner handle -> its shadow; made with the first shadow, freed with the last owner (GUI thread).
std::map<HWND, CWndShadow*>* g_owners = nullptr;

constexpr wchar_t kClassName[] = L"DrennShadowWnd";

CWndShadow* Lookup(HWND owner) {
  if (!g_owners) return nullptr;
  auto it = g_owners->find(owner);
  return it == g_owners->end() ? nullptr : it->second;
}

void Forget(HWND owner) {
  if (!g_owners) return;
  g_owners->erase(owner);
  if (g_owners->empty()) {
    delete g_owners;
    g_owners = nullptr;
  }
}

bool CompositionOn() {
  BOOL on = FALSE;
  return g_compositionEnabled && g_compositionEnabled(&on) == S_OK && on;
}

// The shadow stays hidden where the compositor draws shadows of its own (unless forced), and where
// the system has drop shadows off: a screen that cannot blend the shadow's alpha would show it as
// a dark slab.
bool Suppressed(bool bForce) {
  BOOL shadows = TRUE;
  if (!SystemParametersInfoW(SPI_GETDROPSHADOW, 0, &shadows, 0)) shadows = TRUE;
  return (CompositionOn() && !bForce) || !shadows;
}

// The shadow's top-left corner for the owner's outer rectangle.
POINT ShadowOrigin(const CWndShadow& s, const RECT& owner) {
  return POINT{owner.left + s.xOffset - s.size, owner.top + s.yOffset - s.size};
}

}  // namespace

bool CWndShadow::Initialize(HINSTANCE instance) {
  if (g_initialized.exchange(true)) return false;
  HMODULE user = LoadLibraryW(L"USER32.DLL");
  g_updateLayered =
      user ? reinterpret_cast<UpdateLayeredFn>(GetProcAddress(user, "UpdateLayeredWindow")) : nullptr;
  if (!g_updateLayered) return false;
  if (HMODULE dwm = LoadLibraryW(L"dwmapi.dll"))
    g_compositionEnabled = reinterpret_cast<CompositionFn>(GetProcAddress(dwm, "DwmIsCompositionEnabled"));
  g_instance = instance;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);
  return true;
}

bool CWndShadow::HasOwnerMap() { return g_owners != nullptr; }

int CWndShadow::OwnerCount() { return g_owners ? (int)g_owners->size() : 0; }

// [SECTION] Creation and showing

CWndShadow::~CWndShadow() {
  // Deleted while still subclassing (not through the owner's destruction): the owner gets its
  // own procedure back and the shadow window goes.
  if (owner && ownerProc && Lookup(owner) == this) {
    if (IsWindow(owner)) SetWindowLongPtrW(owner, GWLP_WNDPROC, (LONG_PTR)ownerProc);
    Forget(owner);
  }
  if (hWnd && IsWindow(hWnd)) DestroyWindow(hWnd);
}

void CWndShadow::Create(HWND ownerWindow, bool bForce) {
  if (!g_updateLayered || !ownerWindow) return;
  if (!g_owners) g_owners = new std::map<HWND, CWndShadow*>();
  (*g_owners)[ownerWindow] = this;
  owner = ownerWindow;
  hWnd = CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT, kClassName, L"", WS_POPUPWINDOW, CW_USEDEFAULT, 0,
                         0, 0, ownerWindow, nullptr, g_instance, nullptr);
  status = kEnabled;
  if (Suppressed(bForce)) status |= kSuppressed;
  if (IsWindowVisible(ownerWindow)) Show(ownerWindow);
  ownerProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(ownerWindow, GWLP_WNDPROC));
  SetWindowLongPtrW(ownerWindow, GWLP_WNDPROC, (LONG_PTR)&CWndShadow::OwnerProc);
}

void CWndShadow::Show(HWND ownerWindow) {
  status &= kEnabled | kSuppressed;
  if ((status & kEnabled) && !(status & kSuppressed)) {
    status |= kOwnerVisible;
    if (!IsIconic(ownerWindow) && !IsZoomed(ownerWindow)) status |= kShown;
  }
  if (status & kShown) {
    ShowWindow(hWnd, SW_SHOWNA);
    Update(ownerWindow);
  } else {
    ShowWindow(hWnd, SW_HIDE);
  }
}

void CWndShadow::Update(HWND ownerWindow) {
  RECT rect{0, 0, 0, 0};
  GetWindowRect(ownerWindow, &rect);
  int width = rect.right - rect.left + 2 * size;
  int height = rect.bottom - rect.top + 2 * size;
  // An owner without area has nothing to cast.
  if (width < 1 || height < 1) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = (DWORD)((int64_t)width * height * 4);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    if (bitmap) DeleteObject(bitmap);
    return;
  }
  std::memset(bits, 0, (size_t)width * (size_t)height * 4);
  MakeShadow(static_cast<uint32_t*>(bits), ownerWindow, rect);

  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  POINT at = ShadowOrigin(*this, rect);
  MoveWindow(hWnd, at.x, at.y, width, height, FALSE);
  SIZE extent{width, height};
  POINT source{0, 0};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  g_updateLayered(hWnd, nullptr, &at, &extent, memory, &source, 0, &blend, ULW_ALPHA);
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

// [SECTION] The picture

namespace {

// One row's extent [left, right); empty when left >= right.
struct stSpan_t {
  int left = 0;
  int right = 0;
  bool Holds(int x) const { return x >= left && x < right; }
  // Strictly inside: not one of the row's two end pixels.
  bool HoldsInside(int x) const { return x > left && x < right - 1; }
};

uint32_t ShadowPixel(COLORREF colour, int alpha) {
  uint32_t a = (uint32_t)std::clamp(alpha, 0, 255);
  uint32_t r = GetRValue(colour) * a / 255, g = GetGValue(colour) * a / 255, b = GetBValue(colour) * a / 255;
  return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace

void CWndShadow::MakeShadow(uint32_t* pixels, HWND ownerWindow, const RECT& ownerRect) {
  const int w = ownerRect.right - ownerRect.left, h = ownerRect.bottom - ownerRect.top;
  const int width = w + 2 * size, height = h + 2 * size;
  if (!pixels || width < 1 || height < 1 || w < 0 || h < 0) return;
  // Rows are stored bottom-up; everything below works top-down.
  auto at = [&](int x, int y) -> uint32_t& {
    return pixels[(size_t)(height - 1 - y) * (size_t)width + (size_t)x];
  };

  // The owner's shape, row by row.
  HRGN shape = CreateRectRgn(0, 0, w, h);
  if (shape && GetWindowRgn(ownerWindow, shape) == ERROR) {
    DeleteObject(shape);
    shape = CreateRectRgn(0, 0, w, h);
  }
  std::vector<stSpan_t> owner((size_t)h);
  for (int y = 0; y < h; y++) {
    int left = 0, right = w;
    while (left < w && !PtInRegion(shape, left, y)) left++;
    while (right > left && !PtInRegion(shape, right - 1, y)) right--;
    owner[(size_t)y] = left < right ? stSpan_t{left, right} : stSpan_t{};
  }
  if (shape) DeleteObject(shape);

  // The core in shadow coordinates: row k is shadow row k - 1, with empty rows around it.
  const int rows = h + 2 * (size + 1);
  std::vector<stSpan_t> core((size_t)rows);
  for (int y = 0; y < h; y++) {
    const stSpan_t& s = owner[(size_t)y];
    // A negative size cuts rows off the picture.
    const int k = y + size + 1;
    if (k < 0 || k >= rows || s.left >= s.right) continue;
    core[(size_t)k] = stSpan_t{s.left + size, s.right + size};
  }
  for (int pass = 0; pass < sharpness - size; pass++) {
    std::vector<stSpan_t> before = core;
    for (int k = 1; k + 1 < rows; k++) {
      const stSpan_t &a = before[(size_t)k - 1], &b = before[(size_t)k], &c = before[(size_t)k + 1];
      core[(size_t)k] =
          stSpan_t{std::max({a.left, b.left, c.left}) + 1, std::min({a.right, b.right, c.right}) - 1};
    }
  }

  // The kernel: full inside radius inner, fading out to radius reach.
  const int reach = std::max<int>(sharpness, size);
  const int inner = size > sharpness ? size - sharpness : 0;
  const int side = 2 * reach + 1;
  std::vector<uint32_t> kernel((size_t)side * (size_t)side);
  for (int dy = -reach; dy <= reach; dy++)
    for (int dx = -reach; dx <= reach; dx++) {
      double d = std::sqrt((double)(dx * dx + dy * dy));
      int alpha = 0;
      if (d < inner)
        alpha = darkness;
      else if (d <= reach)
        alpha = (int)((1.0 - (d - inner) / (sharpness + 1)) * darkness);
      kernel[(size_t)(dy + reach) * (size_t)side + (size_t)(dx + reach)] =
          alpha > 0 ? ShadowPixel(color, alpha) : 0;
    }

  // Edges: the kernel around every boundary pixel of the core, kept where it is darker.
  for (int k = 1; k + 1 < rows; k++) {
    const stSpan_t& row = core[(size_t)k];
    const int y = k - 1;
    for (int x = row.left; x < row.right; x++) {
      if (core[(size_t)k - 1].HoldsInside(x) && core[(size_t)k + 1].HoldsInside(x)) continue;
      for (int dy = -reach; dy <= reach; dy++) {
        int py = y + dy;
        if (py < 0 || py >= height) continue;
        for (int dx = -reach; dx <= reach; dx++) {
          int px = x + dx;
          if (px < 0 || px >= width) continue;
          uint32_t v = kernel[(size_t)(dy + reach) * (size_t)side + (size_t)(dx + reach)];
          uint32_t& p = at(px, py);
          if (v > p) p = v;
        }
      }
    }
  }

  // The solid inside of the core.
  const uint32_t full = ShadowPixel(color, darkness);
  for (int k = 1; k + 1 < rows; k++) {
    const stSpan_t& row = core[(size_t)k];
    const int y = k - 1;
    if (y < 0 || y >= height) continue;
    for (int x = std::max(row.left, 0); x < std::min(row.right, width); x++) at(x, y) = full;
  }

  // Nothing under the owner itself: the shadow window lies over it.
  for (int oy = 0; oy < h; oy++) {
    const stSpan_t& s = owner[(size_t)oy];
    int y = oy - yOffset + size;
    if (s.left >= s.right || y < 0 || y >= height) continue;
    int from = std::max(s.left - xOffset + size, 0), to = std::min(s.right - xOffset + size, width);
    for (int x = from; x < to; x++) at(x, y) = 0;
  }
}

// [SECTION] Owner procedure

LRESULT CALLBACK CWndShadow::OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CWndShadow* self = Lookup(hwnd);
  if (!self) {
    // Not (or no longer) one of ours: the window's class procedure is its own.
    auto classProc = reinterpret_cast<WNDPROC>(GetClassLongPtrW(hwnd, GCLP_WNDPROC));
    if (classProc && classProc != &CWndShadow::OwnerProc)
      return CallWindowProcW(classProc, hwnd, msg, wParam, lParam);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  // The procedure is copied first: passing WM_DESTROY on retires the owner's record, which
  // deletes this object.
  WNDPROC proc = self->ownerProc;
  const bool active = (self->status & kEnabled) && !(self->status & kSuppressed);
  switch (msg) {
    case WM_DESTROY: {
      if (self->hWnd) DestroyWindow(self->hWnd);
      self->hWnd = nullptr;
      Forget(hwnd);
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, (LONG_PTR)proc);
      self->ownerProc = nullptr;
      self->owner = nullptr;
      break;
    }
    case WM_MOVE:
      if (self->status & kShown) {
        RECT r{0, 0, 0, 0};
        GetWindowRect(hwnd, &r);
        POINT at = ShadowOrigin(*self, r);
        SetWindowPos(self->hWnd, nullptr, at.x, at.y, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE);
      }
      break;
    case WM_SIZE:
      if (active) {
        int width = (int)(lParam & 0xFFFF), height = (int)((lParam >> 16) & 0xFFFF);
        if (wParam == SIZE_MINIMIZED || wParam == SIZE_MAXIMIZED) {
          ShowWindow(self->hWnd, SW_HIDE);
          self->status &= (uint8_t)~kShown;
        } else if (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_VISIBLE) {
          self->status |= kOwnerVisible;
          if (!(self->status & kShown)) {
            self->status |= kShown;
            self->Update(hwnd);
            ShowWindow(self->hWnd, SW_SHOWNA);
            self->updatePending = 1;
          } else if (width > self->lastSize.cx || height > self->lastSize.cy) {
            // Growing: drawn once at the next paint, with the owner's final shape.
            self->updatePending = 1;
          } else {
            self->Update(hwnd);
          }
        }
        self->lastSize = SIZE{width, height};
      }
      break;
    case WM_PAINT:
      if (self->updatePending) {
        self->Update(hwnd);
        self->updatePending = 0;
      }
      break;
    case WM_SHOWWINDOW:
      if (active) {
        LRESULT result = CallWindowProcW(proc, hwnd, msg, wParam, lParam);
        if (wParam) {
          self->updatePending = 1;
          self->Show(hwnd);
        } else {
          ShowWindow(self->hWnd, SW_HIDE);
          self->status &= (uint8_t)~(kShown | kOwnerVisible);
        }
        return result;
      }
      break;
    case WM_EXITSIZEMOVE:
      if (self->status & kShown) self->Update(hwnd);
      break;
    case WM_DWMCOMPOSITIONCHANGED:
      if (Suppressed(false))
        self->status |= kSuppressed;
      else
        self->status &= (uint8_t)~kSuppressed;
      self->Show(hwnd);
      break;
    default:
      break;
  }
  return CallWindowProcW(proc, hwnd, msg, wParam, lParam);
}

}  // namespace Quor
