// Message boxes: a modal window of the layer with an icon, the text and a row of buttons.
// Sections: Button sets, Recorder, Layout, Painting, Window, Asking
#include "platform/user/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/base/Utf.h"
#include "platform/gdi/DcSurface.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Text.h"
#include "platform/user/Class.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/Look.h"
#include "platform/user/Menu.h"
#include "platform/user/Metrics.h"
#include "platform/user/Modal.h"
#include "platform/user/Paint.h"
#include "platform/user/SendMessage.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"
#include "platform/user/WindowProc.h"

namespace Plat {
namespace {

// [SECTION] Button sets

struct stButton_t {
  int id;
  const wchar_t* text;
};
constexpr stButton_t kOk{IDOK, L"OK"}, kCancel{IDCANCEL, L"Cancel"}, kAbort{IDABORT, L"&Abort"},
    kRetry{IDRETRY, L"&Retry"}, kIgnore{IDIGNORE, L"&Ignore"}, kYes{IDYES, L"&Yes"}, kNo{IDNO, L"&No"};

// The buttons of each MB_ type in order (MB_DEFBUTTONn picks the n-th), and the answer of
// Escape and the close box (0: the box has none and must be answered with a button).
struct stButtonSet_t {
  int count;
  stButton_t buttons[3];
  int escape;
};
constexpr stButtonSet_t kButtonSets[] = {
    {1, {kOk}, IDOK},                     // MB_OK
    {2, {kOk, kCancel}, IDCANCEL},        // MB_OKCANCEL
    {3, {kAbort, kRetry, kIgnore}, 0},    // MB_ABORTRETRYIGNORE
    {3, {kYes, kNo, kCancel}, IDCANCEL},  // MB_YESNOCANCEL
    {2, {kYes, kNo}, 0},                  // MB_YESNO
    {2, {kRetry, kCancel}, IDCANCEL},     // MB_RETRYCANCEL
};

const stButtonSet_t& ButtonSetOf(UINT type) {
  UINT kind = type & 0xF;
  return kButtonSets[kind < sizeof(kButtonSets) / sizeof(kButtonSets[0]) ? kind : 0];
}

int DefaultIndex(UINT type) {
  int index = (int)((type >> 8) & 0xF);
  return index < ButtonSetOf(type).count ? index : 0;
}

int DefaultAnswer(UINT type) { return ButtonSetOf(type).buttons[DefaultIndex(type)].id; }

bool HasButton(UINT type, int id) {
  const stButtonSet_t& set = ButtonSetOf(type);
  return std::any_of(set.buttons, set.buttons + set.count, [&](const stButton_t& b) { return b.id == id; });
}

std::string ButtonName(int id) {
  for (const stButtonSet_t& set : kButtonSets)
    for (int i = 0; i < set.count; i++)
      if (set.buttons[i].id == id) {
        std::wstring shown;
        for (const wchar_t* c = set.buttons[i].text; *c; c++)
          if (*c != L'&') shown += *c;
        return Utf::ToUtf8(shown.c_str());
      }
  return std::to_string(id);
}

// [SECTION] Recorder

std::mutex g_lastBoxLock;
stMessageBoxRecord_t& g_lastBox = *new stMessageBoxRecord_t;  // never destroyed: a box may open at exit

void Record(const std::string& text, const std::string& caption, UINT type) {
  std::lock_guard<std::mutex> guard(g_lastBoxLock);
  g_lastBox.text = text;
  g_lastBox.caption = caption;
  g_lastBox.type = type;
  g_lastBox.count++;
}

// [SECTION] Layout

enum class eIcon { None, Error, Question, Warning, Information };

eIcon IconOf(UINT type) {
  switch (type & 0xF0) {
    case MB_ICONHAND:
      return eIcon::Error;
    case MB_ICONQUESTION:
      return eIcon::Question;
    case MB_ICONEXCLAMATION:
      return eIcon::Warning;
    case MB_ICONASTERISK:
      return eIcon::Information;
  }
  return eIcon::None;
}

constexpr int kMargin = 24;
constexpr int kIconSize = 32;
constexpr int kIconGap = 16;
constexpr int kTextWidth = 420;  // longer lines wrap
constexpr int kButtonWidth = 86;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 8;
constexpr int kStripPad = 12;
constexpr int kMinClientWidth = 240;

struct stBox_t {
  std::wstring text;
  UINT type = 0;
  eIcon icon = eIcon::None;
  RECT iconRect{};
  RECT textRect{};
  int stripTop = 0;
  int answer = 0;
};

constexpr UINT kTextFormat = DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | DT_LEFT;

// Lays the box out: the client size, with the icon, text and strip places in box.
SIZE LayOut(stBox_t& box) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, UiFont());
  RECT text{0, 0, kTextWidth, 0};
  DrawTextW(dc, box.text.c_str(), (int)box.text.size(), &text, kTextFormat | DT_CALCRECT);
  SelectObject(dc, old);
  DeleteDC(dc);
  int textWidth = text.right - text.left, textHeight = text.bottom - text.top;
  int left = kMargin + (box.icon != eIcon::None ? kIconSize + kIconGap : 0);
  int content = std::max(textHeight, box.icon != eIcon::None ? kIconSize : 0);
  int count = ButtonSetOf(box.type).count;
  int buttons = count * kButtonWidth + (count - 1) * kButtonGap + 2 * kStripPad;
  SIZE size{std::max({left + textWidth + kMargin, buttons, kMinClientWidth}),
            kMargin + content + kMargin + kButtonHeight + 2 * kStripPad};
  // The icon stands at the top; a text lower than the icon is centred beside it.
  box.iconRect = RECT{kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize};
  int textTop = kMargin + std::max(0, (box.icon != eIcon::None ? kIconSize - textHeight : 0) / 2);
  box.textRect = RECT{left, textTop, left + textWidth, textTop + textHeight};
  box.stripTop = kMargin + content + kMargin;
  return size;
}

// [SECTION] Painting

struct stIconLook_t {
  COLORREF fill;
  COLORREF mark;
};
stIconLook_t IconLook(eIcon icon) {
  switch (icon) {
    case eIcon::Error:
      return {RGB(232, 17, 35), RGB(255, 255, 255)};
    case eIcon::Warning:
      return {RGB(255, 185, 0), RGB(0, 0, 0)};
    default:
      return {RGB(0, 120, 215), RGB(255, 255, 255)};
  }
}

void SetSource(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

void Line(cairo_t* cr, double x, double top, double bottom) {
  cairo_move_to(cr, x, top);
  cairo_line_to(cr, x, bottom);
}

// The marks "i", "!" and "?": a stroke drawn by path, then a dot at (x, dotY).
template <class Path>
void StrokeAndDot(cairo_t* cr, double x, Path path, double dotY) {
  cairo_set_line_width(cr, 3.4);
  path();
  cairo_stroke(cr);
  cairo_arc(cr, x, dotY, 2.2, 0, 2 * M_PI);
  cairo_fill(cr);
}

// The icon's disc or triangle and its mark, anti-aliased.
void PaintIcon(HDC dc, eIcon icon, const RECT& r) {
  if (icon == eIcon::None) return;
  stIconLook_t look = IconLook(icon);
  CDcSurfaceAccess access(dc);
  if (!access.Ok()) return;
  POINT o = access.Surface().origin;
  RECT device{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
  access.WithCairo(device, [&](cairo_t* cr) {
    cairo_translate(cr, device.left, device.top);
    double s = r.right - r.left, c = s / 2;
    if (icon == eIcon::Warning) {
      cairo_move_to(cr, c, 2);
      cairo_line_to(cr, s - 1, s - 3);
      cairo_line_to(cr, 1, s - 3);
      cairo_close_path(cr);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      cairo_set_line_width(cr, 3);
      SetSource(cr, look.fill);
      cairo_fill_preserve(cr);
      cairo_stroke(cr);
    } else {
      cairo_arc(cr, c, c, c - 0.5, 0, 2 * M_PI);
      SetSource(cr, look.fill);
      cairo_fill(cr);
    }
    SetSource(cr, look.mark);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    switch (icon) {
      case eIcon::Error:
        cairo_set_line_width(cr, 3);
        cairo_move_to(cr, c - 6, c - 6);
        cairo_line_to(cr, c + 6, c + 6);
        cairo_move_to(cr, c + 6, c - 6);
        cairo_line_to(cr, c - 6, c + 6);
        cairo_stroke(cr);
        break;
      case eIcon::Information:
        StrokeAndDot(cr, c, [&] { Line(cr, c, c - 1, c + 8); }, c - 7);
        break;
      case eIcon::Warning:
        StrokeAndDot(cr, c, [&] { Line(cr, c, c - 5, c + 4); }, c + 9.5);
        break;
      case eIcon::Question:
        StrokeAndDot(
            cr, c,
            [&] {
              cairo_arc(cr, c, c - 4, 5.5, M_PI, 2.3 * M_PI);
              cairo_curve_to(cr, c + 3, c + 1, c, c + 1.5, c, c + 5);
            },
            c + 10);
        break;
      case eIcon::None:
        break;
    }
  });
}

void Paint(HWND hwnd, HDC dc, const stBox_t& box) {
  RECT client;
  GetClientRect(hwnd, &client);
  FillColour(dc, RECT{0, 0, client.right, box.stripTop}, UiColour::kWindow);
  FillColour(dc, RECT{0, box.stripTop, client.right, client.bottom}, UiColour::kStrip);
  FillColour(dc, RECT{0, box.stripTop, client.right, box.stripTop + 1}, UiColour::kLine);
  PaintIcon(dc, box.icon, box.iconRect);
  HGDIOBJ old = SelectObject(dc, UiFont());
  SetTextColor(dc, UiColour::kText);
  SetBkMode(dc, TRANSPARENT);
  RECT text = box.textRect;
  DrawTextW(dc, box.text.c_str(), (int)box.text.size(), &text, kTextFormat);
  SelectObject(dc, old);
}

// [SECTION] Window

constexpr wchar_t kBoxClass[] = L"QuorletMessageBox";

LRESULT CALLBACK BoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* box = (stBox_t*)GetWindowLongPtrW(hwnd, GWLP_USERDATA);
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (box) Paint(hwnd, dc, *box);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_COMMAND:
      if (box && HIWORD(wParam) == BN_CLICKED && HasButton(box->type, LOWORD(wParam)))
        box->answer = LOWORD(wParam);
      return 0;
    case WM_CLOSE:
      // The close box answers like Escape; a box without such an answer stays.
      if (box) box->answer = ButtonSetOf(box->type).escape;
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void RegisterBoxClass() {
  static std::once_flag once;
  RegisterLayerClass(once, kBoxClass, BoxProc);
}

// The box as a window: laid out, with its buttons, centred on its owner.
HWND CreateBox(HWND owner, const std::wstring& caption, stBox_t& box) {
  RegisterBoxClass();
  SIZE client = LayOut(box);
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  DWORD exStyle = WS_EX_DLGMODALFRAME | ((box.type & (MB_TOPMOST | MB_SYSTEMMODAL)) ? WS_EX_TOPMOST : 0);
  RECT outer{0, 0, client.cx, client.cy};
  AdjustWindowRectEx(&outer, style, FALSE, exStyle);
  SIZE size{outer.right - outer.left, outer.bottom - outer.top};
  POINT at = CentredOn(owner, size);
  HWND hwnd = CreateWindowExW(exStyle, kBoxClass, caption.c_str(), style, at.x, at.y, size.cx, size.cy, owner,
                              nullptr, nullptr, nullptr);
  if (!hwnd) return nullptr;
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR)&box);
  if (!ButtonSetOf(box.type).escape)
    EnableMenuItem(GetSystemMenu(hwnd, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  const stButtonSet_t& set = ButtonSetOf(box.type);
  int x = client.cx - kStripPad - set.count * kButtonWidth - (set.count - 1) * kButtonGap;
  int y = box.stripTop + kStripPad;
  HWND focus = nullptr;
  for (int i = 0; i < set.count; i++) {
    bool isDefault = i == DefaultIndex(box.type);
    DWORD buttonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                        (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    HWND b = CreateWindowExW(0, L"Button", set.buttons[i].text, buttonStyle, x, y, kButtonWidth,
                             kButtonHeight, hwnd, (HMENU)(INT_PTR)set.buttons[i].id, nullptr, nullptr);
    SendMessageW(b, WM_SETFONT, (WPARAM)UiFont(), FALSE);
    if (isDefault) focus = b;
    x += kButtonWidth + kButtonGap;
  }
  ShowWindow(hwnd, SW_SHOW);
  SetFocus(focus);
  // Painted now: an answer given in advance ends the box before its loop would paint it.
  UpdateWindow(hwnd);
  return hwnd;
}

// [SECTION] Asking

// Whether an answer given in advance fits this box; one that names none of its buttons is
// reported and the box answers with its default button.
int CheckedAnswer(int given, UINT type, const std::string& caption) {
  if (HasButton(type, given)) return given;
  std::fprintf(stderr,
               "quorlet: the answer %d given for the message box \"%s\" is none of its buttons; "
               "it is answered with %s\n",
               given, OneSafeLine(caption.c_str()).c_str(), ButtonName(DefaultAnswer(type)).c_str());
  std::fflush(stderr);
  return DefaultAnswer(type);
}

int Ask(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
  std::string text8 = Utf::ToUtf8(text.c_str()), caption8 = Utf::ToUtf8(caption.c_str());
  Record(text8, caption8, type);
  bool waits = QuestionsWait();
  stAnswer_t early;
  bool answered = TakeAnswer(eQuestion::MessageBox, &early);
  if (!answered && !waits) {
    // Nobody can see the box: it says what it asked and answers for the program.
    SayAnsweredAlone(caption8.c_str(), text8.c_str(), ButtonName(DefaultAnswer(type)).c_str());
    return DefaultAnswer(type);
  }
  stBox_t box;
  box.text = text;
  box.type = type;
  box.icon = IconOf(type);
  if (answered) box.answer = CheckedAnswer(early.button, type, caption8);
  if (owner && !IsWindow(owner)) owner = nullptr;
  HWND hwnd = CreateBox(owner, caption, box);
  if (!hwnd) return box.answer ? box.answer : DefaultAnswer(type);
  const stButtonSet_t& set = ButtonSetOf(type);
  auto keys = [&](MSG& m) { return DialogKey(hwnd, m, DefaultAnswer(type), set.escape); };
  auto done = [&] {
    stAnswer_t late;
    if (!box.answer && TakeAnswer(eQuestion::MessageBox, &late))
      box.answer = CheckedAnswer(late.button, type, caption8);
    return box.answer != 0;
  };
  RunModal(hwnd, owner, keys, done);
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  DestroyWindow(hwnd);
  // A box that ended without an answer (its thread was asked to quit) answers like Escape.
  if (!box.answer) box.answer = set.escape ? set.escape : DefaultAnswer(type);
  return box.answer;
}

}  // namespace
}  // namespace Plat

using namespace Plat;

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  return Ask(owner, text ? text : L"", caption ? caption : L"Error", type);
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return Ask(owner, Utf::ToWide(text ? text : ""), Utf::ToWide(caption ? caption : "Error"), type);
}

stMessageBoxRecord_t GetLastMessageBoxForTest() {
  std::lock_guard<std::mutex> guard(g_lastBoxLock);
  return g_lastBox;
}
