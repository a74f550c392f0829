// The standard-control test parent.
#include "ControlFixture.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <cwctype>

#include "platform/user/Keyboard.h"
#include "support/DibCanvas.h"

namespace QuorTest {

namespace {

const wchar_t kParentClass[] = L"QuorControlTestParent";

// The selection of a list or combo box (or a superclass named after one).
LRESULT SelectionOf(HWND control) {
  // The name is lowercased in place, so the two searches below find "ComboBox" and a superclass
  // with any capitals alike. "combo" is tried first, so a name holding both words is asked as a
  // combo box. A control of neither kind gives 0, the same number as a selected first item.
  wchar_t name[64] = {};
  GetClassNameW(control, name, 64);
  for (wchar_t& c : name) c = (wchar_t)towlower(c);
  if (wcsstr(name, L"combo")) return SendMessageW(control, CB_GETCURSEL, 0, 0);
  if (wcsstr(name, L"list")) return SendMessageW(control, LB_GETCURSEL, 0, 0);
  return 0;
}

// A trackbar's or a scroll bar's position.
LRESULT PositionOf(HWND control) {
  SCROLLINFO si{};
  si.cbSize = sizeof(SCROLLINFO);
  si.fMask = SIF_POS;
  // SB_CTL reads the control itself as a scroll bar. When that fails the control is taken for a
  // trackbar and asked by message.
  if (GetScrollInfo(control, SB_CTL, &si)) return si.nPos;
  return SendMessageW(control, TBM_GETPOS, 0, 0);
}

}  // namespace

// Messages that arrive while the window is being created find no user data yet and go straight to
// the default procedure, unrecorded. After that each message is recorded before a test's callback
// sees it, so whatever the callback itself sends to the parent lands later in m_notices.
LRESULT CALLBACK CControlFixture::ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = (CControlFixture*)GetWindowLongPtrW(hwnd, GWLP_USERDATA);
  if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
  stNotice_t n;
  n.msg = msg;
  n.wParam = wParam;
  n.lParam = lParam;
  switch (msg) {
    case WM_COMMAND:
      // Read now rather than when the test looks at the notice, because the selection may have
      // moved on by then.
      n.probe = SelectionOf((HWND)lParam);
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
      n.probe = PositionOf((HWND)lParam);
      break;
    case WM_DRAWITEM:
      // The structure belongs to the sender and is good only during this message, hence the copy.
      n.item = *(const DRAWITEMSTRUCT*)lParam;
      break;
    case WM_NOTIFY: {
      const NMHDR* h = (const NMHDR*)lParam;
      // Only custom drawing carries the longer NMCUSTOMDRAW behind the NMHDR, so the code must be
      // checked before the cast below. Other notifications leave the switch and are recorded like
      // any message.
      if (h->code != NM_CUSTOMDRAW) break;
      const NMCUSTOMDRAW* cd = (const NMCUSTOMDRAW*)lParam;
      n.stage = cd->dwDrawStage;
      n.part = cd->dwItemSpec;
      n.partRect = cd->rc;
      self->m_notices.push_back(n);
      // Returning here keeps custom drawing away from m_answer and from the default procedure.
      return self->m_customDraw ? self->m_customDraw(*cd) : 0;
    }
  }
  self->m_notices.push_back(n);
  // An empty optional means the callback declines, and the message goes on to the default
  // procedure.
  if (self->m_answer)
    if (std::optional<LRESULT> r = self->m_answer(msg, wParam, lParam)) return *r;
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

WNDPROC CControlFixture::Superclass(LPCWSTR base, LPCWSTR name, WNDPROC proc) {
  WNDCLASSW wc{};
  // Starting from the base's own class data keeps its style and extra window bytes, which the base
  // procedure may count on when proc forwards messages to it.
  if (!GetClassInfoW(nullptr, base, &wc)) return nullptr;
  WNDPROC baseProc = wc.lpfnWndProc;
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  RegisterClassW(&wc);
  return baseProc;
}

COLORREF CControlFixture::PixelAt(HWND w, int x, int y) {
  HDC dc = GetDC(w);
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(w, dc);
  return c;
}

void CControlFixture::SetUp() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = ParentProc;
  wc.lpszClassName = kParentClass;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // Runs again for each test in the process. A repeated registration is refused and the earlier
  // class stays in use, so the result is not checked.
  RegisterClassW(&wc);
  m_parent = CreateWindowExW(0, kParentClass, L"controls", WS_POPUP | WS_VISIBLE, 100, 100, 500, 400, nullptr,
                             nullptr, nullptr, nullptr);
  ASSERT_NE(m_parent, nullptr);
  // From here on ParentProc records. It must follow the check above, as there is no window to
  // attach to otherwise.
  SetWindowLongPtrW(m_parent, GWLP_USERDATA, (LONG_PTR)this);
  SetActiveWindow(m_parent);
  // Parks the pointer near the lower right corner of the 500 by 400 client area, away from
  // controls placed further up or left.
  Move(m_parent, 490, 390);
  Pump();
  // Must come last: it drops what activation and the pointer move caused, so a test starts with an
  // empty record.
  m_notices.clear();
}

void CControlFixture::TearDown() {
  ReleaseCapture();
  // Key state outlives the window. The high bit tells that a modifier is still down, and releasing
  // it keeps it from changing the keys of the next test.
  for (UINT vk : {VK_SHIFT, VK_CONTROL, VK_MENU})
    if (GetAsyncKeyState((int)vk) & 0x8000) Plat::InjectKey(vk, false);
  DestroyWindow(m_parent);
  Pump();
}

// The control becomes a child of m_parent, so SetUp must have succeeded. Notices sent during
// creation stay in the record until Forget is called.
HWND CControlFixture::Make(LPCWSTR cls, LPCWSTR text, DWORD style, int x, int y, int width, int height,
                           DWORD exStyle) {
  HWND w = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, m_parent,
                           nullptr, nullptr, nullptr);
  EXPECT_NE(w, nullptr);
  Pump();
  return w;
}

std::vector<stNotice_t> CControlFixture::Of(UINT msg) const {
  std::vector<stNotice_t> out;
  for (const stNotice_t& n : m_notices)
    if (n.msg == msg) out.push_back(n);
  return out;
}

std::vector<UINT> CControlFixture::Sequence(const std::vector<UINT>& msgs) const {
  std::vector<UINT> out;
  for (const stNotice_t& n : m_notices)
    if (std::find(msgs.begin(), msgs.end(), n.msg) != msgs.end()) out.push_back(n.msg);
  return out;
}

std::vector<WORD> CControlFixture::CommandCodes(HWND control) const {
  std::vector<WORD> out;
  // For a control's WM_COMMAND, lParam is its window handle and the high word of wParam the
  // notification code: 0x00010005 gives code 1 from the control with id 5.
  for (const stNotice_t& n : Of(WM_COMMAND))
    if ((HWND)n.lParam == control) out.push_back(n.code());
  return out;
}

std::vector<WORD> CControlFixture::ScrollCodes(UINT msg) const {
  std::vector<WORD> out;
  // The low word is the scroll request and the high word may carry a thumb position: 0x00320005
  // gives 5 (SB_THUMBTRACK), with position 50 left out.
  for (const stNotice_t& n : Of(msg)) out.push_back(LOWORD(n.wParam));
  return out;
}

POINT CControlFixture::At(HWND w, int x, int y) const {
  POINT p{x, y};
  ClientToScreen(w, &p);
  return p;
}

void CControlFixture::Move(HWND w, int x, int y) {
  Plat::InjectMouseMove(At(w, x, y));
  Pump();
}

void CControlFixture::Press(HWND w, int x, int y) {
  POINT p = At(w, x, y);
  Plat::InjectMouseMove(p);
  Plat::InjectMouseButton(Plat::eMouseButton::Left, true, p);
  Pump();
}

// Moves before letting go, so Press at one point and Release at another make a short drag with one
// move.
void CControlFixture::Release(HWND w, int x, int y) {
  POINT p = At(w, x, y);
  Plat::InjectMouseMove(p);
  Plat::InjectMouseButton(Plat::eMouseButton::Left, false, p);
  Pump();
}

void CControlFixture::Click(HWND w, int x, int y) {
  Press(w, x, y);
  Release(w, x, y);
}

// No wait between the clicks: they have to fall within the system's double-click time.
void CControlFixture::DoubleClick(HWND w, int x, int y) {
  Click(w, x, y);
  Click(w, x, y);
}

void CControlFixture::Wheel(HWND w, int x, int y, int delta) {
  POINT p = At(w, x, y);
  Plat::InjectMouseMove(p);
  Plat::InjectMouseWheel(p, delta);
  Pump();
}

void CControlFixture::KeyDown(UINT vk) {
  Plat::InjectKey(vk, true);
  Pump();
}

void CControlFixture::KeyUp(UINT vk) {
  Plat::InjectKey(vk, false);
  Pump();
}

void CControlFixture::Key(UINT vk) {
  KeyDown(vk);
  KeyUp(vk);
}

void CControlFixture::Type(const std::wstring& text) {
  for (wchar_t c : text) {
    UINT vk = 0;
    bool shift = false;
    // A character without a key of its own is sent as VK_PACKET, which carries the character
    // itself. The others are typed as keys, with Shift held around just that key.
    if (!Plat::KeyOfCharacter(c, &vk, &shift)) {
      Plat::InjectKey(VK_PACKET, true, c);
      Plat::InjectKey(VK_PACKET, false, c);
      continue;
    }
    if (shift) Plat::InjectKey(VK_SHIFT, true);
    Plat::InjectKey(vk, true);
    Plat::InjectKey(vk, false);
    if (shift) Plat::InjectKey(VK_SHIFT, false);
  }
  Pump();
}

void CControlFixture::Pump() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    // Posts the WM_CHAR of a key press to the same queue, where this loop picks it up before it
    // ends.
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

int CControlFixture::CountNear(HWND w, const RECT& r, COLORREF colour, int tolerance) {
  // An empty or inverted rectangle has no pixels, and no canvas could be made with such a size.
  if (r.right <= r.left || r.bottom <= r.top) return 0;
  // One copy of the area, read pixel by pixel. White stands for what lies past the window's edge,
  // as a read of a pixel there answers white too.
  CDibCanvas area(r.right - r.left, r.bottom - r.top);
  HDC dc = GetDC(w);
  BitBlt(area.Dc(), 0, 0, area.Width(), area.Height(), dc, r.left, r.top, SRCCOPY);
  ReleaseDC(w, dc);
  int n = 0;
  for (int y = 0; y < area.Height(); y++) {
    for (int x = 0; x < area.Width(); x++) {
      COLORREF c = area.At(x, y);
      // The limit is inclusive: with tolerance 8, a channel of 200 matches 192 to 208.
      if (std::abs(GetRValue(c) - GetRValue(colour)) <= tolerance &&
          std::abs(GetGValue(c) - GetGValue(colour)) <= tolerance &&
          std::abs(GetBValue(c) - GetBValue(colour)) <= tolerance)
        n++;
    }
  }
  return n;
}

}  // namespace QuorTest
