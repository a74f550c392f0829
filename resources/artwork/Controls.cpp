// The skins of the controls: the default slider look, the hover tip, the arrow box of edit boxes and
// the colour wheel's masks.
// Invariants:
// - Hover skin bitmaps are stored with the band's top row as their first stored row: the hover
//   window counts stored rows from the band's top.
// - The colour wheel's shapes are centred on pixel (W / 2, H / 2), the point the wheel computes its
//   hue ring about; its triangle is symmetric about that column, so the box's middle column is its apex.
#include <algorithm>
#include <cmath>

#include "resources/artwork/Artworks.h"

namespace QuorArt {

namespace {

stMask_t Disc(int w, int h, double cx, double cy, double r) {
  return Shape(w, h, [&](cairo_t* cr) {
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
  });
}

stMask_t Ring(int w, int h, double cx, double cy, double r, double width) {
  return Shape(w, h, [&](cairo_t* cr) {
    cairo_set_line_width(cr, width);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_stroke(cr);
  });
}

// Any picture behind a demo: a soft diagonal gradient, like a desktop.
stPixels_t Backdrop(int w, int h) {
  CCanvas c(w, h);
  PaintGradient(c.cr(), 0, 0, w, h, {140, 158, 184}, {56, 71, 102});
  return c.Pixels();
}

}  // namespace

// [Slider]

void BuildSliderSkin(CArtPackage& p) {
  const int barW = 200, barH = 22, knob = 18;
  const double line = barH / 2.0;
  CCanvas bar(barW, barH);
  cairo_t* cr = bar.cr();
  SetColor(cr, Palette::kSurface);
  cairo_paint(cr);
  SetColor(cr, Palette::kLine);
  RoundedRect(cr, knob / 2.0 - 2, line - 2, barW - knob + 4, 4, 2);
  cairo_fill(cr);
  stPixels_t barPicture = bar.Pixels();

  CCanvas handle(knob, knob);
  cr = handle.cr();
  SetColor(cr, Palette::kSurface);
  cairo_paint(cr);
  SetColor(cr, Palette::kWhite);
  cairo_arc(cr, knob / 2.0, knob / 2.0 - 0.5, 7, 0, 2 * M_PI);
  cairo_fill(cr);
  SetColor(cr, Palette::kAccent);
  cairo_arc(cr, knob / 2.0, knob / 2.0 - 0.5, 5.6, 0, 2 * M_PI);
  cairo_set_line_width(cr, 2.4);
  cairo_stroke(cr);
  stPixels_t handlePicture = handle.Pixels();
  stMask_t knobMask = Disc(knob, knob, knob / 2.0, knob / 2.0 - 0.5, 7);
  stMask_t shadow = Scale(Blur(Shift(knobMask, 0, 1), 1), 0.5f);
  stMask_t glow = Scale(Blur(Ring(knob, knob, knob / 2.0, knob / 2.0 - 0.5, 7.5, 2), 1), 0.8f);

  p.Value("StyleName", "QuorFlatSlider");
  p.Int("SliderStartX", knob / 2);
  p.Int("SliderStartY", (barH - knob) / 2);
  p.Int("LeftBarWidth", knob / 2);
  p.Int("RightBarWidth", knob / 2);
  p.Int("MiddleLine", barH / 2);
  p.Picture("Bitmaps:BarGraphic", barPicture);
  p.Picture("Bitmaps:HandleGraphic", handlePicture);
  p.Mask("Bitmaps:ShadowMask", shadow);
  p.Mask("Bitmaps:GlowMask", glow);

  // A slider at 40 %: the filled part in the accent, the handle with its shadow.
  stPixels_t demo = barPicture;
  int at = knob / 2 + (barW - knob) * 2 / 5;
  stMask_t filled = Shape(barW, barH, [&](cairo_t* c) {
    RoundedRect(c, knob / 2.0 - 2, line - 2, at - knob / 2.0 + 2, 4, 2);
    cairo_fill(c);
  });
  BlendColor(demo, filled, Palette::kAccent);
  int hx = at - knob / 2, hy = (barH - knob) / 2;
  BlendColor(demo, shadow, {0, 0, 0}, hx, hy);
  BlendPicture(demo, handlePicture, knobMask, hx, hy);
  p.Demo("at-40-percent", Magnify(demo, 3));
}

// [Hover window] The tip's body is 27 rows, its shadow the 31 rows from row 2; W = text + 32.

namespace {

constexpr int kHoverRows = 27, kShadowRows = 31, kNominal = 80;

// The body at a nominal width: a rounded band ending 6 columns before the window's right edge.
stMask_t HoverBody(int w) {
  return Shape(w, kHoverRows, [&](cairo_t* cr) {
    RoundedRect(cr, 0, 0, w - 6, kHoverRows, 6);
    cairo_fill(cr);
  });
}

// The shadow band (window rows 2 to 32): the body moved 3 right and 3 down, softened. It is drawn
// with a margin above and below so that the blur has room.
stMask_t HoverShadow(int w) {
  const int drop = 3, margin = 4;
  stMask_t body = Shape(w, kShadowRows + 2 * margin, [&](cairo_t* cr) {
    RoundedRect(cr, drop, drop - 2 + margin, w - 6, kHoverRows, 6);
    cairo_fill(cr);
  });
  return Crop(Scale(Blur(body, 2), 0.75f), 0, margin, w, kShadowRows);
}

// Four columns of the middle, of which the hover window reads the first.
stMask_t Strip(const stMask_t& m, int x) { return Crop(m, x, 0, 4, m.height); }

}  // namespace

void BuildHoverWindow(CArtPackage& p) {
  const stRgb_t body = {38, 42, 53};
  stMask_t bodyMask = HoverBody(kNominal), shadowMask = HoverShadow(kNominal);
  stMask_t left = Crop(bodyMask, 0, 0, 13, kHoverRows),
           right = Crop(bodyMask, kNominal - 19, 0, 13, kHoverRows);
  stMask_t shadowLeft = Crop(shadowMask, 0, 0, 16, kShadowRows);
  stMask_t shadowRight = Crop(shadowMask, kNominal - 16, 0, 16, kShadowRows);
  stMask_t middle = Strip(bodyMask, kNominal / 2), shadowMiddle = Strip(shadowMask, kNominal / 2);
  // The body's picture: one flat colour, as wide as the widest tip.
  stPixels_t wallpaper = Filled(1200, kHoverRows, body);

  p.Mask("Bitmaps:ShadowLeft", shadowLeft, true);
  p.Mask("Bitmaps:ShadowMiddle", shadowMiddle, true);
  p.Mask("Bitmaps:ShadowRight", shadowRight, true);
  p.Mask("Bitmaps:Left", left, true);
  p.Mask("Bitmaps:Middle", middle, true);
  p.Mask("Bitmaps:Right", right, true);
  p.Picture("Bitmaps:Wallpaper1", Filled(64, kHoverRows, body), ePackBlob::kAuto, true);
  p.Picture("Bitmaps:Wallpaper2", wallpaper, ePackBlob::kAuto, true);

  // The tip as the hover window composes it over the screen: darken through the shadow, lay the body,
  // then the text's shadow and the text.
  const std::string text = "Drag to pan, wheel to zoom";
  CCanvas probe(1, 1);
  UseFont(probe.cr(), 13, false);
  const int tw = (int)std::ceil(TextWidth(probe.cr(), text)), th = 15, w = tw + 32, h = 40;
  stPixels_t screen = Backdrop(w + 40, h + 30);
  stPixels_t tip(w, h);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++)
      std::copy(screen.At(x + 20, y + 15), screen.At(x + 20, y + 15) + 3, tip.At(x, y));
  }
  stMask_t m(w, h);
  for (int r = 0; r < kShadowRows; r++) {
    for (int x = 0; x < w; x++) m.At(x, r + 2) = shadowMiddle.At(0, r);
    for (int x = 0; x < 16; x++) {
      m.At(x, r + 2) = shadowLeft.At(x, r);
      m.At(w - 16 + x, r + 2) = shadowRight.At(x, r);
    }
  }
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      int d = (int)std::floor(2 * std::lround(m.At(x, y) * 255) / 3.0);
      uint8_t* px = tip.At(x, y);
      for (int k = 0; k < 3; k++) px[k] = (uint8_t)((px[k] * (255 - d)) >> 8);
    }
  }
  stMask_t b(w, h);
  for (int r = 0; r < kHoverRows; r++) {
    for (int x = 0; x <= w - 7; x++) b.At(x, r) = middle.At(0, r);
    for (int x = 0; x < 13; x++) {
      b.At(x, r) = left.At(x, r);
      b.At(w - 19 + x, r) = right.At(x, r);
    }
  }
  BlendPicture(tip, Filled(w, h, body), b);
  int textTop = h - 18 - th;
  stMask_t glyphs = Shape(w, h, [&](cairo_t* cr) {
    UseFont(cr, 13, false);
    ShowText(cr, text, 13, textTop + 11);
  });
  BlendColor(tip, Scale(Shift(glyphs, 2, 2), 0.25f), {0, 0, 0});
  BlendColor(tip, glyphs, {255, 249, 223});
  p.Demo("composed", tip);
}

// [Arrow box] Ten 12 x 8 masks: the four shapes in use, and their shadows and bevels.

namespace {

constexpr int kArrowW = 12, kArrowH = 8;

stMask_t Arrow(bool up, double dy) {
  return Shape(kArrowW, kArrowH, [&](cairo_t* cr) {
    double tip = up ? 1.5 : 6.5, base = up ? 6.5 : 1.5;
    cairo_move_to(cr, 6, tip + dy);
    cairo_line_to(cr, 10.5, base + dy);
    cairo_line_to(cr, 1.5, base + dy);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 1);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
  });
}

stMask_t ArrowShadow(const stMask_t& a) { return Scale(Blur(Shift(a, 0, 1), 1), 0.6f); }
stMask_t ArrowBevel(const stMask_t& a) { return Minus(a, Shift(a, 0, 1)); }

}  // namespace

void BuildArrowBox(CArtPackage& p) {
  stMask_t up = Arrow(true, 0), dn = Arrow(false, 0), upPressed = Arrow(true, 1), dnPressed = Arrow(false, 1);
  p.Mask("Bitmaps:UpMask", up);
  p.Mask("Bitmaps:UpShadowMask", ArrowShadow(up));
  p.Mask("Bitmaps:UpBevelMask", ArrowBevel(up));
  p.Mask("Bitmaps:DnMask", dn);
  p.Mask("Bitmaps:DnShadowMask", ArrowShadow(dn));
  p.Mask("Bitmaps:DnBevelMask", ArrowBevel(dn));
  p.Mask("Bitmaps:UpPressedMask", upPressed);
  p.Mask("Bitmaps:UpPressedBevelMask", ArrowBevel(upPressed));
  p.Mask("Bitmaps:DnPressedMask", dnPressed);
  p.Mask("Bitmaps:DnPressedBevelMask", ArrowBevel(dnPressed));

  // An edit box 21 high with its arrows at the right, normal and with the up arrow pressed.
  std::vector<stPixels_t> states;
  for (bool pressed : {false, true}) {
    CCanvas c(96, 25);
    cairo_t* cr = c.cr();
    SetColor(cr, {22, 44, 133});
    cairo_paint(cr);
    SetColor(cr, Palette::kWhite);
    cairo_rectangle(cr, 2, 2, 80, 21);
    cairo_fill(cr);
    SetColor(cr, {0, 0, 0});
    UseFont(cr, 13, false);
    ShowText(cr, "128", 6, 17);
    stPixels_t img = c.Pixels();
    // y = h / 2 + by - mask height; the down arrow one row further down for an odd height.
    int x = 82, y = 21 / 2 + 2 - kArrowH;
    BlendColor(img, pressed ? upPressed : up, Palette::kWhite, x, y);
    BlendColor(img, dn, Palette::kWhite, x, y + kArrowH + 1);
    states.push_back(img);
  }
  p.Demo("beside-an-edit-box", Magnify(Row(states, 6, {22, 44, 133}), 4));
}

// [Colour wheel] 230 x 230: a ring of radius 100 and width 20 around a triangle, two indicators.

void BuildColorWheel(CArtPackage& p) {
  const int size = 230, radius = 100, ringWidth = 20;
  const double c = size / 2 + 0.5;  // the centre of pixel (115, 115)
  stMask_t wheel = Ring(size, size, c, c, radius, ringWidth);
  // An isosceles triangle inside the ring's inner edge, apex up, base horizontal.
  const double r = radius - ringWidth / 2.0 - 7;
  const double apexY = c - r, baseY = c + r / 2, halfBase = r * std::sqrt(3.0) / 2;
  stMask_t triangle = Shape(size, size, [&](cairo_t* cr) {
    cairo_move_to(cr, c, apexY);
    cairo_line_to(cr, c + halfBase, baseY);
    cairo_line_to(cr, c - halfBase, baseY);
    cairo_close_path(cr);
    cairo_fill(cr);
  });
  stMask_t shadow = Scale(Blur(Shift(Max(wheel, triangle), 3, 3), 3), 0.45f);
  const int big = 25, small = 13;
  stMask_t bigRing = Ring(big, big, big / 2 + 0.5, big / 2 + 0.5, 8.5, 2.4);
  stMask_t bigGlow = Max(bigRing, Scale(Blur(Ring(big, big, big / 2 + 0.5, big / 2 + 0.5, 8.5, 4), 2), 0.9f));
  stMask_t smallRing = Ring(small, small, small / 2 + 0.5, small / 2 + 0.5, 4, 1.7);
  stMask_t smallGlow =
      Max(smallRing, Scale(Blur(Ring(small, small, small / 2 + 0.5, small / 2 + 0.5, 4, 3), 1), 0.9f));

  p.Mask("Bitmaps:ShadowMask", shadow);
  p.Mask("Bitmaps:WheelMask", wheel);
  p.Mask("Bitmaps:TriangleMask", triangle);
  p.Mask("Bitmaps:BigRing:RingMask", bigRing);
  p.Mask("Bitmaps:BigRing:GlowMask", bigGlow);
  p.Mask("Bitmaps:SmallRing:RingMask", smallRing);
  p.Mask("Bitmaps:SmallRing:GlowMask", smallGlow);
  p.Point("BigRing:Center", big / 2, big / 2);
  p.Point("SmallRing:Center", small / 2, small / 2);
  p.Point("Center", size / 2, size / 2);
  p.Int("Radius", radius);
  p.Int("CircleWidth", ringWidth);

  // The wheel as the widget renders it, showing pure red: hue 0 to the right, growing clockwise.
  auto hsl = [](double h, double s, double l) {
    auto f = [&](double n) {
      double k = std::fmod(n + h * 12, 12), a = s * std::min(l, 1 - l);
      return (int)std::lround(255 * (l - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}))));
    };
    return stRgb_t{f(0), f(8), f(4)};
  };
  stPixels_t img = Filled(size, size, Palette::kSurface), ring(size, size), tri(size, size);
  int top = size, bottom = 0, leftX = size, rightX = 0;
  for (int y = 0; y < size; y++) {
    for (int x = 0; x < size; x++) {
      double a = std::atan2(size / 2.0 - x, size / 2.0 - (size - 1 - y)) + M_PI / 2;
      if (a < 0) a += 2 * M_PI;
      stRgb_t h = hsl(a / (2 * M_PI), 1, 0.5);
      uint8_t* q = ring.At(x, y);
      q[0] = (uint8_t)h.r, q[1] = (uint8_t)h.g, q[2] = (uint8_t)h.b;
      if (triangle.At(x, y) > 0)
        top = std::min(top, y), bottom = std::max(bottom, y), leftX = std::min(leftX, x),
        rightX = std::max(rightX, x);
    }
  }
  for (int y = top; y <= bottom; y++) {
    for (int x = leftX; x <= rightX; x++) {
      stRgb_t h =
          hsl(0, (double)(bottom - y) / (bottom - top + 1), (double)(x - leftX) / (rightX - leftX + 1));
      uint8_t* q = tri.At(x, y);
      q[0] = (uint8_t)h.r, q[1] = (uint8_t)h.g, q[2] = (uint8_t)h.b;
    }
  }
  BlendColor(img, shadow, {0, 0, 0});
  BlendPicture(img, ring, wheel);
  BlendPicture(img, tri, triangle);
  BlendColor(img, bigRing, Palette::kWhite, size / 2 + radius - big / 2, size / 2 - big / 2);
  BlendColor(img, smallGlow, Palette::kWhite, (leftX + rightX) / 2 - small / 2, top - small / 2);
  p.Demo("rendered", img);
}

}  // namespace QuorArt
