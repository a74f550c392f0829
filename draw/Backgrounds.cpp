// Composite drawing of the window: a centred grid over the client area, a two-colour GDI gradient
// rectangle, and the radial (path-gradient) fill behind the window's radial clears.
// Invariants:
// - The radial fill holds the draw lock by a scope guard; its path and brush are freed on every
//   path.
// - A radial clear stores its colours and centre, so that a later plain clear repeats it.
#include <cmath>

#include "draw/DrawShape.h"
#include "engine/CWinEngine.h"
#include "options/KwFactories.h"
#include "window/Window.h"

namespace Quor {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

constexpr int kReasonShape = 38;
const RgbColor kGridGrey(42, 42, 42);

// Each channel is masked to eight bits, so an out-of-range value cannot spill into its neighbour.
// Alpha 128 with the grid's grey (42, 42, 42) packs to 0x802A2A2A.
uint32_t Argb(int alpha, const RgbColor& c) {
  return (uint32_t)(alpha & 0xFF) << 24 | (uint32_t)(c.red & 0xFF) << 16 | (uint32_t)(c.green & 0xFF) << 8 |
         (uint32_t)(c.blue & 0xFF);
}

// The grid's colour: the text-colour option (a colour, else a colour name), else a valid colour of
// the call, else grey.
RgbColor GridColor(const stKwTable_t& t, const stColorGradient_t& color) {
  if (const kwType::ckw* e = t.Get(kwId::TextColor)) {
    RgbColor c = e->Get<RgbColor>();
    if (c.IsValid()) return c;
  }
  // Reached also when the colour option is present but not valid; a name that yields no valid
  // colour falls through in turn to the colour of the call.
  if (const kwType::ckw* e = t.Get(kwId::TextColorText)) {
    stColorGradient_t named = stColorGradient_t::FromText(e->Get<const char*>());
    if (named.color1.IsValid()) return named.color1;
  }
  return color.color1.IsValid() ? color.color1 : kGridGrey;
}

}  // namespace

// [SECTION] Grid

bool CWindow::DrawGrid(float spacing, const kwType::ckw& options) {
  return DrawGridLines(spacing, stColorGradient_t::FromRgb(RgbColor()), options);
}

bool CWindow::DrawGridLines(float spacing, stColorGradient_t color, const kwType::ckw& options) {
  stEngineWindow_t* record = GetEngineRecord();
  if (!record) return false;
  stKwTable_t table;
  kwType::BuildKwTable(&options, &table);
  const SIZE client = record->clientSize.load();
  const int width = client.cx, height = client.cy;
  // A spacing that is NaN, infinite, zero or negative becomes 25. The loop below needs a positive
  // step, since it ends only once both sides have left the window.
  const float a = std::isfinite(spacing) && spacing > 0 ? spacing : 25.0f;
  const int cx = width / 2, cy = height / 2;
  const RgbColor rgb = GridColor(table, color);
  int alpha = 255;
  if (const kwType::ckw* e = table.Get(kwId::Opacity)) {
    alpha = e->Get<int32_t>();
    // Values outside the byte range are clamped to the nearer end, so 300 becomes 255 and takes
    // the opaque path, as does a call without the option.
    alpha = alpha < 0 ? 0 : alpha > 255 ? 255 : alpha;
  }
  stColorGradient_t lineColor = stColorGradient_t::FromRgb(rgb);
  // An opaque grid is drawn with fast GDI lines; a translucent one line by line through the shape
  // pipeline, so that each line blends.
  auto line = [&](int x1, int y1, int x2, int y2) {
    if (alpha == 255) {
      DrawLineFast(x1, y1, x2, y2, lineColor, 0);
    } else {
      kwType::ckw opacity = kw::Opacity(alpha);
      DrawLine(x1, y1, x2, y2, lineColor, opacity);
    }
  };
  // From the centre line outwards on both sides, until neither side is inside.
  auto lines = [&](int centre, int extent, bool vertical) {
    auto at = [&](int v) { vertical ? line(v, 0, v, height) : line(0, v, width, v); };
    at(centre);
    // Offsets are multiplied from k, not summed, so rounding does not build up. With extent 100
    // and spacing 25 the lines fall at 50, then 75 and 25; k = 2 gives 100 (outside) and 0
    // (drawn), and k = 3 ends the loop. Fractions are cut for each line: spacing 12.5 gives 62 and
    // 37 first.
    for (int k = 1;; k++) {
      float g = (float)centre + (float)k * a, h = (float)centre - (float)k * a;
      bool up = g < (float)extent, down = h >= 0;
      if (!up && !down) break;
      if (up) at((int)g);
      if (down) at((int)h);
    }
  };
  lines(cx, width, true);
  lines(cy, height, false);
  return true;
}

// [SECTION] Gradient rectangle

bool CWindow::GradientFillRect(RECT rect, stColorGradient_t colorA, stColorGradient_t colorB,
                               bool horizontal) {
  stEngineWindow_t* record = GetEngineRecord();
  if (!record) return false;
  const RgbColor& a = colorA.color1;
  const RgbColor& b = colorB.color1;
  int c1 = (int)RGB(a.red & 0xFF, a.green & 0xFF, a.blue & 0xFF);
  // A second colour with all three channels negative is handed on as -1. No packed colour can
  // equal that, because RGB leaves the top byte zero.
  int c2 =
      b.red < 0 && b.green < 0 && b.blue < 0 ? -1 : (int)RGB(b.red & 0xFF, b.green & 0xFF, b.blue & 0xFF);
  // The subtraction is done in 64 bits because edges far apart, such as -2000000000 and
  // 2000000000, would overflow an int. Empty and inverted rectangles are refused along with those
  // too large.
  int64_t w = (int64_t)rect.right - rect.left, h = (int64_t)rect.bottom - rect.top;
  if (w < 1 || h < 1 || w > INT32_MAX || h > INT32_MAX) return false;
  return record->GradientFillRect(rect.left, rect.top, (int)w, (int)h, c1, c2, horizontal);
}

// [SECTION] Radial background

bool CWindow::FillRadial(RECT area, stColorGradient_t colors, const kwType::ckw& options) {
  stEngineWindow_t* record = GetEngineRecord();
  if (!record) return false;
  stGdiGraphics_t* holder = GetGdiGraphics();
  if (!holder || !holder->graphics) return false;
  stKwTable_t table;
  kwType::BuildKwTable(&options, &table);
  // The right and bottom members carry a width and a height here, not edges. ClsRadial passes an
  // origin of 0, 0, where both readings agree.
  const int x = area.left, y = area.top, width = area.right, height = area.bottom;
  stWinExtras_t* extras = GetExtras();
  POINT* last = extras ? extras->lastRadialCenter : nullptr;
  // Reset before the options are read, so that a value still unset after the call means no centre
  // was given; ClsRadialFill stores that state for the next clear.
  if (last) *last = POINT{kUnsetCoord, kUnsetCoord};

  // The middle of the area stays the middle of the ellipse even when an option moves the
  // gradient's own centre point.
  const int64_t rcx = ((int64_t)2 * x + width) / 2, rcy = ((int64_t)2 * y + height) / 2;
  POINT centre{(LONG)rcx, (LONG)rcy};
  bool centreGiven = false;
  if (const kwType::ckw* e = table.Get(kwId::GradientCenter)) {
    stKwIntPair_t p = e->Get<stKwIntPair_t>();
    centre = POINT{p.x, p.y};
    centreGiven = true;
  }
  // Read after the integer pair, so a finite float pair wins. A pair that is not finite leaves the
  // earlier choice in force.
  if (const kwType::ckw* e = table.Get(kwId::GradientCenterFloat)) {
    stKwFloatPair_t p = e->Get<stKwFloatPair_t>();
    if (std::isfinite(p.x) && std::isfinite(p.y)) {
      centre = POINT{TruncateToInt(p.x), TruncateToInt(p.y)};
      centreGiven = true;
    }
  }
  if (centreGiven && last) *last = centre;

  // The radius is the whole diagonal, twice the distance from the middle to a corner, so the
  // ellipse covers the area. For 800 by 600 it is 1000, while the corners lie 500 away.
  const double r = std::trunc(std::sqrt((double)width * width + (double)height * height));
  // A pair without a second colour fades to the window's background colour.
  RgbColor outer = colors.color2;
  if (!outer.IsValid()) {
    COLORREF bg = record->bgColor;
    outer = RgbColor(GetRValue(bg), GetGValue(bg), GetBValue(bg));
  }
  GpPath* path = nullptr;
  GdipCreatePath(FillModeAlternate, &path);
  if (!path) return true;
  GdipAddPathEllipse(path, (REAL)(rcx - r), (REAL)(rcy - r), (REAL)(2 * r), (REAL)(2 * r));
  GpPathGradient* brush = nullptr;
  GdipCreatePathGradientFromPath(path, &brush);
  if (brush) {
    GdipSetPathGradientCenterColor(brush, Argb(colors.opacity1, colors.color1));
    INT points = 0;
    GdipGetPointCount(path, &points);
    if (points >= 1) {
      ARGB surround = Argb(colors.opacity2, outer);
      // One surround colour serves the whole boundary. The count is passed by address because GDI+
      // also writes to it.
      INT count = 1;
      GdipSetPathGradientSurroundColorsWithCount(brush, &surround, &count);
    }
    GpPointF c{(REAL)centre.x, (REAL)centre.y};
    GdipSetPathGradientCenterPoint(brush, &c);
  }
  {
    // The inner block ends the lock before AfterDrawUnlocked runs; keep that call outside the
    // braces.
    CDrawLock hold(record, kReasonShape);
    GpStatus status = GdipFillRectangle(holder->graphics, brush, (REAL)x, (REAL)y, (REAL)width, (REAL)height);
    if (status != Ok) holder->lastStatus = (int)status;
  }
  record->AfterDrawUnlocked();
  if (brush) GdipDeleteBrush(brush);
  GdipDeletePath(path);
  return true;
}

bool CWindow::ClsRadial(stColorGradient_t colors, const kwType::ckw& options) {
  stEngineWindow_t* record = GetEngineRecord();
  if (!record) return false;
  const SIZE client = record->clientSize.load();
  return FillRadial(RECT{0, 0, client.cx, client.cy}, colors, options);
}

bool CWindow::ClsRadial(stColorGradient_t inner, stColorGradient_t outer, const kwType::ckw& options) {
  // Only the first slot of each argument is used: the outer argument's first colour and opacity
  // become the second slot of the pair.
  stColorGradient_t pair;
  pair.color1 = inner.color1;
  pair.opacity1 = inner.opacity1;
  pair.hasOpacity1 = inner.hasOpacity1;
  pair.color2 = outer.color1;
  pair.opacity2 = outer.opacity1;
  pair.hasOpacity2 = outer.hasOpacity1;
  return ClsRadialFill(pair, options);
}

bool CWindow::ClsRadialFill(stColorGradient_t colors, const kwType::ckw& options) {
  stEngineWindow_t* record = GetEngineRecord();
  stWinExtras_t* extras = GetExtras();
  if (!record || !extras || !extras->radialCenter) return false;
  record->writePos = POINT{0, 0};
  bool drawn = ClsRadial(colors, options);
  // The colours are stored as given. A missing second colour stays missing, so a repeated clear
  // fades to the background colour the window has at that time.
  if (extras->radialColors) *extras->radialColors = colors;
  // Must follow the drawing, because FillRadial is what writes the centre, or the unset mark, that
  // is copied here.
  if (extras->lastRadialCenter) *extras->radialCenter = *extras->lastRadialCenter;
  extras->radialOn = 1;
  return drawn;
}

bool CWindow::ClsRadialDefault() {
  stWinExtras_t* extras = GetExtras();
  if (!GetEngineRecord() || !extras || !extras->radialCenter) return false;
  stColorGradient_t colors = extras->radialColors ? *extras->radialColors : stColorGradient_t();
  POINT centre = *extras->radialCenter;
  // An unset centre is passed on as no option at all, so FillRadial takes the middle of the
  // current client area and the gradient follows a resized window. A stored centre keeps its pixel
  // position.
  if (centre.x == kUnsetCoord || centre.y == kUnsetCoord) return ClsRadialFill(colors);
  kwType::ckw at = kw::GradientCenter(POINT{centre.x, centre.y});
  return ClsRadialFill(colors, at);
}

}  // namespace Quor
