// CWindow's binding and lifecycle: unbound and fallback windows, binding through the host's
// creators, the system-menu items, closing, the window destroyed under its object, and the sync
// and busy locks.
#include "window/Window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/ButtonStyles.h"
#include "engine/CWinEngine.h"
#include "options/KwFactories.h"
#include "support/EngineFixture.h"
#include "support/Watchdog.h"
#include "support/WindowFixture.h"

using namespace Quor;
using namespace QuorTest;

namespace {

// A bound window from the host's creator; its object stays for the process, as the module's do.
CWindow* NewBound(const char* options = "") { return NewBoundWindow(60, 60, 160, 100, "cwin", options); }

// Every operation of an unbound window answers its neutral value.
void ExpectNeutral(CWindow& w) {
  EXPECT_EQ(w.GetWindowHandle(), nullptr);
  EXPECT_EQ(w.GetWindowDC(), nullptr);
  EXPECT_EQ(w.GetEngineHost(), nullptr);
  EXPECT_EQ(w.GetLiveWindowRegistry(), nullptr);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.GetControlID(), -1);
  EXPECT_STREQ(w.GetName(), "");
  SIZE desktop = w.GetDesktopSize();
  EXPECT_EQ(desktop.cx, 0);
  EXPECT_EQ(desktop.cy, 0);
  EXPECT_EQ(w.GetDrawOpacity(), 0);
  // The whole-number and the float form are separate overloads, so both must refuse.
  EXPECT_FALSE(w.SetDrawOpacity(10));
  EXPECT_FALSE(w.SetDrawOpacity(10.0f));
  EXPECT_EQ(w.GetDefaultBgColor(), RgbColor(0, 0, 0));
  EXPECT_FALSE(w.SetDrawnFlag(true));
  EXPECT_FALSE(w.SetWinControlValue(3));
  EXPECT_FALSE(w.SetTransparentParent(nullptr));
  EXPECT_FALSE(w.CloseWindow());
  EXPECT_FALSE(w.SetWindowClosing(true));
  EXPECT_FALSE(w.BeginSync());
  EXPECT_FALSE(w.EndSync());
  EXPECT_FALSE(w.QueryWinFlag());
  EXPECT_FALSE(w.SetPrimaryWindow(true));
  // Both outputs start with something other than nothing, a 7 and a made-up pointer. The call must
  // reset them even though it finds no entry. The pointer is only compared, and not followed.
  int key = 7;
  stWindowRegEntry_t* entry = reinterpret_cast<stWindowRegEntry_t*>(&key);
  EXPECT_EQ(w.AcquireLinkedWindowEntry(&key, &entry), nullptr);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(entry, nullptr);
}

}  // namespace

TEST(CWindow, DefaultConstructedIsUnboundAndNeutral) {
  CWindow w;
  EXPECT_FALSE(w.isValid());
  EXPECT_EQ(w.GetWindowIndex(), 0);
  ExpectNeutral(w);
}

TEST(CWindow, BindingWithoutEngineOrWithUnknownIndexStaysUnbound) {
  CWinEngine* engine = Engine();
  // The rows fail for different reasons: an index of 0, no engine, and an index far beyond the
  // windows that exist.
  struct {
    int index;
    CWinEngine* engine;
  } cases[] = {{0, engine}, {5, nullptr}, {1000000, engine}};
  for (const auto& c : cases) {
    CWindow w;
    w.InitWindow(c.index, c.engine, CQuorkit::Current(), EngineHost());
    EXPECT_FALSE(w.isValid()) << c.index;
    // A refused binding must not leave extras behind either.
    EXPECT_EQ(w.GetExtras(), nullptr) << c.index;
    ExpectNeutral(w);
  }
}

TEST(CWindow, NewWindowIsBoundAndTheWindowsHandler) {
  CWindow* w = NewBound();
  ASSERT_NE(w, nullptr);
  // A non-null result is not enough, since the shared fallback object is also a valid pointer.
  ASSERT_NE(w, &CWindow::Fallback());
  EXPECT_TRUE(w->isValid());
  stEngineControl_t* record = Engine()->FindById(w->GetWindowIndex());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(w->GetWindowHandle(), record->hWnd);
  // The record points back at the object in three places: as front end, as primary handler and as
  // user data of the callback. All have to be set when bound, and the later tests check that
  // closing or deleting undoes them.
  EXPECT_EQ(record->attachedFrontEnd, w);
  // The cast matters because the link holds the address of the handler base, which need not be the
  // address of the whole object.
  EXPECT_EQ(record->WindowBlock().primaryHandler, static_cast<CWindowHandler*>(w));
  EXPECT_EQ(record->callbackUser, w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->GetEngineHost(), EngineHost());
  EXPECT_EQ(w->GetLiveWindowRegistry(), &Engine()->windowRegistry);
  EXPECT_EQ(w->GetWindowDC(), record->window->hDrawDC.load());
  EXPECT_EQ(record->window->penSize, 1);
  EXPECT_GE(record->window->textBuffer1.GetCapacity(), 10240);
  // The test expects a desktop of exactly 1920 x 1080 and fails on any other.
  SIZE desktop = w->GetDesktopSize();
  EXPECT_EQ(desktop.cx, 1920);
  EXPECT_EQ(desktop.cy, 1080);
  stWinExtras_t* extras = w->GetExtras();
  ASSERT_NE(extras, nullptr);
  EXPECT_EQ(extras->desktopWidth, 1920);
  ASSERT_NE(extras->radialCenter, nullptr);
  // Coordinates not yet chosen hold kUnsetCoord. The defaults depend on it, since an unset brush
  // area makes the pen gradient fall back to the canvas.
  EXPECT_EQ(extras->radialCenter->x, kUnsetCoord);
  EXPECT_EQ(extras->lastRadialCenter->y, kUnsetCoord);
  EXPECT_EQ(extras->brushGradientArea[2], kUnsetCoord);
  EXPECT_EQ(extras->penGradientArea[3], kUnsetCoord);
  DestroyOnGuiThread(w->GetWindowHandle());
}

TEST(CWindow, BindingAddsTheThreeItemsBetweenSeparatorsAboveClose) {
  CWindow* w = NewBound();
  // FALSE returns the window's own copy of the system menu; TRUE would throw the copy away and
  // bring back the standard menu.
  HMENU menu = GetSystemMenu(w->GetWindowHandle(), FALSE);
  ASSERT_NE(menu, nullptr);
  int count = GetMenuItemCount(menu);
  std::vector<std::string> items;
  // Each entry becomes "id:text" and is joined with a bar, so that order and neighbours can be
  // checked in one search. A separator has id 0 and no text and so reads "0:".
  for (int i = 0; i < count; ++i) {
    char text[200] = {};
    GetMenuStringA(menu, (UINT)i, text, sizeof text, MF_BYPOSITION);
    items.push_back(std::to_string((int)GetMenuItemID(menu, i)) + ":" + text);
  }
  std::string all;
  for (const std::string& s : items) all += s + "|";
  std::string expected =
      "0:|16:About Quorkit Alpha Version (personal)|48:Show Process Monitor/Debug Window|"
      "32:Terminate Process (for non-responsive program)|0:|";
  size_t at = all.find(expected);
  ASSERT_NE(at, std::string::npos) << all;
  // Close comes right after the lower separator.
  EXPECT_EQ(all.find(std::to_string(SC_CLOSE) + ":", at + expected.size()), at + expected.size()) << all;
  DestroyOnGuiThread(w->GetWindowHandle());
}

TEST(CWindow, DrawOpacityIsClampedAndBadValuesRefused) {
  CWindow* w = NewBound();
  // Fractions are cut off, so 12.7 is stored as 12. Values above 255 are held at 255, even
  // infinity. A value of -0.5 is refused although cutting it would give 0, so the sign is tested
  // first.
  struct {
    float value;
    bool ok;
    int stored;
  } floats[] = {{12.7f, true, 12},  {300.0f, true, 255},
                {1e20f, true, 255}, {std::numeric_limits<float>::infinity(), true, 255},
                {-0.5f, false, 12}, {std::nanf(""), false, 12}};
  for (const auto& c : floats) {
    // Every row starts again from 12, so a refused value shows as 12 still being stored.
    ASSERT_TRUE(w->SetDrawOpacity(12));
    EXPECT_EQ(w->SetDrawOpacity(c.value), c.ok) << c.value;
    EXPECT_EQ(w->GetDrawOpacity(), c.stored) << c.value;
  }
  // The whole-number overload follows the same rule: 300 becomes 255 and -1 changes nothing.
  EXPECT_TRUE(w->SetDrawOpacity(300));
  EXPECT_EQ(w->GetDrawOpacity(), 255);
  EXPECT_FALSE(w->SetDrawOpacity(-1));
  EXPECT_EQ(w->GetDrawOpacity(), 255);
  EXPECT_FALSE(w->SetDrawOpacity(std::nanf("")));
  EXPECT_EQ(w->GetDrawOpacity(), 255);
  DestroyOnGuiThread(w->GetWindowHandle());
}

TEST(CWindow, ClosedWindowAnswersNeutrallyButStaysValid) {
  CWindow* w = NewBound();
  HWND hwnd = w->GetWindowHandle();
  // The record is fetched before the close, because the checks afterwards look at it directly.
  stEngineControl_t* record = Engine()->FindById(w->GetWindowIndex());
  ASSERT_TRUE(w->CloseWindow());
  WaitIdle();
  EXPECT_FALSE(IsWindowVisible(hwnd));
  EXPECT_EQ(record->WindowBlock().primaryHandler, nullptr);
  EXPECT_TRUE(record->destroying);
  // Kept as the toolkit defines it: the index, engine and record are still set, and the engine
  // never calls back into a closed window's object, so it stays so once the window is destroyed
  // (which the close asks for, just after).
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(record->callback.load(), nullptr);
  // This sets a closed window apart from one destroyed under its object, which answers isValid
  // with false. The neutral answers are the same in both cases, so isValid alone does not tell
  // whether there is still a window to work with.
  EXPECT_TRUE(w->isValid());
  ExpectNeutral(*w);
}

TEST(CWindow, ClosingAWindowGivesUpItsBackBuffer) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  stEngineControl_t* record = Engine()->FindById(w->GetWindowIndex());
  ASSERT_NE(record, nullptr);
  stEngineWindow_t* window = record->window;
  // The GUI thread may release the buffer at any moment after the close, so every look at the
  // pointer takes the draw lock first.
  auto pixels = [window] {
    CDrawLock hold(window, 2);
    return window->dibBits;
  };
  // The buffer must exist before the close, or the wait below would end without having shown
  // anything.
  ASSERT_NE(pixels(), nullptr);
  ASSERT_TRUE(w->CloseWindow());
  // The GUI thread lets the buffer go once it gets there.
  while (pixels() != nullptr) Sleep(1);
  // What a script may still call on it finds nothing to draw into and answers as before.
  ExpectNeutral(*w);
  // The results are not checked; it is enough that clearing and updating return with no buffer
  // behind them.
  w->Cls(-1, -1);
  w->Update();
  WaitIdle();
  DestroyOnGuiThread(w->GetWindowHandle());
}

TEST(CWindow, WindowDestroyedUnderItsObjectLeavesItUnbound) {
  CWindow* w = NewBound();
  int index = w->GetWindowIndex();
  DestroyOnGuiThread(w->GetWindowHandle());
  // The object was not deleted (the sanitizer build would see a use after free) and is unbound.
  EXPECT_FALSE(w->isValid());
  // The index outlives the binding, so a nonzero index does not mean that the object is bound.
  EXPECT_EQ(w->GetWindowIndex(), index);
  ExpectNeutral(*w);
}

TEST(CWindow, OwnerDeletingItsObjectReleasesTheWindow) {
  CWindow* w = NewBound();
  int index = w->GetWindowIndex();
  HWND hwnd = w->GetWindowHandle();
  // Taken while the object still exists; after the delete only the record and the window handle
  // can be asked.
  stEngineControl_t* record = Engine()->FindById(index);
  ASSERT_NE(record, nullptr);
  // The destructor cuts the links from the engine to the object, so the record has no callback and
  // no handler afterwards and the window is hidden.
  delete w;
  WaitIdle();
  EXPECT_EQ(record->callback.load(), nullptr);
  EXPECT_FALSE(record->active);
  EXPECT_EQ(record->WindowBlock().primaryHandler, nullptr);
  EXPECT_FALSE(IsWindowVisible(hwnd));
  // The engine no longer calls back into the freed object when the window goes.
  DestroyOnGuiThread(hwnd);
}

TEST(CWindow, CreateWindowBindsTheGivenObjectEvenWhenRefused) {
  CWindow* mine = new CWindow();
  kwType::ckw text = kw::Options("");
  // The host binds the object it is given and returns that same pointer. With null, as further
  // down, it makes a new object.
  EXPECT_EQ(EngineHost()->CreateWindow(mine, 10, 10, 80, 60, "given", &text), mine);
  WaitIdle();
  EXPECT_TRUE(mine->isValid());
  DestroyOnGuiThread(mine->GetWindowHandle());
  EXPECT_FALSE(mine->isValid());

  CWindow* made = EngineHost()->CreateWindow(nullptr, 10, 10, 80, 60, "made", &text);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->isValid());
  DestroyOnGuiThread(made->GetWindowHandle());
}

TEST(CWindow, NewHiddenWindowTakesReadyOptionText) {
  // The options are given as plain text here, not as a keyword built with kw::Options.
  CWindow* w = EngineHost()->NewHiddenWindow(0, 0, 30, 30, "hidden", "hide");
  WaitIdle();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->isValid());
  EXPECT_FALSE(w->isVisible());
  DestroyOnGuiThread(w->GetWindowHandle());
}

TEST(CWindow, MainWindowIsABoundHiddenCWindow) {
  Engine();
  CQuorkit* app = CQuorkit::GetStaticQuorkit();
  CWindow* main = app->GetMainWindow();
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->isValid());
  EXPECT_TRUE(main->IsMainWindow());
  EXPECT_FALSE(main->isVisible());
  // The main window's handle and index must agree between the CWindow, the application and the
  // engine.
  EXPECT_EQ(main->GetWindowHandle(), app->GetMainWindowHandle());
  EXPECT_EQ(main->GetWindowIndex(), app->GetMainWindowId());
  EXPECT_EQ(Engine()->mainWindow, app->GetMainWindowHandle());
}

TEST(CWindow, FallbackChangesLastUntilTheNextWindowIsMade) {
  CWindow* bound = NewBound();
  CWindow& fallback = CWindow::Fallback();
  EXPECT_FALSE(fallback.isValid());
  // The fallback is an ordinary object that can be bound, and the test binds it on purpose to
  // leave a mark on it.
  fallback.InitWindow(bound->GetWindowIndex(), Engine(), CQuorkit::Current(), EngineHost());
  EXPECT_TRUE(fallback.isValid());
  {
    // Constructing any CWindow puts the fallback back to its unbound state with index 0, so
    // nothing written to it may be relied on afterwards.
    CWindow another;
  }
  EXPECT_FALSE(fallback.isValid());
  EXPECT_EQ(fallback.GetWindowIndex(), 0);
  DestroyOnGuiThread(bound->GetWindowHandle());
}

TEST(CWindow, EndSyncLetsTheWindowPaintAgain) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewBound();
  stEngineWindow_t* record = Engine()->FindWindowById(w->GetWindowIndex());
  // On return the GUI thread has acknowledged the hold, so syncAck is already set without a
  // further wait.
  ASSERT_TRUE(w->BeginSync());
  EXPECT_TRUE(record->syncAck);
  // A second begin does not wait again.
  EXPECT_TRUE(w->BeginSync());
  // A single EndSync clears the hold although BeginSync was called twice, so the calls are not
  // counted.
  ASSERT_TRUE(w->EndSync());
  EXPECT_FALSE(record->syncAck);
  DestroyOnGuiThread(w->GetWindowHandle());
}

TEST(CWindow, BeginSyncOnAWindowDestroyedMeanwhileReturns) {
  QUOR_WATCHDOG(60);
  // The outcome depends on timing between two threads, so it is tried twenty times with a new
  // window each.
  for (int round = 0; round < 20; ++round) {
    CWindow* w = NewBound();
    HWND hwnd = w->GetWindowHandle();
    // The destroy request goes first in the GUI thread's queue, the hold request after it.
    PostMessageW(Engine()->hEngineWindow, kEngineMessage, kRequestDestroyWindow, (LPARAM)hwnd);
    // The result is left open, as it depends on how far the destruction has come. What counts is
    // that the call returns and does not wait for an answer that a destroyed window cannot give.
    w->BeginSync();
    WaitIdle();
    EXPECT_FALSE(w->isValid());
    EXPECT_FALSE(w->BeginSync());
  }
}

TEST(CWindow, LockWindowHoldsOffASecondTaker) {
  QUOR_WATCHDOG(60);
  // The lock belongs to the object and works without a window behind it.
  CWindow w;
  ASSERT_TRUE(w.LockWindow());
  // 0 means not started, 1 about to take the lock and 2 past it. It is atomic because both threads
  // use it.
  std::atomic<int> stage{0};
  std::thread other([&] {
    stage = 1;
    w.LockWindow();
    stage = 2;
    w.UnlockWindow();
  });
  while (stage.load() == 0) std::this_thread::yield();
  // The other thread is inside LockWindow; it cannot pass until the word is cleared.
  for (int i = 0; i < 1000; ++i) {
    EXPECT_EQ(stage.load(), 1);
    std::this_thread::yield();
  }
  // Must come before the join: the other thread cannot finish while the lock is held, and the join
  // would wait forever.
  w.UnlockWindow();
  other.join();
  EXPECT_EQ(stage.load(), 2);
}

TEST(CWindow, PrimaryFlagAndRealTimeFlag) {
  CWindow* w = NewBound();
  stEngineWindow_t* record = Engine()->FindWindowById(w->GetWindowIndex());
  // Set by hand, so that the following call with false has to clear both flags and not only the
  // first.
  record->isPrimary2 = 1;
  EXPECT_TRUE(w->SetPrimaryWindow(false));
  EXPECT_FALSE(record->isPrimary);
  EXPECT_FALSE(record->isPrimary2);
  EXPECT_TRUE(w->SetPrimaryWindow(true));
  EXPECT_TRUE(record->isPrimary);
  EXPECT_FALSE(w->QueryWinFlag());
  w->SetRealTime();
  EXPECT_TRUE(w->QueryWinFlag());
  DestroyOnGuiThread(w->GetWindowHandle());
}

TEST(CWindow, ClosingFlagsAndTransparentParent) {
  CWindow* a = NewBound();
  CWindow* b = NewBound();
  stEngineWindow_t* ra = Engine()->FindWindowById(a->GetWindowIndex());
  stEngineControl_t* ca = Engine()->FindById(a->GetWindowIndex());
  // True marks the close button as pressed and the close as requested; false takes the request
  // back.
  ASSERT_TRUE(a->SetWindowClosing(true));
  EXPECT_TRUE(ra->closeButtonPressed);
  EXPECT_TRUE(ra->closeRequested);
  ASSERT_TRUE(a->SetWindowClosing(false));
  EXPECT_FALSE(ra->closeRequested);
  EXPECT_TRUE(a->SetTransparentParent(b));
  // The link is kept between the engine's records, not between the CWindow objects.
  EXPECT_EQ(ca->linkTarget, Engine()->FindById(b->GetWindowIndex()));
  EXPECT_EQ(ca->linkType, 2);  // the kind that passes events on
  EXPECT_TRUE(a->SetTransparentParent(nullptr));
  EXPECT_EQ(ca->linkTarget, nullptr);
  EXPECT_EQ(ca->linkType, 0);
  CWindow unbound;
  // A null parent removes the link and succeeds, while an object without a window is refused, so
  // the two cases must not be mixed up.
  EXPECT_FALSE(a->SetTransparentParent(&unbound));
  DestroyOnGuiThread(a->GetWindowHandle());
  DestroyOnGuiThread(b->GetWindowHandle());
}

namespace {

// A set of button pictures goes to the host as a static button style under its name; the first
// registration of a name stays; nothing is registered for an empty name, a set without a normal
// picture or an unbound window.
TEST(CWindow, AddHostStyleRegistersAStaticButtonStyle) {
  QUOR_WATCHDOG(30);
  CWindow* w = NewBound();
  // The two pictures differ in width, 6 and 9, so the width of the stored style tells which set it
  // came from.
  stBitmap24_t normal = stBitmap24_t::Make(6, 4), other = stBitmap24_t::Make(9, 9);
  ASSERT_NE(normal.pixels, nullptr);
  ASSERT_NE(other.pixels, nullptr);
  stBitmapSet_t set, wider, empty;
  set.images[kStateNormal] = normal;
  wider.images[kStateNormal] = other;
  EXPECT_TRUE(w->AddHostStyle("TestHostStyle", &set));
  stStyleNode_t* node = Engine()->FindStyle(kStyleKeyButton, "TestHostStyle");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->kind, kStyleKindStaticButton);
  EXPECT_EQ(RecordOf<stStaticButtonStyle_t>(node->data).width, 6);
  // Registering a taken name reports success but changes nothing: the width read below is still 6.
  // A true result therefore does not mean that the given pictures are in use.
  EXPECT_TRUE(w->AddHostStyle("TestHostStyle", &wider));  // kept as first registered
  EXPECT_EQ(
      RecordOf<stStaticButtonStyle_t>(Engine()->FindStyle(kStyleKeyButton, "TestHostStyle")->data).width, 6);
  EXPECT_FALSE(w->AddHostStyle("", &set));
  EXPECT_FALSE(w->AddHostStyle("TestHostStyleEmpty", &empty));
  EXPECT_EQ(Engine()->FindStyle(kStyleKeyButton, "TestHostStyleEmpty"), nullptr);
  CWindow unbound;
  EXPECT_FALSE(unbound.AddHostStyle("TestHostStyleUnbound", &set));
  // The test made these pictures and frees them itself, once the last check on the styles is done.
  normal.Free();
  other.Free();
}

TEST(CWindow, IdAndNameKeywordsOfAnOptionTable) {
  struct {
    const char* name;
    stKwList_t<3> options;
    int count;
    int id;            // -1: no id entry
    const char* text;  // null: no name entry
  } cases[] = {
      {"both", {}, 2, 12, "Ok"},      {"id only", {}, 1, 7, nullptr}, {"empty name", {}, 1, 3, nullptr},
      {"name only", {}, 1, -1, "Go"}, {"none", {}, 0, -1, nullptr},
  };
  // The rows start with empty lists and are filled here, because the entries are added by chained
  // calls.
  cases[0].options.Add(kw::ID(12)).Add(kw::Name("Ok"));
  cases[1].options.Add(kw::ID(7));
  // An empty name counts as no name, so the result holds the id alone and its count is 1, not 2.
  cases[2].options.Add(kw::ID(3)).Add(kw::Name(""));
  cases[3].options.Add(kw::Name("Go"));
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    stKwTable_t table;
    kwType::BuildKwTable(&c.options.Head(), &table);
    stKwList_t<3> list = CWindow::BuildIdAndNameKeywords(table);
    EXPECT_EQ(list.count, c.count);
    // The result is turned into a table again, so that its entries can be looked up by keyword id
    // and not by their place in the list.
    stKwTable_t out;
    kwType::BuildKwTable(&list.Head(), &out);
    const kwType::ckw* id = out.Get(kwId::ID);
    const kwType::ckw* name = out.Get(kwId::Name);
    // An absent id reads as -1, which matches the value the rows use for no entry.
    EXPECT_EQ(id ? id->Get<int32_t>() : -1, c.id);
    if (c.text) {
      ASSERT_NE(name, nullptr);
      EXPECT_STREQ(name->Get<const char*>(), c.text);
    } else {
      EXPECT_EQ(name, nullptr);
    }
  }
}

}  // namespace
