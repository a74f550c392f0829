// CWindow's support operations: world transforms of its graphics object, the text-centring and
// clear flags, the option-text readers, and the bitmap-window handler.
#include <gtest/gtest.h>

#include <cmath>

#include "options/KwFactories.h"
#include "platform/GdiPlus.h"
#include "support/EngineFixture.h"
#include "support/Watchdog.h"
#include "window/Window.h"

using namespace Quor;
using namespace QuorTest;
using namespace Gdiplus::DllExports;

namespace {

// Each test gets a fresh bound window from the host's creator and has it destroyed afterwards.
// Transforms, flags and option texts set in one test therefore cannot reach the next.
class CWindowSupport : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine();
    kwType::ckw text = kw::Options("");
    w = CQuorkit::GetStaticQuorkit()->GetEngineHost()->NewWindow(50, 50, 200, 150, "support", &text);
    WaitIdle();
  }
  void TearDown() override {
    // Sent and not posted, so the engine's window has handled the request by the time the call
    // returns.
    SendMessageW(Engine()->hEngineWindow, kEngineMessage, kRequestDestroyWindow,
                 (LPARAM)w->GetWindowHandle());
    WaitIdle();
  }
  // Looked up by index at each call, so no record pointer is held from one step to the next.
  stEngineWindow_t* Record() { return Engine()->FindWindowById(w->GetWindowIndex()); }
  CWindow* w = nullptr;
};

TEST_F(CWindowSupport, TransformsMoveWhatTheGraphicsObjectDraws) {
  // A window that never drew gets its graphics object first.
  ASSERT_TRUE(w->TranslateTransform(100, 50));
  // GDI+ puts a new transform in front of those already set by default, so a point is first turned
  // by 90 degrees and then moved by (100, 50).
  ASSERT_TRUE(w->RotateTransform(90));
  stGdiGraphics_t* g = w->GetGdiGraphics();
  ASSERT_NE(g->graphics, nullptr);
  GpSolidFill* brush = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0xFFFF0000, &brush), Gdiplus::Ok);
  {
    // The lock is held only while drawing, and the block ends it before the pixels are read back.
    CDrawLock hold(Record(), 39);
    // Turned a quarter about the moved origin: (x, y) lands at (100 - y, 50 + x).
    ASSERT_EQ(GdipFillRectangle(g->graphics, brush, 10.0f, 10.0f, 20.0f, 5.0f), Gdiplus::Ok);
  }
  GdipDeleteBrush(brush);
  // The rectangle covers x 10 to 30 and y 10 to 15. With (100 - y, 50 + x) it lands on x 85 to 90
  // and y 60 to 80, so (87, 70) is inside.
  EXPECT_EQ(BufferPixel(Record(), 87, 70), 0xFF0000u);  // inside the turned rectangle
  EXPECT_NE(BufferPixel(Record(), 20, 12), 0xFF0000u);  // where it would be without transforms
}

TEST_F(CWindowSupport, ARefusedTransformIsReported) {
  // A refused value shows twice: as false from the call and as a status other than 0 in the
  // graphics record. The last call succeeds, so one refusal does not block later transforms.
  EXPECT_FALSE(w->RotateTransform(NAN));
  EXPECT_NE(w->GetGdiGraphics()->lastStatus, 0);
  EXPECT_FALSE(w->TranslateTransform(INFINITY, 0.0f));
  EXPECT_TRUE(w->TranslateTransform(1.5f, 2.5f));
}

TEST_F(CWindowSupport, FlagsReachTheirRecords) {
  ASSERT_TRUE(w->SetTextCentring(true));
  EXPECT_EQ(Record()->centreVertically, 1);
  ASSERT_TRUE(w->SetTextCentring(false));
  EXPECT_EQ(Record()->centreVertically, 0);
  w->SetClearSkipsUpdate(true);
  EXPECT_EQ(w->GetExtras()->clsSkipsUpdate, 1);
  w->SetClearSkipsUpdate(false);
  EXPECT_EQ(w->GetExtras()->clsSkipsUpdate, 0);
}

TEST_F(CWindowSupport, OptionTextReaders) {
  w->SetOptionText("Title=Hello,Empty=");
  // The name is found whatever its case: "title" reads the entry written as "Title".
  EXPECT_STREQ(w->OptionStringDefault("title", "x").GetText(), "Hello");
  EXPECT_STREQ(w->OptionStringDefault("missing", "fallback").GetText(), "fallback");
  // A null default gives an empty text, not a null one.
  EXPECT_STREQ(w->OptionStringDefault("missing", nullptr).GetText(), "");
  CString out("kept");
  // An entry with nothing after the equals sign counts as having no value, and the target keeps
  // what it held before.
  EXPECT_FALSE(w->OptionStringCopy("Empty", out));
  EXPECT_STREQ(out.GetText(), "kept");
  EXPECT_TRUE(w->OptionStringCopy("Title", out));
  EXPECT_STREQ(out.GetText(), "Hello");
}

TEST_F(CWindowSupport, BitmapWindowHandlerHidesOnClose) {
  QUOR_WATCHDOG(60);
  w->Show(true);
  WaitIdle();
  ASSERT_TRUE(IsWindowVisible(w->GetWindowHandle()));
  CWindow::CBitmapWindowHandler& h = w->GetBitmapWindowHandler();
  // The handler has to be told its window before its events can act on one; the unbound test below
  // shows it without this step.
  h.Init(w);
  // The answer 1 goes with hiding: the window disappears but still has its handle for the checks
  // that follow.
  EXPECT_EQ(h.OnClose(), 1);
  EXPECT_FALSE(IsWindowVisible(w->GetWindowHandle()));
  EXPECT_EQ(h.OnNCMouseButtonDown(1, 1), 1);
  EXPECT_EQ(GetFocus(), w->GetWindowHandle());
}

TEST(CWindowSupportUnbound, AnswerNeutrally) {
  CWindow never;
  EXPECT_FALSE(never.RotateTransform(10));
  EXPECT_FALSE(never.TranslateTransform(1, 2));
  EXPECT_FALSE(never.SetTextCentring(true));
  // This setter returns nothing, so the line only shows that it can be called without a window.
  never.SetClearSkipsUpdate(true);
  CWindow::CBitmapWindowHandler h;
  // Without Init the handler has no window to hide or to focus, and still answers 1 to both
  // events.
  EXPECT_EQ(h.OnClose(), 1);
  EXPECT_EQ(h.OnNCMouseButtonDown(0, 0), 1);
}

}  // namespace
