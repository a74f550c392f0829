// Per-id lookups, geometry and visibility: each operation acts on a record of its kind and answers
// its neutral value for anything else; the visible-window count and the all-closed state.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/Handlers.h"
#include "support/EngineFixture.h"
#include "support/Watchdog.h"

using namespace Quor;
using QuorTest::CTestWindow;
using QuorTest::Engine;
using QuorTest::WaitIdle;

namespace {

// Control records made by the test, torn down (marked inactive) when the test ends, so that a
// handle value used again later never finds them.
struct stFakes_t;
stFakes_t* g_fakes = nullptr;
struct stFakes_t {
  ~stFakes_t() {
    g_fakes = nullptr;
    for (stEngineControl_t* r : records) {
      r->destroying = 1;
      r->active = 0;
    }
  }
  std::vector<stEngineControl_t*> records;
};

// A control record of the given kind over a system control made in the window, for the tests
// that rewrite a record's index or destroying flag, which a creator's record must not go through.
stEngineControl_t* FakeControl(const CTestWindow& parent, int kind, const wchar_t* cls, RECT at) {
  CWinEngine* e = Engine();
  stEngineControl_t* made = nullptr;
  CQuorkit::RunOnGuiThread([&] {
    HWND h = CreateWindowExW(0, cls, L"x", WS_CHILD | WS_VISIBLE, at.left, at.top, at.right - at.left,
                             at.bottom - at.top, parent.hwnd, nullptr, nullptr, nullptr);
    e->ClearCreateTemplate();
    stEngineControl_t& t = e->createTemplate;
    t.kind = kind;
    // An empty block of the kind: every kind's block is empty when all zero.
    std::memset(t.kindBlock, 0, sizeof(t.kindBlock));
    t.window = parent.window;
    t.hWnd = h;
    t.hParent = parent.hwnd;
    made = e->NewControlRecord(parent.window);
    e->ClearCreateTemplate();
  });
  if (g_fakes) g_fakes->records.push_back(made);
  return made;
}

// A real control made by its creator, shown as a front end would show it.
stEngineControl_t* Shown(int id) {
  stEngineControl_t* r = Engine()->FindById(id);
  if (r) ShowWindow(r->hWnd, SW_SHOW);
  return r;
}

// The control's window destroyed on the GUI thread: its record stays in the list, inactive.
void DestroyControl(stEngineControl_t* r) {
  HWND h = r->hWnd;
  CQuorkit::RunOnGuiThread([h] { DestroyWindow(h); });
  WaitIdle();
}

TEST(WindowOps, EachOperationActsOnItsKindOnlyAndAnswersNeutrallyOtherwise) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  CTestWindow w("", 200, 160, 300, 220);
  stEngineControl_t* button = Shown(e->CreateButton(w.window, 0, 7, 9, 30, 20, L"b", ""));
  stEngineControl_t* slider = Shown(e->CreateSlider(w.window, 7, 40, 100, 100, L"", "", 0, nullptr));
  stEngineControl_t* edit = Shown(e->CreateEditBox(w.window, 120, 9, 60, 0, "", false));
  stEngineControl_t* gone = Shown(e->CreateButton(w.window, 0, 50, 9, 30, 20, L"g", ""));
  int list = e->CreateListBox(w.window, 5, 70, 50, 30, "");
  int menu = e->CreateMenuRecord(w.id - 1);
  ASSERT_TRUE(button && slider && edit && gone && list && menu);
  DestroyControl(gone);
  ASSERT_FALSE(gone->active);
  SetFlag(slider->Block<stSliderData_t>().moved, uint8_t(1));

  // The records, by the kind they are (or the reason they are nothing).
  struct stTarget_t {
    const char* name;
    int index;
  } targets[] = {
      {"window", w.id - 1},  {"button", button->index}, {"slider", slider->index},
      {"edit", edit->index}, {"list", list - 1},        {"menu", menu - 1},
      {"gone", gone->index}, {"unknown", 1000000},      {"negative", -1},
  };
  // Each row: an operation that answers whether it acted, and the target it acts on. Operations
  // by id are given index + 1.
  struct stOp_t {
    const char* name;
    std::function<bool(int)> run;
    const char* actsOn;
  } ops[] = {
      {"GetButtonLocation",
       [&](int i) {
         POINT p{1, 1};
         e->GetButtonLocation(&p, i);
         return p.x || p.y;
       },
       "button"},
      {"GetButtonSize",
       [&](int i) {
         SIZE s{1, 1};
         e->GetButtonSize(&s, i);
         return s.cx || s.cy;
       },
       "button"},
      {"GetSliderSize",
       [&](int i) {
         SIZE s{1, 1};
         e->GetSliderSize(&s, i);
         return s.cx || s.cy;
       },
       "slider"},
      {"GetControlSize",
       [&](int i) {
         SIZE s{1, 1};
         e->GetControlSize(&s, i);
         return s.cx || s.cy;
       },
       "window"},
      {"GetCanvasSize",
       [&](int i) {
         SIZE s{1, 1};
         e->GetCanvasSize(&s, i);
         return s.cx || s.cy;
       },
       "window"},
      {"ShowControl", [&](int i) { return e->ShowControl(i, true); }, "button"},
      {"FocusButton", [&](int i) { return e->FocusButton(i); }, "button"},
      {"SetWidgetLocation", [&](int i) { return e->SetWidgetLocation(i, 7, 9); }, "button"},
      {"ClearFixedSize", [&](int i) { return e->ClearFixedSize(i, false, false); }, "button"},
      {"ShowControlCmd", [&](int i) { return e->ShowControlCmd(i + 1, SW_SHOW); }, "slider"},
      {"SliderMoved", [&](int i) { return e->SliderMoved(e->FindControl(i), true); }, "slider"},
      {"FitEditBoxHeight", [&](int i) { return e->FitEditBoxHeight(e->FindControl(i), nullptr) != 0; },
       "edit"},
      {"SetWindowSize", [&](int i) { return e->SetWindowSize(i, 200, 220, false); }, "window"},
      {"SetCanvasSize", [&](int i) { return e->SetCanvasSize(i, 200, 220); }, "window"},
      {"FitCanvasToClient", [&](int i) { return e->FitCanvasToClient(i); }, "window"},
      {"ShowWindow", [&](int i) { return e->ShowWindow(i, true); }, "window"},
      {"EnableWindow", [&](int i) { return e->EnableWindow(i, true); }, "window"},
      {"SetHideOnClose", [&](int i) { return e->SetHideOnClose(i, false); }, "window"},
      {"SetWindowFlag", [&](int i) { return e->SetWindowFlag(i, false); }, "window"},
      {"SetControlLocation", [&](int i) { return e->SetControlLocation(i, 300, 200); }, "window"},
      {"ReportMouseEvents", [&](int i) { return e->ReportMouseEvents(i, false); }, "window"},
      {"SetWriteIndent", [&](int i) { return e->SetWriteIndent(i, 0); }, "window"},
      {"SetWindowControlValue", [&](int i) { return e->SetWindowControlValue(i, 0); }, "window"},
      {"GetSelectedMenuItem",
       [&](int i) {
         w.window->menuId = 7;
         return e->GetSelectedMenuItem(i) == 7;
       },
       "window"},
      {"NewButton", [&](int i) { return e->NewButton(0, i + 1, 150, 120, 20, 20, L"n", "") != 0; }, "window"},
      {"NewEditBox", [&](int i) { return e->NewEditBox(i + 1, 150, 150, 40, 0, "", true) != 0; }, "window"},
      {"NewComboBox", [&](int i) { return e->NewComboBox(i, 100, 70, 40, 20, "") != 0; }, "window"},
      {"NewListBox", [&](int i) { return e->NewListBox(i, 100, 100, 40, 30, "") != 0; }, "window"},
  };
  for (const stOp_t& op : ops)
    for (const stTarget_t& t : targets)
      EXPECT_EQ(op.run(t.index), std::string(op.actsOn) == t.name) << op.name << " on " << t.name;

  // Operations that read only the common fields act on every live record with a window handle.
  for (const stTarget_t& t : targets) {
    bool live = std::string(t.name) != "gone" && std::string(t.name) != "unknown" &&
                std::string(t.name) != "negative";
    bool handle = live && std::string(t.name) != "menu";
    EXPECT_EQ(e->GetControlHwnd(t.index) != nullptr, handle) << t.name;
    EXPECT_EQ(e->IsControlVisible(t.index), handle) << t.name;
    EXPECT_EQ(e->FindControl(t.index) != nullptr, live) << t.name;
  }
  EXPECT_FALSE(e->AddDropShadow(button->index, false));
  EXPECT_FALSE(e->AddDropShadow(menu - 1, false));
  // The destroyed record itself, given directly, is nothing either.
  EXPECT_FALSE(e->SliderMoved(gone, true));
  EXPECT_EQ(e->FitEditBoxHeight(gone, nullptr), 0);
  EXPECT_EQ(e->FitEditBoxHeight(nullptr, nullptr), 0);
}

TEST(WindowOps, RecordGeometryFollowsTheSystemWindow) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow w("", 200, 160, 300, 200);
  stEngineControl_t* button = Shown(e->CreateButton(w.window, 0, 7, 9, 30, 20, L"b", "Style=Windows"));
  ASSERT_NE(button, nullptr);
  POINT p{};
  e->GetButtonLocation(&p, button->index);
  EXPECT_EQ(p.x, 7);  // in the parent's client coordinates
  EXPECT_EQ(p.y, 9);
  SIZE s{};
  e->GetButtonSize(&s, button->index);
  EXPECT_EQ(s.cx, 30);
  EXPECT_EQ(s.cy, 20);
  EXPECT_TRUE(button->Move(20, 25));
  EXPECT_EQ(button->x, 20);
  EXPECT_EQ(button->GetLocation().y, 25);
  EXPECT_EQ(button->GetSize(true).cx, 30);

  // A top-level window owned by the status window keeps screen positions.
  ASSERT_TRUE(e->SetControlLocation(w.id - 1, 310, 215));
  RECT outer{};
  GetWindowRect(w.hwnd, &outer);
  EXPECT_EQ(outer.left, 310);
  EXPECT_EQ(w.record->x, 310);
  EXPECT_EQ(w.record->GetParentLocation().y, 215);
  EXPECT_EQ(w.record->GetScreenLocation().x, 310);
  RECT client{};
  GetClientRect(w.hwnd, &client);
  e->GetControlSize(&s, w.id - 1);
  EXPECT_EQ(s.cx, client.right);
  EXPECT_EQ(s.cy, client.bottom);
  SIZE c{};
  EXPECT_TRUE(stEngineWindow_t::GetClientSize(w.window, &c));
  EXPECT_EQ(c.cy, client.bottom);
  EXPECT_FALSE(stEngineWindow_t::GetClientSize(nullptr, &c));
  // With its flag a window's record also keeps the client size in its window record.
  w.window->clientSize = {0, 0};
  w.record->RefreshRect(true);
  EXPECT_EQ(w.window->clientSize.load().cx, client.right);
}

class CAnswerSize : public CWindowHandler {
 public:
  int OnSize(int width, int height) override {
    seen = {width, height};
    return 0;
  }
  SIZE seen{0, 0};
};

TEST(WindowOps, SizesBelowOneAreRefusedAndANotifiedSizeSucceeds) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow w("", 200, 160, 300, 200);
  int index = w.id - 1;
  RECT before{};
  GetWindowRect(w.hwnd, &before);
  // Each row: width, height.
  const SIZE refused[] = {{0, 50}, {50, 0}, {-4, 50}, {50, -1}};
  for (SIZE s : refused) {
    EXPECT_FALSE(e->SetWindowSize(index, s.cx, s.cy, false)) << s.cx << "x" << s.cy;
    EXPECT_FALSE(e->SetCanvasSize(index, s.cx, s.cy)) << s.cx << "x" << s.cy;
  }
  RECT after{};
  GetWindowRect(w.hwnd, &after);
  EXPECT_EQ(after.right - after.left, before.right - before.left);

  // The handler answers 0 to the notice: the window is sized all the same, and that is success.
  CAnswerSize handler;
  handler.engineLink = e;
  StoreHandlerLink(&w.record->WindowBlock().primaryHandler, static_cast<CWindowHandler*>(&handler));
  EXPECT_TRUE(e->SetWindowSize(index, 150, 110, true));
  EXPECT_EQ(handler.seen.cx, 150);
  GetWindowRect(w.hwnd, &after);
  EXPECT_EQ(after.right - after.left, 150);
  StoreHandlerLink(&w.record->WindowBlock().primaryHandler, (CWindowHandler*)nullptr);

  EXPECT_TRUE(e->SetCanvasSize(index, 640, 480));
  SIZE canvas{};
  e->GetCanvasSize(&canvas, index);
  EXPECT_GE(canvas.cx, 640);
  EXPECT_FALSE(e->SetMaxWindowSize(index, SIZE{-1, 10}));
  EXPECT_FALSE(e->SetMinWindowSize(index, SIZE{10, -1}));
  EXPECT_TRUE(e->SetMaxWindowSize(index, SIZE{300, 200}));
  EXPECT_EQ(w.window->maxClientSize.cx, 300);
  EXPECT_TRUE(e->SetResizable(index, false));
  EXPECT_FALSE(GetWindowLongPtrW(w.hwnd, GWL_STYLE) & WS_THICKFRAME);
  EXPECT_TRUE(e->SetResizable(index, true));
  EXPECT_TRUE(GetWindowLongPtrW(w.hwnd, GWL_STYLE) & WS_THICKFRAME);
}

TEST(WindowOps, LookupsFollowTheIndexRule) {
  QUOR_WATCHDOG(30);
  stFakes_t fakes;
  g_fakes = &fakes;
  CWinEngine* e = Engine();
  CTestWindow w("", 200, 160, 300, 200);
  stEngineControl_t* first = FakeControl(w, kKindButton, L"Button", RECT{7, 9, 37, 29});
  stEngineControl_t* second = FakeControl(w, kKindButton, L"Button", RECT{40, 9, 70, 29});
  ASSERT_NE(e->FindControl(0), nullptr);
  EXPECT_EQ(e->FindControl(0)->index, 0);
  EXPECT_FALSE(e->IsControlValid(0, nullptr, false));  // index 0 is refused here
  EXPECT_TRUE(e->IsControlValid(first->index, nullptr, false));
  EXPECT_TRUE(e->IsControlValid(first->index, first, false));
  EXPECT_FALSE(e->IsControlValid(first->index, second, false));
  EXPECT_EQ(e->FindControlOfKind(first->index + 1, kKindButton), first);
  EXPECT_EQ(e->FindControlOfKind(first->index + 1, kKindWindow), nullptr);
  EXPECT_EQ(e->FindControlOfKind(w.id, kKindWindow), w.record);

  int owner = 0, other = 0;
  first->callbackUser = &owner;
  EXPECT_TRUE(e->IsControlOwnedBy(first->index, &owner));
  EXPECT_FALSE(e->IsControlOwnedBy(first->index, &other));
  second->attachedFrontEnd = &owner;
  bool destroying = true;
  EXPECT_EQ(e->FindControlByOwner(&owner, false, &destroying), second);
  EXPECT_FALSE(destroying);
  EXPECT_EQ(e->FindControlByOwner(&owner, true, nullptr), nullptr);

  // A record being destroyed hides a later record with the same index.
  int saved = second->index;
  second->index = first->index;
  first->destroying = 1;
  EXPECT_EQ(e->FindControl(first->index), nullptr);
  EXPECT_FALSE(e->IsControlValid(first->index, nullptr, false));
  EXPECT_TRUE(e->IsControlValid(first->index, first, true));
  EXPECT_EQ(e->FindControlByOwner(&owner, true, &destroying), nullptr);  // second is not being destroyed
  first->attachedFrontEnd = &other;
  EXPECT_EQ(e->FindControlByOwner(&other, true, &destroying), first);
  EXPECT_TRUE(destroying);
  first->destroying = 0;
  second->index = saved;
}

TEST(WindowOps, TitlesAndCloseFlags) {
  QUOR_WATCHDOG(30);
  CTestWindow w("", 200, 160, 300, 200);
  EXPECT_TRUE(stEngineWindow_t::SetWindowTitle(w.window, "Hello"));
  char text[32] = {};
  GetWindowTextA(w.hwnd, text, 31);
  EXPECT_STREQ(text, "Hello");
  EXPECT_STREQ(w.record->WindowBlock().title.GetText(), "Hello");
  EXPECT_TRUE(stEngineWindow_t::SetWindowTitle(w.window, nullptr));
  GetWindowTextA(w.hwnd, text, 31);
  EXPECT_STREQ(text, "");

  w.window->noClose = 1;
  EXPECT_TRUE(stEngineWindow_t::SimulateClose(w.window));
  EXPECT_TRUE(w.window->CloseButtonPressed(false));
  EXPECT_FALSE(w.window->WindowClosing());
  w.window->noClose = 0;
  EXPECT_TRUE(stEngineWindow_t::SimulateClose(w.window));
  EXPECT_TRUE(w.window->WindowClosing());
  w.window->ResetClosing();
  EXPECT_TRUE(stEngineWindow_t::SetClosing(w.window));
  EXPECT_TRUE(w.window->WindowClosing());
  w.window->ResetClosing();
  EXPECT_TRUE(stEngineWindow_t::SetCloseButton(w.window, w.hwnd));
  EXPECT_EQ(w.window->closeButtonHwnd.load(), w.hwnd);
  w.window->closeButtonHwnd = nullptr;

  // Each row: an operation on a null window record, which answers false.
  const std::function<bool()> nulls[] = {
      [] { return stEngineWindow_t::SetWindowTitle(nullptr, "x"); },
      [] { return stEngineWindow_t::SimulateClose(nullptr); },
      [] { return stEngineWindow_t::SetClosing(nullptr); },
      [] { return stEngineWindow_t::SetCloseButton(nullptr, nullptr); },
      [] { return stEngineWindow_t::ShowWindow(nullptr, true); },
      [] { return stEngineWindow_t::SetPrimaryWindow(nullptr, true); },
      [] { return stEngineWindow_t::SetKeepOpen(nullptr, true); },
  };
  for (const auto& op : nulls) EXPECT_FALSE(op());
}

TEST(WindowOps, VisibleCountAndAllClosedFollowCloseHideShowMaximiseAndMinimise) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  e->allClosed = 0;
  CTestWindow w("", 200, 160, 300, 200);
  int index = w.id - 1;
  e->CountVisibleWindows(false);
  const int base = e->visibleCounts[0];
  EXPECT_TRUE(stEngineWindow_t::SetPrimaryWindow(w.window, true));
  EXPECT_EQ(e->visibleCounts[0], base + 1);
  EXPECT_TRUE(e->SetWindowFlag(index, true));  // a close by the user hides it

  // Hidden by the caller: counted out, but the program is not closed.
  EXPECT_TRUE(e->ShowWindow(index, false));
  EXPECT_FALSE(IsWindowVisible(w.hwnd));
  EXPECT_EQ(e->visibleCounts[0], base);
  EXPECT_EQ(e->allClosed, 0);
  EXPECT_TRUE(e->ShowWindow(index, true));
  EXPECT_TRUE(e->ShowWindow(index, true));  // already visible: nothing more
  EXPECT_EQ(e->visibleCounts[0], base + 1);

  // Maximising and minimising count again (a minimised window is still a visible one).
  e->visibleCounts[0] = -7;
  SendMessageW(w.hwnd, kEngineMessage, kRequestMinimize, (LPARAM)w.hwnd);
  EXPECT_EQ(e->visibleCounts[0], base + 1);
  ShowWindow(w.hwnd, SW_RESTORE);
  e->visibleCounts[0] = -7;
  SendMessageW(w.hwnd, kEngineMessage, kRequestMaximize, (LPARAM)w.hwnd);
  EXPECT_EQ(e->visibleCounts[0], base + 1);
  ShowWindow(w.hwnd, SW_RESTORE);
  WaitIdle();

  // Tool windows count only when kept open.
  EXPECT_TRUE(e->MakeToolWindow(index, false));
  EXPECT_EQ(e->visibleCounts[0], base);
  EXPECT_EQ(e->visibleCounts[1], 0);
  EXPECT_TRUE(stEngineWindow_t::SetKeepOpen(w.window, true));
  EXPECT_EQ(e->visibleCounts[1], 1);
  EXPECT_TRUE(e->MakeToolWindow(1000000, true));  // nothing found: true, nothing changed
  w.window->isToolWindow = 0;
  EXPECT_FALSE(stEngineWindow_t::SetKeepOpen(w.window, true));
  EXPECT_TRUE(stEngineWindow_t::SetPrimaryWindow(w.window, true));

  // The close box: the only primary window hides itself and the program counts as closed.
  ASSERT_EQ(base, 0);
  ASSERT_EQ(quor_test_click_close_box((uintptr_t)w.hwnd), 1);
  WaitIdle();
  EXPECT_FALSE(IsWindowVisible(w.hwnd));
  EXPECT_EQ(e->allClosed, 1);
  stEngineWindow_t::SetPrimaryWindow(w.window, false);
  e->allClosed = 0;
}

TEST(WindowOps, HidingHandsTheFocusToTheTopmostVisibleWindow) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow below("", 150, 100, 100, 500, "below");
  CTestWindow above("", 150, 100, 150, 520, "above");
  ASSERT_TRUE(e->ShowWindow(above.id - 1, true));
  ASSERT_TRUE(e->ShowWindow(above.id - 1, false));
  HWND focus = nullptr;
  CQuorkit::RunOnGuiThread([&] { focus = GetFocus(); });
  EXPECT_TRUE(focus == below.hwnd || IsChild(below.hwnd, focus)) << focus;
  // Shown again, it takes the focus itself.
  ASSERT_TRUE(e->ShowWindow(above.id - 1, true));
  CQuorkit::RunOnGuiThread([&] { focus = GetFocus(); });
  EXPECT_EQ(focus, above.hwnd);
}

TEST(WindowOps, ButtonMovesThroughItsProcedureAndSizesToItsCaptionWhenFreed) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  CTestWindow w("", 200, 160, 400, 300);
  stEngineControl_t* plain = Shown(e->CreateButton(w.window, 0, 10, 10, 0, 0, L"Caption", "Style=Windows"));
  stEngineControl_t* fixed = Shown(e->CreateButton(w.window, 0, 10, 90, 77, 33, L"Caption", "Style=Windows"));
  ASSERT_TRUE(plain && fixed);
  EXPECT_TRUE(e->SetWidgetLocation(fixed->index, 40, 120));
  POINT p{};
  e->GetButtonLocation(&p, fixed->index);
  EXPECT_EQ(p.x, 40);
  EXPECT_EQ(p.y, 120);
  EXPECT_FALSE(stButtonData_t::SendMove(nullptr, 1, 1, true));

  // Width freed, height kept: the next sizing fits the caption's width only.
  EXPECT_TRUE(e->ClearFixedWidth(fixed->index, true, false));
  stButtonData_t& b = fixed->Block<stButtonData_t>();
  EXPECT_EQ(b.reqWidth, 0);
  EXPECT_EQ(b.reqHeight, 33);
  ASSERT_TRUE(b.SetText(nullptr, "Caption"));
  SIZE s{};
  e->GetButtonSize(&s, fixed->index);
  EXPECT_EQ(s.cx, plain->width);
  EXPECT_EQ(s.cy, 33);
  EXPECT_TRUE(e->ClearFixedSize(fixed->index, false, true));
  EXPECT_EQ(b.reqHeight, 0);
}

TEST(WindowOps, EditBoxHeightFollowsItsFontOrTheRecordsHeight) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  CTestWindow w("", 200, 160, 300, 200);
  stEngineControl_t* edit = Shown(e->CreateEditBox(w.window, 10, 10, 80, 0, "", false));
  ASSERT_NE(edit, nullptr);
  HWND h = edit->Block<stEditBoxData_t>().hEdit;
  auto outerHeight = [h] {
    RECT r{};
    GetWindowRect(h, &r);
    return (int)(r.bottom - r.top);
  };
  int automatic = outerHeight();
  ASSERT_GT(automatic, 2);
  SetWindowPos(h, nullptr, 0, 0, 80, automatic + 25, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_EQ(outerHeight(), automatic + 25);
  // A height of 0 asks for the height its font and border need, the same as when it was made;
  // with or without a device context of the caller's.
  edit->height = 0;
  EXPECT_EQ(e->FitEditBoxHeight(edit, nullptr), automatic);
  EXPECT_EQ(outerHeight(), automatic);
  HDC dc = GetDC(h);
  SetWindowPos(h, nullptr, 0, 0, 80, automatic + 25, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(e->FitEditBoxHeight(edit, dc), automatic);
  ReleaseDC(h, dc);
  EXPECT_EQ(outerHeight(), automatic);
  edit->height = 40;
  EXPECT_EQ(e->FitEditBoxHeight(edit, nullptr), 40);
  EXPECT_EQ(outerHeight(), 40);
}

TEST(WindowOps, SliderShowCommandsReachItsTrackbar) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  CTestWindow w("", 200, 160, 300, 200);
  stEngineControl_t* slider = Shown(e->CreateSlider(w.window, 10, 10, 120, 120, L"", "", 0, nullptr));
  ASSERT_NE(slider, nullptr);
  HWND track = slider->Block<stSliderData_t>().hSlider;
  int id = slider->index + 1;
  EXPECT_TRUE(e->ShowControlCmd(id, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(track));
  EXPECT_TRUE(e->ShowControlCmd(id, SW_SHOWNA));
  EXPECT_TRUE(IsWindowVisible(track));
  // By id: the index of the same slider names another record (or none).
  EXPECT_FALSE(e->ShowControlCmd(slider->index, SW_HIDE));
  EXPECT_TRUE(IsWindowVisible(track));
}

}  // namespace
