// Rotated and translucent strings through GDI+, shadowed text and labels beside rectangles: where
// the text lands (pixel probes), which colours it takes, and that each call leaves the window's
// colours, fonts and clip as it found them.
#include "window/Window.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Records.h"
#include "options/KwFactories.h"
#include "options/ValueMaps.h"
#include "platform/GdiPlus.h"
#include "support/EngineFixture.h"
#include "support/Watchdog.h"

using namespace Quor;
using namespace QuorTest;

namespace {

constexpr int kWidth = 300, kHeight = 120;

CEngineHost* Host() {
  // Placement words are looked up in maps the module builds at start-up.
  InitValueMaps();
  return EngineHost();
}

// A window cleared to white with black text, its object kept for the process.
CWindow* NewCanvas() {
  kwType::ckw text = kw::Options("");
  CWindow* w = Host()->NewWindow(40, 40, kWidth, kHeight, "text", &text);
  WaitIdle();
  // The whole canvas white (it can be larger than the client area, which a clear covers).
  const SIZE canvas = w->GetCanvasSize();
  DrawRect(Engine()->FindControl(w->GetWindowIndex() - 1)->window, RECT{0, 0, canvas.cx, canvas.cy},
           RGB(255, 255, 255));
  w->SetFgColor(RgbColor(0, 0, 0));
  return w;
}

stEngineWindow_t* RecordOf(CWindow& w) { return Engine()->FindControl(w.GetWindowIndex() - 1)->window; }

void Whiten(CWindow& w) {
  const SIZE canvas = w.GetCanvasSize();
  DrawRect(RecordOf(w), RECT{0, 0, canvas.cx, canvas.cy}, RGB(255, 255, 255));
}

struct stBox_t {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
  int count = 0;
  bool Empty() const { return count == 0; }
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  int CenterX() const { return (left + right) / 2; }
  int CenterY() const { return (top + bottom) / 2; }
};

// The box of the pixels that are not the background.
stBox_t InkBox(CWindow& w, uint32_t background = 0xFFFFFF) {
  stEngineWindow_t* r = RecordOf(w);
  stBox_t box;
  const SIZE canvas = w.GetCanvasSize();
  for (int y = 0; y < canvas.cy; y++)
    for (int x = 0; x < canvas.cx; x++) {
      if (BufferPixel(r, x, y) == background) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
      box.count++;
    }
  return box;
}

TEST(RotatedText, RefusesEmptyTextAndUnboundWindows) {
  CWindow unbound;
  EXPECT_FALSE(unbound.GdiplusWrite(0, 0, L"text"));
  EXPECT_FALSE(unbound.GdiplusWriteAt(POINT{0, 0}, "text"));
  CWindow* w = NewCanvas();
  EXPECT_FALSE(w->GdiplusWrite(0, 0, L""));
  EXPECT_FALSE(w->GdiplusWrite(0, 0, nullptr));
  EXPECT_FALSE(w->GdiplusWriteAt(POINT{0, 0}, ""));
  EXPECT_TRUE(InkBox(*w).Empty());
  EXPECT_TRUE(w->GdiplusWriteAt(POINT{5, 5}, "Hello"));
  EXPECT_FALSE(InkBox(*w).Empty());
}

TEST(RotatedText, PlacementInTheCanvasAndTheRegion) {
  CWindow* w = NewCanvas();
  w->GdiplusWriteAt(POINT{0, 0}, "Placed", kw::CenterXY(true) + kw::Font("Arial,24"));
  // The box is the whole canvas, which may be larger than the client area.
  const SIZE canvas = w->GetCanvasSize();
  stBox_t centred = InkBox(*w);
  ASSERT_FALSE(centred.Empty());
  EXPECT_NEAR(centred.CenterX(), canvas.cx / 2, 4);
  EXPECT_NEAR(centred.CenterY(), canvas.cy / 2, 6);

  Whiten(*w);
  w->GdiplusWriteAt(POINT{0, 0}, "Placed", kw::JustBottomRight(true) + kw::Font("Arial,24"));
  stBox_t corner = InkBox(*w);
  EXPECT_GE(corner.right, canvas.cx - 12);  // the measured box holds side bearings
  EXPECT_LT(corner.right, canvas.cx);
  EXPECT_GE(corner.bottom, canvas.cy - 12);
  EXPECT_EQ(corner.Width(), centred.Width());

  // Placed inside a region of the window; a region with no width counts as none.
  Whiten(*w);
  w->GdiplusWriteAt(POINT{0, 0}, "R", kw::JustTopLeft(true) + kw::SetRegion(RECT{200, 50, 60, 40}));
  stBox_t inRegion = InkBox(*w);
  EXPECT_GE(inRegion.left, 200);
  EXPECT_GE(inRegion.top, 50);
  EXPECT_LT(inRegion.left, 206);
  Whiten(*w);
  w->GdiplusWriteAt(POINT{0, 0}, "R", kw::JustTopLeft(true) + kw::SetRegion(RECT{200, 50, 0, 40}));
  EXPECT_LT(InkBox(*w).left, 6);
}

TEST(RotatedText, AnglesTurnAboutTheCentre) {
  CWindow* w = NewCanvas();
  auto drawn = [&](const kwType::ckw& angle) {
    Whiten(*w);
    kwType::ckw centre = kw::CenterXY(true);
    kwType::ckw font = kw::Font("Arial,20");
    centre + font + angle;
    w->GdiplusWriteAt(POINT{0, 0}, "Turned text", centre);
    return InkBox(*w);
  };
  stBox_t flat = drawn(kw::AngleDeg(0));
  stBox_t upside = drawn(kw::AngleDeg(180));
  stBox_t radiansWin = drawn(kw::AngleRad(3.1415927) + kw::AngleDeg(45));
  stBox_t quarter = drawn(kw::AngleDeg(90));
  stBox_t cut = drawn(kw::Angle(90.9f));  // whole degrees: the same as 90
  ASSERT_FALSE(flat.Empty());
  // Half a turn about the text's centre keeps the box where it was.
  EXPECT_NEAR(upside.Width(), flat.Width(), 3);
  EXPECT_NEAR(upside.CenterX(), flat.CenterX(), 3);
  EXPECT_NEAR(upside.CenterY(), flat.CenterY(), 4);
  EXPECT_NEAR(radiansWin.Width(), upside.Width(), 2);
  EXPECT_NEAR(radiansWin.Height(), upside.Height(), 2);
  // A quarter turn stands the text up.
  EXPECT_NEAR(quarter.Height(), flat.Width(), 3);
  EXPECT_NEAR(quarter.Width(), flat.Height(), 4);
  EXPECT_EQ(cut.Width(), quarter.Width());
  EXPECT_EQ(cut.Height(), quarter.Height());
  // Through Write: an angle option sends the text here.
  Whiten(*w);
  w->SetWritePos(0, 0);
  w->Write("Turned text", kw::CenterXY(true) + kw::Font("Arial,20") + kw::AngleDeg(90));
  stBox_t written = InkBox(*w);
  EXPECT_NEAR(written.Height(), quarter.Height(), 2);
  w->Update();
  WaitIdle();
  EXPECT_FALSE(SaveWindowPng(w->GetWindowHandle(), "rotated-text.png").empty());
}

TEST(RotatedText, ColoursAndOpacity) {
  CWindow* w = NewCanvas();
  w->SetFgColor(RgbColor(255, 0, 0));
  // A colour record of none and a background option both leave the window's text colour.
  w->GdiplusWriteAt(POINT{10, 10}, "MMMM",
                    kw::Font("Arial,40") + kw::TextColor(RgbColor(-1, -1, -1)) + kw::BgColor("blue"));
  stEngineWindow_t* r = RecordOf(*w);
  int red = 0, other = 0;
  for (int y = 0; y < kHeight; y++)
    for (int x = 0; x < kWidth; x++) {
      uint32_t p = BufferPixel(r, x, y);
      if (p == 0xFF0000)
        red++;
      else if (p != 0xFFFFFF && (p & 0xFF) > ((p >> 8) & 0xFF) + 10)
        other++;  // bluish
    }
  EXPECT_GT(red, 50);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(w->GetFgColor(), RgbColor(255, 0, 0));

  // Half opacity over white: no pixel reaches full red.
  Whiten(*w);
  w->GdiplusWriteAt(POINT{10, 10}, "MMMM", kw::Font("Arial,40") + kw::Opacity(128));
  int full = 0, half = 0;
  for (int y = 0; y < kHeight; y++)
    for (int x = 0; x < kWidth; x++) {
      uint32_t p = BufferPixel(r, x, y);
      if (p == 0xFF0000) full++;
      if (((p >> 8) & 0xFF) > 110 && ((p >> 8) & 0xFF) < 145 && (p >> 16) == 0xFF) half++;
    }
  EXPECT_EQ(full, 0);
  EXPECT_GT(half, 50);
}

TEST(RotatedText, ClipAppliesToGdiplusTextAndTransformsReset) {
  CWindow* w = NewCanvas();
  ASSERT_NE(w->GetGdiGraphics()->graphics, nullptr);
  ASSERT_TRUE(w->ClipWindow(20, 20, 40, 30, false));
  // A second clip is refused by the engine and changes nothing for GDI+ either.
  EXPECT_FALSE(w->ClipWindow(0, 0, kWidth, kHeight, false));
  w->GdiplusWriteAt(POINT{0, 0}, "MMMMMMMMMM", kw::Font("Arial,60"));
  stBox_t clipped = InkBox(*w);
  ASSERT_FALSE(clipped.Empty());
  EXPECT_GE(clipped.left, 20);
  EXPECT_GE(clipped.top, 20);
  EXPECT_LE(clipped.right, 59);
  EXPECT_LE(clipped.bottom, 49);
  EXPECT_TRUE(w->ResetClip());
  Whiten(*w);

  Gdiplus::DllExports::GdipTranslateWorldTransform(w->GetGdiGraphics()->graphics, 150, 0,
                                                   Gdiplus::MatrixOrderAppend);
  EXPECT_TRUE(w->ResetTransform());
  w->GdiplusWriteAt(POINT{0, 0}, "M", kw::Font("Arial,30"));
  EXPECT_LT(InkBox(*w).left, 10);
  CWindow unbound;
  EXPECT_FALSE(unbound.ResetTransform());
}

TEST(RotatedText, LabelSides) {
  CWindow* w = NewCanvas();
  SIZE text = w->GetTextSize("Label");
  ASSERT_GT(text.cx, 0);
  const RECT area{100, 50, 80, 20};  // x, y, width, height
  struct {
    int side;
    int x, y;
  } cases[] = {
      {1, 100, 50 - text.cy - 2},
      {2, 100, 50 + 20 + 2},
      {3, 100 + 80 + 2 + 10, 50 + (20 - text.cy) / 2},
      {4, 100 - text.cx - 10 - 6, 50 + (20 - text.cy) / 2},
      {12, -10, 50 + (20 - text.cy) / 2},
      {7, 0, 50 + (20 - text.cy) / 2},
  };
  for (const auto& c : cases) {
    stLabel_t label = w->WriteInRect(area, "Label", c.side, false, kw::Option84(-10));
    EXPECT_EQ(label.x, c.x) << c.side;
    EXPECT_EQ(label.y, c.y) << c.side;
    EXPECT_EQ(label.offset, std::abs(c.x - 100)) << c.side;
    EXPECT_EQ(label.height, text.cy) << c.side;
    EXPECT_NE(label.font, nullptr);
  }
  EXPECT_TRUE(InkBox(*w).Empty());  // draw false draws nothing

  stLabel_t none = w->WriteInRect(RECT{100, 50, 0, 0}, "Label", 1, true);
  EXPECT_EQ(none.font, nullptr);
  EXPECT_EQ(none.x, 0);
  EXPECT_EQ(none.height, 0);
  EXPECT_EQ(w->WriteInRect(area, "", 1, true).font, nullptr);
  CWindow unbound;
  EXPECT_EQ(unbound.WriteInRect(area, "Label", 1, true).font, nullptr);

  // Drawn in the label colour; the write position, colour and font stay.
  w->SetWritePos(7, 9);
  HFONT before = w->GetCurrentFont();
  stLabel_t drawn = w->DrawLabel(area, "Label", 4, true, kw::TextColor("green") + kw::Font("Arial,18"));
  EXPECT_NE(drawn.font, before);
  EXPECT_EQ(w->GetCurrentFont(), before);
  EXPECT_EQ(w->GetWritePos().x, 7);
  EXPECT_EQ(w->GetWritePos().y, 9);
  EXPECT_EQ(w->GetFgColor(), RgbColor(0, 0, 0));
  stBox_t ink = InkBox(*w);
  EXPECT_GE(ink.left, drawn.x);
  EXPECT_LT(ink.right, 100);
  EXPECT_FALSE(SaveWindowPng(w->GetWindowHandle(), "label-left.png").empty());
}

TEST(RotatedText, LabelOnAFullColourRingLeavesTheCallersEntries) {
  CWindow* w = NewCanvas();
  int pushed = 0;
  while (w->SetTextColors(RgbColor(pushed + 1, 0, 0), RgbColor(-1, -1, -1))) pushed++;
  ASSERT_GT(pushed, 0);
  const RgbColor top(pushed, 0, 0);  // the last push that took
  ASSERT_EQ(w->GetFgColor(), top);
  w->WriteInRect(RECT{100, 50, 80, 20}, "Label", 1, true, kw::TextColor(RgbColor(0, 0, 255)));
  EXPECT_EQ(w->GetFgColor(), top);
  // The ring still holds every entry the caller pushed.
  w->PopColors(1);
  EXPECT_EQ(w->GetFgColor(), RgbColor(pushed - 1, 0, 0));
  w->PopColors(64);
}

TEST(RotatedText, ShadowedTextRestoresColoursIncludingNone) {
  CWindow* w = NewCanvas();
  stEngineWindow_t* r = RecordOf(*w);
  w->SetFgColor(RgbColor(255, 0, 0));
  w->SetBgColor(RgbColor(0, 0, 255));
  w->SetOpaqueText(false);
  w->WriteShadowed(20, 30, "Shadowed", kw::BgColor("yellow") + kw::TextColor("white") + kw::Font("Arial,24"));
  EXPECT_EQ(w->GetFgColor(), RgbColor(255, 0, 0));
  EXPECT_EQ(w->GetBgColor(), RgbColor(0, 0, 255));
  EXPECT_EQ(GetBkMode(r->hDrawDC), TRANSPARENT);
  EXPECT_EQ(w->GetWritePos().x, 20);
  EXPECT_EQ(w->GetWritePos().y, 30);
  EXPECT_FALSE(InkBox(*w).Empty());

  // A background of none stays none.
  w->SetBgColor(RgbColor(-1, -1, -1));
  const COLORREF none = r->bgColor;
  w->WriteShadowed(20, 70, "Again", kw::BgColor("yellow"));
  EXPECT_EQ(r->bgColor, none);
  w->Update();
  WaitIdle();
  EXPECT_FALSE(SaveWindowPng(w->GetWindowHandle(), "shadowed-text.png").empty());
}

TEST(RotatedText, ShadowedTextIsPlacedLineByLine) {
  CWindow* w = NewCanvas();
  const SIZE canvas = w->GetCanvasSize();
  w->WriteShadowed(0, 0, "Centred", kw::CenterXY(true) + kw::Font("Arial,24"));
  stBox_t one = InkBox(*w);
  ASSERT_FALSE(one.Empty());
  // The halo spreads a few pixels around the letters.
  EXPECT_NEAR(one.CenterX(), canvas.cx / 2, 6);
  EXPECT_NEAR(one.CenterY(), canvas.cy / 2, 8);

  Whiten(*w);
  w->WriteShadowed(0, 0, "A long first line\nshort", kw::CenterXY(true) + kw::Font("Arial,20"));
  stBox_t two = InkBox(*w);
  EXPECT_GT(two.Height(), one.Height());
  EXPECT_NEAR(two.CenterX(), canvas.cx / 2, 6);
  // The short second line is centred on its own: the ink's lower rows start right of the first
  // line's left edge.
  stEngineWindow_t* r = RecordOf(*w);
  int lowLeft = canvas.cx;
  for (int y = two.bottom - 8; y <= two.bottom; y++)
    for (int x = 0; x < canvas.cx; x++)
      if (BufferPixel(r, x, y) != 0xFFFFFF) {
        lowLeft = std::min(lowLeft, x);
        break;
      }
  EXPECT_GT(lowLeft, two.left + 20);
  w->Update();
  WaitIdle();
  EXPECT_FALSE(SaveWindowPng(w->GetWindowHandle(), "shadowed-placed.png").empty());
}

}  // namespace

namespace {

// The graphics library's measure of a text: in the options' font when it can be made, else in the
// current font; nothing for an empty text or an unbound window.
TEST(RotatedText, MeasureTextGdiplus) {
  QUOR_WATCHDOG(30);
  CWindow* w = NewCanvas();
  w->SetFont("Arial,12");
  SIZE current = w->MeasureTextGdiplus("Measure me");
  SIZE large = w->MeasureTextGdiplus("Measure me", kw::Font("Arial,30"));
  SIZE bySize = w->MeasureTextGdiplus("Measure me", kw::Font(30));
  SIZE longer = w->MeasureTextGdiplus("Measure me twice", kw::Font("Arial,30"));
  EXPECT_GT(current.cx, 0);
  EXPECT_GT(current.cy, 0);
  EXPECT_GT(large.cx, current.cx * 2);
  EXPECT_GT(large.cy, current.cy * 2);
  EXPECT_EQ(bySize.cx, large.cx);  // a size alone keeps the current face
  EXPECT_GT(longer.cx, large.cx);
  // Close to what the text output measures for the same font (the library adds a little room).
  SIZE gdi = w->GetTextSize("Arial,30", "Measure me");
  EXPECT_NEAR(large.cx, gdi.cx, gdi.cx / 5 + 4);
  EXPECT_NEAR(large.cy, gdi.cy, gdi.cy / 5 + 4);
  SIZE none = w->MeasureTextGdiplus("");
  EXPECT_EQ(none.cx, 0);
  EXPECT_EQ(none.cy, 0);
  CWindow unbound;
  SIZE neutral = unbound.MeasureTextGdiplus("text");
  EXPECT_EQ(neutral.cx, 0);
  EXPECT_EQ(neutral.cy, 0);
}

}  // namespace
