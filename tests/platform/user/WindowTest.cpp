// Windows: the messages of creation and destruction and their order, failing creations, long
// values, text in both character sets, and the tree.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "support/GuiThread.h"
#include "support/Watchdog.h"

using namespace QuorTest;

namespace {

// Checks the life of windows against a log that the recording window class fills as messages
// arrive. The fixture empties the log and sets up the class before each test, and most tests then
// create windows, act on them and compare return values, last errors or logged messages with what
// is expected. This list is the filter for the creation and refusal tests: messages outside it are
// ignored, so an extra one does not fail them. Two tests create their windows on a second thread,
// because a window belongs to the thread that made it.
const std::vector<UINT> kLifeMessages = {WM_GETMINMAXINFO, WM_NCCREATE,   WM_NCCALCSIZE,
                                         WM_CREATE,        WM_SHOWWINDOW, WM_SIZE,
                                         WM_MOVE,          WM_DESTROY,    WM_NCDESTROY};

struct WindowTest : ::testing::Test {
  void SetUp() override {
    Log().Clear();
    RecordingClass(L"QuorWindowTest");
  }
  // With WS_CHILD the parent argument is the parent; with WS_POPUP it gives the owner, which the
  // tree and destruction tests rely on.
  HWND Make(DWORD style, HWND parent = nullptr, const wchar_t* title = L"", int w = 100, int h = 80) {
    return CreateWindowExW(0, L"QuorWindowTest", title, style, 10, 20, w, h, parent, nullptr, nullptr,
                           nullptr);
  }
};

TEST_F(WindowTest, CreationMessagesComeInOrderBeforeCreateReturns) {
  // Each row: style; the creation messages in order.
  struct stCase_t {
    DWORD style;
    std::vector<UINT> expected;
  };
  // A sizing frame adds WM_GETMINMAXINFO before WM_NCCREATE, and WS_VISIBLE adds WM_SHOWWINDOW
  // after the size and move messages. A plain popup gets neither.
  const stCase_t cases[] = {
      {WS_POPUP, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}},
      {WS_POPUP | WS_THICKFRAME, {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}},
      {WS_POPUP | WS_VISIBLE, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}},
  };
  for (const auto& c : cases) {
    Log().Clear();
    HWND w = Make(c.style);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Log().Of(w, kLifeMessages), c.expected) << std::hex << c.style;
    for (const auto& m : Log().All()) EXPECT_EQ(m.thread, GetCurrentThreadId());
    DestroyWindow(w);
  }
}

TEST_F(WindowTest, RefusedCreationGivesNullAfterTheRightMessages) {
  // Each row: the message that refuses, its answer, the messages the window got.
  struct stCase_t {
    UINT refusing;
    LRESULT answer;
    std::vector<UINT> expected;
  };
  // Refusing WM_NCCREATE ends before WM_CREATE was sent, so only WM_NCDESTROY follows. Refusing
  // WM_CREATE with -1 comes later and runs the full pair, WM_DESTROY then WM_NCDESTROY.
  const stCase_t cases[] = {
      {WM_NCCREATE, FALSE, {WM_NCCREATE, WM_NCDESTROY}},
      {WM_CREATE, -1, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
  };
  for (const auto& c : cases) {
    Log().Clear();
    CAnswer answer1([&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (msg == c.refusing) return c.answer;
      return std::nullopt;
    });
    EXPECT_EQ(Make(WS_POPUP), nullptr);
    ASSERT_FALSE(Log().All().empty());
    // Make returned null, so the handle of the refused window can only come from the log. The
    // assertion before this keeps front() from being called on an empty list.
    HWND dead = Log().All().front().hwnd;
    EXPECT_EQ(Log().Of(dead, kLifeMessages), c.expected);
    EXPECT_FALSE(IsWindow(dead));
  }
}

TEST_F(WindowTest, DestroyingAParentSendsDestroyParentFirstAndNcDestroyChildrenFirst) {
  HWND parent = Make(WS_POPUP);
  HWND child = Make(WS_CHILD, parent);
  HWND hiddenGrandchild = Make(WS_CHILD, child);
  HWND owned = Make(WS_POPUP, parent);  // owned popup: destroyed whole before its owner
  Log().Clear();
  EXPECT_TRUE(DestroyWindow(parent));
  std::vector<std::pair<HWND, UINT>> order;
  for (const auto& m : Log().All())
    if (m.msg == WM_DESTROY || m.msg == WM_NCDESTROY) order.push_back({m.hwnd, m.msg});
  // Below the parent, WM_DESTROY runs from the top down and WM_NCDESTROY from the bottom up:
  // parent, child, grandchild, then grandchild, child, parent. A window therefore gets its
  // WM_NCDESTROY only after its descendants have had theirs.
  std::vector<std::pair<HWND, UINT>> expected = {
      {owned, WM_DESTROY},   {owned, WM_NCDESTROY},          {parent, WM_DESTROY},
      {child, WM_DESTROY},   {hiddenGrandchild, WM_DESTROY}, {hiddenGrandchild, WM_NCDESTROY},
      {child, WM_NCDESTROY}, {parent, WM_NCDESTROY},
  };
  EXPECT_EQ(order, expected);
  for (HWND h : {parent, child, hiddenGrandchild, owned}) EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(DestroyWindow(parent));
}

TEST_F(WindowTest, OnlyTheOwnerThreadDestroys) {
  QUOR_WATCHDOG(30);
  CGuiThread gui;
  HWND w = (HWND)gui.Run([this] { return (LRESULT)Make(WS_POPUP); });
  EXPECT_FALSE(DestroyWindow(w));
  // The last error is read straight after the refused call, before another call can replace it.
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_TRUE(IsWindow(w));
  EXPECT_TRUE(gui.Run([w] { return (LRESULT)DestroyWindow(w); }));
}

// Another thread may ask after a window at any time, also while its owner destroys it: the
// answer turns from true to false and never reads the window's state unguarded (the sanitizer
// build with threads checked reports it otherwise).
TEST_F(WindowTest, IsWindowWhileTheOwnerDestroys) {
  QUOR_WATCHDOG(60);
  CGuiThread gui;
  for (int round = 0; round < 20; round++) {
    std::vector<HWND> windows;
    for (int i = 0; i < 20; i++) windows.push_back((HWND)gui.Run([this] { return (LRESULT)Make(WS_POPUP); }));
    std::atomic<bool> destroyed{false};
    // The posted work holds windows and destroyed by reference, so the round must not end before
    // the work does. Setting the flag is its last use of either, and the polling loop waits for
    // that. Both threads only read the vector meanwhile.
    gui.Post([&] {
      for (HWND w : windows) DestroyWindow(w);
      destroyed = true;
    });
    // Polls until the owner says it is done; every window must be gone by then.
    while (!destroyed.load()) {
      // Either answer is right while the owner is still destroying, so the result is dropped.
      for (HWND w : windows) (void)IsWindow(w);
    }
    for (HWND w : windows) EXPECT_FALSE(IsWindow(w));
  }
}

TEST_F(WindowTest, LongValues) {
  HWND w = CreateWindowExW(WS_EX_TOOLWINDOW, L"QuorWindowTest", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           nullptr, nullptr);
  EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), 0);
  int record = 0;
  // The address serves only as a recognisable pointer-sized value; it is compared and not
  // followed.
  SetWindowLongPtrW(w, GWLP_USERDATA, (LONG_PTR)&record);
  EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), (LONG_PTR)&record);
  EXPECT_EQ((DWORD)GetWindowLongW(w, GWL_STYLE), (DWORD)WS_POPUP);
  EXPECT_EQ((DWORD)GetWindowLongW(w, GWL_EXSTYLE), (DWORD)WS_EX_TOOLWINDOW);
  Log().Clear();
  SetWindowLongW(w, GWL_STYLE, (LONG)(WS_POPUP | WS_BORDER));
  EXPECT_EQ(Log().Of(w, {WM_STYLECHANGING, WM_STYLECHANGED}),
            (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
  EXPECT_EQ((DWORD)GetWindowLongW(w, GWL_STYLE), (DWORD)(WS_POPUP | WS_BORDER));
  EXPECT_EQ(GetWindowLongPtrW(w, GWLP_WNDPROC), (LONG_PTR)RecordingProc);
  // Extra bytes: the class has none.
  EXPECT_EQ(GetWindowLongPtrW(w, 0), 0);
  // Zero is also a valid stored value, so the last error is what shows that the index was refused.
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_INDEX);
  DestroyWindow(w);
  EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), 0);
}

TEST_F(WindowTest, TextInBothCharacterSets) {
  HWND w = Make(WS_POPUP, nullptr, L"caf\u00e9");
  wchar_t wide[16];
  char narrow[16];
  EXPECT_EQ(GetWindowTextW(w, wide, 16), 4);
  EXPECT_STREQ(wide, L"caf\u00e9");
  // The accented letter is one wide character but two bytes in UTF-8, so 4 wide characters become
  // 5 narrow ones.
  EXPECT_EQ(GetWindowTextA(w, narrow, 16), 5);
  EXPECT_STREQ(narrow, "caf\xc3\xa9");
  EXPECT_EQ(GetWindowTextLengthA(w), 5);
  // Five bytes go in: three for the euro sign, one for the space, one for the digit. They are
  // stored as 3 wide characters.
  EXPECT_TRUE(SetWindowTextA(w, "\xe2\x82\xac 5"));
  EXPECT_EQ(GetWindowTextLengthW(w), 3);
  EXPECT_EQ(GetWindowTextW(w, wide, 3), 2);  // truncated to the buffer, terminated
  EXPECT_STREQ(wide, L"\u20ac ");
  DestroyWindow(w);
}

TEST_F(WindowTest, NarrowWindowCreatedWithNarrowTitle) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "QuorNarrowClass";
  RegisterClassA(&wc);
  // The title is 6 bytes, two letters and two 2-byte sequences, and reads back as 4 wide
  // characters.
  HWND w = CreateWindowExA(0, "QuorNarrowClass", "gr\xc3\xbc\xc3\x9f", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr,
                           nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(IsWindowUnicode(w));
  wchar_t wide[16];
  GetWindowTextW(w, wide, 16);
  EXPECT_STREQ(wide, L"gr\u00fc\u00df");
  DestroyWindow(w);
}

TEST_F(WindowTest, TreeNavigation) {
  HWND top = Make(WS_POPUP);
  HWND a = Make(WS_CHILD, top), b = Make(WS_CHILD, top);
  // The owner given is the child a, but ownership goes to its top-level window, as the next checks
  // show.
  HWND popup = Make(WS_POPUP, a);
  EXPECT_EQ(GetParent(a), top);
  EXPECT_EQ(GetParent(popup), top);  // a popup's parent is its owner: the top-level window
  EXPECT_EQ(GetWindow(popup, GW_OWNER), top);
  EXPECT_EQ(GetAncestor(a, GA_ROOT), top);
  EXPECT_TRUE(IsChild(top, a));
  // IsChild follows parent links and not ownership, so an owned popup does not count.
  EXPECT_FALSE(IsChild(top, popup));
  // Newer children are on top.
  EXPECT_EQ(GetWindow(top, GW_CHILD), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDPREV), b);
  HWND grandchild = Make(WS_CHILD, a);
  std::vector<HWND> seen;
  // A lambda used as a callback cannot capture, so the vector travels through the LPARAM.
  // Returning TRUE keeps the enumeration going.
  EnumChildWindows(
      top,
      [](HWND h, LPARAM p) {
        ((std::vector<HWND>*)p)->push_back(h);
        return TRUE;
      },
      (LPARAM)&seen);
  // Siblings come topmost first, and a window's own children follow it directly: b, then a, then
  // the grandchild under a.
  EXPECT_EQ(seen, (std::vector<HWND>{b, a, grandchild}));
  EXPECT_EQ(GetAncestor(top, GA_PARENT), GetDesktopWindow());
  DestroyWindow(popup);
  DestroyWindow(top);
}

TEST_F(WindowTest, EnableWindowReportsThePreviousState) {
  HWND w = Make(WS_POPUP | WS_DISABLED);
  EXPECT_FALSE(IsWindowEnabled(w));
  Log().Clear();
  EXPECT_TRUE(EnableWindow(w, TRUE));  // was disabled
  EXPECT_TRUE(IsWindowEnabled(w));
  EXPECT_FALSE(EnableWindow(w, TRUE));  // no change, no message
  // Two calls, one message: only the first changed the state.
  EXPECT_EQ(Log().Count(w, WM_ENABLE), 1);
  DestroyWindow(w);
}

TEST_F(WindowTest, BadArguments) {
  EXPECT_EQ(CreateWindowExW(0, L"NoSuchClass", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_CANNOT_FIND_WND_CLASS);
  EXPECT_EQ(Make(WS_CHILD, nullptr), nullptr);  // a child needs a parent
  // A bad owner handle fails the creation instead of giving a popup without an owner.
  EXPECT_EQ(Make(WS_POPUP, (HWND)0x4444), nullptr);
  EXPECT_FALSE(IsWindow(nullptr));
  EXPECT_FALSE(DestroyWindow((HWND)0x4444));
}

}  // namespace
