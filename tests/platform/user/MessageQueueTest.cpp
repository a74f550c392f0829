// Queues: posting order, sent before posted, quit after posts, peeking, filters, translation of
// key-downs into characters, and dispatch.
#include <gtest/gtest.h>

#include "support/GuiThread.h"
#include "support/Watchdog.h"

using namespace QuorTest;

namespace {

struct MessageQueueTest : ::testing::Test {
  void SetUp() override {
    Log().Clear();
    RecordingClass(L"QuorQueueTest");
    window =
        CreateWindowExW(0, L"QuorQueueTest", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override { DestroyWindow(window); }
  HWND window = nullptr;
};

TEST_F(MessageQueueTest, PostsComeInOrderAndASendIssuedAfterThemComesFirst) {
  QUOR_WATCHDOG(30);
  CGuiThread gui;
  std::vector<UINT> order;
  // The GUI thread is held busy while the posts and then the send are issued from here.
  HANDLE busy = CreateEventW(nullptr, TRUE, FALSE, nullptr),
         release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HWND w = (HWND)gui.Run([] {
    return (LRESULT)CreateWindowExW(0, L"QuorQueueTest", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                    nullptr, nullptr);
  });
  CAnswer answer1([&](HWND h, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (h == w && msg >= WM_APP && msg < WM_APP + 10) order.push_back(msg);
    return std::nullopt;
  });
  gui.Post([&] {
    SetEvent(busy);
    WaitForSingleObject(release, 5000);
  });
  WaitForSingleObject(busy, 5000);
  for (UINT m : {WM_APP + 1, WM_APP + 2, WM_APP + 3}) PostMessageW(w, m, 0, 0);
  // A notifying send goes through the same sent queue as a blocking one but is queued before it
  // returns, so the order of arrival is known without waiting on the clock.
  ASSERT_TRUE(SendNotifyMessageW(w, WM_APP + 4, 0, 0));
  SetEvent(release);
  // A posted marker comes after everything posted before it (a send would overtake them).
  HANDLE marked = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  gui.Post([marked] { SetEvent(marked); });
  WaitForSingleObject(marked, 5000);
  CloseHandle(marked);
  EXPECT_EQ(order, (std::vector<UINT>{WM_APP + 4, WM_APP + 1, WM_APP + 2, WM_APP + 3}));
  for (HANDLE h : {busy, release}) CloseHandle(h);
}

TEST_F(MessageQueueTest, QuitComesAfterThePostsAndEndsGetMessage) {
  PostMessageW(window, WM_APP + 1, 0, 0);
  PostQuitMessage(3);
  PostMessageW(window, WM_APP + 2, 0, 0);
  MSG m;
  std::vector<UINT> seen;
  while (GetMessageW(&m, nullptr, 0, 0)) seen.push_back(m.message);
  EXPECT_EQ(seen, (std::vector<UINT>{WM_APP + 1, WM_APP + 2}));
  EXPECT_EQ(m.message, (UINT)WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));  // the quit was taken
}

TEST_F(MessageQueueTest, PeekWithoutRemovingAndFilters) {
  MSG m;
  EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE));
  PostMessageW(window, WM_APP + 1, 1, 0);
  PostThreadMessageW(GetCurrentThreadId(), WM_APP + 2, 2, 0);
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, (UINT)(WM_APP + 1));
  // Filters: the thread's own messages only, then a range.
  ASSERT_TRUE(PeekMessageW(&m, (HWND)-1, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, (UINT)(WM_APP + 2));
  EXPECT_EQ(m.hwnd, nullptr);
  EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_APP + 5, WM_APP + 9, PM_REMOVE));
  ASSERT_TRUE(PeekMessageW(&m, window, WM_APP, WM_APP + 1, PM_REMOVE));
  EXPECT_EQ(m.wParam, 1u);
  EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(GetMessageW(&m, (HWND)0x4444, 0, 0), -1);
}

TEST_F(MessageQueueTest, PostingToAnEndedThreadOrBadWindowFails) {
  QUOR_WATCHDOG(30);
  DWORD id;
  HANDLE t = CreateThread(
      nullptr, 0,
      [](LPVOID) -> DWORD {
        MSG m;
        PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);
        return 0;
      },
      nullptr, 0, &id);
  WaitForSingleObject(t, 5000);
  EXPECT_FALSE(PostThreadMessageW(id, WM_APP, 0, 0));
  EXPECT_FALSE(PostMessageW((HWND)0x4444, WM_APP, 0, 0));
  CloseHandle(t);
}

TEST_F(MessageQueueTest, WaitMessageServesSendsAndReturnsOnAPost) {
  QUOR_WATCHDOG(30);
  struct stArgs_t {
    HWND window;
    DWORD thread;
  } args{window, GetCurrentThreadId()};
  HANDLE helper = CreateThread(
      nullptr, 0,
      [](LPVOID p) -> DWORD {
        auto* a = (stArgs_t*)p;
        Sleep(30);
        SendMessageW(a->window, WM_APP + 5, 0, 0);  // served inside WaitMessage
        PostThreadMessageW(a->thread, WM_APP + 6, 0, 0);
        return 0;
      },
      &args, 0, nullptr);
  EXPECT_TRUE(WaitMessage());
  // The send was served inside the wait; the post is there to be taken.
  EXPECT_EQ(Log().Count(window, WM_APP + 5), 1);
  // Wait for the post itself. A pump that dispatches everything would take the thread message away
  // from under a peek for it whenever it arrived between the two.
  MSG m;
  ASSERT_GT(GetMessageW(&m, nullptr, WM_APP + 6, WM_APP + 6), 0);
  EXPECT_EQ(m.message, (UINT)(WM_APP + 6));
  WaitForSingleObject(helper, 5000);
  CloseHandle(helper);
}

TEST_F(MessageQueueTest, TranslateMessageTypesCharacters) {
  // Each row: keys held, the key pressed, the character (0: none).
  struct stCase_t {
    std::vector<UINT> held;
    UINT vk;
    WPARAM character;
  };
  const stCase_t cases[] = {
      {{}, 'A', 'a'},          {{VK_SHIFT}, 'A', 'A'},       {{VK_CONTROL}, 'C', 3}, {{VK_CONTROL}, 'A', 1},
      {{VK_CONTROL}, 'Z', 26}, {{}, VK_RETURN, 13},          {{}, VK_TAB, 9},        {{}, VK_ESCAPE, 27},
      {{}, VK_BACK, 8},        {{VK_CONTROL}, VK_BACK, 127}, {{}, '1', '1'},         {{VK_SHIFT}, '1', '!'},
      {{}, VK_OEM_2, '/'},     {{VK_SHIFT}, VK_OEM_2, '?'},  {{}, VK_SPACE, ' '},    {{}, VK_LEFT, 0},
      {{}, VK_SHIFT, 0},
  };
  SetFocus(window);
  for (const auto& c : cases) {
    for (UINT k : c.held) Plat::InjectKey(k, true);
    Plat::InjectKey(c.vk, true);
    Plat::InjectKey(c.vk, false);
    for (UINT k : c.held) Plat::InjectKey(k, false);
    std::vector<WPARAM> chars;
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      if (m.message == WM_CHAR) chars.push_back(m.wParam);
    }
    std::vector<WPARAM> expected;
    if (c.character) expected.push_back(c.character);
    EXPECT_EQ(chars, expected) << "key " << c.vk;
  }
}

TEST_F(MessageQueueTest, CharacterPacketsCarryAnyCharacter) {
  SetFocus(window);
  Plat::InjectKey(VK_PACKET, true, L'\u00e9');
  Plat::InjectKey(VK_PACKET, false, L'\u00e9');
  MSG m;
  WPARAM c = 0;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
    if (m.message == WM_CHAR) c = m.wParam;
  }
  EXPECT_EQ(c, (WPARAM)0xE9);
  EXPECT_EQ(Log().Count(window, WM_CHAR), 1);
}

TEST_F(MessageQueueTest, DispatchCallsTheCurrentProcedure) {
  static int replaced;
  replaced = 0;  // a static lives on through --gtest_repeat rounds
  WNDPROC old = (WNDPROC)SetWindowLongPtrW(
      window, GWLP_WNDPROC, (LONG_PTR) + [](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_APP) replaced++;
        return DefWindowProcW(h, msg, wp, lp);
      });
  EXPECT_EQ(old, RecordingProc);
  PostMessageW(window, WM_APP, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  DispatchMessageW(&m);
  EXPECT_EQ(replaced, 1);
  SetWindowLongPtrW(window, GWLP_WNDPROC, (LONG_PTR)old);
}

}  // namespace
