// CWindow's placement, size and state: where the window is and how large, size limits, keeping it
// on the desktop, full screen, showing, z-order, enabling, resizing and the title.
// Invariants:
// - Changes the system wants made on the window's own thread go to the GUI thread as requests
//   (kRequestPosition, kRequestSize, the z-order ones) or through RunOnGuiThread; the caller waits for them.
// - A style change takes effect in the frame and client area only after a frame-changed
//   SetWindowPos, so every style change here is followed by one.
#include <algorithm>
#include <vector>

#include "app/CQuorkit.h"
#include "controls/TextWidget.h"
#include "engine/CWinEngine.h"
#include "window/Window.h"

namespace Quor {

namespace {

// Recomputes the frame and client area after a style change, on the window's own thread.
void ApplyFrameChange(HWND hwnd) {
  CQuorkit::RunOnGuiThread([hwnd] {
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  });
}

constexpr LONG_PTR kFullScreenStrip =
    ~(LONG_PTR)(WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);

}  // namespace

// [SECTION] Queries

POINT CWindow::GetWinLocation() {
  stBinding_t b;
  if (!Bound(b)) return {0, 0};
  if (b.control->WindowBlock().isChild) return b.control->GetLocation();
  RECT r{};
  GetWindowRect(b.record->hWnd, &r);
  return {r.left, r.top};
}

// The system's rectangles are current on every thread as soon as a resize is made (by the script's
// request, which waits for it, or by the person on the GUI thread), so the answer needs no trip to
// the GUI thread.
SIZE CWindow::GetWindowSize(bool outer) {
  stBinding_t b;
  if (!Bound(b)) return {0, 0};
  return b.control->GetSize(outer);
}

POINT CWindow::GetWindowCenter() {
  SIZE s = GetWindowSize(false);
  return {s.cx / 2, s.cy / 2};
}

SIZE CWindow::GetClientSize() {
  stBinding_t b;
  return Bound(b) ? b.record->clientSize.load() : SIZE{0, 0};
}

bool CWindow::WindowResized(bool peek) {
  stBinding_t b;
  if (!Bound(b)) return false;
  return peek ? b.record->resized.load() != 0 : b.record->resized.exchange(0) != 0;
}

// [SECTION] Moving and sizing

bool CWindow::SetWinLocation(int x, int y) {
  stBinding_t b;
  return Bound(b) && b.engine->SetControlLocation(m_index - 1, x, y);
}

bool CWindow::SetWindowSize(int width, int height, bool innerSize) {
  stBinding_t b;
  if (!Bound(b) || !SizeAccepted(width, height)) return false;
  return ResizeBound(b, width, height, innerSize);
}

bool CWindow::ResizeBound(stBinding_t& b, int width, int height, bool innerSize) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (!innerSize) return b.engine->SetWindowSize(m_index - 1, width, height, true);
  RECT client{};
  GetClientRect(b.record->hWnd, &client);
  SIZE frame = WindowFrameSize(b.record->hWnd);
  if (!b.engine->SetWindowSize(m_index - 1, width + frame.cx, height + frame.cy, true)) return false;
  // A client area squeezed to nothing (a menu bar taller than it) hides part of the frame from the
  // measure above: measured again on the new size, the frame is whole.
  if (client.right > 0 && client.bottom > 0) return true;
  SIZE again = WindowFrameSize(b.record->hWnd);
  if (again.cx == frame.cx && again.cy == frame.cy) return true;
  return b.engine->SetWindowSize(m_index - 1, width + again.cx, height + again.cy, true);
}

bool CWindow::SetWindowSizeAsked(int width, int height, bool innerSize) {
  stBinding_t b;
  if (!Bound(b)) return false;
  // The whole window asked for, with the frame it has now, a menu bar included: the one the new
  // size is shown with.
  long long wholeWidth = width, wholeHeight = height;
  if (innerSize) {
    SIZE frame = WindowFrameSize(b.record->hWnd);
    wholeWidth += frame.cx;
    wholeHeight += frame.cy;
  }
  // A size that grows no side past what the window has (one the person gave it, maximised on a
  // screen larger than the bound) is the window's own again, and never refused.
  // Minimised, the window has the size it comes back at.
  RECT outer{};
  if (IsIconic(b.record->hWnd))
    outer = RestoredWindowRect(b.record->hWnd);
  else
    GetWindowRect(b.record->hWnd, &outer);
  if (width > 0 && height > 0 && wholeWidth <= outer.right - outer.left &&
      wholeHeight <= outer.bottom - outer.top)
    return ResizeBound(b, width, height, innerSize);
  if (!SizeAccepted(width, height)) return false;
  if (innerSize && width > 0 && height > 0 && !WholeSizeAccepted(width, height, wholeWidth, wholeHeight))
    return false;
  return ResizeBound(b, width, height, innerSize);
}

bool CWindow::MadeAtWholeSize() {
  stBinding_t b;
  return Bound(b) && b.control->kind == kKindWindow && !b.control->WindowBlock().sizeIsClient;
}

bool CWindow::SetSizeLimits(SIZE minSize, SIZE maxSize) {
  stBinding_t b;
  if (!Bound(b)) return false;
  SIZE client = GetWindowSize(false);
  if (maxSize.cx <= 1 || maxSize.cy <= 1) return false;
  bool minApplies = minSize.cx > 0 && minSize.cy > 0;
  SIZE canvas = b.record->backBufferSize;
  bool grow = canvas.cx < maxSize.cx || canvas.cy < maxSize.cy;
  SetResizable(true);
  if (grow) SetCanvasSize(std::max(canvas.cx, maxSize.cx), std::max(canvas.cy, maxSize.cy), true);
  // Only the component that is too large shrinks; the other keeps its current size.
  if (client.cx > maxSize.cx || client.cy > maxSize.cy)
    SetWindowSize(std::min(client.cx, maxSize.cx), std::min(client.cy, maxSize.cy), true);
  // Stored after the resize, which widens the limits to the size it sets.
  b.engine->SetMaxWindowSize(m_index - 1, maxSize);
  if (minApplies) b.engine->SetMinWindowSize(m_index - 1, minSize);
  return true;
}

bool CWindow::SetMinSize(SIZE minSize) {
  stBinding_t b;
  if (!Bound(b) || minSize.cx <= 1 || minSize.cy <= 1) return false;
  SIZE canvas = b.record->backBufferSize;
  if (canvas.cx < minSize.cx || canvas.cy < minSize.cy)
    SetCanvasSize(std::max(canvas.cx, minSize.cx), std::max(canvas.cy, minSize.cy), true);
  b.engine->SetMinWindowSize(m_index - 1, minSize);
  return true;
}

bool CWindow::PlaceWindow(CWindow* reference, int marginX, int marginY, int mode) {
  marginX = ClampCoord(marginX);
  marginY = ClampCoord(marginY);
  stBinding_t b;
  if (!Bound(b)) return false;
  POINT at = GetWinLocation();
  SIZE size = GetWindowSize(true);
  SIZE area{0, 0};
  POINT origin{0, 0};  // where the location's coordinates start, on the screen
  if (!reference) {
    RECT desk{};
    GetClientRect(GetDesktopWindow(), &desk);
    area = {desk.right - desk.left, desk.bottom - desk.top};
    if (HWND parent = GetParent(b.record->hWnd); parent && b.control->WindowBlock().isChild) {
      POINT zero{0, 0};
      ScreenToClient(parent, &zero);
      origin = {-zero.x, -zero.y};
    }
  } else {
    area = reference->GetWindowSize(true);
  }
  int x = at.x + origin.x, y = at.y + origin.y;
  if (x + marginX >= 0 && y + marginY >= 0 && x + size.cx - marginX <= area.cx &&
      y + size.cy - marginY <= area.cy)
    return true;
  if (mode == 1 || mode == 2) {
    int nx = std::min(std::max(x, 0), area.cx - size.cx);
    int ny = std::min(std::max(y, 0), area.cy - size.cy);
    // Back to the coordinates the window is moved in: a child's are its parent's client ones.
    SetWinLocation(nx - origin.x, ny - origin.y);
  }
  if (mode == 0 || mode == 2) {
    // Only what the screen shows is tinted: the back buffer keeps the script's drawing.
    SIZE client = GetWindowSize(false);
    HWND hwnd = b.record->hWnd;
    stEngineWindow_t* record = b.record;
    CQuorkit::RunOnGuiThread([hwnd, record, client] {
      if (client.cx < 1 || client.cy < 1) return;
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof(info.bmiHeader);
      info.bmiHeader.biWidth = client.cx;
      info.bmiHeader.biHeight = -client.cy;
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = 32;
      void* bits = nullptr;
      HDC memory = CreateCompatibleDC(nullptr);
      HBITMAP dib = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
      if (!dib || !bits) {
        if (dib) DeleteObject(dib);
        DeleteDC(memory);
        return;
      }
      HGDIOBJ old = SelectObject(memory, dib);
      if (record->TryLockDraw(23)) {
        BitBlt(memory, 0, 0, client.cx, client.cy, record->hBackDC, 0, 0, SRCCOPY);
        record->UnlockDraw();
      }
      uint32_t* px = static_cast<uint32_t*>(bits);
      for (size_t i = 0, n = (size_t)client.cx * (size_t)client.cy; i < n; ++i) px[i] |= 0x00FF0000;
      HDC screen = GetDC(hwnd);
      BitBlt(screen, 0, 0, client.cx, client.cy, memory, 0, 0, SRCCOPY);
      ReleaseDC(hwnd, screen);
      SelectObject(memory, old);
      DeleteObject(dib);
      DeleteDC(memory);
    });
  }
  return false;
}

bool CWindow::SetFullScreen(bool on, bool visible) {
  stBinding_t b;
  if (!Bound(b)) return false;
  b.engine->UpdateAllWindows();
  HWND hwnd = b.record->hWnd;
  LONG_PTR style;
  if (on) {
    LONG_PTR current = GetWindowLongPtrW(hwnd, GWL_STYLE);
    // A second switch-on must not save the stripped style over the one to restore.
    if (!m_fullScreen) m_savedStyle = (uint32_t)current;
    m_fullScreen = true;
    style = current & kFullScreenStrip;
  } else {
    style = m_fullScreen ? (LONG_PTR)m_savedStyle : (LONG_PTR)WS_OVERLAPPEDWINDOW;
    m_fullScreen = false;
  }
  if (visible) style |= WS_VISIBLE;
  SetWindowLongPtrW(hwnd, GWL_STYLE, style);
  ApplyFrameChange(hwnd);
  if (on) {
    RECT desk{};
    GetClientRect(GetDesktopWindow(), &desk);
    SIZE canvas = b.record->backBufferSize;
    SetWinLocation(((desk.right - desk.left) - canvas.cx) / 2, ((desk.bottom - desk.top) - canvas.cy) / 2);
  }
  return true;
}

// [SECTION] Showing and state

bool CWindow::Show(bool show) {
  stBinding_t b;
  if (!Bound(b)) return false;
  if (show) m_shownOnce = true;
  if (m_extras && m_extras->attachedWidget) m_extras->attachedWidget->Show(show);
  return b.engine->ShowWindow(m_index - 1, show);
}

bool CWindow::Hide(bool hide) { return Show(!hide); }

bool CWindow::BringToTop() {
  stBinding_t b;
  if (!Bound(b)) return false;
  SendMessageW(b.record->hWnd, kEngineMessage, kRequestZTop, (LPARAM)b.record->hWnd);
  return true;
}

bool CWindow::SendToBottom() {
  stBinding_t b;
  if (!Bound(b)) return false;
  SendMessageW(b.record->hWnd, kEngineMessage, kRequestZBottom, (LPARAM)b.record->hWnd);
  return true;
}

bool CWindow::SetTopMost(bool topMost) {
  stBinding_t b;
  if (!Bound(b)) return false;
  WPARAM request = topMost ? kRequestZTopMost : kRequestZNoTopMost;
  SendMessageW(b.record->hWnd, kEngineMessage, request, (LPARAM)b.record->hWnd);
  return true;
}

bool CWindow::Maximize() {
  stBinding_t b;
  if (!Bound(b)) return false;
  SendMessageW(b.record->hWnd, kEngineMessage, kRequestMaximize, (LPARAM)b.record->hWnd);
  return true;
}

bool CWindow::Enable(bool enable) {
  stBinding_t b;
  return Bound(b) && b.engine->EnableWindow(m_index - 1, enable);
}

bool CWindow::SetResizable(bool resizable) {
  stBinding_t b;
  if (!Bound(b) || !b.engine->SetResizable(m_index - 1, resizable)) return false;
  ApplyFrameChange(b.record->hWnd);
  return true;
}

bool CWindow::AddDropShadow() {
  stBinding_t b;
  return Bound(b) && b.engine->AddDropShadow(m_index - 1, false);
}

bool CWindow::SetHideOnClose(bool hide) {
  stBinding_t b;
  if (!Bound(b)) return false;
  if (hide) {
    stBinding_t target = b;
    if (m_extras && m_extras->windowType == 2 && !(m_parentWindow && m_parentWindow->Bound(target)))
      return false;
    target.record->closeRequested = 0;
  }
  return b.engine->SetHideOnClose(m_index - 1, hide);
}

bool CWindow::SetWindowTitle(const char* text) {
  stBinding_t b;
  if (!Bound(b) || !b.record->hWnd) return false;
  if (!stEngineWindow_t::SetWindowTitle(b.record, text ? text : "")) return false;
  // The caption label under a child window repeats its title.
  if (m_extras && m_extras->attachedWidget) m_extras->attachedWidget->SetText(text ? text : "");
  return true;
}

}  // namespace Quor
