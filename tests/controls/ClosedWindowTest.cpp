// Controls of a window closed with CWindow::CloseWindow: their front ends are detached as the close
// returns, for every kind and for controls inside the window's child windows, before the window and
// its controls are destroyed just after (their records stay readable); and calls racing the close
// must meet either the live control or the unbound one (run under AddressSanitizer and
// ThreadSanitizer too).
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "FrontEndKit.h"
#include "controls/ColorSelector.h"
#include "controls/ColorWheel.h"
#include "controls/TextWidget.h"
#include "support/Watchdog.h"

using namespace Quor;
using namespace QuorTest;

namespace {

// One control of a kind: made in a window; answers whether it still acts on its control.
struct stKindCase_t {
  const char* name;
  std::function<std::function<bool()>(CWindow*)> make;
};

void PrintTo(const stKindCase_t& c, std::ostream* os) { *os << c.name; }

std::vector<stKindCase_t> Kinds() {
  return {
      {"button",
       [](CWindow* w) {
         CButton* b = NewButton(w, 0, 10, 10, L"Press");
         return std::function<bool()>(
             [b] { return b->GetText() == "Press" || b->GetWindowHandle() != nullptr; });
       }},
      {"slider",
       [](CWindow* w) {
         CSlider* s = NewSlider(w, 10, 50, 150, "");
         s->SetPos(7);
         return std::function<bool()>([s] { return s->GetPos() == 7 || s->GetWindowHandle() != nullptr; });
       }},
      {"edit box",
       [](CWindow* w) {
         CEditBox* e = NewEditBox(w, 10, 90);
         e->SetText("kept");
         return std::function<bool()>(
             [e] { return e->GetText() == "kept" || e->GetWindowHandle() != nullptr; });
       }},
      {"list box",
       [](CWindow* w) {
         CListBox* l = NewListBox(w, 170, 10, 100, 80);
         l->AddItem("one");
         return std::function<bool()>([l] { return l->GetNumItems() > 0 || l->isValid(); });
       }},
      {"combo box",
       [](CWindow* w) {
         CComboBox* c = NewComboBox(w, 170, 100);
         c->AddItem("one");
         return std::function<bool()>(
             [c] { return c->GetNumItems() > 0 || c->GetWindowHandle() != nullptr; });
       }},
      {"text widget",
       [](CWindow* w) {
         CTextWidget* t = w->NewTextWidget(10, 130, 80, 20, "label");
         WaitIdle();
         return std::function<bool()>([t] { return t->isValid() || t->GetWidget()->isValid(); });
       }},
      {"colour wheel",
       [](CWindow* w) {
         auto* wheel = new CColorWheelWidget(w, 300, 10);
         WaitIdle();
         return std::function<bool()>(
             [wheel] { return wheel->IsValidWheel() || wheel->GetWidget()->isValid(); });
       }},
      {"colour selector",
       [](CWindow* w) {
         auto* s = new ColorSelector(w, 10, 170);
         WaitIdle();
         return std::function<bool()>([s] { return s->IsValid() || s->GetWidget()->isValid(); });
       }},
  };
}

class ClosedWindow : public ::testing::TestWithParam<stKindCase_t> {};

TEST_P(ClosedWindow, ItsControlsAreDetachedThenDestroyedAndTheirRecordsStay) {
  QUOR_WATCHDOG(120);
  CWindow* w = NewWindow(640, 480);
  std::function<bool()> acts = GetParam().make(w);
  ASSERT_TRUE(acts()) << "a live control of the kind must act";
  HWND top = w->GetWindowHandle();
  // Every record inside the window, whatever the kind, before the close.
  std::vector<std::pair<stEngineControl_t*, HWND>> inside;
  for (stEngineControl_t* r = Engine()->controlList.load(); r; r = r->next.load())
    if (r->IsLive() && r->hWnd && IsChild(top, r->hWnd)) inside.emplace_back(r, r->hWnd);
  ASSERT_FALSE(inside.empty());

  ASSERT_TRUE(w->CloseWindow());
  EXPECT_FALSE(acts());
  for (auto [record, hwnd] : inside) {
    EXPECT_FALSE(record->IsLive());
    EXPECT_EQ(record->callback.load(), nullptr);
  }
  // The window's destruction, just after, finds nothing left to call back; every handle inside goes
  // with it, and the records keep theirs, readable.
  WaitIdle();
  EXPECT_FALSE(acts());
  EXPECT_FALSE(IsWindow(top));
  for (auto [record, hwnd] : inside) {
    EXPECT_FALSE(record->IsLive());
    EXPECT_EQ(record->hWnd, hwnd);
    EXPECT_FALSE(IsWindow(hwnd));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ClosedWindow, ::testing::ValuesIn(Kinds()),
                         [](const ::testing::TestParamInfo<stKindCase_t>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; c++)
                             if (*c != ' ') name += *c;
                           return name;
                         });

// A window closed by its own close box is only marked closing: it may be shown again (an exit
// button, a cleared closing mark), so its controls stay bound.
TEST(ClosedWindowBox, TheCloseBoxLeavesTheControlsBound) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow();
  CSlider* s = NewSlider(w, 10, 50, 150, "");
  s->SetPos(9);
  SendMessageW(w->GetWindowHandle(), WM_CLOSE, 0, 0);
  WaitIdle();
  EXPECT_TRUE(w->WindowClosing());
  EXPECT_EQ(s->GetPos(), 9);
  EXPECT_NE(s->GetWindowHandle(), nullptr);
  DestroyWindow(w);
  EXPECT_EQ(s->GetPos(), 0);
}

// A window handler that closes its window from the close box, on the GUI thread, as the colour
// selector does; it tells the test once CloseWindow has returned.
class CClosingHandler : public CWindowHandler {
 public:
  explicit CClosingHandler(CWindow* window) : m_window(window) {}
  int OnClose() override {
    m_window->CloseWindow();
    closed.store(true);
    return 2;
  }
  std::atomic<bool> closed{false};

 private:
  CWindow* m_window;
};

// The script's thread busy with the controls while the GUI thread closes their window meets the
// live controls or the unbound ones, never freed memory, and all answer unbound afterwards.
TEST(ClosedWindowRace, CallsRacingACloseOnTheGuiThreadAnswerUnboundAfterwards) {
  QUOR_WATCHDOG(120);
  for (int round = 0; round < 5; round++) {
    CWindow* w = NewWindow();
    CButton* b = NewButton(w, 0, 10, 10, L"Race");
    CSlider* s = NewSlider(w, 10, 50, 150, "");
    CEditBox* e = NewEditBox(w, 10, 90);
    // The close unlinks the handler; its destructor waits for the call that made it return.
    CClosingHandler closing(w);
    CClosingHandler* closer = &closing;
    ASSERT_TRUE(w->SetSecondaryMessageHandler(closer, closer));
    std::atomic<bool> started{false};
    std::thread caller([&] {
      while (!closer->closed.load()) {
        b->Pressed(false);
        b->GetLocation();
        s->SetPos(3);
        s->GetPosf();
        s->Moved(false);
        e->GetText();
        started = true;
      }
    });
    while (!started.load()) std::this_thread::yield();
    ASSERT_TRUE(PostMessageW(w->GetWindowHandle(), WM_CLOSE, 0, 0));
    caller.join();
    EXPECT_FALSE(b->isValid());
    EXPECT_EQ(s->GetPos(), 0);
    EXPECT_EQ(e->GetText(), "");
  }
}

}  // namespace
