// The process window: its thread and classes, skin, layout, docking, input and the calls of the
// caller's thread (Start, Write, Show). The ring and the painter are in ProcessLines.cpp.
// Invariants:
// - Every handler of the window thread runs under m_lock; the caller's thread takes it only
//   around the ring (Write) and never across a send, so neither thread waits for the other while
//   holding it. The lock is re-entrant because handlers re-enter the procedure through the layer.
// - The window docks at the right edge of the real desktop (its width from the layer), so the
//   hot corner and docking work on screens of any width.
// Mouse-over states of a collapsed window:
//   cursor enters, button up   capture, mouse over set, grows to the collapsed height
//   cursor leaves              capture released, mouse over cleared, shrinks to the strip
//   capture lost elsewhere     mouse over and dragging cleared, shrinks
// Sections: Lock and helpers, Caller side, Window thread, Skin and layout, Drawing, Input, Help
#include "app/ProcessWindow.h"

#include <algorithm>
#include <cstdio>

#include "image/BuiltinPackages.h"
#include "image/PgrPackage.h"

namespace Quor {

// [SECTION] Lock and helpers

void CReentrantLock::Lock() {
  // m_owner can equal this thread's id only if this thread stored it, so the test needs no further
  // guard. It also means that m_depth is touched by the owner alone and can stay a plain counter.
  DWORD me = GetCurrentThreadId();
  if (m_owner.load(std::memory_order_acquire) == me) {
    m_depth++;
    return;
  }
  DWORD expected = 0;
  while (!m_owner.compare_exchange_weak(expected, me, std::memory_order_acq_rel, std::memory_order_relaxed)) {
    // A failed exchange writes the id it found into expected. Without this reset the next try
    // would match the other thread's id and take the lock while that thread still holds it.
    expected = 0;
    Sleep(0);
  }
  m_depth = 1;
}

void CReentrantLock::Unlock() {
  // Only the outermost Unlock gives the lock away: a depth of 2 drops to 1 and the owner stays.
  // The caller must hold the lock. The release store pairs with the acquire in Lock, so the next
  // owner sees what was written under it.
  if (--m_depth == 0) m_owner.store(0, std::memory_order_release);
}

void DrawBitmapAt(HDC dc, const stBitmap24_t& bitmap, POINT p) {
  if (!bitmap.pixels || bitmap.width <= 0 || bitmap.height <= 0 || bitmap.IsInvalid()) return;
  BITMAPINFO info{};
  InitBitmapInfo24(info.bmiHeader, bitmap.width, bitmap.height);
  SetDIBitsToDevice(dc, p.x, p.y, (DWORD)bitmap.width, (DWORD)bitmap.height, 0, 0, 0, (UINT)bitmap.height,
                    bitmap.pixels, &info, DIB_RGB_COLORS);
}

namespace {

constexpr wchar_t kClassName[] = L"NIMBRELDEBUG";
constexpr wchar_t kHelpClassName[] = L"NIMBRELDEBUG_HELP";
constexpr wchar_t kHelpTitle[] = L"Nimbrel Process Window Help";

bool Valid(const CBitmap& b) { return b.pixels && b.width > 0 && b.height > 0 && !b.IsInvalid(); }

// A missing bitmap counts as 0 by 0. For the backdrop that makes m_openSize zero, so OnCreate
// makes no back buffer and Redraw returns early.
SIZE SizeOf(const CBitmap& b) { return Valid(b) ? SIZE{b.width, b.height} : SIZE{0, 0}; }

}  // namespace

CProcessWindow::CProcessWindow() = default;

CProcessWindow::~CProcessWindow() {
  Stop();
  // The thread has ended: its buffers are nobody else's now.
  if (m_backDc) {
    // GDI does not delete a bitmap that is still selected into a DC, so the original bitmap goes
    // back first, then the DC goes, then the bitmap.
    SelectObject(m_backDc, m_backOld);
    DeleteDC(m_backDc);
  }
  if (m_backBitmap) DeleteObject(m_backBitmap);
  if (m_textBitmap) {  // the window's own buffer, not a target a test lent
    SelectObject(m_textDc, m_textOld);
    DeleteDC(m_textDc);
    DeleteObject(m_textBitmap);
  }
  for (stProcessFont_t& f : m_fonts)
    if (f.font) DeleteObject(f.font);
  if (m_lineNumBrush) DeleteObject(m_lineNumBrush);
  if (m_textBgBrush) DeleteObject(m_textBgBrush);
  if (m_reportedEvent) CloseHandle(m_reportedEvent);
  delete[] m_ring;
}

int CProcessWindow::ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }

// [SECTION] Caller side

bool CProcessWindow::Start(HINSTANCE instance, int mode) {
  // A running window is the window thread's to change.
  if (m_running) return true;
  // Mode 2 starts with the text area open, mode 1 starts hidden, and other values start visible
  // and collapsed. OnCreate reads both flags on the new thread, so they are set before the thread
  // exists.
  m_textShown = mode == 2;
  m_showAtStart = mode != 1;
  if (m_failed || !instance) return false;
  m_instance = instance;
  LoadSkin();
  MakeRing();  // without a ring, writes keep nothing but the window still runs
  m_openSize = SizeOf(m_backdrop);
  m_collapsedSize = SIZE{m_openSize.cx, m_collapsedHeight};
  m_stripSize = SIZE{m_openSize.cx, m_titleBarHeight};
  if (!m_lineNumBrush)
    m_lineNumBrush = CreateSolidBrush(RGB(m_lineNumBg.red, m_lineNumBg.green, m_lineNumBg.blue));
  // Both flags and the event are cleared before the thread is created, or a report left from an
  // earlier start would end the wait below at once. The event is manual-reset, so it stays
  // signalled until it is reset here.
  m_ready.store(false);
  m_reported.store(false);
  if (!m_reportedEvent) m_reportedEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (m_reportedEvent) ResetEvent(m_reportedEvent);
  m_thread = CreateThread(nullptr, 0, ThreadMain, this, 0, &m_threadId);
  if (!m_thread) {
    m_failed = true;
    return false;
  }
  // The thread reports once its window exists and is ready, or once making it failed; a thread
  // that never reports within the bound counts as a failed start.
  DWORD began = GetTickCount();
  while (!m_ready.load(std::memory_order_acquire) && !m_reported.load(std::memory_order_acquire)) {
    // Unsigned subtraction gives the right elapsed time even when the tick count wraps past zero.
    // The wait below adds 1 so that at waited == kStartWaitMs it still sleeps a millisecond, and
    // the next pass can then exceed the bound and break.
    DWORD waited = GetTickCount() - began;
    if (waited > kStartWaitMs) break;
    // Woken by the report itself; without the event, a look every millisecond.
    if (m_reportedEvent)
      WaitForSingleObject(m_reportedEvent, kStartWaitMs - waited + 1);
    else
      Sleep(1);
  }
  // A thread that reported failure has m_reported set but not m_ready, so it ends up here as not
  // running. m_failed then stays set, and later calls of Start return false without another try.
  m_running.store(m_ready.load() && m_hwnd.load() != nullptr);
  m_failed = !m_running;
  return m_running;
}

bool CProcessWindow::Write(const char* text) {
  if (!m_running || m_failed) return false;
  if (!text || !*text) return true;
  bool openedOnce, textShown;
  {
    // The flags are copied under the lock and acted on after it is released. The send below waits
    // until the window thread has handled the message, and that thread needs this same lock to do
    // so.
    CLockScope lock(m_lock);
    AddText(text);
    openedOnce = m_openedOnce;
    textShown = m_textShown;
    // Set by the first write, so the first-text message is sent at most once. With
    // m_openOnFirstText set and the text area closed, write 1 sends kMsgFirstText and write 2
    // sends kMsgRepaintText.
    m_openedOnce = true;
  }
  HWND hwnd = m_hwnd;
  if (!hwnd) return true;
  if (openedOnce)
    SendMessageW(hwnd, kMsgRepaintText, 0, 0);
  else if (m_openOnFirstText && !textShown)
    SendMessageW(hwnd, kMsgFirstText, 0, 0);
  return true;
}

bool CProcessWindow::Show(bool show, bool openTextArea) {
  HWND hwnd = m_hwnd;
  if (!m_running || m_failed || !hwnd) return false;
  SendMessageW(hwnd, kMsgShow, show, openTextArea);
  return true;
}

bool CProcessWindow::ShowLineNumbers(bool on) {
  HWND hwnd = m_hwnd;
  if (!m_running || m_failed || !hwnd) return false;
  SendMessageW(hwnd, kMsgLineNumbers, on, 0);
  return true;
}

bool CProcessWindow::IsVisible() const { return m_running && m_hwnd.load() && m_visible; }

void CProcessWindow::Stop() {
  // The destroy message leads to WM_DESTROY, which posts the quit message and clears m_hwnd. The
  // thread's loop then ends and the wait below returns. A second Stop finds no window and no
  // thread handle and only stores the flag.
  if (HWND hwnd = m_hwnd) SendMessageW(hwnd, kMsgDestroy, 0, 0);
  if (m_thread) {
    WaitForSingleObject(m_thread, kStartWaitMs);
    CloseHandle(m_thread);
    m_thread = nullptr;
  }
  m_running.store(false);
}

// [SECTION] Window thread

DWORD WINAPI CProcessWindow::ThreadMain(void* param) {
  auto* self = (CProcessWindow*)param;
  WNDCLASSW wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = WndProc;
  wc.hInstance = self->m_instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  RegisterClassW(&wc);  // already registered by an earlier start: the same class
  wc.lpfnWndProc = HelpWndProc;
  wc.lpszClassName = kHelpClassName;
  RegisterClassW(&wc);
  // The last argument hands this object to WndProc, which picks it up in WM_NCCREATE. WM_CREATE
  // also runs inside this call, so OnCreate has finished before the message loop starts.
  HWND hwnd = CreateWindowExW(0, kClassName, L"", WS_POPUP | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, self->m_instance, self);
  if (!hwnd) {
    self->m_hwnd.store(nullptr);
    self->m_reported.store(true, std::memory_order_release);
    if (self->m_reportedEvent) SetEvent(self->m_reportedEvent);
    return 1;
  }
  MSG msg;
  // GetMessageW answers 0 for the quit message and -1 for an error, so the test is for more than
  // zero; a plain truth test would keep looping on an error.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  self->m_running.store(false);
  return 0;
}

LRESULT CALLBACK CProcessWindow::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A window can get messages before WM_NCCREATE, while its user data is still null; those go to
  // the default procedure below. m_hwnd is stored here because OnCreate needs it before
  // CreateWindowExW has returned.
  if (msg == WM_NCCREATE) {
    auto* self = (CProcessWindow*)((CREATESTRUCTW*)lParam)->lpCreateParams;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR)self);
    self->m_hwnd.store(hwnd);
  }
  auto* self = (CProcessWindow*)GetWindowLongPtrW(hwnd, GWLP_USERDATA);
  if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
  CLockScope lock(self->m_lock);
  return self->Handle(msg, wParam, lParam);
}

LRESULT CProcessWindow::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = m_hwnd;
  switch (msg) {
    case WM_CREATE:
      OnCreate();
      return 0;
    case kMsgReady:
      m_ready.store(true, std::memory_order_release);
      if (m_reportedEvent) SetEvent(m_reportedEvent);
      return 0;
    case kMsgRepaintText:
      UpdateTextArea();
      return 0;
    case kMsgFirstText:
      if (!m_textShown) {
        m_textShown = true;
        Layout(false);
      }
      Redraw();
      // A window that was hidden on purpose stays hidden when the first text arrives; its text
      // area is still laid out and drawn for the next time it is shown.
      if (!m_hiddenByUser) SetVisible(true);
      return 0;
    case kMsgDestroy:
      if (m_help) DestroyWindow(m_help);
      DestroyWindow(hwnd);
      return 0;
    case kMsgShow:
      // The request to open the text area counts only until the window has been opened or written
      // to once. After that a show keeps whatever state the text button left.
      if (wParam && lParam && !m_openedOnce) m_textShown = true;
      Layout(false);
      m_openedOnce = true;
      Redraw();
      SetVisible(wParam != 0);
      return 0;
    case kMsgTimer:
      // The sense is reversed from what one might expect: a nonzero wParam stops the timer and
      // zero starts it.
      if (wParam)
        StopTimer();
      else
        m_timerRunning = SetTimer(hwnd, kTimerId, kTimerMs, nullptr) != 0;
      return 0;
    case kMsgLineNumbers:
      m_lineNumbers = wParam != 0;
      Redraw();
      return 0;
    case WM_LBUTTONDOWN:
      // The coordinates are signed. With the mouse captured, or on a screen left of or above the
      // main one, they can be negative, and without the cast to short -1 would read as 65535.
      OnLeftDown(POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)});
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)}, wParam);
      return 0;
    case WM_LBUTTONUP:
      m_dragging = false;
      return 0;
    case WM_CAPTURECHANGED:
      // lParam is the window that gains the capture. If it is this window, nothing was lost and
      // the mouse-over state must stay.
      if ((HWND)lParam == hwnd) return 0;
      m_mouseOver = false;
      m_dragging = false;
      Layout(false);
      Redraw();
      return 0;
    case WM_MOUSEWHEEL:
      OnWheel((short)HIWORD(wParam));
      return 0;
    case WM_VSCROLL:
      OnScroll(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_TIMER:
      if (wParam == kTimerId) OnTimer();
      return 0;
    case WM_CLOSE:
      return 0;  // only the destroy message or the process's end removes it
    case WM_DESTROY:
      // StopTimer reads m_hwnd to find the timer's window, so it has to run before the handle is
      // cleared below.
      StopTimer();
      PostQuitMessage(0);
      m_hwnd.store(nullptr);
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased. Painting copies a finished picture from the back buffer,
      // and an erase before it would show as flicker.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Redraw(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void CProcessWindow::OnCreate() {
  HWND hwnd = m_hwnd;
  Layout(true);
  HDC windowDc = GetDC(hwnd);
  if (m_openSize.cx > 0 && m_openSize.cy > 0) {
    m_backDc = CreateCompatibleDC(windowDc);
    // The bitmap is made from the window's DC, not from m_backDc: a fresh memory DC holds a
    // one-pixel monochrome bitmap, and a bitmap compatible with it would be monochrome too.
    m_backBitmap = CreateCompatibleBitmap(windowDc, m_openSize.cx, m_openSize.cy);
    m_backOld = SelectObject(m_backDc, m_backBitmap);
  }
  if (Valid(m_textImage)) {
    m_textDc = CreateCompatibleDC(windowDc);
    m_textBitmap = CreateCompatibleBitmap(windowDc, m_textImage.width, m_textImage.height);
    m_textOld = SelectObject(m_textDc, m_textBitmap);
    // The text image is drawn into the buffer once. PaintLines clips to the region and refills
    // only that, so the frame around it remains from this call.
    DrawBitmapAt(m_textDc, m_textImage, POINT{0, 0});
    SetPaintTarget(m_textDc, m_regionLoc, m_regionSize);
  }
  ReleaseDC(hwnd, windowDc);
  // The fonts must exist before the first Redraw, because the painter takes its line height and
  // line count from them. For example, a region 200 high with lines of 15 gives 13 whole lines and
  // a leftover of 5, so 14 lines are usable with the top one cut.
  if (m_textDc) CreateFonts(m_textDc);
  Redraw();
  m_timerRunning = SetTimer(hwnd, kTimerId, kTimerMs, nullptr) != 0;
  m_visible = m_showAtStart;
  SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | (m_showAtStart ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  m_hiddenByUser = false;
  // The bar sits at the text region's right edge, in window coordinates.
  int barX = m_textLoc.x + m_regionLoc.x + m_regionSize.x - m_scrollBarWidth;
  m_scrollBar =
      CreateWindowExW(0, L"SCROLLBAR", nullptr, WS_CHILD | SBS_VERT, barX, m_textLoc.y + m_regionLoc.y,
                      m_scrollBarWidth, m_regionSize.y, hwnd, nullptr, m_instance, nullptr);
  // Posted rather than sent, so it is handled only once the thread's message loop runs. Start
  // therefore returns true only for a window that already answers messages.
  PostMessageW(hwnd, kMsgReady, 0, 0);
}

void CProcessWindow::StopTimer() {
  if (HWND hwnd = m_hwnd) KillTimer(hwnd, kTimerId);
  m_timerRunning = false;
}

// [SECTION] Skin and layout

void CProcessWindow::LoadSkin() {
  CPgrPackage skin;
  if (const stBuiltinPackage_t* p = FindBuiltinPackage(kPkgProcessWindow))
    skin.OpenMem(p->data, p->hasHeader ? 0 : p->size);
  if (skin.IsOpen()) {
    m_backdrop = skin.GetBitmapEx("Bitmaps:Backdrop");
    m_textImage = skin.GetBitmapEx("Bitmaps:DebugWindow:Bitmap");
    m_textLoc = skin.GetPoint("Bitmaps:DebugWindow:WinLoc");
    m_regionLoc = skin.GetPoint("Bitmaps:DebugWindow:RegionLoc");
    m_regionSize = skin.GetPoint("Bitmaps:DebugWindow:RegionSize");
    // In the paired buttons, index 0 belongs to the window with its text area closed and index 1
    // to the open one. Redraw and OnLeftDown choose the index from m_textShown, so drawing and hit
    // testing agree.
    struct {
      stProcessButton_t* button;
      const char* name;
    } buttons[] = {
        {&m_end, "Buttons:Terminate"},
        {&m_textButton[0], "Buttons:ShowDebugTop"},
        {&m_textButton[1], "Buttons:ShowDebugBottom"},
        {&m_linesButton[0], "Buttons:ShowLinesTop"},
        {&m_linesButton[1], "Buttons:ShowLinesBottom"},
        {&m_helpButton[0], "Buttons:HelpTop"},
        {&m_helpButton[1], "Buttons:HelpBottom"},
    };
    for (auto& b : buttons) {
      char key[64];
      snprintf(key, sizeof key, "%s:Normal", b.name);
      b.button->normal = skin.GetBitmapEx(key);
      snprintf(key, sizeof key, "%s:Pressed", b.name);
      b.button->pressed = skin.GetBitmapEx(key);
      snprintf(key, sizeof key, "%s:Location", b.name);
      b.button->location = skin.GetPoint(key);
      snprintf(key, sizeof key, "%s:Show", b.name);
      b.button->show = skin.GetBool(false, key);
    }
    m_closeBoxSize = skin.GetPoint("CloseButtonSize");
    // Missing colours and numbers keep the defaults: a window without them is still usable.
    auto colour = [&](const char* key, RgbColor& out) {
      RgbColor c = skin.GetColor(key);
      if (c.IsValid()) out = c;
    };
    colour("Colors:DebugText", m_textColour);
    colour("Colors:DebugBg", m_textBg);
    colour("Colors:LineNumBg", m_lineNumBg);
    colour("Colors:LineNumFg", m_lineNumFg);
    m_collapsedHeight = skin.GetIntOr(m_collapsedHeight, "WinSizeNormal");
    m_titleBarHeight = skin.GetIntOr(m_titleBarHeight, "TitleBarHeight");
    m_linePostSpace = skin.GetIntOr(m_linePostSpace, "LinePostSpace");
  }
  CPgrPackage overlay;
  if (const stBuiltinPackage_t* p = FindBuiltinPackage(kPkgProcessOverlay))
    overlay.OpenMem(p->data, p->hasHeader ? 0 : p->size);
  if (overlay.IsOpen()) m_overlay = overlay.GetBitmapEx("Bitmap");
}

void CProcessWindow::Layout(bool move) {
  HWND hwnd = m_hwnd;
  // There are three sizes: open with the text area, collapsed while the mouse is over the window
  // or the process is ending, and otherwise only the title strip.
  SIZE size = m_collapsedSize;
  if (m_textShown) {
    size = m_openSize;
    m_openedOnce = true;
  } else if (!m_mouseOver && !m_ending) {
    size = m_stripSize;
  }
  UpdateScrollBar();
  ShowScrollBar();
  if (!hwnd) return;
  // The x position puts the right edge at the screen's edge: a window 400 wide on a screen of 1920
  // goes to 1520. Without move the position is ignored, so a window the user has dragged away
  // changes size where it is.
  SetWindowPos(hwnd, HWND_TOPMOST, ScreenWidth() - size.cx, 0, size.cx, size.cy,
               SWP_NOACTIVATE | (move ? 0 : SWP_NOMOVE));
}

int CProcessWindow::ScrollRange() const {
  int partial = m_fonts[kFontRegular].leftover > 0 ? 1 : 0;
  // The ring keeps at most kRingLines, so older lines are not counted. With 50 lines written, 13
  // whole lines visible and a partial one, the range is 50 - 1 - 13 = 36.
  return std::max(0, std::min(m_written, kRingLines) - partial - m_visibleLines);
}

void CProcessWindow::UpdateScrollBar() {
  if (!m_scrollBar) return;
  int range = ScrollRange();
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_POS;
  si.nMin = 0;
  si.nMax = range;
  // m_scroll counts lines back from the newest, while the bar counts from the top, so the position
  // is mirrored. With a range of 36, a scroll of 0 puts the thumb at 36, the bottom. OnScroll
  // mirrors it back.
  si.nPos = range - m_scroll;
  SetScrollInfo(m_scrollBar, SB_CTL, &si, TRUE);
  m_scrollBarLines = m_written;
}

void CProcessWindow::ShowScrollBar() {
  if (!m_scrollBar) return;
  bool show = m_textShown && m_written > m_visibleLines;
  if (show != m_scrollBarShown) ShowWindow(m_scrollBar, show ? SW_SHOWNOACTIVATE : SW_HIDE);
  m_scrollBarShown = show;
}

void CProcessWindow::SetVisible(bool show) {
  m_visible = show;
  if (!show) m_hiddenByUser = true;
  if (HWND hwnd = m_hwnd)
    SetWindowPos(
        hwnd, nullptr, 0, 0, 0, 0,
        SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

bool CProcessWindow::Docked() const {
  RECT r{};
  GetWindowRect(m_hwnd, &r);
  int w = ScreenWidth();
  // A tolerance of 9 pixels each way: on a screen of 1920 a right edge from 1911 to 1929 counts as
  // docked. OnTimer uses this to choose between docking and hiding.
  return r.right >= w - 9 && r.right <= w + 9 && r.top >= -9 && r.top <= 9;
}

void CProcessWindow::ScrollTo(int lines) {
  int usable = UsableLines();
  int old = m_scroll;
  // Callers may pass values outside the range, and they are limited here. With 50 lines written
  // and 14 usable, a request for 40 becomes 36 and a request for -2 becomes 0.
  if (lines <= 0 || m_written <= usable)
    m_scroll = 0;
  else
    m_scroll = std::min(lines, std::min(m_written, kRingLines) - usable);
  UpdateTextArea();
  if (m_scroll != old) {
    UpdateScrollBar();
    ShowScrollBar();
  }
}

// [SECTION] Drawing

void CProcessWindow::DrawButton(HDC dc, const stProcessButton_t& b, bool pressed) {
  if (!b.show || !Valid(b.normal) || !Valid(b.pressed)) return;
  DrawBitmapAt(dc, pressed ? b.pressed : b.normal, b.location);
}

void CProcessWindow::Redraw(HDC dc) {
  HWND hwnd = m_hwnd;
  if (!m_backDc || !hwnd) return;
  // The order is the stacking order: backdrop, overlay, then the text area, and after it the
  // buttons that may lie on top of it. Copying the text area later would cover them.
  DrawBitmapAt(m_backDc, m_backdrop, POINT{0, 0});
  DrawBitmapAt(m_backDc, m_overlay, POINT{0, 0});
  DrawButton(m_backDc, m_end, m_ending);
  int state = m_textShown ? 1 : 0;
  if (m_textShown && m_textDc) {
    PaintLines();
    BitBlt(m_backDc, m_textLoc.x, m_textLoc.y, m_textImage.width, m_textImage.height, m_textDc, 0, 0,
           SRCCOPY);
  }
  DrawButton(m_backDc, m_linesButton[state], m_lineNumbers);
  DrawButton(m_backDc, m_textButton[state], m_textShown);
  DrawButton(m_backDc, m_helpButton[state], m_helpRequested);
  HDC target = dc ? dc : GetDC(hwnd);
  // The whole open-size picture is copied in each state; the window's own bounds cut it down to
  // the strip or the collapsed height.
  BitBlt(target, 0, 0, m_openSize.cx, m_openSize.cy, m_backDc, 0, 0, SRCCOPY);
  if (!dc) ReleaseDC(hwnd, target);
}

void CProcessWindow::UpdateTextArea() {
  HWND hwnd = m_hwnd;
  if (!m_backDc || !m_textDc || !hwnd) return;
  PaintLines();
  BitBlt(m_backDc, m_textLoc.x, m_textLoc.y, m_textImage.width, m_textImage.height, m_textDc, 0, 0, SRCCOPY);
  // The copy of the text area above may have covered this button, so it is drawn again. Its place
  // is in the back buffer, and the last copy brings over only the text region without the scroll
  // bar's width.
  DrawButton(m_backDc, m_helpButton[1], m_helpRequested);
  HDC dc = GetDC(hwnd);
  int x = m_textLoc.x + m_regionLoc.x, y = m_textLoc.y + m_regionLoc.y;
  BitBlt(dc, x, y, m_regionSize.x - m_scrollBarWidth, m_regionSize.y, m_backDc, x, y, SRCCOPY);
  ReleaseDC(hwnd, dc);
}

// [SECTION] Input

bool CProcessWindow::HitButton(const stProcessButton_t& b, POINT p) const {
  if (!b.show || !Valid(b.normal)) return false;
  return p.x >= b.location.x && p.x < b.location.x + b.normal.width && p.y >= b.location.y &&
         p.y < b.location.y + b.normal.height;
}

void CProcessWindow::OnLeftDown(POINT p) {
  HWND hwnd = m_hwnd;
  // Taken before any toggle, so the click is tested against the buttons that were on screen when
  // it happened.
  int state = m_textShown ? 1 : 0;
  bool toggled = false;
  if (p.x >= m_openSize.cx - m_closeBoxSize.x && p.y < m_closeBoxSize.y) {
    SetVisible(false);
    return;
  }
  if (HitButton(m_helpButton[state], p) && !m_helpOpen) {
    m_helpRequested = !m_helpRequested;
    toggled = true;
  } else if (HitButton(m_textButton[state], p)) {
    m_textShown = !m_textShown;
    Layout(false);
    toggled = true;
  } else if (HitButton(m_linesButton[state], p)) {
    m_lineNumbers = !m_lineNumbers;
    toggled = true;
  } else if (HitButton(m_end, p)) {
    m_ending = true;
    // Draws the end button pressed before the call below, which ends the whole process and not
    // just this window; no destructors or exit handlers run after it.
    Redraw();
    TerminateProcess(GetCurrentProcess(), (UINT)-1);
    return;
  }
  // OpenHelp clears m_helpRequested when there is no help image, and the Redraw that follows then
  // shows the button released again.
  if (m_helpRequested && !m_helpOpen) OpenHelp();
  if (toggled) {
    Redraw();
    return;
  }
  // A press that hit no button starts a drag. The cursor and the window's corner are kept in
  // screen coordinates, because client coordinates would shift as the window moves under the
  // cursor.
  GetCursorPos(&m_dragCursor);
  RECT r{};
  GetWindowRect(hwnd, &r);
  m_dragWindow = POINT{r.left, r.top};
  m_dragging = true;
}

void CProcessWindow::OnMouseMove(POINT p, WPARAM keys) {
  HWND hwnd = m_hwnd;
  if (m_dragging && (keys & MK_LBUTTON)) {
    POINT c{};
    GetCursorPos(&c);
    // Offsets are taken from the start of the drag, so rounding or skipped moves do not add up. A
    // window at 1500,0 whose cursor goes from 1600,10 to 1580,30 lands at 1480,20.
    SetWindowPos(hwnd, HWND_TOPMOST, m_dragWindow.x + c.x - m_dragCursor.x,
                 m_dragWindow.y + c.y - m_dragCursor.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    return;
  }
  if (m_textShown) UpdateScrollBar();
  m_dragging = false;
  RECT client{};
  GetClientRect(hwnd, &client);
  bool inside = p.x >= client.left && p.x < client.right && p.y >= client.top && p.y < client.bottom;
  if (inside && !(keys & MK_LBUTTON) && !m_textShown && !m_mouseOver) {
    // Without the capture no move would arrive once the cursor is outside, and the window would
    // never learn that it should shrink.
    SetCapture(hwnd);
    m_mouseOver = true;
    Layout(false);
    Redraw();
  } else if (m_mouseOver && !inside) {
    // Cleared before the release, because ReleaseCapture sends WM_CAPTURECHANGED straight back
    // into Handle, which lays out and redraws from this flag.
    m_mouseOver = false;
    ReleaseCapture();
    Layout(false);
    Redraw();
  }
}

void CProcessWindow::OnWheel(int delta) {
  // High-resolution wheels turn in steps below a notch: keep the rest for the next turn.
  m_wheelRest += delta;
  // With a notch of 120, three turns of 50 add up to 150: one notch, which scrolls two lines, and
  // a rest of 30. Division truncates toward zero, so turns the other way behave the same with
  // negative values.
  int notches = m_wheelRest / WHEEL_DELTA;
  m_wheelRest -= notches * WHEEL_DELTA;
  if (notches) ScrollTo(m_scroll + notches * 2);
}

void CProcessWindow::OnScroll(WORD code, WORD thumb) {
  // Up means older lines and so a larger m_scroll. The steps may overshoot either end, since
  // ScrollTo limits them.
  int to = m_scroll;
  switch (code) {
    case SB_LINEUP:
      to = m_scroll + 1;
      break;
    case SB_LINEDOWN:
      to = m_scroll - 1;
      break;
    case SB_PAGEUP:
      to = m_scroll + m_visibleLines / 2;
      break;
    case SB_PAGEDOWN:
      to = m_scroll - m_visibleLines / 2;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      to = ScrollRange() - thumb;
      break;
    default:
      return;
  }
  ScrollTo(to);
}

void CProcessWindow::OnTimer() {
  POINT c{};
  GetCursorPos(&c);
  int w = ScreenWidth();
  bool inCorner = c.x >= w - 1 && c.y <= 0;
  if (!inCorner) {
    // The latch opens only when the cursor has left both the last column and any spot above the
    // screen. Sliding down the right edge keeps it closed, so one visit to the corner acts once,
    // however many timer ticks it lasts.
    if (c.x < w - 1 && c.y >= 0) m_cornerLatched = false;
    return;
  }
  if (m_cornerLatched) return;
  m_cornerLatched = true;
  // The corner has three outcomes: a visible window that was moved away docks, a docked one hides,
  // and a hidden one docks and then appears, in that order so that it shows up in place.
  if (m_visible && !Docked()) {
    Layout(true);
  } else if (m_visible) {
    SetVisible(false);
  } else {
    Layout(true);
    SetVisible(true);
  }
}

// [SECTION] Help

void CProcessWindow::OpenHelp() {
  // Closing the help window frees the image, so it is loaded again for each opening.
  if (!Valid(m_helpImage)) {
    CPgrPackage skin;
    if (const stBuiltinPackage_t* p = FindBuiltinPackage(kPkgProcessWindow))
      skin.OpenMem(p->data, p->hasHeader ? 0 : p->size);
    if (skin.IsOpen()) m_helpImage = skin.GetBitmapEx("Bitmaps:Help");
  }
  if (!Valid(m_helpImage)) {
    m_helpRequested = false;
    return;
  }
  CreateWindowExW(0, kHelpClassName, L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, nullptr, nullptr, m_instance, this);
}

LRESULT CALLBACK CProcessWindow::HelpWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE)
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR)((CREATESTRUCTW*)lParam)->lpCreateParams);
  auto* self = (CProcessWindow*)GetWindowLongPtrW(hwnd, GWLP_USERDATA);
  if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
  CLockScope lock(self->m_lock);
  return self->HandleHelp(hwnd, msg, wParam, lParam);
}

LRESULT CProcessWindow::HandleHelp(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: {
      // Stored here and not from the result of CreateWindowExW, because this handler runs before
      // that call returns.
      m_help = hwnd;
      m_helpOpen = true;
      if (!Valid(m_helpImage)) {
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
        return 0;
      }
      // The image is the client area; AdjustWindowRect grows the rectangle by the frame and title,
      // so the picture is not cut off.
      RECT r{0, 0, m_helpImage.width, m_helpImage.height};
      AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
      int w = r.right - r.left, h = r.bottom - r.top;
      SetWindowTextW(hwnd, kHelpTitle);
      SetWindowPos(hwnd, HWND_TOPMOST, (ScreenWidth() - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h,
                   SWP_SHOWWINDOW);
      // While help is up the process window takes no clicks. Disabling it drops its capture,
      // which comes back into its procedure at once, on this thread.
      EnableWindow(m_hwnd, FALSE);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      DrawBitmapAt(dc, m_helpImage, POINT{0, 0});
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_CLOSE:
      m_helpRequested = false;
      Redraw();
      // Both windows belong to this thread, so the send is a direct call that takes the lock a
      // second time. The zero lParam leaves the text area as it is.
      if (HWND main = m_hwnd) SendMessageW(main, kMsgShow, TRUE, FALSE);
      m_helpImage.Free();
      DestroyWindow(hwnd);
      if (HWND main = m_hwnd) EnableWindow(main, TRUE);
      return 0;
    case WM_DESTROY:
      // DestroyWindow gets here from the close above, but also from kMsgDestroy without any close,
      // so the main window is enabled and the help state cleared here as well.
      if (HWND main = m_hwnd) EnableWindow(main, TRUE);
      m_helpOpen = false;
      m_help = nullptr;
      m_helpImage.Free();
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace Quor
