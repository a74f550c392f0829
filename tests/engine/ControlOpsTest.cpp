// Per-id mouse, drawing-state and message operations: the mouse bits and the wheel as the caller
// reads them, text state, clipping, widget messages between windows (posted and sent), the event
// link and callback, and hover text written where the tip reads it.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Handlers.h"
#include "support/EngineFixture.h"
#include "support/Watchdog.h"

using namespace Quor;
using QuorTest::CTestWindow;
using QuorTest::Engine;
using QuorTest::WaitIdle;

namespace {

POINT Screen(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return p;
}

TEST(ControlOps, MouseBitsAreClearedUnlessKept) {
  QUOR_WATCHDOG(30);
  CTestWindow w("", 200, 160, 300, 200);
  stEngineWindow_t* r = w.window;
  using Accessor = bool (*)(stEngineWindow_t*, bool);
  // Each row: accessor, bit.
  struct stCase_t {
    Accessor read;
    uint16_t bit;
  } cases[] = {
      {&stEngineWindow_t::MouseMoved, kMouseMoved},
      {&stEngineWindow_t::MouseClicked, kMouseClicked},
      {&stEngineWindow_t::MouseRightPressed, kMouseRightPressed},
      {&stEngineWindow_t::MouseRightClicked, kMouseRightClicked},
  };
  for (const stCase_t& c : cases) {
    r->mouseState = c.bit | kMouseLeftDown;
    EXPECT_TRUE(c.read(r, true)) << c.bit;
    EXPECT_TRUE(c.read(r, false)) << c.bit;
    EXPECT_FALSE(c.read(r, false)) << c.bit;
    EXPECT_EQ(r->mouseState.load(), kMouseLeftDown) << c.bit;  // other bits stay
    EXPECT_FALSE(c.read(nullptr, true));
  }
  // The drag bits are kept only for exactly 1.
  using DragAccessor = bool (*)(stEngineWindow_t*, int);
  for (DragAccessor read : {&stEngineWindow_t::MouseDragEvent, &stEngineWindow_t::MouseDragEnded}) {
    r->mouseState = kMouseDragMoved | kMouseDragEnded;
    EXPECT_TRUE(read(r, 1));
    EXPECT_TRUE(read(r, 2));  // answered, and cleared: 2 is not 1
    EXPECT_FALSE(read(r, 1));
    EXPECT_FALSE(read(nullptr, 1));
  }
  r->mouseState = 0;
}

// A script taking the wheel steps while the GUI thread records more turns: every value taken is
// some turn's own steps, and a pending turn is never reported without the steps it brought.
TEST(ControlOps, WheelStepsTakenWhileTurningAreSomeTurnsOwn) {
  QUOR_WATCHDOG(120);
  CWinEngine* e = Engine();
  CTestWindow w("", 200, 160, 300, 200);
  int index = w.id - 1;
  POINT p = Screen(w.hwnd, 40, 30);
  e->GetWheelSteps(index, true);
  std::atomic<bool> stop{false};
  std::atomic<int> odd{0};
  std::thread taker([&] {
    while (!stop.load()) {
      int steps = 0;
      if (e->MouseWheelMoved(index, &steps, false) && steps != 0 && steps != 2) odd = steps;
    }
  });
  constexpr int kTurns = 2000;
  int reached = 0;
  for (int i = 0; i < kTurns; ++i) reached += quor_test_wheel(p.x, p.y, -240);
  WaitIdle();
  stop = true;
  taker.join();
  ASSERT_EQ(reached, kTurns);
  EXPECT_EQ(odd.load(), 0);
}

TEST(ControlOps, MouseStateFromRealInput) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow w("", 200, 160, 300, 200);
  int index = w.id - 1;
  POINT p = Screen(w.hwnd, 40, 30);
  ASSERT_EQ(quor_test_mouse_move(p.x, p.y), 1);
  ASSERT_EQ(quor_test_button_down(0, p.x, p.y), 1);
  WaitIdle();
  bool down = false;
  CQuorkit::RunOnGuiThread([&] { down = stEngineWindow_t::MouseButtonDown(w.window); });
  EXPECT_TRUE(down);
  int x = 0, y = 0;
  EXPECT_TRUE(stEngineWindow_t::GetMouseClickPos(w.window, &x, &y));
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 30);
  POINT start = stEngineWindow_t::GetDragStart(w.window);
  EXPECT_EQ(start.x, 40);
  POINT q = Screen(w.hwnd, 60, 50);
  quor_test_mouse_move(q.x, q.y);
  quor_test_button_up(0, q.x, q.y);
  WaitIdle();
  EXPECT_TRUE(stEngineWindow_t::GetMousePos(w.window, &x, &y));
  EXPECT_EQ(x, 60);
  EXPECT_EQ(w.window->mousePos.load().y, 50);
  EXPECT_EQ(stEngineWindow_t::GetDragStart(nullptr).x, 0);

  // The wheel stays reported while kept, until read without keeping.
  ASSERT_EQ(quor_test_wheel(q.x, q.y, -240), 1);
  WaitIdle();
  int steps = 0;
  EXPECT_TRUE(e->MouseWheelMoved(index, &steps, true));
  EXPECT_EQ(steps, 2);
  EXPECT_TRUE(e->MouseWheelMoved(index, &steps, true));
  EXPECT_TRUE(e->MouseWheelMoved(index, &steps, false));
  EXPECT_FALSE(e->MouseWheelMoved(index, &steps, false));
  // Reading without keeping takes the steps along; a new turn brings its own.
  EXPECT_EQ(e->GetWheelSteps(index, false), 0);
  ASSERT_EQ(quor_test_wheel(q.x, q.y, -240), 1);
  WaitIdle();
  EXPECT_EQ(e->GetWheelSteps(index, true), 2);
  EXPECT_EQ(e->GetWheelSteps(index, false), 0);
  EXPECT_FALSE(e->MouseWheelMoved(-1, &steps, true));

  // Capture through the index: a second capture is refused until released.
  EXPECT_TRUE(e->CaptureMouse(index, false));
  EXPECT_FALSE(e->CaptureMouse(index, false));
  EXPECT_TRUE(e->ReleaseCapture(index));
  WaitIdle();
  EXPECT_EQ(w.window->captured.load(), 0);
  EXPECT_FALSE(e->CaptureMouse(1000000, false));
  EXPECT_TRUE(e->ReportMouseEvents(index, true));
  EXPECT_EQ(w.window->dragByClient, 1);
  e->ReportMouseEvents(index, false);
}

TEST(ControlOps, DrawingAndTextState) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow w("", 200, 160, 300, 200);
  stEngineWindow_t* r = w.window;
  stEngineWindow_t::SetPenSize(r, -3);
  EXPECT_EQ(stEngineWindow_t::GetPenSize(r), 0);
  stEngineWindow_t::SetPenSize(r, 4);
  EXPECT_EQ(stEngineWindow_t::GetPenSize(r), 4);
  EXPECT_EQ(stEngineWindow_t::GetPenSize(nullptr), 0);
  EXPECT_EQ(stEngineWindow_t::GetDrawColor(r), r->drawColor);
  EXPECT_TRUE(stEngineWindow_t::SetBkMode(r, OPAQUE));
  EXPECT_EQ(stEngineWindow_t::GetBkMode(r), OPAQUE);
  stEngineWindow_t::SetBkMode(r, TRANSPARENT);
  stEngineWindow_t::SetWriteColumn(r, 3);
  EXPECT_EQ(r->writePos.x, 3 * r->charWidth);
  EXPECT_TRUE(e->SetWriteIndent(w.id - 1, -5));
  EXPECT_EQ(r->leftMargin, 0);
  EXPECT_TRUE(e->SetWriteIndent(w.id - 1, 12));
  EXPECT_EQ(r->writePos.x, 12);
  EXPECT_TRUE(stEngineWindow_t::SetLineGap(r, -2));
  EXPECT_EQ(r->lineGap, 0);
  EXPECT_TRUE(e->SetWindowControlValue(w.id - 1, 1));
  EXPECT_EQ(r->noScrolling, 1);
  r->noScrolling = 0;
  EXPECT_TRUE(stEngineWindow_t::SetWordWrap(r, true));
  EXPECT_EQ(r->wrapOn, 1);
  EXPECT_FALSE(stEngineWindow_t::SetWordWrap(nullptr, true));
  EXPECT_TRUE(stEngineWindow_t::SetRealTime(r, true));
  EXPECT_EQ(r->realTime.load(), 1);
  EXPECT_FALSE(stEngineWindow_t::SetRealTime(nullptr, true));
  EXPECT_EQ(stEngineWindow_t::SetDirectMode(r, true), 1);
  EXPECT_EQ(r->drawMode.load(), 1);

  HFONT font = r->GetCurrentFont();
  const char* description = e->GetFontDescription(font);
  ASSERT_NE(description, nullptr);
  EXPECT_GT(std::string(description).size(), 0u);
  EXPECT_EQ(e->GetFontDescription((HFONT)(uintptr_t)0x5), nullptr);
}

TEST(ControlOps, ASecondClipIsRefusedUntilTheFirstIsCleared) {
  QUOR_WATCHDOG(30);
  CTestWindow w("", 200, 160, 300, 200);
  stEngineWindow_t* r = w.window;
  r->writePos = {30, 40};
  ASSERT_TRUE(stEngineWindow_t::ClipWindow(r, 10, 20, 110, 90, false));
  HRGN first = r->hClipRegion;
  EXPECT_EQ(r->clipOn, 1);
  EXPECT_EQ(r->writePos.x, 0);
  EXPECT_EQ(r->textArea.left, 10);  // the text area is the clip rectangle
  EXPECT_EQ(r->textArea.bottom, 90);
  EXPECT_FALSE(stEngineWindow_t::ClipWindow(r, 0, 0, 5, 5, true));
  EXPECT_EQ(r->hClipRegion, first);
  EXPECT_EQ(r->clipRect.right, 110);
  EXPECT_TRUE(stEngineWindow_t::ClearClipRegion(r));
  EXPECT_EQ(r->hClipRegion, nullptr);
  EXPECT_EQ(r->clipOn, 0);
  EXPECT_EQ(r->textArea.left, r->clientRect.left);
  EXPECT_TRUE(stEngineWindow_t::ClearClipRegion(r));  // nothing to clear
  EXPECT_TRUE(stEngineWindow_t::ClipWindow(r, 0, 0, 5, 5, true));
  EXPECT_EQ(r->clipAllowScroll, 1);
  stEngineWindow_t::ClearClipRegion(r);
  EXPECT_FALSE(stEngineWindow_t::ClipWindow(nullptr, 0, 0, 5, 5, true));
}

class CWidgetLog : public CWindowHandler {
 public:
  int OnWidgetMessage(void* sender, int message) override {
    got.push_back({sender, message});
    return 1;
  }
  int OnEvent() override {
    events++;
    return 1;
  }
  std::vector<std::pair<void*, int>> got;
  std::atomic<int> events{0};
};

void Attach(CTestWindow& w, CWindowHandler* h) {
  h->engineLink = Engine();
  StoreHandlerLink(&w.record->WindowBlock().primaryHandler, h);
}

void Detach(CTestWindow& w) {
  StoreHandlerLink(&w.record->WindowBlock().primaryHandler, (CWindowHandler*)nullptr);
}

TEST(ControlOps, APostedWidgetMessageOutlivesItsSender) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow target("", 150, 100, 100, 500, "target");
  CWidgetLog log;
  Attach(target, &log);
  int senderTag = 0;
  {
    CTestWindow sender("", 150, 100, 300, 500, "sender");
    // Both posts are queued before the target handles either, and the sender goes first.
    CQuorkit::RunOnGuiThread([&] {
      EXPECT_TRUE(stEngineWindow_t::PostToWindow(sender.window, target.hwnd, &senderTag, 1));
      EXPECT_TRUE(stEngineWindow_t::PostToWindow(sender.window, target.hwnd, &senderTag, 2));
      DestroyWindow(sender.hwnd);
    });
    EXPECT_FALSE(IsWindow(sender.hwnd));
  }
  WaitIdle();
  ASSERT_EQ(log.got.size(), 2u);
  EXPECT_EQ(log.got[0].second, 1);  // each post kept its own value
  EXPECT_EQ(log.got[1].second, 2);
  EXPECT_EQ(log.got[0].first, &senderTag);

  // A sent message uses the sender's own block, which stays the sender's.
  log.got.clear();
  CTestWindow sender("", 150, 100, 300, 500, "sender2");
  EXPECT_TRUE(stEngineWindow_t::SendToWindow(sender.window, target.hwnd, &senderTag, 3));
  ASSERT_EQ(log.got.size(), 1u);
  EXPECT_EQ(log.got[0].second, 3);
  EXPECT_EQ(sender.window->outMessage.value, 3);
  EXPECT_EQ(sender.window->outMessage.otherWindow, 1);

  // A post that cannot be made is reported (and its copy freed).
  EXPECT_FALSE(stEngineWindow_t::PostToWindow(sender.window, (HWND)(uintptr_t)0x7777, &senderTag, 4));
  EXPECT_FALSE(stEngineWindow_t::PostToWindow(sender.window, nullptr, &senderTag, 4));
  EXPECT_FALSE(stEngineWindow_t::PostToWindow(nullptr, target.hwnd, &senderTag, 4));
  Detach(target);
  (void)e;
}

// A record that leaves the list is let go of by every record that named it, whichever of the two
// goes first; the others keep their links.
TEST(ControlOps, ALinkTargetThatGoesIsForgottenByTheRecordsNamingIt) {
  QUOR_WATCHDOG(30);
  struct stCase_t {
    const char* name;
    bool childGoesFirst;
  };
  const stCase_t cases[] = {{"target goes", false}, {"namer goes first", true}};
  for (const stCase_t& c : cases) {
    SCOPED_TRACE(c.name);
    auto parent = std::make_unique<CTestWindow>("", 150, 100, 100, 500, "parent");
    auto child = std::make_unique<CTestWindow>("", 150, 100, 300, 500, "child");
    CTestWindow other("", 150, 100, 500, 500, "other");
    CTestWindow otherParent("", 150, 100, 700, 500, "other parent");
    stEngineWindow_t::SetTransparentParent(child->window, parent->window);
    stEngineWindow_t::SetTransparentParent(other.window, otherParent.window);
    stEngineControl_t* childRecord = child->record;
    if (c.childGoesFirst) child.reset();
    parent.reset();
    WaitIdle();
    if (child) {
      EXPECT_EQ(childRecord->linkTarget, nullptr);
      EXPECT_EQ(childRecord->linkType, 0);
    }
    EXPECT_EQ(other.record->linkTarget, otherParent.record);
    EXPECT_EQ(other.record->linkType, 2);
  }
}

TEST(ControlOps, TransparentParentAndEventCallback) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow parent("", 150, 100, 100, 500, "parent");
  CTestWindow child("", 150, 100, 300, 500, "child");
  CWidgetLog log;
  Attach(parent, &log);
  EXPECT_EQ(stEngineWindow_t::SetTransparentParent(child.window, parent.window), child.record);
  EXPECT_EQ(child.record->linkTarget, parent.record);
  EXPECT_EQ(child.record->linkType, 2);
  int before = log.events;
  e->RaiseEvent(0, child.hwnd, child.record);
  WaitIdle();
  EXPECT_GT(log.events.load(), before);  // the child's event reached the parent's handler
  EXPECT_EQ(stEngineWindow_t::SetTransparentParent(child.window, nullptr), child.record);
  EXPECT_EQ(child.record->linkTarget, nullptr);
  EXPECT_EQ(child.record->linkType, 0);
  EXPECT_EQ(stEngineWindow_t::SetTransparentParent(nullptr, parent.window), nullptr);
  Detach(parent);

  static std::atomic<void*> seen{nullptr};
  EXPECT_TRUE(e->SetEventCallback([](void* user, void*) { seen = user; }));
  EXPECT_EQ(e->eventPassEngine, 1);
  SendMessageW(child.hwnd, kEngineMessage, kRequestEventNotification, 0);
  EXPECT_EQ(seen.load(), e);
  e->eventFunction = nullptr;
  e->eventPassEngine = 0;
}

bool TestHover(CEngineHost*, bool, const char*) { return true; }

TEST(ControlOps, HoverTextNeedsACallbackAndHost) {
  QUOR_WATCHDOG(30);
  CTestWindow w("", 150, 100, 100, 500);
  stEngineControl_t* r = w.record;
  EXPECT_FALSE(r->SetHoverText("refused"));
  EXPECT_EQ(r->hoverText.GetText(), nullptr);
  int host = 0;
  r->SetHoverCallback(reinterpret_cast<CEngineHost*>(&host), &TestHover);
  EXPECT_TRUE(r->SetHoverText("tip"));
  EXPECT_STREQ(r->hoverText.GetText(), "tip");
  EXPECT_EQ(r->hoverTextSet, 1);
  EXPECT_TRUE(r->SetHoverText(""));
  EXPECT_EQ(r->hoverTextSet, 0);
  EXPECT_TRUE(r->SetHoverText("again"));
  r->SetHoverCallback(nullptr, nullptr);
  EXPECT_FALSE(r->SetHoverText("other"));
  EXPECT_STREQ(r->hoverText.GetText(), "again");  // the old text is kept
  r->hoverText.Free();
}

// The hover tip reads the text on the GUI thread (here: the event callback, run there) while
// the caller keeps changing it; the writes run on the GUI thread too, so nothing races.
stEngineControl_t* g_hoverRecord = nullptr;
std::atomic<size_t> g_hoverChars{0};

TEST(ControlOps, HoverTextWritesDoNotRaceTheTip) {
  QUOR_WATCHDOG(120);
  CWinEngine* e = Engine();
  CTestWindow w("", 150, 100, 100, 500);
  int host = 0;
  w.record->SetHoverCallback(reinterpret_cast<CEngineHost*>(&host), &TestHover);
  g_hoverRecord = w.record;
  e->SetEventCallback([](void*, void*) {
    const char* text = g_hoverRecord->hoverText.GetText();
    g_hoverChars += text ? std::string(text).size() : 0;
  });
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    while (!stop) SendMessageW(w.hwnd, kEngineMessage, kRequestEventNotification, 0);
  });
  std::string longText(3000, 'x');  // long enough to move the text to a larger block
  // Writes go on until the tip has read some text, however the two threads are scheduled.
  for (int i = 0; i < 300 || g_hoverChars.load() == 0 || i % 2 != 0; i++)
    EXPECT_TRUE(w.record->SetHoverText(i % 2 ? longText.c_str() : "short"));
  stop = true;
  reader.join();
  e->eventFunction = nullptr;
  e->eventPassEngine = 0;
  EXPECT_STREQ(w.record->hoverText.GetText(), longText.c_str());
  EXPECT_GT(g_hoverChars.load(), 0u);
  w.record->SetHoverCallback(nullptr, nullptr);
}

TEST(ControlOps, SliderMovedReportsAUserMoveOnceToEachReaderUnlessKept) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  CTestWindow w("", 300, 200);
  stEngineControl_t* slider =
      e->FindById(e->CreateSlider(w.window, 10, 10, 200, 200, L"", "MaxValue=100", 0, nullptr));
  ASSERT_NE(slider, nullptr);
  ShowWindow(slider->hWnd, SW_SHOW);
  WaitIdle();
  EXPECT_FALSE(e->SliderMoved(slider, false));
  POINT p = Screen(slider->hWnd, 195, 10);  // a page toward the maximum
  quor_test_mouse_move(p.x, p.y);
  quor_test_click(0, p.x, p.y);
  WaitIdle();
  // The linked list's step takes the move for itself and leaves it for the script's reader.
  EXPECT_TRUE(e->SliderMoved(slider, false, kSliderMovedLink));
  EXPECT_FALSE(e->SliderMoved(slider, false, kSliderMovedLink));
  EXPECT_TRUE(e->SliderMoved(slider, true));
  EXPECT_TRUE(e->SliderMoved(slider, true));
  EXPECT_TRUE(e->SliderMoved(slider, false));
  EXPECT_FALSE(e->SliderMoved(slider, false));
  EXPECT_FALSE(e->SliderMoved(nullptr, false));
}

TEST(ControlOps, ButtonsAndEditBoxesAreMadeByWindowIdListsAndCombosByIndex) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  // Records laid out so that each addressing misread names a control: a button in another window
  // just before this window, and a button in this window just after it.
  CTestWindow before("", 100, 100);
  stEngineControl_t* left = e->FindById(e->CreateButton(before.window, 0, 5, 5, 0, 0, L"L", ""));
  CTestWindow w("", 300, 200);
  stEngineControl_t* right = e->FindById(e->CreateButton(w.window, 0, 5, 150, 0, 0, L"R", ""));
  int id = w.id, index = w.id - 1;
  ASSERT_TRUE(left && right);
  ASSERT_EQ(left->index, index - 1);
  ASSERT_EQ(right->index, index + 1);
  struct {
    const char* name;
    std::function<int(int)> make;
    int argument;  // the window as the operation addresses it
    int kind;
  } rows[] = {
      {"NewButton", [&](int a) { return e->NewButton(0, a, 5, 5, 0, 0, L"Go", ""); }, id, kKindButton},
      {"NewEditBox", [&](int a) { return e->NewEditBox(a, 5, 40, 60, 0, "", false); }, id, kKindEditBox},
      {"NewComboBox", [&](int a) { return e->NewComboBox(a, 5, 70, 80, 20, ""); }, index, kKindComboBox},
      {"NewListBox", [&](int a) { return e->NewListBox(a, 100, 5, 80, 60, ""); }, index, kKindListBox},
  };
  for (auto& row : rows) {
    SCOPED_TRACE(row.name);
    int made = row.make(row.argument);
    ASSERT_GT(made, 0);
    stEngineControl_t* r = e->FindById(made);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->kind, row.kind);
    EXPECT_EQ(r->window, w.window);
    // The other addressing names one of the buttons: nothing is made.
    int count = e->recordCount.load();
    int other = row.argument == id ? index : id;
    EXPECT_EQ(row.make(other), 0);
    EXPECT_EQ(row.make(made), 0);  // a control is no window
    EXPECT_EQ(row.make(-1), 0);
    EXPECT_EQ(e->recordCount.load(), count);
  }
}

}  // namespace
