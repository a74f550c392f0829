// Calling window procedures (with text conversion between the character sets) and the default
// window procedure.
// Sections: Procedure character sets, Conversion, Calling, Default procedure
#include "platform/user/WindowProc.h"

#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "platform/base/Fail.h"
#include "platform/base/Utf.h"
#include "platform/display/Display.h"
#include "platform/user/CaptionText.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/MenuInternal.h"
#include "platform/user/Paint.h"
#include "platform/user/SendMessage.h"
#include "platform/user/UserInternal.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

namespace Plat {

// [SECTION] Procedure character sets

namespace {

// The mutex is created on the first call and not deleted, so no destructor runs on it at exit
// while another thread may still be calling a window procedure. AnsiProcs keeps its set the same
// way.
std::mutex& CharsetLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

// The set holds the procedures known to be narrow, and one that isn't in it counts as wide.
// DefWindowProcA is there from the start, so it is recognised without having been noted. Hold
// CharsetLock for as long as the returned reference is in use.
std::set<WNDPROC>& AnsiProcs() {
  static auto* procs = new std::set<WNDPROC>{DefWindowProcA};
  return *procs;
}

}  // namespace

void NoteProcCharset(WNDPROC proc, bool unicode) {
  // A procedure once installed as narrow stays narrow: the same function is not installed both ways.
  if (!proc || unicode) return;
  std::lock_guard lock(CharsetLock());
  AnsiProcs().insert(proc);
}

// This goes by the function's address, not by a window, so a procedure that was not noted as
// narrow answers true. Null also answers true, which does no harm in CallWindowProcW and
// CallWindowProcA because CallProcConverting returns 0 for a null procedure.
bool IsUnicodeProc(WNDPROC proc) {
  std::lock_guard lock(CharsetLock());
  return AnsiProcs().count(proc) == 0;
}

// [SECTION] Conversion

namespace {

// Class and name fields may hold a small number, such as an atom, in place of an address. Such a
// value must not be read as a string, so check here before any conversion.
bool IsTextPointer(const void* p) { return p && !IS_INTRESOURCE(p); }

// The procedure writes into a temporary buffer in its own character set, and the result is then
// converted into the caller's. The size counts the caller's characters with the terminator, which
// is why the conversions are given size - 1.
LRESULT GetTextAcross(WNDPROC proc, bool procUnicode, HWND hwnd, WPARAM size, LPARAM buffer) {
  if (size == 0 || !buffer) return 0;
  if (procUnicode) {  // a narrow caller asks a wide procedure
    std::wstring wide(size, L'\0');
    LRESULT n = proc(hwnd, WM_GETTEXT, size, (LPARAM)wide.data());
    // A negative answer would turn into a huge count when cast to size_t. The min below in turn
    // limits a procedure that reports more than the buffer holds.
    if (n < 0) n = 0;
    return (LRESULT)Utf::WideToUtf8(wide.c_str(), std::min((size_t)n, wide.size()), (char*)buffer, size - 1);
  }
  // A character takes at most four bytes in UTF-8, so a caller asking for 10 wide characters makes
  // the procedure fill up to 40 bytes. A buffer of only 10 bytes could cut the text short although
  // the caller had room for it.
  std::string narrow(size * 4, '\0');
  LRESULT n = proc(hwnd, WM_GETTEXT, narrow.size(), (LPARAM)narrow.data());
  if (n < 0) n = 0;
  return (LRESULT)Utf::Utf8ToWide(narrow.c_str(), std::min((size_t)n, narrow.size()), (wchar_t*)buffer,
                                  size - 1);
}

// A length in one character set doesn't give the length in the other, so the text itself is
// fetched and measured. For a narrow caller and a wide procedure whose text is "é", the procedure
// answers 1, a buffer of 2 is filled, and the result is 2, the number of UTF-8 bytes. The
// procedure therefore sees WM_GETTEXT as well as WM_GETTEXTLENGTH.
LRESULT TextLengthAcross(WNDPROC proc, bool procUnicode, HWND hwnd) {
  LRESULT n = proc(hwnd, WM_GETTEXTLENGTH, 0, 0);
  if (n <= 0) return n;
  if (procUnicode) {
    std::wstring wide((size_t)n + 1, L'\0');
    LRESULT got = proc(hwnd, WM_GETTEXT, wide.size(), (LPARAM)wide.data());
    return (LRESULT)Utf::Utf8Length(wide.c_str(), (size_t)std::max<LRESULT>(got, 0));
  }
  std::string narrow((size_t)n + 1, '\0');
  LRESULT got = proc(hwnd, WM_GETTEXT, narrow.size(), (LPARAM)narrow.data());
  return (LRESULT)Utf::WideLength(narrow.c_str(), (size_t)std::max<LRESULT>(got, 0));
}

// The two structures differ only in the type of their string pointers, so a byte copy carries over
// the other fields. The procedure gets that copy, with converted strings that live only until it
// returns; it must copy any text it wants to keep.
LRESULT CreateAcross(WNDPROC proc, bool procUnicode, HWND hwnd, UINT msg, LPARAM lParam) {
  if (procUnicode) {
    const auto* a = (const CREATESTRUCTA*)lParam;
    CREATESTRUCTW w;
    std::memcpy(&w, a, sizeof(w));
    std::wstring name = IsTextPointer(a->lpszName) ? Utf::ToWide(a->lpszName) : std::wstring();
    std::wstring cls = IsTextPointer(a->lpszClass) ? Utf::ToWide(a->lpszClass) : std::wstring();
    // Only real strings are replaced. A null name or a class given as an atom keeps the value that
    // the byte copy brought over.
    if (IsTextPointer(a->lpszName)) w.lpszName = name.c_str();
    if (IsTextPointer(a->lpszClass)) w.lpszClass = cls.c_str();
    return proc(hwnd, msg, 0, (LPARAM)&w);
  }
  const auto* w = (const CREATESTRUCTW*)lParam;
  CREATESTRUCTA a;
  std::memcpy(&a, w, sizeof(a));
  std::string name = IsTextPointer(w->lpszName) ? Utf::ToUtf8(w->lpszName) : std::string();
  std::string cls = IsTextPointer(w->lpszClass) ? Utf::ToUtf8(w->lpszClass) : std::string();
  if (IsTextPointer(w->lpszName)) a.lpszName = name.c_str();
  if (IsTextPointer(w->lpszClass)) a.lpszClass = cls.c_str();
  return proc(hwnd, msg, 0, (LPARAM)&a);
}

}  // namespace

// When both sides use the same character set the message passes straight through. Otherwise only
// the messages listed here are converted and the rest go on unchanged, so a further message that
// carries text needs its own case.
LRESULT CallProcConverting(WNDPROC proc, bool procUnicode, bool callerUnicode, HWND hwnd, UINT msg,
                           WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  if (procUnicode == callerUnicode) return proc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_SETTEXT:
      // A null text has nothing to convert and goes to the plain call at the end.
      if (!lParam) break;
      // The converted string is a temporary that lasts until the whole return expression is done,
      // so it is valid during the call but not after it.
      if (procUnicode) return proc(hwnd, msg, wParam, (LPARAM)Utf::ToWide((const char*)lParam).c_str());
      return proc(hwnd, msg, wParam, (LPARAM)Utf::ToUtf8((const wchar_t*)lParam).c_str());
    case WM_GETTEXT:
      return GetTextAcross(proc, procUnicode, hwnd, wParam, lParam);
    case WM_GETTEXTLENGTH:
      return TextLengthAcross(proc, procUnicode, hwnd);
    case WM_NCCREATE:
    case WM_CREATE:
      if (!lParam) break;
      return CreateAcross(proc, procUnicode, hwnd, msg, lParam);
    case WM_CHAR:
    case WM_SYSCHAR:
      // Characters below 0x80 are the same single byte in both sets and take the plain call.
      if (!procUnicode && wParam >= 0x80) {
        // A narrow procedure gets the character's UTF-8 bytes one by one.
        wchar_t c = (wchar_t)wParam;
        char bytes[8];
        size_t n = Utf::WideToUtf8(&c, 1, bytes, sizeof(bytes) - 1);
        LRESULT r = 0;
        // For U+00E9 the bytes are 0xC3 and 0xA9, so the procedure is called twice and the second
        // result is returned. The cast to BYTE matters where char is signed: without it 0xC3 would
        // be sign-extended into a huge WPARAM.
        for (size_t i = 0; i < n; i++) r = proc(hwnd, msg, (BYTE)bytes[i], lParam);
        return r;
      }
      break;
  }
  return proc(hwnd, msg, wParam, lParam);
}

// [SECTION] Calling

LRESULT Deliver(const std::shared_ptr<CWindowObject>& w, UINT msg, WPARAM wParam, LPARAM lParam,
                bool callerUnicode) {
  // The procedure and its character set are read together under the lock, so they belong to each
  // other even if another thread is replacing them. The lock is released before the call, because
  // a window procedure can run for long and send messages of its own.
  WNDPROC proc;
  bool unicode;
  {
    UserGuard guard(UserLock());
    // A dead window's procedure is not called any more; the sender gets 0.
    if (w->dead) return 0;
    proc = w->proc;
    unicode = w->unicode;
  }
  return CallProcConverting(proc, unicode, callerUnicode, w->hwnd, msg, wParam, lParam);
}

}  // namespace Plat

using namespace Plat;

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallProcConverting(proc, IsUnicodeProc(proc), true, hwnd, msg, wParam, lParam);
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallProcConverting(proc, IsUnicodeProc(proc), false, hwnd, msg, wParam, lParam);
}

BOOL IsWindowUnicode(HWND hwnd) {
  std::shared_ptr<CWindowObject> w = FindWindowObject(hwnd);
  if (!w) return FALSE;
  UserGuard guard(UserLock());
  return w->unicode;
}

// [SECTION] Default procedure

namespace {

// The flag tells which of the two structures lParam points to. Returning TRUE matters, since a
// zero answer to WM_NCCREATE stops the window's creation.
LRESULT OnNcCreate(const std::shared_ptr<CWindowObject>& w, LPARAM lParam, bool unicode) {
  if (!lParam) return TRUE;
  std::wstring text;
  if (unicode) {
    LPCWSTR name = ((const CREATESTRUCTW*)lParam)->lpszName;
    if (IsTextPointer(name)) text = name;
  } else {
    LPCSTR name = ((const CREATESTRUCTA*)lParam)->lpszName;
    if (IsTextPointer(name)) text = Utf::ToWide(name);
  }
  {
    UserGuard guard(UserLock());
    w->text = text;
  }
  RenderCaptionText(w->hwnd);
  return TRUE;
}

// On entry the rectangle is the window's, on return it is the client area. A nonzero wParam means
// lParam points to NCCALCSIZE_PARAMS, whose first rectangle is the one to change; otherwise lParam
// is the rectangle itself.
LRESULT OnNcCalcSize(const std::shared_ptr<CWindowObject>& w, WPARAM wParam, LPARAM lParam) {
  if (!lParam) return 0;
  RECT* r = wParam ? &((NCCALCSIZE_PARAMS*)lParam)->rgrc[0] : (RECT*)lParam;
  RECT in;
  {
    UserGuard guard(UserLock());
    if (w->style & WS_MINIMIZE) {
      // A minimised window shows only its caption: no client area.
      r->right = r->left;
      r->bottom = r->top;
      return 0;
    }
    // For a child the id is its control number; only for other windows does a nonzero id stand for
    // a menu, which takes room in the frame.
    bool menu = !(w->style & WS_CHILD) && w->id != 0;
    in = w->layeredWhole ? RECT{0, 0, 0, 0} : FrameInsets(w->style, w->exStyle, menu);
  }
  r->left += in.left;
  r->top += in.top;
  // The left edge has already moved, so a window too small for its frame gets an empty client
  // area, not a negative one. With insets of 8, a width of 100 from 0 gives 8 to 92, while a width
  // of 10 gives 8 to 8.
  r->right = std::max(r->left, r->right - in.right);
  r->bottom = std::max(r->top, r->bottom - in.bottom);
  return 0;
}

// The text is stored wide whichever set it came in, and a null pointer clears it. The caption is
// rendered and the display told only after the lock is released and the new text is in place.
LRESULT OnSetText(const std::shared_ptr<CWindowObject>& w, LPARAM lParam, bool unicode) {
  {
    UserGuard guard(UserLock());
    if (!lParam)
      w->text.clear();
    else
      w->text = unicode ? std::wstring((const wchar_t*)lParam) : Utf::ToWide((const char*)lParam);
  }
  RenderCaptionText(w->hwnd);
  DisplayWindowChanged(w->hwnd, kWindowText);
  return TRUE;
}

// The size includes the terminator while the result does not: "abcdef" with a size of 4 gives
// "abc" and returns 3.
LRESULT OnGetText(const std::shared_ptr<CWindowObject>& w, WPARAM size, LPARAM buffer, bool unicode) {
  if (!buffer || size == 0) return 0;
  std::wstring text;
  {
    UserGuard guard(UserLock());
    text = w->text;
  }
  if (!unicode) return (LRESULT)Utf::WideToUtf8(text.c_str(), text.size(), (char*)buffer, size - 1);
  size_t n = std::min(text.size(), (size_t)size - 1);
  // The string's copy function adds no terminator, so one is written separately.
  text.copy((wchar_t*)buffer, n);
  ((wchar_t*)buffer)[n] = 0;
  return (LRESULT)n;
}

// The count is in the caller's own units: wide characters for a wide caller, UTF-8 bytes for a
// narrow one.
LRESULT OnGetTextLength(const std::shared_ptr<CWindowObject>& w, bool unicode) {
  UserGuard guard(UserLock());
  return unicode ? (LRESULT)w->text.size() : (LRESULT)Utf::Utf8Length(w->text.c_str(), w->text.size());
}

// Nothing is drawn, but the pair must still be called: BeginPaint marks the update region as
// valid, and without that WM_PAINT would keep coming.
LRESULT OnPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  BeginPaint(hwnd, &ps);
  EndPaint(hwnd, &ps);
  return 0;
}

LRESULT OnEraseBackground(const std::shared_ptr<CWindowObject>& w, HDC dc) {
  HBRUSH brush;
  RECT client;
  {
    UserGuard guard(UserLock());
    brush = w->cls ? w->cls->background : nullptr;
    // The stored client rectangle is shifted to start at 0,0, as drawing uses client coordinates.
    client = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  }
  // Zero tells the sender that the background has not been erased.
  if (!brush) return 0;
  EraseWithBrush(dc, client, brush);
  return 1;
}

// The result is null for a window without WS_CHILD even if it has a parent, so messages passed
// upwards stop there. Returning a handle lets callers send after the lock is released.
HWND ParentOfChild(const std::shared_ptr<CWindowObject>& w) {
  UserGuard guard(UserLock());
  return (w->style & WS_CHILD) && w->parent ? w->parent->hwnd : nullptr;
}

LPCWSTR CursorForHit(LRESULT hit) {
  switch (hit) {
    case HTLEFT:
    case HTRIGHT:
      return IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM:
      return IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
      return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
      return IDC_SIZENESW;
  }
  return IDC_ARROW;
}

LRESULT OnSetCursor(const std::shared_ptr<CWindowObject>& w, WPARAM wParam, LPARAM lParam) {
  // A child lets its parent decide first.
  if (HWND parent = ParentOfChild(w))
    if (SendMessageW(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
  // The hit code is signed. HTERROR is -2 and arrives as 0xFFFE, which without the cast would be
  // 65534 and miss the comparison below.
  LRESULT hit = (SHORT)LOWORD(lParam);
  if (hit == HTCLIENT) {
    HCURSOR cursor;
    {
      UserGuard guard(UserLock());
      cursor = w->cls ? w->cls->cursor : nullptr;
    }
    // Without a class cursor the cursor stays as it is.
    if (!cursor) return FALSE;
    SetCursor(cursor);
    return TRUE;
  }
  if (hit == HTERROR || hit == HTNOWHERE) return FALSE;
  SetCursor(LoadCursorW(nullptr, CursorForHit(hit)));
  return TRUE;
}

LRESULT OnMouseActivate(const std::shared_ptr<CWindowObject>& w, WPARAM wParam, LPARAM lParam) {
  if (HWND parent = ParentOfChild(w))
    if (LRESULT r = SendMessageW(parent, WM_MOUSEACTIVATE, wParam, lParam)) return r;
  return MA_ACTIVATE;
}

LRESULT OnActivate(HWND hwnd, WPARAM wParam) {
  // A late announcement (of another thread's activation) leaves alone whatever changed since.
  if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hwnd)) FocusActivatedWindow(hwnd);
  return 0;
}

// The proposed size is changed in place through lParam, so whoever sent the message reads the
// limited values back from the same structure.
LRESULT OnWindowPosChanging(const std::shared_ptr<CWindowObject>& w, LPARAM lParam) {
  auto* pos = (WINDOWPOS*)lParam;
  if (!pos || (pos->flags & SWP_NOSIZE)) return 0;
  DWORD style;
  MINMAXINFO mmi;
  {
    UserGuard guard(UserLock());
    style = w->style;
    mmi = DefaultMinMaxInfo(w.get());
  }
  // A popup or child without a sizing frame may take any size. An overlapped window is limited
  // even without that frame.
  if (!(style & WS_THICKFRAME) && (style & (WS_POPUP | WS_CHILD))) return 0;
  if (style & (WS_MINIMIZE | WS_MAXIMIZE)) return 0;
  // The structure already holds the defaults, so a procedure that ignores the message leaves
  // usable limits. The call is made without the lock because it runs the window's own code.
  Deliver(w, WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
  // std::clamp needs a lower bound no greater than the upper one, so the upper is raised where
  // necessary and the minimum wins. With a minimum of 200 and a maximum of 100, a width of 150
  // becomes 200.
  pos->cx = std::clamp(pos->cx, (int)mmi.ptMinTrackSize.x,
                       std::max((int)mmi.ptMinTrackSize.x, (int)mmi.ptMaxTrackSize.x));
  pos->cy = std::clamp(pos->cy, (int)mmi.ptMinTrackSize.y,
                       std::max((int)mmi.ptMinTrackSize.y, (int)mmi.ptMaxTrackSize.y));
  return 0;
}

// Flags SetWindowPos adds for WM_WINDOWPOSCHANGED when the client area kept its size or place.
constexpr UINT kNoClientSize = 0x0800;
constexpr UINT kNoClientMove = 0x1000;

// WM_MOVE goes out before WM_SIZE, each only if its flag doesn't say that nothing changed. A
// minimised window reports a size of 0 by 0.
LRESULT OnWindowPosChanged(const std::shared_ptr<CWindowObject>& w, LPARAM lParam) {
  auto* pos = (const WINDOWPOS*)lParam;
  if (!pos) return 0;
  RECT client;
  DWORD style;
  {
    UserGuard guard(UserLock());
    client = w->client;
    style = w->style;
  }
  if (!(pos->flags & kNoClientMove)) Deliver(w, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
  if (!(pos->flags & kNoClientSize)) {
    WPARAM type = (style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                  : (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                          : SIZE_RESTORED;
    int width = (style & WS_MINIMIZE) ? 0 : client.right - client.left;
    int height = (style & WS_MINIMIZE) ? 0 : client.bottom - client.top;
    Deliver(w, WM_SIZE, type, MAKELPARAM(width, height));
  }
  return 0;
}

LRESULT OnSysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // The low four bits carry a detail, such as the hit code or the sizing edge, and must be masked
  // off before comparing. SC_MOVE + HTCAPTION is 0xF012 and becomes 0xF010, which is SC_MOVE.
  switch (wParam & 0xFFF0) {
    case SC_MOUSEMENU:
      TrackMenuByMouse(hwnd, (LRESULT)(wParam & 0x000F), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      break;
    case SC_KEYMENU:
      TrackMenuByKey(hwnd, (wchar_t)lParam);
      break;
    case SC_CLOSE:
      // Closing goes through the window's own procedure, which may refuse; the window is destroyed
      // only if WM_CLOSE reaches the default processing.
      SendMessageW(hwnd, WM_CLOSE, 0, 0);
      break;
    case SC_MINIMIZE:
      ShowWindow(hwnd, SW_MINIMIZE);
      break;
    case SC_MAXIMIZE:
      ShowWindow(hwnd, SW_MAXIMIZE);
      break;
    case SC_RESTORE:
      ShowWindow(hwnd, SW_RESTORE);
      break;
    case SC_MOVE:
    case SC_SIZE:
      // The unmasked value is passed on, since its low bits tell which edge is being dragged.
      MoveSizeLoop(hwnd, (UINT)wParam);
      break;
  }
  return 0;
}

// Zero means that the hit is not on a sizing edge. The WMSZ values run from 1 to 8, so they fit
// into the low four bits of SC_SIZE.
UINT SizeEdgeOfHit(LRESULT hit) {
  switch (hit) {
    case HTLEFT:
      return WMSZ_LEFT;
    case HTRIGHT:
      return WMSZ_RIGHT;
    case HTTOP:
      return WMSZ_TOP;
    case HTTOPLEFT:
      return WMSZ_TOPLEFT;
    case HTTOPRIGHT:
      return WMSZ_TOPRIGHT;
    case HTBOTTOM:
      return WMSZ_BOTTOM;
    case HTBOTTOMLEFT:
      return WMSZ_BOTTOMLEFT;
    case HTBOTTOMRIGHT:
      return WMSZ_BOTTOMRIGHT;
  }
  return 0;
}

// A press on the frame is turned into a WM_SYSCOMMAND, so a window can catch the command before
// OnSysCommand acts on it. Menu and button commands go to the top-level window, moving and sizing
// to the window that was hit.
LRESULT OnNcLeftButtonDown(HWND hwnd, WPARAM hit, LPARAM lParam) {
  HWND root = GetAncestor(hwnd, GA_ROOT);
  switch ((LRESULT)hit) {
    case HTCAPTION:
      // The window that answered the hit moves: a child that calls its client area a caption is
      // dragged within its parent, not the top-level window around it.
      SendMessageW(hwnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lParam);
      return 0;
    case HTMENU:
    case HTSYSMENU:
      SendMessageW(root, WM_SYSCOMMAND, SC_MOUSEMENU + hit, lParam);
      return 0;
    case HTCLOSE:
      // The command is sent only if the tracking call answers true; otherwise the press has no
      // further effect.
      if (TrackCaptionButton(hwnd, HTCLOSE)) SendMessageW(root, WM_SYSCOMMAND, SC_CLOSE, lParam);
      return 0;
    case HTMINBUTTON:
      if (TrackCaptionButton(hwnd, HTMINBUTTON)) SendMessageW(root, WM_SYSCOMMAND, SC_MINIMIZE, lParam);
      return 0;
    case HTMAXBUTTON:
      if (TrackCaptionButton(hwnd, HTMAXBUTTON))
        SendMessageW(root, WM_SYSCOMMAND, IsZoomed(root) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      return 0;
  }
  if (UINT edge = SizeEdgeOfHit((LRESULT)hit)) SendMessageW(hwnd, WM_SYSCOMMAND, SC_SIZE + edge, lParam);
  return 0;
}

LRESULT OnNcLeftButtonDoubleClick(HWND hwnd, WPARAM hit) {
  if ((LRESULT)hit == HTSYSMENU) {
    SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    return 0;
  }
  // Without a maximise box a double click on the caption does nothing.
  if ((LRESULT)hit != HTCAPTION || !(GetWindowLongW(hwnd, GWL_STYLE) & WS_MAXIMIZEBOX)) return 0;
  SendMessageW(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, 0);
  return 0;
}

// Whether Alt (or F10) went down with no other key since: its release then opens the menu bar.
thread_local bool t_menuKeyAlone = false;

LRESULT OnSysKeyDown(HWND hwnd, WPARAM vk, LPARAM lParam) {
  // Bit 30 is set when the key was already down. Such repeats must not set the flag again: after
  // Alt and then another key, a repeated Alt would otherwise make its release open the menu.
  bool repeat = lParam & (1 << 30);
  if (vk == VK_MENU || vk == VK_F10) {
    if (!repeat) t_menuKeyAlone = true;
  } else {
    t_menuKeyAlone = false;
  }
  // Bit 29 is set while Alt is held, which tells Alt+F4 from F4 alone.
  if (vk == VK_F4 && (lParam & (1 << 29)))
    SendMessageW(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
  return 0;
}

LRESULT OnSysKeyUp(HWND hwnd, WPARAM vk) {
  bool alone = t_menuKeyAlone;
  // The flag is cleared before the send, so the command starts with no key press pending, and one
  // press opens the menu at most once.
  t_menuKeyAlone = false;
  if ((vk == VK_MENU || vk == VK_F10) && alone)
    SendMessageW(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, 0);
  return 0;
}

LRESULT OnSysChar(HWND hwnd, WPARAM c, LPARAM lParam) {
  // Alt with a character: the system menu for a space, else the menu bar item it marks.
  if (lParam & (1 << 29)) SendMessageW(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, (LPARAM)c);
  return 0;
}

// Both messages answer the icon held before the call, and only WM_SETICON changes it. The old icon
// is not destroyed here but handed back to the sender.
LRESULT OnIcon(const std::shared_ptr<CWindowObject>& w, UINT msg, WPARAM which, LPARAM icon) {
  UserGuard guard(UserLock());
  HICON& slot = which == ICON_BIG ? w->iconBig : w->iconSmall;
  HICON old = slot;
  if (msg == WM_SETICON) slot = (HICON)icon;
  return (LRESULT)old;
}

// The flag gives the character set of this message's text, which follows from the entry point
// called and not from the window's own setting. The shared pointer keeps the object alive until
// return, even when WM_CLOSE destroys the window on the way.
LRESULT DefaultProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool unicode) {
  std::shared_ptr<CWindowObject> w = FindWindowObject(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE:
      return OnNcCreate(w, lParam, unicode);
    case WM_NCCALCSIZE:
      return OnNcCalcSize(w, wParam, lParam);
    case WM_NCHITTEST: {
      UserGuard guard(UserLock());
      // The macros sign-extend the coordinates, so points left of or above the origin stay
      // negative. The lock is held during the call because the helper reads the window object
      // directly.
      return DefaultHitTest(w.get(), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    }
    case WM_NCACTIVATE:
      return TRUE;
    case WM_SETTEXT:
      return OnSetText(w, lParam, unicode);
    case WM_GETTEXT:
      return OnGetText(w, wParam, lParam, unicode);
    case WM_GETTEXTLENGTH:
      return OnGetTextLength(w, unicode);
    case WM_PAINT:
      return OnPaint(hwnd);
    case WM_ERASEBKGND:
      return OnEraseBackground(w, (HDC)wParam);
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SETCURSOR:
      return OnSetCursor(w, wParam, lParam);
    case WM_MOUSEACTIVATE:
      return OnMouseActivate(w, wParam, lParam);
    case WM_ACTIVATE:
      return OnActivate(hwnd, wParam);
    case WM_WINDOWPOSCHANGING:
      return OnWindowPosChanging(w, lParam);
    case WM_WINDOWPOSCHANGED:
      return OnWindowPosChanged(w, lParam);
    case WM_SYSCOMMAND:
      return OnSysCommand(hwnd, wParam, lParam);
    case WM_NCLBUTTONDOWN:
      return OnNcLeftButtonDown(hwnd, wParam, lParam);
    case WM_NCLBUTTONDBLCLK:
      return OnNcLeftButtonDoubleClick(hwnd, wParam);
    case WM_SYSKEYDOWN:
      return OnSysKeyDown(hwnd, wParam, lParam);
    case WM_SYSKEYUP:
      return OnSysKeyUp(hwnd, wParam);
    case WM_SYSCHAR:
      return OnSysChar(hwnd, wParam, lParam);
    case WM_KEYDOWN:
      // An ordinary key pressed while Alt or F10 is down also means that the release must not open
      // the menu.
      t_menuKeyAlone = false;
      return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      // An unanswered wheel goes up to the parent.
      if (HWND parent = ParentOfChild(w)) return SendMessageW(parent, msg, wParam, lParam);
      return 0;
    case WM_GETICON:
    case WM_SETICON:
      return OnIcon(w, msg, wParam, lParam);
    case WM_CANCELMODE:
      // The capture may belong to another window, which must keep it.
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return (LRESULT)DefaultControlColour(msg, (HDC)wParam);
  }
  return 0;
}

}  // namespace

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefaultProc(hwnd, msg, wParam, lParam, true);
}

// Text passes in and out as UTF-8 here, while the window keeps it wide.
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefaultProc(hwnd, msg, wParam, lParam, false);
}
