// Edit boxes driven with injected input: typing edits the text (also as another thread reads it),
// Return and Tab reach the superclass as WM_CHAR, caret and selection by keys and mouse, the
// EM_SETSEL conventions, line breaks, fitting, read-only and password boxes, colours.
#include <gtest/gtest.h>

#include <string>

#include "platform/user/Look.h"
#include "support/ControlFixture.h"
#include "support/GuiThread.h"
#include "support/Watchdog.h"

using namespace QuorTest;

namespace {

std::wstring TextOf(HWND w) {
  wchar_t buffer[512] = {};
  GetWindowTextW(w, buffer, 512);
  return buffer;
}

std::pair<DWORD, DWORD> Selection(HWND e) {
  DWORD start = 0, end = 0;
  SendMessageW(e, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
  return {start, end};
}

POINT PointOfChar(HWND e, int index) {
  LRESULT r = SendMessageW(e, EM_POSFROMCHAR, (WPARAM)index, 0);
  return POINT{(SHORT)LOWORD(r), (SHORT)HIWORD(r)};
}

// The toolkit's edit procedure: it sees every character first, keeps Tab and Return to itself
// and passes the rest on.
WNDPROC g_baseEdit = nullptr;
std::vector<wchar_t> g_charsSeen;
LRESULT CALLBACK ToolkitLikeEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CHAR) {
    g_charsSeen.push_back((wchar_t)wParam);
    if (wParam == L'\t' || wParam == L'\r') return 0;
  }
  return CallWindowProcW(g_baseEdit, hwnd, msg, wParam, lParam);
}

using EditTest = CControlFixture;

TEST_F(EditTest, TypingEditsTheText) {
  HWND e = Make(L"edit", L"", WS_BORDER | ES_AUTOHSCROLL, 20, 20, 200, 24);
  SetFocus(e);
  Type(L"Hello World");
  EXPECT_EQ(TextOf(e), L"Hello World");
  EXPECT_EQ(GetWindowTextLengthW(e), 11);
  // Each row: keys, then typed text, and the text after.
  struct stCase_t {
    std::vector<UINT> keys;
    std::wstring typed;
    std::wstring expected;
  };
  const stCase_t cases[] = {
      {{VK_BACK, VK_BACK, VK_BACK, VK_BACK, VK_BACK}, L"", L"Hello "},
      {{VK_LEFT, VK_LEFT, VK_LEFT}, L"X", L"HelXlo "},
      {{VK_HOME, VK_DELETE}, L"", L"elXlo "},
      {{VK_END, VK_LEFT}, L"!", L"elXlo! "},
  };
  for (const auto& c : cases) {
    for (UINT vk : c.keys) Key(vk);
    Type(c.typed);
    EXPECT_EQ(TextOf(e), c.expected);
  }
  // Shift+Home selects back to the start; typing replaces the selection.
  KeyDown(VK_SHIFT);
  Key(VK_HOME);
  KeyUp(VK_SHIFT);
  EXPECT_EQ(Selection(e), (std::pair<DWORD, DWORD>{0, 6}));
  Type(L"Z");
  EXPECT_EQ(TextOf(e), L"Z ");
  // Control+Left and Control+Right move by words.
  SetWindowTextW(e, L"alpha beta gamma");
  SendMessageW(e, EM_SETSEL, 16, 16);
  KeyDown(VK_CONTROL);
  Key(VK_LEFT);
  EXPECT_EQ(Selection(e).first, 11u);
  Key(VK_LEFT);
  EXPECT_EQ(Selection(e).first, 6u);
  Key(VK_RIGHT);
  EXPECT_EQ(Selection(e).first, 11u);
  KeyUp(VK_CONTROL);
  // No notices are sent for edits.
  EXPECT_TRUE(CommandCodes(e).empty());
}

TEST_F(EditTest, ReturnAndTabReachTheToolkitProcedureAsCharacters) {
  g_baseEdit = Superclass(L"edit", L"QuorTestSuperEdit", ToolkitLikeEditProc);
  ASSERT_NE(g_baseEdit, nullptr);
  HWND e = CreateWindowExA(0, "QuorTestSuperEdit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 20,
                           20, 200, 24, m_parent, nullptr, nullptr, nullptr);
  ASSERT_NE(e, nullptr);
  SetFocus(e);
  g_charsSeen.clear();
  Type(L"ab");
  Key(VK_TAB);
  Key(VK_RETURN);
  Type(L"c");
  EXPECT_EQ(g_charsSeen, (std::vector<wchar_t>{L'a', L'b', L'\t', L'\r', L'c'}));
  EXPECT_EQ(TextOf(e), L"abc");
  // Passed on, they still do not enter a one-line box; a multi-line box takes them.
  HWND one = Make(L"edit", L"", WS_BORDER | ES_AUTOHSCROLL, 20, 60, 200, 24);
  HWND multi = Make(L"edit", L"", WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL, 20, 100, 200, 80);
  for (HWND w : {one, multi}) {
    SetFocus(w);
    Type(L"x");
    Key(VK_TAB);
    Key(VK_RETURN);
    Type(L"y");
  }
  EXPECT_EQ(TextOf(one), L"xy");
  EXPECT_EQ(TextOf(multi), L"x\t\r\ny");
  EXPECT_EQ(SendMessageW(multi, EM_GETLINECOUNT, 0, 0), 2);
}

TEST_F(EditTest, AnotherThreadReadsWhatWasTyped) {
  QUOR_WATCHDOG(30);
  CGuiThread gui;
  HWND e = (HWND)gui.Run([] {
    HWND top = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 600, 100, 300, 100, nullptr, nullptr,
                               nullptr, nullptr);
    HWND edit = CreateWindowExA(0, "edit", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 200, 24, top,
                                nullptr, nullptr, nullptr);
    SetFocus(edit);
    return (LRESULT)edit;
  });
  ASSERT_NE(e, nullptr);
  for (wchar_t c : std::wstring(L"typed")) {
    Plat::InjectKey((UINT)towupper(c), true);
    Plat::InjectKey((UINT)towupper(c), false);
  }
  EXPECT_TRUE(PumpUntil([&] { return GetWindowTextLengthW(e) == 5; }));
  char narrow[16] = {};
  GetWindowTextA(e, narrow, 16);
  EXPECT_STREQ(narrow, "typed");
  gui.Run([e] { return (LRESULT)DestroyWindow(GetParent(e)); });
}

TEST_F(EditTest, MouseSelects) {
  HWND e = Make(L"edit", L"hello world", WS_BORDER | ES_AUTOHSCROLL, 20, 20, 200, 24);
  POINT six = PointOfChar(e, 6), zero = PointOfChar(e, 0), five = PointOfChar(e, 5);
  Click(e, six.x, six.y + 5);
  EXPECT_EQ(GetFocus(), e);
  EXPECT_EQ(Selection(e), (std::pair<DWORD, DWORD>{6, 6}));
  Press(e, zero.x, zero.y + 5);
  Move(e, five.x, five.y + 5);
  Release(e, five.x, five.y + 5);
  EXPECT_EQ(Selection(e), (std::pair<DWORD, DWORD>{0, 5}));
  EXPECT_EQ(GetCapture(), nullptr);
  Sleep(GetDoubleClickTime() + 20);
  POINT eight = PointOfChar(e, 8);
  DoubleClick(e, eight.x, eight.y + 5);
  EXPECT_EQ(Selection(e), (std::pair<DWORD, DWORD>{6, 11}));
  // Positions and points agree both ways.
  for (int i = 0; i <= 11; i++) {
    POINT p = PointOfChar(e, i);
    EXPECT_EQ(LOWORD(SendMessageW(e, EM_CHARFROMPOS, 0, MAKELPARAM(p.x, p.y + 2))), i);
  }
}

TEST_F(EditTest, SetSelConventions) {
  HWND e = Make(L"edit", L"0123456789", WS_BORDER | ES_AUTOHSCROLL, 20, 20, 200, 24);
  // Each row: start and end sent, selection after, caret (where typing goes) after.
  struct stCase_t {
    int start, end;
    DWORD selStart, selEnd;
  };
  const stCase_t cases[] = {
      {2, 5, 2, 5}, {0, -1, 0, 10}, {-1, 0, 10, 10}, {7, 3, 3, 7}, {50, 60, 10, 10}, {4, 4, 4, 4},
  };
  for (const auto& c : cases) {
    SendMessageW(e, EM_SETSEL, (WPARAM)c.start, (LPARAM)c.end);
    EXPECT_EQ(Selection(e), (std::pair<DWORD, DWORD>{c.selStart, c.selEnd})) << c.start << "," << c.end;
  }
  // The caret goes to the end given: Shift+Right extends from there.
  SendMessageW(e, EM_SETSEL, 7, 3);
  SetFocus(e);
  KeyDown(VK_SHIFT);
  Key(VK_RIGHT);
  KeyUp(VK_SHIFT);
  EXPECT_EQ(Selection(e), (std::pair<DWORD, DWORD>{4, 7}));
  LRESULT packed = SendMessageW(e, EM_GETSEL, 0, 0);
  EXPECT_EQ(LOWORD(packed), 4);
  EXPECT_EQ(HIWORD(packed), 7);
}

TEST_F(EditTest, LineBreaksAreOneStep) {
  HWND e = Make(L"edit", L"one\r\ntwo\r\nthree", WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL, 20, 20, 200, 100);
  EXPECT_EQ(SendMessageW(e, EM_GETLINECOUNT, 0, 0), 3);
  SendMessageW(e, EM_SETSEL, 4, 4);  // between "\r" and "\n": not a position
  EXPECT_EQ(Selection(e).first, 3u);
  SetFocus(e);
  Key(VK_RIGHT);
  EXPECT_EQ(Selection(e).first, 5u);
  Key(VK_LEFT);
  EXPECT_EQ(Selection(e).first, 3u);
  // Down keeps the column; End goes to the line's end.
  SendMessageW(e, EM_SETSEL, 1, 1);
  Key(VK_DOWN);
  EXPECT_EQ(Selection(e).first, 6u);
  Key(VK_DOWN);
  Key(VK_END);
  EXPECT_EQ(Selection(e).first, 15u);
  // Backspace at a line's start joins the lines.
  SendMessageW(e, EM_SETSEL, 5, 5);
  Key(VK_BACK);
  EXPECT_EQ(TextOf(e), L"onetwo\r\nthree");
  Key(VK_DELETE);
  EXPECT_EQ(TextOf(e), L"onewo\r\nthree");
  // A lone "\n" ends a line as well.
  SetWindowTextW(e, L"a\nb");
  EXPECT_EQ(SendMessageW(e, EM_GETLINECOUNT, 0, 0), 2);
}

TEST_F(EditTest, WrapsWithoutHorizontalScrolling) {
  HWND e = Make(L"edit", L"", WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL, 20, 20, 80, 200);
  SetWindowTextW(e, L"many words that do not fit on one line");
  EXPECT_GT(SendMessageW(e, EM_GETLINECOUNT, 0, 0), 2);
  // Every character is inside the box.
  RECT client;
  GetClientRect(e, &client);
  for (int i = 0; i < 38; i++) EXPECT_LT(PointOfChar(e, i).x, client.right) << i;
  // With ES_AUTOHSCROLL the same text is one line.
  SetWindowLongW(e, GWL_STYLE, GetWindowLongW(e, GWL_STYLE) | ES_AUTOHSCROLL);
  EXPECT_EQ(SendMessageW(e, EM_GETLINECOUNT, 0, 0), 1);
}

TEST_F(EditTest, TypingStopsAtTheEdgeWithoutAutoScroll) {
  HWND fixed = Make(L"edit", L"", WS_BORDER, 20, 20, 60, 24);
  HWND scrolling = Make(L"edit", L"", WS_BORDER | ES_AUTOHSCROLL, 20, 60, 60, 24);
  std::wstring typed(40, L'w');
  for (HWND w : {fixed, scrolling}) {
    SetFocus(w);
    Type(typed);
  }
  EXPECT_EQ(TextOf(scrolling), typed);
  std::wstring kept = TextOf(fixed);
  EXPECT_GT(kept.size(), 2u);
  EXPECT_LT(kept.size(), typed.size());
  RECT client;
  GetClientRect(fixed, &client);
  EXPECT_LE(PointOfChar(fixed, (int)kept.size()).x, client.right);
  // The scrolling box shows its caret: the end of the text is in view.
  EXPECT_LE(PointOfChar(scrolling, 40).x, 60);
  EXPECT_LT(PointOfChar(scrolling, 0).x, 0);
  // A multi-line box that cannot scroll refuses lines past its bottom.
  HWND lines = Make(L"edit", L"", WS_BORDER | ES_MULTILINE, 20, 100, 100, 40);
  SetFocus(lines);
  for (int i = 0; i < 10; i++) {
    Type(L"x");
    Key(VK_RETURN);
  }
  LRESULT count = SendMessageW(lines, EM_GETLINECOUNT, 0, 0);
  EXPECT_GE(count, 1);
  EXPECT_LT(count, 10);
}

TEST_F(EditTest, ReadOnlyAndPasswordBoxes) {
  HWND ro = Make(L"edit", L"fixed", WS_BORDER | ES_READONLY, 20, 20, 100, 24);
  SetFocus(ro);
  Type(L"abc");
  Key(VK_DELETE);
  Key(VK_BACK);
  EXPECT_EQ(TextOf(ro), L"fixed");
  SendMessageW(ro, EM_SETREADONLY, FALSE, 0);
  Key(VK_END);
  Type(L"!");
  EXPECT_EQ(TextOf(ro), L"fixed!");
  // A password box keeps the text and shows one mask per character: equal steps.
  HWND pw = Make(L"edit", L"", WS_BORDER | ES_PASSWORD | ES_AUTOHSCROLL, 20, 60, 100, 24);
  SetFocus(pw);
  Type(L"iWi");
  EXPECT_EQ(TextOf(pw), L"iWi");
  int a = PointOfChar(pw, 1).x - PointOfChar(pw, 0).x, b = PointOfChar(pw, 2).x - PointOfChar(pw, 1).x;
  EXPECT_GT(a, 0);
  EXPECT_EQ(a, b);
}

TEST_F(EditTest, ColoursComeFromTheParent) {
  HWND e = Make(L"edit", L"text", WS_BORDER, 20, 20, 100, 24);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  m_answer = [&](UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg == WM_CTLCOLOREDIT) return (LRESULT)red;
    return std::nullopt;
  };
  Forget();
  InvalidateRect(e, nullptr, TRUE);
  UpdateWindow(e);
  std::vector<stNotice_t> asked = Of(WM_CTLCOLOREDIT);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ((HWND)asked[0].lParam, e);
  EXPECT_EQ(PixelAt(e, 90, 3), RGB(255, 0, 0));
  // A disabled box asks as static text does; no answer gives the system colours.
  EnableWindow(e, FALSE);
  Forget();
  UpdateWindow(e);
  EXPECT_EQ(Of(WM_CTLCOLOREDIT).size(), 0u);
  EXPECT_EQ(Of(WM_CTLCOLORSTATIC).size(), 1u);
  EXPECT_EQ(PixelAt(e, 90, 3), GetSysColor(COLOR_BTNFACE));
  m_answer = nullptr;
  DeleteObject(red);
}

// Glyphs that reach below the font's cell (the underscore, at the toolkit's dialog font) keep their
// pixels in single-line and multi-line boxes alike.
TEST_F(EditTest, UnderscoresShow) {
  for (DWORD style : {(DWORD)0, (DWORD)(ES_MULTILINE | ES_AUTOVSCROLL)}) {
    SCOPED_TRACE(style);
    HWND e = Make(L"edit", L"___", WS_BORDER | style, 20, 20, 160, 24);
    SendMessageW(e, WM_SETFONT, (WPARAM)Plat::UiFont(), TRUE);
    UpdateWindow(e);
    RECT client;
    GetClientRect(e, &client);
    EXPECT_GT(CountNear(e, client, GetSysColor(COLOR_WINDOWTEXT), 96), 10);
    DestroyWindow(e);
  }
}

}  // namespace
