// The engine's default button and checkbox styles: composite styles whose state images are made of
// grey weight bitmaps and the colours of a colour style.
// Invariants:
// - A composite button widens by repeating one column (at the left edge width), so every weight
//   bitmap is uniform there: corners live only in the fixed left and right parts.
// - The text zone leaves out the shadow rows, so captions centre on the body.
#include <cmath>

#include "resources/artwork/Artworks.h"

namespace QuorArt {

namespace {

// The layers of one state, such as Normal or Pressed. A mask left unset has width 0:
// WriteComposite then writes no key for it, and Widen passes it through as it is. The name is more
// than a label, since it forms part of the package keys and AddDemos picks the caption colour by
// comparing it.
struct stStateArt_t {
  std::string name;
  stMask_t button, shadow, outline, gloss, glow, stroke, graphicMask;
  stPixels_t graphic;
  // Used by the stroke mask alone. The default black makes a partial stroke darken what lies below
  // it.
  stRgb_t strokeColor{0, 0, 0};
  int textDx = 0, textDy = 0;
};

struct stColorArt_t {
  const char* name;
  stRgb_t button, outline, text, high, pressed, disabled;
};

// Everything needed for one composite style. The colors vector must hold at least one entry,
// because WriteComposite names the first as the default colour style.
struct stCompositeArt_t {
  const char* section;
  const char* name;
  int width, height;
  std::vector<stStateArt_t> states;
  std::vector<stColorArt_t> colors;
  const char* font;
  int pad;
  bool checkbox;
  // Both are 0 for a checkbox, which has no repeating part.
  int middleX, middleWidth;  // buttons: the part that repeats
};

// [Shapes]

stMask_t Body(int w, int h, double x, double y, double bw, double bh, double r) {
  return Shape(w, h, [&](cairo_t* cr) {
    RoundedRect(cr, x, y, bw, bh, r);
    cairo_fill(cr);
  });
}

// The part of body more than inset pixels inside its edge.
stMask_t Inner(int w, int h, double x, double y, double bw, double bh, double r, double inset) {
  // The radius shrinks by the inset so that the inner corners stay concentric with the outer ones.
  // A 64 x 26 body of radius 6 with inset 1 gives 62 x 24 at (1, 1) with radius 5. The clamp keeps
  // the radius from going negative when the inset exceeds it.
  return Body(w, h, x + inset, y + inset, bw - 2 * inset, bh - 2 * inset, std::max(0.0, r - inset));
}

// [Package keys]

void WriteComposite(CArtPackage& p, const stCompositeArt_t& a) {
  std::string s = a.section;
  p.Value(s + ":Name", a.name);
  if (!a.checkbox) {
    p.Point(s + ":TextZone:TopLeft", 0, 0);
    // The 2 is the number of shadow rows ButtonArt leaves below the body, and ComposeState centres
    // the caption with the same 2. Change all three together.
    p.Point(s + ":TextZone:Size", a.width, a.height - 2);
    p.Point(s + ":MiddleZone:TopLeft", a.middleX, 0);
    p.Point(s + ":MiddleZone:Size", a.middleWidth, a.height);
  }
  p.Int(s + ":DefaultPad", a.pad);
  p.Value(s + ":DefaultFont", a.font);
  for (const stStateArt_t& st : a.states) {
    std::string k = s + ":" + st.name;
    p.Color(k + ":StrokeColor", st.strokeColor);
    p.Point(k + ":TextOffset", st.textDx, st.textDy);
    struct {
      const char* key;
      const stMask_t& mask;
    } masks[] = {
        {"Stroke", st.stroke},   {"Glow", st.glow},     {"Gloss", st.gloss},  {"GraphicMask", st.graphicMask},
        {"Outline", st.outline}, {"Shadow", st.shadow}, {"Button", st.button}};
    for (const auto& m : masks) {
      // Absent layers are left out altogether rather than written as empty bitmaps.
      if (m.mask.width) p.Mask(k + ":Bitmaps:" + m.key, m.mask);
    }
    if (st.graphic.width) p.Picture(k + ":Bitmaps:Graphic", st.graphic);
  }
  for (size_t i = 0; i < a.colors.size(); i++) {
    const stColorArt_t& c = a.colors[i];
    // Colour styles are numbered from 1 in the keys, although the vector counts from 0.
    std::string k = s + ":ColorStyles:" + std::to_string(i + 1) + ":";
    p.Value(k + "Name", c.name);
    p.Color(k + "ButtonColor", c.button);
    p.Color(k + "OutlineColor", c.outline);
    p.Color(k + "TextNormal", c.text);
    p.Color(k + "TextHigh", c.high);
    p.Color(k + "TextPressed", c.pressed);
    p.Color(k + "TextDisabled", c.disabled);
  }
  p.Value(s + ":DefaultColorStyle", a.colors[0].name);
  p.Value(s + ":Style", "Flat");
  p.Bool(s + ":DefaultStyle", false);
}

// [Demo] The state images as the engine composes them, for the previews.

stMask_t Widen(const stMask_t& m, int left, int right, int width) {
  if (!m.width) return m;
  stMask_t out(width, m.height);
  for (int y = 0; y < m.height; y++) {
    for (int x = 0; x < width; x++) {
      // Left and right parts are copied unchanged and column left fills all between. With a 64
      // wide mask, parts of 8 and a new width of 100, column 92 reads 64 - 8 = 56, column 99 reads
      // 63 and column 50 reads 8.
      int from = x < left ? x : x >= width - right ? m.width - (width - x) : left;
      out.At(x, y) = m.At(from, y);
    }
  }
  return out;
}

stMask_t Caption(int w, int h, const std::string& text, double size, double x, double baseline) {
  return Shape(w, h, [&](cairo_t* cr) {
    UseFont(cr, size, false);
    ShowText(cr, text, x, baseline);
  });
}

// Blends one state from the bottom up: shadow, button colour, graphic, outline, gloss, glow,
// stroke, caption. The order matters: the stroke comes after the outline, so it can recolour or
// dim the finished box, while the caption on top keeps its own colour.
stPixels_t ComposeState(const stCompositeArt_t& a, const stStateArt_t& st, const stColorArt_t& c, stRgb_t bg,
                        const std::string& caption, stRgb_t textColor) {
  double size = a.height >= 26 ? 13 : 12;
  // The left part stops one column before the middle zone: middleX 9 gives columns 0 to 7, and
  // column 8 is the one repeated. The right part is what remains, 64 - 47 - 9 = 8. A checkbox gets
  // meaningless values here, but does not use them.
  int left = a.middleX - 1, right = a.width - a.middleWidth - a.middleX;
  // Measuring text needs a cairo context, and the width must be known before the real image can be
  // sized; hence the tiny canvas.
  CCanvas probe(1, 1);
  UseFont(probe.cr(), size, false);
  double captionWidth = TextWidth(probe.cr(), caption);
  int width = a.checkbox ? a.width + a.pad + (int)std::ceil(captionWidth)
                         : left + right + (int)std::ceil(captionWidth) + 2 * a.pad;
  auto W = [&](const stMask_t& m) {
    // A checkbox is never stretched: its masks keep their place at the left of the wider image,
    // and the caption starts at column a.width.
    return a.checkbox ? Crop(m, 0, 0, width, m.height) : Widen(m, left, right, width);
  };
  stPixels_t img = Filled(width, a.height, bg);
  BlendColor(img, W(st.shadow), {0, 0, 0});
  BlendColor(img, W(st.button), c.button);
  if (st.graphic.width) BlendPicture(img, st.graphic, st.graphicMask);
  BlendColor(img, W(st.outline), c.outline);
  BlendColor(img, W(st.gloss), Palette::kWhite);
  BlendColor(img, W(st.glow), Palette::kWhite);
  BlendColor(img, W(st.stroke), st.strokeColor);
  stMask_t text = a.checkbox ? Caption(width, a.height, caption, size, a.width, a.height / 2.0 + size * 0.36)
                             : Caption(width, a.height, caption, size, (width - captionWidth) / 2 + st.textDx,
                                       (a.height - 2) / 2.0 + size * 0.36 + st.textDy);
  BlendColor(img, text, textColor);
  return img;
}

void AddDemos(CArtPackage& p, const stCompositeArt_t& a, const std::string& caption) {
  std::vector<stPixels_t> rows;
  // Each background gets one row per colour style, with the states side by side in the order of
  // a.states: 3 x 6 = 18 rows for the buttons.
  for (stRgb_t bg : {stRgb_t{22, 44, 133}, Palette::kInk, stRgb_t{240, 240, 240}}) {
    for (const stColorArt_t& c : a.colors) {
      std::vector<stPixels_t> states;
      for (const stStateArt_t& st : a.states) {
        const std::string& n = st.name;
        // Any name not listed takes the disabled colour, which serves both Disabled and
        // DisabledChecked. A new state that is not disabled needs its own case here.
        stRgb_t t = n == "Normal"                       ? c.text
                    : n == "High" || n == "CheckedHigh" ? c.high
                    : n == "Pressed"                    ? c.pressed
                                                        : c.disabled;
        states.push_back(ComposeState(a, st, c, bg, caption, t));
      }
      rows.push_back(Row(states, 8, bg));
    }
  }
  p.Demo("composed", Magnify(Column(rows, 0, Palette::kInk), 2));
}

// [Buttons]

const std::vector<stColorArt_t> kButtonColors = {
    {"slate",
     {58, 64, 79},
     {86, 95, 116},
     {232, 235, 241},
     {255, 255, 255},
     {255, 255, 255},
     {140, 147, 162}},
    {"blue",
     {45, 116, 240},
     {86, 150, 255},
     {255, 255, 255},
     {255, 255, 255},
     {255, 255, 255},
     {178, 198, 236}},
    {"gray", {226, 229, 234}, {176, 183, 195}, {36, 40, 48}, {16, 18, 24}, {16, 18, 24}, {150, 155, 165}},
    {"green",
     {36, 156, 94},
     {70, 190, 126},
     {255, 255, 255},
     {255, 255, 255},
     {255, 255, 255},
     {170, 214, 190}},
    {"red",
     {212, 62, 68},
     {238, 100, 104},
     {255, 255, 255},
     {255, 255, 255},
     {255, 255, 255},
     {236, 180, 182}},
    {"dark", {30, 33, 41}, {64, 70, 85}, {220, 224, 232}, {255, 255, 255}, {255, 255, 255}, {120, 126, 140}},
};

stCompositeArt_t ButtonArt(const char* name, int w, int h, double radius, const char* font, int pad) {
  const int bodyH = h - 2;  // two rows below the body for the shadow
  stMask_t body = Body(w, h, 0, 0, w, bodyH, radius);
  stMask_t inner = Inner(w, h, 0, 0, w, bodyH, radius, 1);
  stMask_t outline = Minus(body, inner);
  // The body moves one row down into the first spare row, leaving the last one for the blur.
  stMask_t shadow = Scale(Blur(Shift(body, 0, 1), 1), 0.45f);
  stMask_t pressedShadow = Scale(Blur(body, 1), 0.25f);
  // Subtracting the inner shape moved one row down leaves only its upper rim, a thin highlight
  // just below the outline.
  stMask_t topLight = Scale(Minus(inner, Shift(inner, 0, 1)), 0.16f);

  // The zones add up to the width: 9 + (w - 17) + 8 = w, so a 64 wide button has a middle of 47.
  // The corner radius must stay below 8, or the repeated column would cut into a corner.
  stCompositeArt_t a{"CompButton", name, w, h, {}, kButtonColors, font, pad, false, 9, w - 17};
  stStateArt_t normal;
  normal.name = "Normal";
  normal.button = body;
  normal.outline = outline;
  normal.shadow = shadow;
  normal.gloss = topLight;
  // The other states start as copies of the finished Normal, so shared layers must be set above
  // this point.
  stStateArt_t high = normal;
  high.name = "High";
  high.glow = Scale(inner, 0.12f);
  stStateArt_t pressed = normal;
  pressed.name = "Pressed";
  pressed.gloss = stMask_t();
  pressed.shadow = pressedShadow;
  // Black at 22 % over the whole body darkens the fill and outline together, whatever the colour
  // style.
  pressed.stroke = Scale(body, 0.22f);
  pressed.textDy = 1;
  stStateArt_t disabled = normal;
  disabled.name = "Disabled";
  disabled.gloss = stMask_t();
  disabled.stroke = Scale(body, 0.45f);
  disabled.strokeColor = {104, 109, 120};
  a.states = {normal, high, pressed, disabled};
  return a;
}

// [Checkbox]

const std::vector<stColorArt_t> kCheckboxColors = {
    {"dark",
     {30, 34, 44},
     {124, 134, 156},
     {220, 220, 220},
     {255, 255, 255},
     {232, 235, 241},
     {130, 136, 150}},
    {"light",
     {246, 247, 249},
     {150, 158, 172},
     {220, 220, 220},
     {255, 255, 255},
     {232, 235, 241},
     {130, 136, 150}},
    {"lightbg", {255, 255, 255}, {140, 148, 162}, {40, 44, 52}, {10, 12, 16}, {40, 44, 52}, {150, 154, 162}},
};

// The ticked box: the fill colour and a white tick, with the fill colour under the box's soft edge.
stPixels_t TickedBox(int w, int h, double x, double y, double size, stRgb_t fill, stRgb_t tick) {
  // The ticked picture is opaque over its whole area; graphicMask later cuts the box out of it.
  CCanvas c(w, h);
  cairo_t* cr = c.cr();
  SetColor(cr, fill);
  cairo_paint(cr);
  SetColor(cr, tick);
  cairo_set_line_width(cr, 2.2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The tick is given in fractions of the box size. For a box of 16 at (1, 1) it runs from (4.84,
  // 9.32) through (7.72, 12.2) to (13.16, 6.12).
  cairo_move_to(cr, x + size * 0.24, y + size * 0.52);
  cairo_line_to(cr, x + size * 0.42, y + size * 0.70);
  cairo_line_to(cr, x + size * 0.76, y + size * 0.32);
  cairo_stroke(cr);
  return c.Pixels();
}

stCompositeArt_t CheckboxArt() {
  // The box covers columns and rows 1 to 16. Row 17 takes the shadow, and columns 17 to 22 form
  // the gap before the caption.
  const int w = 23, h = 18;
  const double x = 1, y = 1, size = 16, r = 4;
  stMask_t box = Body(w, h, x, y, size, size, r);
  stMask_t inner = Inner(w, h, x, y, size, size, r, 1.25);
  stMask_t ring = Minus(box, inner);
  stMask_t shadow = Scale(Blur(Shift(box, 0, 1), 1), 0.35f);

  stCompositeArt_t a{
      "CompCheckbox", "QuorDefaultCheckboxMed", w, h, {}, kCheckboxColors, "Arial,13", 6, true, 0, 0};
  stStateArt_t normal;
  normal.name = "Normal";
  normal.button = box;
  normal.outline = ring;
  normal.shadow = shadow;
  stStateArt_t high = normal;
  high.name = "High";
  // The same ring as the outline, blended later, so the accent replaces the colour style's outline
  // colour.
  high.stroke = ring;
  high.strokeColor = Palette::kAccent;
  // Starts empty instead of copying Normal, so the ticked box has no outline ring. Its state name
  // is Pressed, which also gives its caption the pressed colour.
  stStateArt_t checked;
  checked.name = "Pressed";
  checked.button = box;
  checked.shadow = shadow;
  checked.graphic = TickedBox(w, h, x, y, size, Palette::kAccentDeep, Palette::kWhite);
  checked.graphicMask = box;
  stStateArt_t disabled = normal;
  disabled.name = "Disabled";
  disabled.stroke = Scale(box, 0.5f);
  disabled.strokeColor = {96, 101, 112};
  stStateArt_t checkedHigh = checked;
  checkedHigh.name = "CheckedHigh";
  checkedHigh.glow = Scale(inner, 0.14f);
  // Greyed by a picture in other colours, not by a stroke over the box as in Disabled, so the tick
  // stays distinct from its fill.
  stStateArt_t disabledChecked = checked;
  disabledChecked.name = "DisabledChecked";
  disabledChecked.graphic = TickedBox(w, h, x, y, size, {98, 104, 118}, {196, 200, 208});
  a.states = {normal, high, checked, disabled, checkedHigh, disabledChecked};
  return a;
}

}  // namespace

void BuildButtonMed(CArtPackage& p) {
  stCompositeArt_t a = ButtonArt("QuorDefaultButtonMed", 64, 28, 6, "Arial,14", 12);
  WriteComposite(p, a);
  AddDemos(p, a, "Continue");
}

void BuildButtonSmall(CArtPackage& p) {
  stCompositeArt_t a = ButtonArt("QuorDefaultButtonSmall", 56, 22, 5, "Arial,12", 9);
  WriteComposite(p, a);
  AddDemos(p, a, "Apply");
}

void BuildCheckboxMed(CArtPackage& p) {
  stCompositeArt_t a = CheckboxArt();
  WriteComposite(p, a);
  AddDemos(p, a, "Show grid");
}

}  // namespace QuorArt
