// The colour wheel: its ring and triangle colours where the wheel draws them, the value set and
// read back, picking by clicks and drags (with the mouse kept while a drag leaves the wheel), the
// parent's notice, placement against the parent, the edge meeting, and the empty wheel.
#include "controls/ColorWheel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "FrontEndKit.h"
#include "resources/tools/PackageWriter.h"
#include "support/BmpMake.h"
#include "support/Watchdog.h"

using namespace Quor;
using namespace QuorTest;

namespace {

struct stRgb_t {
  int r, g, b;
};

stRgb_t PixelAt(HWND hwnd, int x, int y) {
  uint32_t p = ScreenPixel(hwnd, x, y);
  return {(int)((p >> 16) & 0xFF), (int)((p >> 8) & 0xFF), (int)(p & 0xFF)};
}

::testing::AssertionResult Near(stRgb_t got, stRgb_t want, int tolerance) {
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got (" << got.r << ", " << got.g << ", " << got.b << "), want (" << want.r << ", " << want.g
         << ", " << want.b << ") within " << tolerance;
}

::testing::AssertionResult Near(RgbColor got, stRgb_t want, int tolerance) {
  return Near(stRgb_t{got.red, got.green, got.blue}, want, tolerance);
}

CColorWheelWidget* NewWheel(CWindow* parent, int x, int y, const kwType::ckw& options = kwType::kNoOptions) {
  auto* wheel = new CColorWheelWidget(parent, x, y, options);
  WaitIdle();
  return wheel;
}

// Records the widget messages a window's handler hears.
class CNoticeRecorder : public CWindowHandler {
 public:
  int OnWidgetMessage(void* sender, int message) override {
    if (message == 0) lastSender = sender, notices++;
    return 1;
  }
  std::atomic<int> notices{0};
  std::atomic<void*> lastSender{nullptr};
};

}  // namespace

// Hue 0 to the right of the centre, growing clockwise on the screen: a quarter turn is below the
// centre. The triangle runs from black at its left corner to white at its right one.
TEST(ColorWheel, DrawsTheHueRingAndTheTriangleWhereTheyBelong) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow(300, 300);
  w->Cls(RgbColor(200, 200, 200));
  CColorWheelWidget* wheel = NewWheel(w, 20, 20);
  ASSERT_TRUE(wheel->IsValidWheel());
  EXPECT_EQ(wheel->GetSize(), (int64_t)230 | ((int64_t)230 << 32));
  HWND hwnd = wheel->GetWindowHandle();
  POINT c = wheel->GetCenter();
  int r = wheel->GetRadius();
  const struct {
    const char* name;
    int dx, dy;
    stRgb_t colour;
  } ring[] = {
      {"right: red (inside the indicator's hole)", r, 0, {255, 0, 0}},
      {"below: a quarter turn", 0, r, {128, 255, 0}},
      {"left: half a turn", -r, 0, {0, 255, 255}},
      {"above: three quarters", 0, -r, {128, 0, 255}},
  };
  for (const auto& p : ring) {
    SCOPED_TRACE(p.name);
    EXPECT_TRUE(Near(PixelAt(hwnd, c.x + p.dx, c.y + p.dy), p.colour, 12));
  }
  POINT left = wheel->GetLeftCorner(), right = wheel->GetRightCorner(), apex = wheel->GetApex();
  stRgb_t dark = PixelAt(hwnd, left.x + 6, left.y - 2);
  stRgb_t light = PixelAt(hwnd, right.x - 7, right.y - 2);
  EXPECT_LT(dark.r + dark.g + dark.b, 60);
  EXPECT_GT(light.r + light.g + light.b, 700);
  // Half way down the middle: a half-saturated red of middle lightness.
  EXPECT_TRUE(Near(PixelAt(hwnd, apex.x, (apex.y + left.y) / 2), {191, 64, 64}, 20));
  // Outside the ring and its shadow the parent's colour shows through.
  EXPECT_TRUE(Near(PixelAt(hwnd, 2, 2), {200, 200, 200}, 2));
  SaveWindowPng(w->GetWindowHandle(), "colour_wheel.png");
  EXPECT_TRUE(Near(wheel->GetRGBValue(), {255, 0, 0}, 0));
  EXPECT_FALSE(wheel->ValueChanged(true));
  DestroyWindow(w);
}

// A set colour comes back exactly, limited to 0..255 (in the caller's record too), and setting it
// is no change of the user's.
TEST(ColorWheel, ASetColourComesBackExactly) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow(300, 300);
  CColorWheelWidget* wheel = NewWheel(w, 20, 20);
  const struct {
    RgbColor given;
    stRgb_t stored;
  } cases[] = {
      {RgbColor(255, 0, 0), {255, 0, 0}},         {RgbColor(0, 255, 0), {0, 255, 0}},
      {RgbColor(0, 0, 255), {0, 0, 255}},         {RgbColor(12, 200, 99), {12, 200, 99}},
      {RgbColor(128, 128, 128), {128, 128, 128}}, {RgbColor(0, 0, 0), {0, 0, 0}},
      {RgbColor(255, 255, 255), {255, 255, 255}}, {RgbColor(300, -5, 128), {255, 0, 128}},
  };
  for (const auto& c : cases) {
    RgbColor given = c.given;
    EXPECT_TRUE(wheel->SetRGBValue(given));
    EXPECT_TRUE(Near(given, c.stored, 0));
    EXPECT_TRUE(Near(wheel->GetRGBValue(), c.stored, 0));
    WaitIdle();
    EXPECT_FALSE(wheel->ValueChanged(false));
  }
  // The ring indicator follows: pure green is a third of a turn, below and to the left.
  wheel->SetRGBValue(RgbColor(0, 255, 0));
  WaitIdle();
  SaveWindowPng(wheel->GetWindowHandle(), "colour_wheel_green.png");
  DestroyWindow(w);
}

TEST(ColorWheel, ClicksPickTheHueAndThePointInTheTriangle) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow(300, 300);
  static CNoticeRecorder recorder;
  ASSERT_TRUE(w->SetSecondaryMessageHandler(&recorder, nullptr));
  CColorWheelWidget* wheel = NewWheel(w, 20, 20);
  HWND hwnd = wheel->GetWindowHandle();
  POINT c = wheel->GetCenter();
  int notices = recorder.notices;
  // A quarter turn on the ring, with the triangle point still at the apex: full colour.
  ClickAt(hwnd, c.x, c.y + wheel->GetRadius());
  EXPECT_TRUE(wheel->ValueChanged(true));
  EXPECT_TRUE(Near(wheel->GetRGBValue(), {128, 255, 0}, 8));
  EXPECT_GT(recorder.notices, notices);
  EXPECT_EQ(recorder.lastSender.load(), static_cast<void*>(static_cast<CWindow*>(wheel)));
  EXPECT_TRUE(wheel->ValueChanged(false));
  EXPECT_FALSE(wheel->ValueChanged(true));
  // Near the left corner of the triangle: black.
  POINT left = wheel->GetLeftCorner();
  ClickAt(hwnd, left.x + 2, left.y - 1);
  EXPECT_TRUE(Near(wheel->GetRGBValue(), {0, 0, 0}, 12));
  // Near the right corner: white.
  POINT right = wheel->GetRightCorner();
  ClickAt(hwnd, right.x - 3, right.y - 1);
  EXPECT_TRUE(Near(wheel->GetRGBValue(), {255, 255, 255}, 12));
  // A click outside the ring and the triangle changes nothing.
  RgbColor before = wheel->GetRGBValue();
  wheel->ValueChanged(false);
  ClickAt(hwnd, 3, 3);
  EXPECT_TRUE(Near(wheel->GetRGBValue(), {before.red, before.green, before.blue}, 0));
  EXPECT_FALSE(wheel->ValueChanged(true));
  w->SetSecondaryMessageHandler(nullptr, nullptr);
  DestroyWindow(w);
}

// A drag that starts on the ring keeps turning the hue outside the ring and outside the wheel,
// and the wheel keeps the mouse until the button goes up.
TEST(ColorWheel, ADragFromTheRingKeepsTheMouseOutsideTheWheel) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow(600, 500);
  CColorWheelWidget* wheel = NewWheel(w, 20, 20);
  HWND hwnd = wheel->GetWindowHandle();
  POINT c = wheel->GetCenter();
  auto capture = [] {
    HWND held = nullptr;
    GuiCallable read = [&] { held = GetCapture(); };
    Engine()->CallOnGuiThread(&read);
    return held;
  };
  POINT start = ScreenOf(hwnd, c.x + wheel->GetRadius(), c.y);
  quor_test_mouse_move(start.x, start.y);
  quor_test_button_down(0, start.x, start.y);
  WaitIdle();
  EXPECT_EQ(capture(), hwnd);
  // Far below the wheel, then far to its left: a quarter and half a turn.
  const stRgb_t want[] = {{128, 255, 0}, {0, 255, 255}};
  POINT at = ScreenOf(hwnd, c.x, c.y + 300);
  quor_test_mouse_move(at.x, at.y);
  WaitIdle();
  EXPECT_EQ(capture(), hwnd);
  EXPECT_TRUE(Near(wheel->GetRGBValue(), want[0], 8));
  at = ScreenOf(hwnd, -40, c.y);
  quor_test_mouse_move(at.x, at.y);
  WaitIdle();
  EXPECT_EQ(capture(), hwnd);
  EXPECT_TRUE(Near(wheel->GetRGBValue(), want[1], 8));
  quor_test_button_up(0, at.x, at.y);
  WaitIdle();
  EXPECT_NE(capture(), hwnd);
  EXPECT_TRUE(Near(wheel->GetRGBValue(), want[1], 8));
  DestroyWindow(w);
}

// A drag from the triangle that leaves it puts the point on the edge it faces; on the apex row the
// colour is the pure hue.
TEST(ColorWheel, ADragOutOfTheTriangleStopsAtItsEdge) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow(300, 300);
  CColorWheelWidget* wheel = NewWheel(w, 20, 20);
  HWND hwnd = wheel->GetWindowHandle();
  POINT c = wheel->GetCenter(), apex = wheel->GetApex();
  POINT start = ScreenOf(hwnd, c.x, c.y);
  quor_test_mouse_move(start.x, start.y);
  quor_test_button_down(0, start.x, start.y);
  // Straight up past the apex, into the ring: the point stays on the apex.
  POINT up = ScreenOf(hwnd, c.x, apex.y - 15);
  quor_test_mouse_move(up.x, up.y);
  quor_test_mouse_move(up.x, up.y - 1);
  quor_test_button_up(0, up.x, up.y - 1);
  WaitIdle();
  EXPECT_TRUE(Near(wheel->GetRGBValue(), {255, 0, 0}, 8));
  SaveWindowPng(hwnd, "colour_wheel_apex.png");
  DestroyWindow(w);
}

TEST(ColorWheel, PlacementMovesItAgainstTheParent) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow(500, 400);
  int pw = w->GetClientSize().cx;
  const struct {
    const char* name;
    int code, x, y, padX, padY;
    POINT at;
  } cases[] = {
      {"right edge, shifted by the x pad", 5, 10, 40, -6, 0, {pw - 230 - 6, 40}},
      {"left edge", 9, 70, 30, 0, 0, {0, 30}},
      {"top left: to the top, x only padded", 2, 70, 30, 4, 5, {74, 5}},
      {"top right", 4, 70, 30, 0, 0, {pw - 230, 0}},
      // The new x equals the given one: the new y is applied all the same.
      {"top right already at the right x", 4, pw - 230, 50, 0, 0, {pw - 230, 0}},
      // Either coordinate that changes is applied, so a y pad alone moves the wheel down.
      {"no placement, only a y pad", 0, 20, 20, 0, 9, {20, 29}},
      {"no placement, no pads", 0, 20, 20, 0, 0, {20, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kwType::ckw placement = kw::Placement(c.code);
    kwType::ckw padX = kw::PadX(c.padX);
    kwType::ckw padY = kw::PadY(c.padY);
    CColorWheelWidget* wheel = NewWheel(w, c.x, c.y, placement + padX + padY);
    POINT at = wheel->GetWinLocation();
    EXPECT_EQ(at.x, c.at.x);
    EXPECT_EQ(at.y, c.at.y);
    wheel->Show(false);
  }
  DestroyWindow(w);
}

TEST(ColorWheel, EdgeIntersectMeetsOrReportsParallelLines) {
  const struct {
    const char* name;
    double px, py, ax, ay, bx, by;
    bool meets;
    double x, y;
  } cases[] = {
      {"horizontal edge below", 100, 200, 0, 150, 200, 150, true, 100, 150},
      {"slanted edge", 150, 100, 150, 0, 150, 200, true, 150, 100},
      {"diagonal", 200, 200, 0, 200, 200, 0, true, 100, 100},
      {"vertical line from the centre", 100, 50, 50, 0, 60, 100, true, 100, 500},
      {"parallel horizontals", 200, 100, 0, 150, 200, 150, false, 0, 0},
      {"parallel verticals", 100, 300, 150, 0, 150, 200, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double x = -1, y = -1;
    bool meets = CColorWheelWidget::EdgeIntersect(100, 100, c.px, c.py, c.ax, c.ay, c.bx, c.by, x, y);
    EXPECT_EQ(meets, c.meets);
    if (c.meets) {
      EXPECT_NEAR(x, c.x, 1e-3);
      EXPECT_NEAR(y, c.y, 1e-3);
    }
  }
}

namespace {

// A flat 24-bit BMP of one grey level: as a mask, every pixel weighs the same.
std::vector<uint8_t> GreyBmp(int width, int height, int level) {
  stBmpLayout_t layout;
  layout.width = width;
  layout.height = height;
  std::vector<unsigned char> bytes = MakeBmp(layout);
  size_t pixels = (size_t)stBitmap24_t::StrideFor(width) * (size_t)height;
  std::fill(bytes.end() - (std::ptrdiff_t)pixels, bytes.end(), (unsigned char)level);
  return bytes;
}

}  // namespace

// Without the masks that give it its shape (or with masks that do not fit one another) a wheel is
// not valid: no window, nothing drawn, and the not-valid answers.
TEST(ColorWheel, AWheelWithoutItsMasksIsNotValid) {
  QUOR_WATCHDOG(60);
  const struct {
    const char* name;
    bool wheel, triangle, shadow;
    int triangleSize;
  } cases[] = {
      {"no masks at all", false, false, false, 40},
      {"no triangle", true, false, true, 40},
      {"a triangle of another size", true, true, true, 30},
      {"an empty triangle", true, true, true, 0},
  };
  CWindow* w = NewWindow(200, 200);
  w->Cls(RgbColor(10, 120, 30));
  w->Update(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CPackageWriter p;
    p.SetHeader(true);
    if (c.wheel) p.AddBlob("Bitmaps:WheelMask", GreyBmp(40, 40, 255));
    if (c.shadow) p.AddBlob("Bitmaps:ShadowMask", GreyBmp(40, 40, 0));
    if (c.triangle)
      p.AddBlob("Bitmaps:TriangleMask",
                GreyBmp(c.triangleSize ? c.triangleSize : 40, 40, c.triangleSize ? 255 : 0));
    p.AddPoint("Center", 20, 20);
    p.AddInt("Radius", 15);
    p.AddInt("CircleWidth", 4);
    std::vector<uint8_t> bytes = p.Build();
    ASSERT_FALSE(bytes.empty()) << p.GetError();
    CColorWheelWidget::UsePackageForTesting(bytes.data(), 0);
    // Never bound to a window, so nothing else holds it.
    std::unique_ptr<CColorWheelWidget> wheel(NewWheel(w, 10, 10));
    CColorWheelWidget::UsePackageForTesting(nullptr, 0);
    EXPECT_FALSE(wheel->IsValidWheel());
    EXPECT_EQ(wheel->GetWindowHandle(), nullptr);
    EXPECT_TRUE(Near(wheel->GetRGBValue(), {-1, -1, -1}, 0));
    EXPECT_EQ(wheel->GetSize(), 0);
    ClickAt(w->GetWindowHandle(), 30, 30);
    EXPECT_FALSE(wheel->ValueChanged(false));
    EXPECT_TRUE(Near(PixelAt(w->GetWindowHandle(), 30, 30), {10, 120, 30}, 0));
  }
  // The package in place again, wheels are whole.
  EXPECT_TRUE(NewWheel(w, 10, 10)->IsValidWheel());
  DestroyWindow(w);
}

// Wheels share the masks of a package: each wheel takes the package in place when it is made, and
// one put in place at the same address as the one before is read afresh. A wheel made earlier keeps
// its own package's shapes and still draws them.
TEST(ColorWheel, EachWheelTakesThePackageInPlaceWhenItIsMade) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow(400, 300);
  w->Cls(RgbColor(10, 120, 30));
  CColorWheelWidget* builtin = NewWheel(w, 100, 20);
  ASSERT_TRUE(builtin->IsValidWheel());
  // Room for both packages, so the second is written where the first was.
  std::vector<uint8_t> place;
  place.reserve(64 * 1024);
  for (int side : {40, 56}) {
    SCOPED_TRACE(side);
    CPackageWriter p;
    p.SetHeader(true);
    p.AddBlob("Bitmaps:WheelMask", GreyBmp(side, side, 255));
    p.AddBlob("Bitmaps:ShadowMask", GreyBmp(side, side, 0));
    p.AddBlob("Bitmaps:TriangleMask", GreyBmp(side, side, 255));
    p.AddPoint("Center", side / 2, side / 2);
    p.AddInt("Radius", side / 3);
    p.AddInt("CircleWidth", 4);
    std::vector<uint8_t> bytes = p.Build();
    ASSERT_FALSE(bytes.empty()) << p.GetError();
    ASSERT_LE(bytes.size(), place.capacity());
    place.assign(bytes.begin(), bytes.end());
    CColorWheelWidget::UsePackageForTesting(place.data(), 0);
    CColorWheelWidget* wheel = NewWheel(w, 10, 10);
    CColorWheelWidget::UsePackageForTesting(nullptr, 0);
    ASSERT_TRUE(wheel->IsValidWheel());
    EXPECT_EQ(wheel->GetSize(), (int64_t)side | ((int64_t)side << 32));
    EXPECT_EQ(wheel->GetTriangleBox().right, side);
    wheel->Show(false);
  }
  CColorWheelWidget* again = NewWheel(w, 100, 20);
  EXPECT_EQ(again->GetSize(), builtin->GetSize());
  // The first wheel draws its own ring: red right of its centre.
  again->Show(false);
  builtin->SetRGBValue(RgbColor(0, 0, 255));
  WaitIdle();
  POINT c = builtin->GetCenter();
  EXPECT_TRUE(Near(PixelAt(builtin->GetWindowHandle(), c.x + builtin->GetRadius(), c.y), {255, 0, 0}, 12));
  DestroyWindow(w);
}

TEST(ColorWheel, TheEmptyWheelAnswersNeutrally) {
  CColorWheelWidget& empty = CColorWheelWidget::Empty();
  EXPECT_FALSE(empty.IsValidWheel());
  EXPECT_FALSE(empty.GetWidget()->isValid());
  EXPECT_TRUE(Near(empty.GetRGBValue(), {-1, -1, -1}, 0));
  RgbColor given(300, 20, -4);
  EXPECT_TRUE(empty.SetRGBValue(given));
  EXPECT_TRUE(Near(given, {255, 20, 0}, 0));
  EXPECT_FALSE(empty.ValueChanged(false));
  EXPECT_EQ(empty.GetSize(), 0);
  empty.SetLocation(5, 5);
  empty.RefreshBackground(true);
  EXPECT_EQ(empty.GetWindowHandle(), nullptr);
  // A wheel on a parent that is gone is the same.
  CColorWheelWidget lone(nullptr, 0, 0);
  EXPECT_FALSE(lone.IsValidWheel());
}

// The caller's name and id reach the wheel's window; it is a child of the parent all the same.
TEST(ColorWheel, TheWindowTakesTheCallersNameAndId) {
  QUOR_WATCHDOG(60);
  CWindow* w = NewWindow(400, 300);
  CColorWheelWidget* wheel = NewWheel(w, 10, 10, kw::Name("hue") + kw::ID(77));
  ASSERT_TRUE(wheel->IsValidWheel());
  EXPECT_STREQ(wheel->GetName(), "hue");
  EXPECT_EQ(wheel->GetControlID(), 77);
  EXPECT_EQ(GetParent(wheel->GetWindowHandle()), w->GetWindowHandle());
  DestroyWindow(w);
}
