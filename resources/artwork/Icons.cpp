// The dialog icons: flat signal-coloured shapes with a white glyph, as static bitmaps (picture,
// coverage mask and a soft shadow mask). They sit at the left end of a dialog's title band, so they
// are no taller than the band (15 pixels); the shapes are drawn on a 24-unit grid and scaled down.
// Invariants:
// - The picture holds the shape's own colour everywhere outside the glyph, so that the mask's soft
//   edge blends the shape's colour, never black, into the dialog's background.
#include <cmath>
#include <functional>

#include "resources/artwork/Artworks.h"

namespace QuorArt {

namespace {

constexpr int kWidth = 16, kHeight = 15;  // as tall as the dialog's title band
constexpr double kGrid = 24;              // the shapes' own units
constexpr double kScale = kHeight / kGrid;
constexpr double kCx = 12, kCy = 11.5;  // a row free below for the shadow

using PathFn = std::function<void(cairo_t*)>;

struct stIconArt_t {
  const char* name;
  const char* title;  // for the demo
  stRgb_t color;
  PathFn shape;  // fills the silhouette
  PathFn glyph;  // draws the glyph (colour already set)
  stRgb_t glyphColor = Palette::kWhite;
};

void CirclePath(cairo_t* cr) { cairo_arc(cr, kCx, kCy, 10.5, 0, 2 * M_PI); }
void Circle(cairo_t* cr) {
  CirclePath(cr);
  cairo_fill(cr);
}

void Octagon(cairo_t* cr) {
  for (int i = 0; i < 8; i++) {
    double a = (i + 0.5) * M_PI / 4;
    cairo_line_to(cr, kCx + 11 * std::cos(a), kCy + 11 * std::sin(a));
  }
  cairo_close_path(cr);
  cairo_fill(cr);
}

void RoundedSquare(cairo_t* cr) {
  RoundedRect(cr, 1.5, 1, 21, 21, 5);
  cairo_fill(cr);
}

// A triangle with rounded corners: the stroke's round joins round it.
void Triangle(cairo_t* cr) {
  cairo_move_to(cr, kCx, 3);
  cairo_line_to(cr, 21.5, 19.8);
  cairo_line_to(cr, 2.5, 19.8);
  cairo_close_path(cr);
  cairo_set_line_width(cr, 3);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_fill_preserve(cr);
  cairo_stroke(cr);
}

void InfoGlyph(cairo_t* cr) {
  cairo_arc(cr, kCx, 6.8, 1.8, 0, 2 * M_PI);
  cairo_fill(cr);
  RoundedRect(cr, kCx - 1.5, 9.4, 3, 8.4, 1.2);
  cairo_fill(cr);
}

void StopGlyph(cairo_t* cr) {
  cairo_set_line_width(cr, 2.6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  double d = 4.2;
  cairo_move_to(cr, kCx - d, kCy - d);
  cairo_line_to(cr, kCx + d, kCy + d);
  cairo_move_to(cr, kCx + d, kCy - d);
  cairo_line_to(cr, kCx - d, kCy + d);
  cairo_stroke(cr);
}

void PencilGlyph(cairo_t* cr) {
  cairo_save(cr);
  cairo_translate(cr, kCx + 0.5, kCy - 0.5);
  cairo_rotate(cr, -M_PI / 4);
  RoundedRect(cr, -6.5, -2.2, 9.5, 4.4, 1);  // the body
  cairo_fill(cr);
  cairo_move_to(cr, 4, -2.2);  // the sharpened end
  cairo_line_to(cr, 7.6, 0);
  cairo_line_to(cr, 4, 2.2);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_set_line_width(cr, 1.6);  // the line it writes
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, 12.5, 18.2);
  cairo_line_to(cr, 17.5, 18.2);
  cairo_stroke(cr);
}

void QuestionGlyph(cairo_t* cr) {
  UseFont(cr, 17, true);
  cairo_text_extents_t e;
  cairo_text_extents(cr, "?", &e);
  cairo_move_to(cr, kCx - e.x_bearing - e.width / 2, kCy - e.y_bearing - e.height / 2);
  cairo_show_text(cr, "?");
}

void WarningGlyph(cairo_t* cr) {
  RoundedRect(cr, kCx - 1.3, 8.6, 2.6, 7, 1.2);
  cairo_fill(cr);
  cairo_arc(cr, kCx, 17.8, 1.45, 0, 2 * M_PI);
  cairo_fill(cr);
}

void UserGlyph(cairo_t* cr) {
  cairo_save(cr);
  CirclePath(cr);
  cairo_clip(cr);
  cairo_arc(cr, kCx, 8.9, 3.9, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_save(cr);
  cairo_translate(cr, kCx, 20.6);
  cairo_scale(cr, 7.4, 6.2);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_fill(cr);
  cairo_restore(cr);
}

// The dialog's title band and body, with the icon at (1, 0) and the title after it.
stPixels_t Demo(const stPixels_t& graphic, const stMask_t& mask, const stMask_t& shadow, const char* title) {
  const int w = 180, h = 40;
  CCanvas c(w, h);
  cairo_t* cr = c.cr();
  PaintGradient(cr, 0, 15, 0, h, {41, 91, 190}, {14, 55, 146});
  SetColor(cr, {240, 240, 240});
  cairo_rectangle(cr, 0, 0, w, 15);
  cairo_fill(cr);
  SetColor(cr, {0, 0, 0});
  UseFont(cr, 10, true);
  ShowText(cr, title, 3 + kWidth, 11);
  stPixels_t out = c.Pixels();
  BlendColor(out, shadow, {0, 0, 0}, 1, 0);
  BlendPicture(out, graphic, mask, 1, 0);
  return out;
}

// From the 24-unit grid to the icon's pixels, centred across.
void ToIcon(cairo_t* cr) {
  cairo_translate(cr, (kWidth - kGrid * kScale) / 2, 0);
  cairo_scale(cr, kScale, kScale);
}

void BuildIcon(CArtPackage& p, const stIconArt_t& art) {
  CCanvas picture(kWidth, kHeight);
  cairo_t* cr = picture.cr();
  SetColor(cr, art.color);
  cairo_paint(cr);
  ToIcon(cr);
  SetColor(cr, art.glyphColor);
  art.glyph(cr);
  stPixels_t graphic = picture.Pixels();
  stMask_t mask = Shape(kWidth, kHeight, [&](cairo_t* c) {
    ToIcon(c);
    art.shape(c);
  });
  stMask_t shadow = Scale(Blur(Shift(mask, 0, 1), 1), 0.45f);

  p.Value("StaticBitmap:Name", art.name);
  p.Point("StaticBitmap:Center", kWidth / 2, kHeight / 2);
  p.Picture("StaticBitmap:Bitmaps:Graphic", graphic);
  p.Mask("StaticBitmap:Bitmaps:Mask", mask);
  p.Mask("StaticBitmap:Bitmaps:ShadowMask", shadow);
  p.Demo("in-dialog", Demo(graphic, mask, shadow, art.title));
}

}  // namespace

void BuildIconInfo(CArtPackage& p) {
  BuildIcon(p, {"IconInfoSmall", "Information", Palette::kAccent, Circle, InfoGlyph});
}
void BuildIconStop(CArtPackage& p) {
  BuildIcon(p, {"IconStopSmall", "Stop", Palette::kRed, Octagon, StopGlyph});
}
void BuildIconEnterData(CArtPackage& p) {
  BuildIcon(p, {"IconEnterDataSmall", "Enter a value", Palette::kTeal, RoundedSquare, PencilGlyph});
}
void BuildIconQuestion(CArtPackage& p) {
  BuildIcon(p, {"IconQuestionSmall", "Question", Palette::kPurple, Circle, QuestionGlyph});
}
void BuildIconWarning(CArtPackage& p) {
  BuildIcon(p, {"IconWarningSmall", "Warning", Palette::kAmber, Triangle, WarningGlyph, {52, 36, 6}});
}
void BuildIconUser(CArtPackage& p) {
  BuildIcon(p, {"IconUserSmall", "User", Palette::kUser, Circle, UserGlyph});
}

}  // namespace QuorArt
