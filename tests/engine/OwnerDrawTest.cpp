// Painting of owner-drawn buttons and slider text, checked on a window holding one of every control.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ControlTestKit.h"
#include "engine/GuiThread.h"
#include "support/ReferenceImage.h"
#include "support/Watchdog.h"

using namespace Quor;
using namespace QuorTest;

namespace {

stEngineControl_t* Make(int id) {
  stEngineControl_t* r = Engine()->FindById(id);
  EXPECT_NE(r, nullptr);
  return r;
}

TEST(OwnerDraw, AWindowWithEveryControlInEachStateLooksRight) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  CTestWindow w("", 460, 300);
  w.window->ClsBuffer((int)RGB(230, 235, 245), -1);
  w.window->SetTextBkColor(RGB(230, 235, 245));
  w.window->SetTextColor(RGB(20, 20, 60));
  w.window->Update(0, true, false);
  stEngineControl_t* plain =
      Make(e->CreateButton(w.window, 0, 10, 10, 0, 0, L"Plain", "Color=\\xC0E0C0, Style=Windows"));
  stEngineControl_t* pressed = Make(e->CreateButton(w.window, 0, 110, 10, 0, 0, L"Pressed", "Style=Windows"));
  stEngineControl_t* disabled =
      Make(e->CreateButton(w.window, 0, 210, 10, 0, 0, L"Disabled", "disabled, Style=Windows"));
  stEngineControl_t* recessed =
      Make(e->CreateButton(w.window, 0, 320, 10, 0, 0, L"Engraved", "recessed, Style=Windows"));
  stEngineControl_t* box = Make(e->CreateButton(w.window, 1, 10, 60, 0, 0, L"Checkbox", "Style=Windows"));
  stEngineControl_t* boxOn =
      Make(e->CreateButton(w.window, 1, 120, 60, 0, 0, L"Checked", "Checked, Style=Windows"));
  stEngineControl_t* radioA = Make(e->CreateButton(w.window, 2, 10, 90, 0, 0, L"Radio A", "Group=R"));
  stEngineControl_t* radioB = Make(e->CreateButton(w.window, 2, 120, 90, 0, 0, L"Radio B", "Group=R"));
  stEngineControl_t* system =
      Make(e->CreateButton(w.window, 1, 230, 60, 0, 0, L"System box", "nothemes, Style=Windows"));
  stEngineControl_t* panel =
      Make(e->CreateButton(w.window, 1, 230, 90, 0, 0, L"Panel", "Style=Panel, Checked"));
  stEngineControl_t* skinned = Make(e->CreateButton(w.window, 0, 10, 245, 0, 0, L"Skinned", ""));
  stEngineControl_t* skinnedBlue =
      Make(e->CreateButton(w.window, 0, 110, 245, 0, 0, L"Blue", "Style=Default:blue"));
  stEngineControl_t* skinnedBox =
      Make(e->CreateButton(w.window, 1, 210, 245, 0, 0, L"Skinned box", "Checked"));
  stEngineControl_t* edit = Make(e->CreateEditBox(w.window, 10, 130, 120, 0, "default='Some text'", false));
  stEngineControl_t* combo = Make(e->CreateComboBox(w.window, 150, 130, 120, 20, "Title='Pick one'"));
  stEngineControl_t* list = Make(e->CreateListBox(w.window, 300, 130, 140, 80, ""));
  for (const wchar_t* item : {L"Alpha", L"Beta", L"Gamma"})
    SendMessageW(list->hWnd, LB_ADDSTRING, 0, (LPARAM)item);
  SendMessageW(list->hWnd, LB_SETCURSEL, 1, 0);
  stEngineControl_t* slider = Make(e->CreateSlider(w.window, 10, 180, 260, 260, L"Volume", "", 0, nullptr));
  ShowWindow(slider->hWnd, SW_SHOW);
  POINT p = ScreenOf(pressed->hWnd, 10, 10);
  quor_test_mouse_move(p.x, p.y);
  quor_test_button_down(0, p.x, p.y);
  WaitIdle();
  std::string path = SaveWindowPng(w.hwnd, "controls.png");
  EXPECT_FALSE(path.empty());

  // The plain button's face in its colour, with its raised white edge at the top left.
  EXPECT_EQ(ScreenPixel(w.hwnd, plain->x + plain->width / 2, plain->y + 3), Bgrx(RGB(0xC0, 0xE0, 0xC0)));
  EXPECT_EQ(ScreenPixel(w.hwnd, plain->x, plain->y), 0xFFFFFFu);
  EXPECT_EQ(ScreenPixel(w.hwnd, plain->x + plain->width - 1, plain->y + plain->height - 1), 0x404040u);
  // Pressed: the dark edge moves to the top left.
  EXPECT_EQ(ScreenPixel(w.hwnd, pressed->x, pressed->y), 0x404040u);
  quor_test_button_up(0, p.x, p.y);
  WaitIdle();
  EXPECT_EQ(ScreenPixel(w.hwnd, pressed->x, pressed->y), 0xFFFFFFu);
  // A checked panel button is drawn sunken.
  EXPECT_EQ(ScreenPixel(w.hwnd, panel->x + panel->width - 1, panel->y + 1), 0xFFFFFFu);
  // Skinned buttons show their colour style's face in the middle of the body.
  auto near = [](uint32_t pixel, COLORREF c, int tolerance) {
    int d[3] = {(int)(pixel & 0xFF) - GetBValue(c), (int)((pixel >> 8) & 0xFF) - GetGValue(c),
                (int)((pixel >> 16) & 0xFF) - GetRValue(c)};
    for (int v : d)
      if (v < -tolerance || v > tolerance) return false;
    return true;
  };
  EXPECT_TRUE(skinned->Block<stButtonData_t>().drawnByStyle);
  EXPECT_TRUE(
      near(ScreenPixel(w.hwnd, skinned->x + 3, skinned->y + skinned->height / 2 + 4), RGB(58, 64, 79), 24));
  EXPECT_TRUE(near(ScreenPixel(w.hwnd, skinnedBlue->x + 3, skinnedBlue->y + skinnedBlue->height / 2 + 4),
                   RGB(45, 116, 240), 24));
  EXPECT_TRUE(skinnedBox->Block<stButtonData_t>().drawnByStyle);
  (void)disabled, (void)recessed, (void)box, (void)boxOn, (void)radioA, (void)radioB, (void)system,
      (void)edit, (void)combo;
}

}  // namespace

// [SECTION] Transparent and blended themed buttons, the focus callback

namespace {

// Runs fn on the GUI thread, where the painter reads the button's block.
void OnGui(const std::function<void()>& fn) {
  GuiCallable call = fn;
  Engine()->CallOnGuiThread(&call);
}

void Repaint(HWND hwnd) {
  OnGui([hwnd] { InvalidateRect(hwnd, nullptr, TRUE); });
  WaitIdle();
}

int Channel(uint32_t pixel, int shift) { return (int)((pixel >> shift) & 0xFF); }

// Two pixels within tolerance in each channel.
::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance) {
  for (int shift : {0, 8, 16})
    if (std::abs(Channel(actual, shift) - Channel(expected, shift)) > tolerance)
      return ::testing::AssertionFailure() << std::hex << "pixel " << actual << " is not near " << expected;
  return ::testing::AssertionSuccess();
}

// The constant-alpha mix of a drawn pixel over a backdrop pixel.
uint32_t Mix(uint32_t drawn, uint32_t backdrop, int alpha) {
  uint32_t out = 0;
  for (int shift : {0, 8, 16})
    out |= (uint32_t)((Channel(drawn, shift) * alpha + Channel(backdrop, shift) * (255 - alpha)) / 255)
           << shift;
  return out;
}

// A point of a themed checkbox or radio button that only its glyph-area fill covers: between the
// glyph and the caption.
POINT FillPoint(stEngineControl_t* r) {
  return POINT{r->x + r->Block<stButtonData_t>().glyphWidth + 2, r->y + 1};
}

constexpr COLORREF kBackdrop = RGB(20, 40, 230);

TEST(OwnerDraw, TransparentThemedButtonsBlendOverTheBackdropWindowsCorner) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  CTestWindow backdrop("", 240, 120, 700, 40, "backdrop");
  backdrop.window->ClsBuffer((int)kBackdrop, -1);
  // Pixels of the backdrop at the button's own place would show here: the backdrop is taken from
  // the window's top-left corner instead.
  DrawRect(backdrop.window, RECT{10, 20, 200, 60}, RGB(250, 250, 0));
  backdrop.window->Update(0, true, false);
  CTestWindow w("", 300, 200);
  // Each row: the transparency option and the alpha the button is drawn with while it rests.
  const struct {
    const char* options;
    int alpha;
  } cases[] = {
      {"transparent=0", 0}, {"transparent=128", 128}, {"transparent=255", 255}, {"transparent=300", 255}};
  int y = 20;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    std::string options = std::string("Style=Windows, ") + c.options;
    stEngineControl_t* box = Make(e->CreateButton(w.window, 1, 10, y, 0, 0, L"Blended", options.c_str()));
    ASSERT_NE(box, nullptr);
    stButtonData_t& b = box->Block<stButtonData_t>();
    ASSERT_TRUE(b.themed);
    WaitIdle();  // painted once, without a backdrop window
    POINT at = FillPoint(box);
    uint32_t face = ScreenPixel(w.hwnd, at.x, at.y);  // not yet blended: no backdrop window
    OnGui([&] { b.bgWindowId = backdrop.id; });
    Repaint(box->hWnd);
    EXPECT_TRUE(Near(ScreenPixel(w.hwnd, at.x, at.y), Mix(face, Bgrx(kBackdrop), c.alpha), 3));
    // The last column is left to the erased background: the backdrop's pixels too.
    EXPECT_EQ(ScreenPixel(w.hwnd, box->x + box->width - 1, box->y + box->height / 2), Bgrx(kBackdrop));
    y += 30;
  }
  SaveWindowPng(w.hwnd, "blended_buttons.png");
}

// Highlighted, a button takes its hot opacity; pressed without one it keeps its opacity instead of
// vanishing.
TEST(OwnerDraw, HotOpacityWhileHighlightedAndAPressedButtonStaysDrawn) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  CTestWindow backdrop("", 240, 120, 700, 40, "backdrop");
  backdrop.window->ClsBuffer((int)kBackdrop, -1);
  backdrop.window->Update(0, true, false);
  CTestWindow w("", 300, 200);
  stEngineControl_t* hot =
      Make(e->CreateButton(w.window, 1, 10, 20, 0, 0, L"Hot", "Style=Windows, transparent=40/hot=230"));
  stEngineControl_t* push =
      Make(e->CreateButton(w.window, 0, 10, 80, 0, 0, L"Pressed", "Style=Windows, themed, transparent=200"));
  ASSERT_TRUE(hot && push);
  ASSERT_TRUE(push->Block<stButtonData_t>().themed);
  WaitIdle();
  POINT at = FillPoint(hot);
  uint32_t face = ScreenPixel(w.hwnd, at.x, at.y);
  OnGui([&] { hot->Block<stButtonData_t>().bgWindowId = backdrop.id; });
  Repaint(hot->hWnd);
  EXPECT_TRUE(Near(ScreenPixel(w.hwnd, at.x, at.y), Mix(face, Bgrx(kBackdrop), 40), 3));
  POINT over = ScreenOf(hot->hWnd, hot->width - 4, hot->height / 2);
  quor_test_mouse_move(over.x, over.y);
  WaitIdle();
  Repaint(hot->hWnd);
  EXPECT_TRUE(Near(ScreenPixel(w.hwnd, at.x, at.y), Mix(face, Bgrx(kBackdrop), 230), 3));

  // A push button held down: its face as drawn without a backdrop, then blended at its opacity.
  POINT down = ScreenOf(push->hWnd, push->width / 2, push->height / 2);
  POINT in{push->x + push->width / 2, push->y + 2};
  quor_test_mouse_move(down.x, down.y);
  quor_test_button_down(0, down.x, down.y);
  WaitIdle();
  uint32_t pressedFace = ScreenPixel(w.hwnd, in.x, in.y);
  quor_test_button_up(0, down.x, down.y);
  WaitIdle();
  OnGui([&] { push->Block<stButtonData_t>().bgWindowId = backdrop.id; });
  quor_test_button_down(0, down.x, down.y);
  WaitIdle();
  SaveWindowPng(w.hwnd, "blended_pressed.png");
  EXPECT_TRUE(Near(ScreenPixel(w.hwnd, in.x, in.y), Mix(pressedFace, Bgrx(kBackdrop), 200), 3));
  quor_test_button_up(0, down.x, down.y);
  WaitIdle();
}

TEST(OwnerDraw, TransparentRadioButtonKeepsThePixelsUnderItAndTakesThemAgainWhenMoved) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  CTestWindow w("", 300, 200);
  const COLORREF first = RGB(200, 100, 50), second = RGB(50, 150, 60);
  w.window->ClsBuffer((int)RGB(240, 240, 240), -1);
  DrawRect(w.window, RECT{0, 30, 300, 75}, first);  // under the transparent radio button only
  w.window->Update(0, true, false);
  stEngineControl_t* radio =
      Make(e->CreateButton(w.window, 2, 10, 40, 0, 0, L"Radio", "Style=Windows, transparent"));
  stEngineControl_t* plain = Make(e->CreateButton(w.window, 2, 10, 80, 0, 0, L"Plain", "Style=Windows"));
  ASSERT_TRUE(radio && plain);
  WaitIdle();
  stButtonData_t& b = radio->Block<stButtonData_t>();
  ASSERT_TRUE(b.hasBackground);
  ASSERT_NE(b.background.pixels, nullptr);
  EXPECT_EQ(b.background.width, radio->width);
  EXPECT_EQ(b.background.height, radio->height);
  RECT expected{radio->x, radio->y, radio->x + radio->width, radio->y + radio->height};
  EXPECT_TRUE(EqualRect(&b.backgroundRect, &expected));
  EXPECT_FALSE(plain->Block<stButtonData_t>().hasBackground);
  POINT at = FillPoint(radio);
  EXPECT_EQ(ScreenPixel(w.hwnd, at.x, at.y), Bgrx(first));
  at = FillPoint(plain);
  EXPECT_NE(ScreenPixel(w.hwnd, at.x, at.y), Bgrx(first));

  // The window under it changes and the button moves: the next erase takes the pixels again.
  w.window->ClsBuffer((int)second, -1);
  w.window->Update(0, true, false);
  stButtonMove_t move{120, 120, 0};
  SendMessageW(radio->hWnd, kEngineMessage, kRequestButtonMove, (LPARAM)&move);
  OnGui([&] { radio->RefreshRect(true); });  // the painter reads the record's place
  Repaint(radio->hWnd);
  RECT moved{0, 0, 0, 0};
  OnGui([&] { moved = b.backgroundRect; });
  EXPECT_EQ(moved.left, radio->x);
  EXPECT_EQ(moved.top, radio->y);
  at = FillPoint(radio);
  EXPECT_EQ(ScreenPixel(w.hwnd, at.x, at.y), Bgrx(second));
  SaveWindowPng(w.hwnd, "transparent_radio.png");
}

std::atomic<int> g_focusCalls{0};
std::atomic<int64_t> g_focusArg{0};
std::atomic<DWORD> g_focusThread{0};

void RecordFocus(int64_t arg) {
  g_focusArg = arg;
  g_focusThread = GetCurrentThreadId();
  g_focusCalls++;
}

TEST(OwnerDraw, FocusCallbackRunsOnTheGuiThreadOrOnAThreadOfItsOwn) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  CTestWindow w("", 300, 200);
  for (int onThread : {0, 1}) {
    SCOPED_TRACE(onThread);
    stEngineControl_t* box =
        Make(e->CreateButton(w.window, 1, 10, 20 + 40 * onThread, 0, 0, L"Focus", "Style=Windows"));
    ASSERT_NE(box, nullptr);
    stButtonData_t& b = box->Block<stButtonData_t>();
    OnGui([&] {
      b.focusFunc = RecordFocus;
      b.focusArg = 4200 + onThread;
      b.focusOnThread = onThread;
    });
    int before = g_focusCalls;
    TakePending();
    FocusOn(box->hWnd);
    while (g_focusCalls == before) Sleep(1);  // the watchdog ends a wait that never ends
    EXPECT_EQ(g_focusArg.load(), 4200 + onThread);
    EXPECT_EQ(g_focusThread.load() == g_guiThreadId.load(), onThread == 0);
    EXPECT_TRUE(TakePending());  // the focus event reached the window
    OnGui([&] { b.focusFunc = nullptr; });
  }
}

// The focus event names the window the checkbox is painted in, so that the window's own event
// notification runs; the button's handle reaches no event hook.
std::vector<HWND> g_eventHandles;  // GUI thread only

TEST(OwnerDraw, FocusEventCarriesTheWindowsHandle) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  CTestWindow w("", 300, 200);
  stEngineControl_t* box = Make(e->CreateButton(w.window, 1, 10, 20, 0, 0, L"Focus", "Style=Windows"));
  ASSERT_NE(box, nullptr);
  stButtonData_t& b = box->Block<stButtonData_t>();
  ASSERT_TRUE(b.themed);
  int key = 0;
  OnGui([&] {
    g_eventHandles.clear();
    stEventHook_t hook;
    hook.function = [](HWND hwnd, int64_t, int64_t) { g_eventHandles.push_back(hwnd); };
    hook.ownerKey = &key;
    e->hooks.push_back(hook);
    b.focusFunc = RecordFocus;
    b.focusOnThread = 0;
  });
  int before = g_focusCalls;
  FocusOn(box->hWnd);
  while (g_focusCalls == before) Sleep(1);  // the watchdog ends a wait that never ends
  std::vector<HWND> seen;
  OnGui([&] {
    seen = g_eventHandles;
    CWinEngine::RemoveHooks(e->hooks, &key);
    b.focusFunc = nullptr;
  });
  EXPECT_NE(std::find(seen.begin(), seen.end(), w.hwnd), seen.end());
  EXPECT_EQ(std::find(seen.begin(), seen.end(), box->hWnd), seen.end());
}

// [SECTION] Recessed captions

// A recessed caption is engraved: a light copy under a black one one pixel up and left of it.
// Enabled, the light copy is white one pixel right and down of the caption's place; disabled, it
// is the grey disabled caption at the place itself, with the black copy one pixel up and left.
TEST(OwnerDraw, RecessedCaptionIsEngravedEnabledAndDisabled) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  CTestWindow w("", 420, 140);
  // A large caption has stems wide enough for pixels that the text covers whole.
  auto make = [&](int x, int y, const char* options) {
    std::string text = std::string(options) + ", Style=Windows, Font='Arial,28,bold'";
    return Make(e->CreateButton(w.window, 0, x, y, 0, 0, L"Engraved", text.c_str()));
  };
  // Each pair: the caption drawn once in a known colour, and the recessed caption.
  stEngineControl_t* grey = make(10, 10, "disabled");
  stEngineControl_t* greyRecessed = make(210, 10, "disabled, recessed");
  stEngineControl_t* black = make(10, 70, "TextColor=Black");
  stEngineControl_t* blackRecessed = make(210, 70, "recessed");
  ASSERT_TRUE(grey && greyRecessed && black && blackRecessed);
  for (stEngineControl_t* r : {grey, greyRecessed, black, blackRecessed}) {
    ASSERT_FALSE(r->Block<stButtonData_t>().themed);
    ASSERT_EQ(r->width, grey->width);
    ASSERT_EQ(r->height, grey->height);
  }
  WaitIdle();
  SaveWindowPng(w.hwnd, "recessed_captions.png");
  // One picture of the window, read pixel by pixel below.
  const stPicture_t picture = ClientPicture(w.hwnd);
  ASSERT_GT(picture.width, 0);
  auto at = [&](stEngineControl_t* r, int x, int y) { return picture.Pixel(r->x + x, r->y + y); };
  const uint32_t face = at(grey, 3, 3);
  // Pixels where the single caption is solid: the recessed caption's black copy covers them, moved
  // as its light copy is, and one pixel up and left; where the single caption leaves the pixel
  // right and down of them untouched, no black copy covers the light one.
  struct Expect {
    stEngineControl_t *single, *recessed;
    uint32_t colour;  // the single caption's solid colour
    uint32_t light;   // what the recessed caption shows there when no black copy covers it
    int shift;        // where the recessed caption's light copy lies from the single caption
  };
  const Expect cases[] = {{grey, greyRecessed, 0xC0C0C0u, 0xC0C0C0u, 0},
                          {black, blackRecessed, 0, 0xFFFFFFu, 1}};
  for (const Expect& c : cases) {
    SCOPED_TRACE(c.light);
    int lightOnly = 0, blackOver = 0;
    for (int y = 2; y + 2 < c.single->height; y++)
      for (int x = 2; x + 2 < c.single->width; x++) {
        if (at(c.single, x, y) != c.colour) continue;
        // The light copy at (x, y) + shift; the black copy one pixel up and left of it.
        int lx = x + c.shift, ly = y + c.shift;
        if (at(c.single, lx + 1 - c.shift, ly + 1 - c.shift) == face) {
          EXPECT_TRUE(Near(at(c.recessed, lx, ly), c.light, 8)) << lx << "," << ly;
          lightOnly++;
        }
        EXPECT_TRUE(Near(at(c.recessed, lx - 1, ly - 1), 0, 8)) << lx - 1 << "," << ly - 1;
        blackOver++;
      }
    EXPECT_GT(lightOnly, 5);
    EXPECT_GT(blackOver, 20);
  }
}

}  // namespace
