// Control records, the create request and running work on the GUI thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/EngineFixture.h"
#include "support/Watchdog.h"

using namespace Quor;
using QuorTest::CTestWindow;
using QuorTest::Engine;

namespace {

// Fills the template for a list box in the window and sends the create request.
int CreateListBox(CWinEngine* e, stEngineWindow_t* parent, int height) {
  e->ClearCreateTemplate();
  e->createTemplate.kind = kKindListBox;
  e->createTemplate.window = parent;
  e->createTemplate.x = 5;
  e->createTemplate.y = 5;
  e->createTemplate.width = 60;
  e->createTemplate.height = height;
  new (e->createTemplate.kindBlock) stListBoxData_t();
  return e->SendCreateRequest();
}

TEST(Requests, CreateRequestsAnswerTheNewIdOrZero) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow first("");
  ASSERT_GT(first.id, 1);
  EXPECT_EQ(first.record->index + 1, first.id);
  EXPECT_EQ(first.record->self, first.record);
  EXPECT_EQ(first.record->window, first.window);
  EXPECT_EQ((stEngineControl_t*)GetWindowLongPtrW(first.hwnd, GWLP_USERDATA), first.record);

  CTestWindow second("");
  EXPECT_EQ(second.id, first.id + 1);

  int list = CreateListBox(e, second.window, 0);
  ASSERT_EQ(list, second.id + 1);
  stEngineControl_t* listRecord = e->FindById(list);
  ASSERT_NE(listRecord, nullptr);
  EXPECT_EQ(listRecord->kind, kKindListBox);
  EXPECT_EQ(listRecord->window, second.window);
  EXPECT_EQ(GetParent(listRecord->hWnd), second.hwnd);
  RECT r{};
  GetClientRect(listRecord->hWnd, &r);
  EXPECT_GE(r.bottom, 0);  // a height of 0 is made at least 1 (frame included)
  EXPECT_TRUE(IsWindowVisible(listRecord->hWnd));
  EXPECT_EQ(listRecord->hidden, 0);

  // Nothing made: the answer is 0, never the id of the control made before.
  int before = e->recordCount.load();
  e->ClearCreateTemplate();
  e->createTemplate.kind = 99;
  EXPECT_EQ(e->SendCreateRequest(), 0);
  EXPECT_EQ(CreateListBox(e, nullptr, 20), 0);  // a child without a parent: no window, no record
  EXPECT_EQ(e->recordCount.load(), before);
}

TEST(Requests, RecordsAreFoundByIdAndIndex) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow w("");
  EXPECT_EQ(e->FindById(w.id), w.record);
  EXPECT_EQ(e->FindControl(w.id - 1), w.record);
  EXPECT_EQ(e->FindWindowById(w.id), w.window);
  EXPECT_EQ(e->FindControlByHwnd(w.hwnd), w.record);
  EXPECT_EQ(e->FindById(0), nullptr);
  EXPECT_EQ(e->FindById(-3), nullptr);
  EXPECT_EQ(e->FindControl(-1), nullptr);
  EXPECT_EQ(e->FindById(e->recordCount.load() + 1), nullptr);
}

std::atomic<DWORD> g_ranOn{0};
void RecordThread(void* user, void* data) {
  g_ranOn = GetCurrentThreadId();
  *static_cast<int*>(data) = *static_cast<int*>(user) + 1;
}

TEST(Requests, RunAndCallOnGuiThreadRunThereAndReturn) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  DWORD gui = g_guiThreadId.load();
  int in = 41, out = 0;
  EXPECT_EQ(e->RunOnGuiThread(0, RecordThread, &in, &out), 0);
  EXPECT_EQ(out, 42);
  EXPECT_EQ(g_ranOn.load(), gui);

  DWORD ranOn = 0;
  GuiCallable plain = [&ranOn] { ranOn = GetCurrentThreadId(); };
  EXPECT_EQ(e->CallOnGuiThread(&plain), 0);
  EXPECT_EQ(ranOn, gui);
  GuiCallableResult withResult = [] { return (int64_t)1234567890123; };
  EXPECT_EQ(e->CallOnGuiThread(&withResult), 1234567890123);

  bool ran = false;
  CQuorkit::RunOnGuiThread([&ran] { ran = true; });
  EXPECT_TRUE(ran);
}

TEST(Requests, RunOnGuiThreadRefusesWhatIsNoLiveWindow) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  int in = 0, out = 0;
  g_ranOn = 0;
  EXPECT_EQ(e->RunOnGuiThread(-1, RecordThread, &in, &out), 0);
  EXPECT_EQ(e->RunOnGuiThread(e->recordCount.load() + 5, RecordThread, &in, &out), 0);
  EXPECT_EQ(g_ranOn.load(), 0u);
  EXPECT_EQ(e->CallOnGuiThread((const GuiCallable*)nullptr), 0);
}

TEST(Requests, RequestsMadeOnTheGuiThreadRunDirectly) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  // From inside work already running on the GUI thread, a hand-over would suspend the thread that
  // has to serve it: each of these runs at once instead.
  int nestedRuns = 0, waitAnswer = -1;
  int64_t nestedResult = 0;
  int in = 1, out = 0;
  CQuorkit::RunOnGuiThread([&] {
    e->RunOnGuiThread(0, RecordThread, &in, &out);
    GuiCallable inner = [&nestedRuns] { nestedRuns++; };
    e->CallOnGuiThread(&inner);
    GuiCallableResult innerResult = [] { return (int64_t)7; };
    nestedResult = e->CallOnGuiThread(&innerResult);
    CQuorkit::RunOnGuiThread([&nestedRuns] { nestedRuns++; });
    waitAnswer = e->WaitForEvent(1);
  });
  EXPECT_EQ(out, 2);
  EXPECT_EQ(nestedRuns, 2);
  EXPECT_EQ(nestedResult, 7);
  EXPECT_EQ(waitAnswer, 4);
}

TEST(Requests, EngineSubCodesMakeGdiObjects) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  HDC screen = GetDC(nullptr);
  HDC dc = (HDC)SendMessageW(e->hEngineWindow, kEngineMessage, 17, (LPARAM)screen);
  ASSERT_NE(dc, nullptr);
  stBitmapRequest_t request;
  request.dc = dc;
  request.width = 7;
  request.height = 5;
  HBITMAP compatible = (HBITMAP)SendMessageW(e->hEngineWindow, kEngineMessage, 18, (LPARAM)&request);
  ASSERT_NE(compatible, nullptr);
  BITMAP info{};
  GetObjectW(compatible, sizeof(info), &info);
  EXPECT_EQ(info.bmWidth, 7);
  EXPECT_EQ(info.bmHeight, 5);
  // Top-down: the section's height is negative, its image size uses the absolute height.
  request.topDown = 1;
  HBITMAP section = (HBITMAP)SendMessageW(e->hEngineWindow, kEngineMessage, 44, (LPARAM)&request);
  ASSERT_NE(section, nullptr);
  DIBSECTION ds{};
  ASSERT_GT(GetObjectW(section, sizeof(ds), &ds), 0);
  EXPECT_EQ(ds.dsBmih.biHeight, -5);
  EXPECT_EQ(ds.dsBmih.biBitCount, 32);
  // Sub-code 38 calls the function with the DC; a block without one is answered 1 all the same.
  static HDC s_seen;
  s_seen = nullptr;
  stDcFunctionRequest_t call{dc, [](HDC d) { s_seen = d; }};
  EXPECT_EQ(SendMessageW(e->hEngineWindow, kEngineMessage, 38, (LPARAM)&call), 1);
  EXPECT_EQ(s_seen, dc);
  EXPECT_EQ(SendMessageW(e->hEngineWindow, kEngineMessage, 38, 0), 1);
  DeleteObject(section);
  DeleteObject(compatible);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

TEST(Requests, GdiCreationRoutesToTheGuiThreadWhenAWindowIsGiven) {
  QUOR_WATCHDOG(30);
  CTestWindow w("");
  int tries = -1;  // skip the attempts here: the window's thread makes the bitmap
  HBITMAP made = EngineCreateCompatibleBitmap(w.hwnd, w.window->hBackDC, 3, 4, &tries);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(tries, 0);
  DeleteObject(made);
  tries = 0;
  made = EngineCreateCompatibleBitmap(nullptr, w.window->hBackDC, 3, 4, &tries);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(tries, 0);
  DeleteObject(made);
  int out = 5;
  HDC dc = EngineCreateCompatibleDC(w.hwnd, w.window->hWindowDC, &out);
  EXPECT_NE(dc, nullptr);
  EXPECT_EQ(out, 0);
  DeleteDC(dc);
}

}  // namespace
