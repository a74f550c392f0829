// Per-window requests: each sub-code does what its row says and answers as it says.
#include <gtest/gtest.h>

#include <atomic>

#include "support/EngineFixture.h"
#include "support/Watchdog.h"

using namespace Quor;
using QuorTest::Bgrx;
using QuorTest::BufferPixel;
using QuorTest::CTestWindow;
using QuorTest::DrawRect;
using QuorTest::Engine;
using QuorTest::ScreenPixel;

namespace {

LRESULT Request(const CTestWindow& w, int subCode, LPARAM lParam = 0) {
  return SendMessageW(w.hwnd, kEngineMessage, (WPARAM)subCode, lParam);
}

template <class T>
T OnGui(const std::function<T()>& fn) {
  T result{};
  CQuorkit::RunOnGuiThread([&] { result = fn(); });
  return result;
}

// What the engine's event callback counts (10 for a call passed the engine, 1 otherwise).
std::atomic<int> g_notified{0};

// Each test starts with nothing counted, whatever ran before it in the process.
class WindowRequests : public ::testing::Test {
 protected:
  void SetUp() override { g_notified = 0; }
};

TEST_F(WindowRequests, DrawingStateRequests) {
  QUOR_WATCHDOG(30);
  CTestWindow w("");
  stEngineWindow_t* r = w.window;
  EXPECT_EQ(Request(w, 14, (LPARAM)RGB(1, 2, 3)), 1);
  EXPECT_EQ(GetBkColor(r->hDrawDC), RGB(1, 2, 3));
  EXPECT_EQ(Request(w, 15, (LPARAM)RGB(4, 5, 6)), 1);
  EXPECT_EQ(GetTextColor(r->hDrawDC), RGB(4, 5, 6));
  EXPECT_EQ(Request(w, 29, OPAQUE), 0);
  EXPECT_EQ(GetBkMode(r->hWindowDC), OPAQUE);
  EXPECT_EQ(GetBkMode(r->hBackDC), OPAQUE);
  Request(w, 29, TRANSPARENT);
  EXPECT_EQ(Request(w, 36), 1);  // waits for a frame of the compositor
  EXPECT_EQ(Request(w, 99), 0);  // unknown: goes on, changes nothing
}

TEST_F(WindowRequests, GdiObjectsAreMadeOnTheGuiThread) {
  QUOR_WATCHDOG(30);
  CTestWindow w("");
  HDC dc = (HDC)Request(w, 17, (LPARAM)w.window->hWindowDC);
  ASSERT_NE(dc, nullptr);
  stBitmapRequest_t request;
  request.dc = dc;
  request.width = 9;
  request.height = 4;
  HBITMAP bitmap = (HBITMAP)Request(w, 18, (LPARAM)&request);
  ASSERT_NE(bitmap, nullptr);
  // 35 selects another bitmap into the drawing DC and the own buffer back with null.
  EXPECT_EQ(Request(w, 35, (LPARAM)bitmap), 1);
  EXPECT_EQ(w.window->ownBitmapSelected.load(), 0);
  EXPECT_EQ(GetCurrentObject(w.window->hDrawDC, OBJ_BITMAP), bitmap);
  EXPECT_EQ(Request(w, 35, 0), 1);
  EXPECT_EQ(w.window->ownBitmapSelected.load(), 1);
  EXPECT_EQ(GetCurrentObject(w.window->hDrawDC, OBJ_BITMAP), w.window->hBackBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST_F(WindowRequests, PlacementAndZOrderRequests) {
  QUOR_WATCHDOG(30);
  CTestWindow w("", 80, 60, 10, 10);
  stPositionRequest_t at{220, 130};
  EXPECT_EQ(Request(w, 24, (LPARAM)&at), 0);
  RECT outer{};
  GetWindowRect(w.hwnd, &outer);
  EXPECT_EQ(outer.left, 220);
  EXPECT_EQ(outer.top, 130);
  stMoveRequest_t move{w.hwnd, 15, 25};
  Request(w, 45, (LPARAM)&move);
  GetWindowRect(w.hwnd, &outer);
  EXPECT_EQ(outer.left, 15);
  EXPECT_EQ(outer.top, 25);
  Request(w, 45, 0);  // without a block: nothing
  Request(w, 30, (LPARAM)w.hwnd);
  EXPECT_TRUE(GetWindowLongW(w.hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
  Request(w, 39, (LPARAM)w.hwnd);
  EXPECT_FALSE(GetWindowLongW(w.hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
  Request(w, 40, (LPARAM)w.hwnd);
  EXPECT_TRUE(IsZoomed(w.hwnd));
  Request(w, 41, (LPARAM)w.hwnd);
  EXPECT_TRUE(IsIconic(w.hwnd));
}

TEST_F(WindowRequests, CaptureAndFocusRequests) {
  QUOR_WATCHDOG(30);
  CTestWindow w("");
  EXPECT_EQ(Request(w, 20, (LPARAM)w.hwnd), 1);
  EXPECT_EQ(OnGui<HWND>([] { return GetCapture(); }), w.hwnd);
  EXPECT_EQ(OnGui<HWND>([] { return GetForegroundWindow(); }), w.hwnd);
  EXPECT_EQ(Request(w, 21), 0);
  EXPECT_EQ(OnGui<HWND>([] { return GetCapture(); }), nullptr);
  Request(w, 16, (LPARAM)w.hwnd);
  EXPECT_EQ(OnGui<HWND>([] { return GetFocus(); }), w.hwnd);
}

TEST_F(WindowRequests, EventRequests) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow w("");
  e->eventFunction = [](void* user, void*) { g_notified += user == g_engine.load() ? 10 : 1; };
  e->eventPassEngine = 1;
  e->eventPending = 0;
  EXPECT_EQ(Request(w, 6, 15), 0);
  EXPECT_TRUE(w.window->QueryEventPending(false));
  EXPECT_EQ(g_notified.load(), 10);  // the event notified the window: with the engine passed
  // 22: the widget message raises an event only when it comes from another window.
  stWidgetMessage_t message{nullptr, 5, 0};
  Request(w, 22, (LPARAM)&message);
  EXPECT_FALSE(w.window->QueryEventPending(false));
  Request(w, 22, 0);
  EXPECT_FALSE(w.window->QueryEventPending(false));
  message.otherWindow = 1;
  Request(w, 22, (LPARAM)&message);
  EXPECT_TRUE(w.window->QueryEventPending(false));
  // 23 is the notification itself; 43 the broadcast (goes on).
  g_notified = 0;
  e->eventPassEngine = 0;
  Request(w, 23);
  EXPECT_EQ(g_notified.load(), 1);
  EXPECT_EQ(Request(w, 43, 3), 0);
  EXPECT_TRUE(e->NotifyAllWindows(4));
  e->eventFunction = nullptr;
  // 5: the hold handshake's acknowledgement.
  EXPECT_EQ(Request(w, 5), 0);
  EXPECT_EQ(w.window->syncAck.load(), 1);
  w.window->syncAck = 0;
}

TEST_F(WindowRequests, UpdateRequests) {
  QUOR_WATCHDOG(30);
  CTestWindow w("");
  stEngineWindow_t* r = w.window;
  r->SetAutoUpdate(false, false);
  DrawRect(r, {0, 0, 20, 20}, RGB(255, 0, 0));
  // 34, the timer's tick, copies only when the draw lock is free.
  r->LockDraw(1);
  EXPECT_EQ(Request(w, 34), 0);
  r->UnlockDraw();
  EXPECT_NE(ScreenPixel(w.hwnd, 5, 5), Bgrx(RGB(255, 0, 0)));
  Request(w, 34);
  EXPECT_EQ(ScreenPixel(w.hwnd, 5, 5), Bgrx(RGB(255, 0, 0)));
  // 26 marks the buffer changed, enables updates and copies.
  r->SetNoUpdate(true);
  DrawRect(r, {0, 0, 20, 20}, RGB(0, 0, 255));
  EXPECT_EQ(Request(w, 26), 1);
  EXPECT_EQ(r->updatesEnabled.load(), 1);
  EXPECT_EQ(ScreenPixel(w.hwnd, 5, 5), Bgrx(RGB(0, 0, 255)));
  HWND none = nullptr;
  Request(w, 33, (LPARAM)&none);
  Request(w, 31, (LPARAM)w.hwnd);
}

TEST_F(WindowRequests, SizeRequestSizesTheWindowEvenWhenTheUserMayNot) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  // Each row: options, whether the user may resize.
  for (const char* options : {"", "notresizeable"}) {
    CTestWindow w(options, 100, 80);
    stEngineWindow_t* r = w.window;
    r->sizingAllowed = options[0] ? 0 : 1;
    uint8_t before = r->sizingAllowed;
    r->sizeRequest = {200, 150};
    EXPECT_EQ(Request(w, 25, (LPARAM)&r->sizeRequest), 1) << options;
    RECT outer{};
    GetWindowRect(w.hwnd, &outer);
    EXPECT_EQ(outer.right - outer.left, 200) << options;
    EXPECT_EQ(outer.bottom - outer.top, 150) << options;
    EXPECT_EQ(r->sizingAllowed, before);
    EXPECT_GE(r->backBufferSize.cx, 200);
    EXPECT_GE(r->backBufferSize.cy, 150);
    EXPECT_EQ(r->maxClientSize.cx, 200) << options;  // raised, or exactly the size when not resizable
    RECT client{};
    GetClientRect(w.hwnd, &client);
    EXPECT_EQ(r->clientRect.right, client.right);
    EXPECT_EQ(r->heightNegative, 0);
    // A negative height asks for the handler to be told: a resize counts and event 13 is raised.
    e->eventPending = 0;
    int done = r->resizeDoneCount.load();
    r->sizeRequest = {120, -90};
    EXPECT_EQ(Request(w, 25, (LPARAM)&r->sizeRequest), 1);
    EXPECT_EQ(r->sizeRequest.height, 90);
    EXPECT_EQ(r->resizeDoneCount.load(), done + 1);
    EXPECT_TRUE(r->QueryEventPending(false));
    if (!before) {
      EXPECT_EQ(r->maxClientSize.cx, 120);
    }
  }
}

}  // namespace
