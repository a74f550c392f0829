// The pictures of the toolkit's own windows: the image-window instructions, the before/after
// background, the process window's skin, overlay and help, and the library information picture.
// Invariants:
// - The process window's top buttons lie within its collapsed height and its close box within the
//   close-box size at the top-right corner; the overlay repeats the backdrop under its title exactly.
#include <cmath>

#include "resources/artwork/Artworks.h"

namespace QuorArt {

namespace {

void Fill(cairo_t* cr, stRgb_t c) {
  SetColor(cr, c);
  cairo_paint(cr);
}

void Line(cairo_t* cr, double x0, double y0, double x1, double y1, double width) {
  cairo_set_line_width(cr, width);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
}

// A landscape at dusk in (x, y, w, h): the picture inside the drawn image windows.
void Landscape(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, y, 0, y + h);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.16, 0.22, 0.45);
  cairo_pattern_add_color_stop_rgb(sky, 0.7, 0.93, 0.55, 0.36);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.98, 0.78, 0.45);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  cairo_set_source_rgb(cr, 1.0, 0.86, 0.55);
  cairo_arc(cr, x + w * 0.68, y + h * 0.58, h * 0.12, 0, 2 * M_PI);
  cairo_fill(cr);
  const double far[] = {0.62, 0.45, 0.55, 0.38, 0.5, 0.42, 0.6};
  const double near[] = {0.85, 0.7, 0.78, 0.62, 0.8, 0.72, 0.9};
  for (int layer = 0; layer < 2; layer++) {
    const double* ys = layer ? near : far;
    cairo_set_source_rgb(cr, layer ? 0.10 : 0.25, layer ? 0.12 : 0.22, layer ? 0.20 : 0.36);
    cairo_move_to(cr, x, y + h);
    for (int i = 0; i < 7; i++) cairo_line_to(cr, x + w * i / 6.0, y + h * ys[i]);
    cairo_line_to(cr, x + w, y + h);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// A small window frame: a title bar with its text, the client area left for the caller.
void WindowFrame(cairo_t* cr, double x, double y, double w, double h, const std::string& title) {
  SetColor(cr, {0, 0, 0}, 0.35);
  RoundedRect(cr, x + 3, y + 4, w, h, 6);
  cairo_fill(cr);
  SetColor(cr, Palette::kRaised);
  RoundedRect(cr, x, y, w, h, 6);
  cairo_fill(cr);
  SetColor(cr, Palette::kText);
  UseFont(cr, 11, true);
  ShowText(cr, title, x + 10, y + 15);
  for (int i = 0; i < 3; i++) {
    SetColor(cr, i == 0 ? Palette::kRed : Palette::kMuted);
    cairo_arc(cr, x + w - 12 - 14 * i, y + 11, 3.5, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

void Label(cairo_t* cr, const std::string& text, double x, double y, stRgb_t color = Palette::kMuted) {
  SetColor(cr, color);
  UseFont(cr, 13, false);
  ShowText(cr, text, x, y);
}

// A mouse seen from above with its wheel lit.
void Mouse(cairo_t* cr, double x, double y) {
  SetColor(cr, Palette::kText);
  RoundedRect(cr, x, y, 26, 38, 13);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  Line(cr, x + 13, y, x + 13, y + 14, 1.5);
  SetColor(cr, Palette::kAccent);
  RoundedRect(cr, x + 10.5, y + 6, 5, 9, 2.5);
  cairo_fill(cr);
}

// Four arrows around a point: dragging.
void MoveArrows(cairo_t* cr, double cx, double cy) {
  SetColor(cr, Palette::kWhite);
  cairo_set_line_width(cr, 2.2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (int i = 0; i < 4; i++) {
    double a = i * M_PI / 2, dx = std::cos(a), dy = std::sin(a);
    cairo_move_to(cr, cx + dx * 4, cy + dy * 4);
    cairo_line_to(cr, cx + dx * 15, cy + dy * 15);
    cairo_move_to(cr, cx + dx * 15 - dy * 4 - dx * 4, cy + dy * 15 + dx * 4 - dy * 4);
    cairo_line_to(cr, cx + dx * 15, cy + dy * 15);
    cairo_line_to(cr, cx + dx * 15 + dy * 4 - dx * 4, cy + dy * 15 - dx * 4 - dy * 4);
    cairo_stroke(cr);
  }
}

}  // namespace

// [Image window instructions] Drawn above the instructions text on (32, 32, 32).

void BuildImageWindowHelp(CArtPackage& p) {
  const int w = 640, h = 240;
  CCanvas c(w, h);
  cairo_t* cr = c.cr();
  Fill(cr, {32, 32, 32});
  // The zoom box shows the whole picture with the part in view framed; the image window shows that
  // part, as large as its client area.
  const double boxX = 402, boxY = 42, boxW = 208, boxH = 98;
  const double viewX = 96, viewY = 26, viewW = 88, viewH = 46.5;
  const double clientX = 30, clientY = 42, clientW = 318, clientH = 168, zoom = clientW / viewW;
  WindowFrame(cr, 24, 20, 330, 196, "Image Window");
  cairo_save(cr);
  cairo_rectangle(cr, clientX, clientY, clientW, clientH);
  cairo_clip(cr);
  Landscape(cr, clientX - viewX * zoom, clientY - viewY * zoom, boxW * zoom, boxH * zoom);
  cairo_restore(cr);
  MoveArrows(cr, 150, 120);
  WindowFrame(cr, 396, 20, 220, 150, "Zoom Box");
  Landscape(cr, boxX, boxY, boxW, boxH);
  SetColor(cr, Palette::kAccent);
  cairo_rectangle(cr, boxX + viewX + 0.5, boxY + viewY + 0.5, viewW, viewH);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  SetColor(cr, Palette::kLine);
  RoundedRect(cr, 410, 152, 192, 4, 2);
  cairo_fill(cr);
  SetColor(cr, Palette::kAccent);
  RoundedRect(cr, 410, 152, 92, 4, 2);
  cairo_fill(cr);
  SetColor(cr, Palette::kWhite);
  cairo_arc(cr, 502, 154, 6, 0, 2 * M_PI);
  cairo_fill(cr);
  // What the mouse does.
  Mouse(cr, 396, 186);
  Label(cr, "Drag to move", 432, 200, Palette::kText);
  Label(cr, "Wheel to zoom, right-click to fit", 432, 218);
  stPixels_t picture = c.Pixels();
  p.Picture("Image", picture, ePackBlob::kCompressed);
}

// [Before/after background] Behind the header and both panes, up to a full screen.

void BuildBeforeAfterBackground(CArtPackage& p) {
  const int w = 1920, h = 1080;
  CCanvas c(w, h);
  cairo_t* cr = c.cr();
  PaintGradient(cr, 0, 0, 0, h, {34, 38, 48}, {16, 18, 23});
  // A faint light behind the header.
  cairo_pattern_t* glow = cairo_pattern_create_radial(w / 2.0, 0, 0, w / 2.0, 0, 700);
  cairo_pattern_add_color_stop_rgba(glow, 0, 61 / 255.0, 139 / 255.0, 253 / 255.0, 0.10);
  cairo_pattern_add_color_stop_rgba(glow, 1, 61 / 255.0, 139 / 255.0, 253 / 255.0, 0);
  cairo_set_source(cr, glow);
  cairo_paint(cr);
  cairo_pattern_destroy(glow);
  // A fine dot grid, so that large areas do not look empty.
  SetColor(cr, Palette::kWhite, 0.035);
  for (int y = 24; y < h; y += 24) {
    for (int x = 24; x < w; x += 24) cairo_rectangle(cr, x, y, 1, 1);
  }
  cairo_fill(cr);
  p.Jpeg("Image", c.Pixels(), 90);
}

// [Process window] A dark panel docked at the top right: a strip, a title bar, the text area and a
// bottom bar.

namespace {

constexpr int kProcW = 460, kProcH = 300, kStrip = 8, kTitleH = 30;
constexpr int kButtonY = 9, kBottomY = 277, kIconW = 26, kButtonH = 18;
constexpr int kTextX = 8, kTextY = 34, kTextW = 444, kTextH = 236;
constexpr stRgb_t kDebugBg{22, 25, 31};

// The strip and title bar, shared by the backdrop and the overlay so that the two agree.
void TitleBar(cairo_t* cr) {
  SetColor(cr, Palette::kInk);
  cairo_rectangle(cr, 0, 0, kProcW, kTitleH);
  cairo_fill(cr);
  SetColor(cr, Palette::kAccent);
  cairo_rectangle(cr, 0, 0, kProcW, 3);
  cairo_fill(cr);
  SetColor(cr, Palette::kLine);  // grip dots, centred on the strip
  for (int i = 0; i < 5; i++) {
    cairo_arc(cr, kProcW / 2.0 - 12 + 6 * i, 5.5, 1, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

enum eGlyph { kGlyphText, kGlyphNumbers, kGlyphHelp };

void Glyph(cairo_t* cr, eGlyph g, double x, double y, stRgb_t color) {
  SetColor(cr, color);
  if (g == kGlyphText) {
    for (int i = 0; i < 3; i++) {
      RoundedRect(cr, x + 7, y + 4.5 + 3.5 * i, i == 2 ? 8 : 12, 1.6, 0.8);
      cairo_fill(cr);
    }
  } else {
    UseFont(cr, 12, true);
    ShowTextCentred(cr, g == kGlyphNumbers ? "#" : "?", x + kIconW / 2.0, y + 13.5);
  }
}

// A button picture on the panel colour behind it; on is the pressed look (a toggle that is on).
stPixels_t IconButton(eGlyph g, bool on, stRgb_t panel) {
  CCanvas c(kIconW, kButtonH);
  cairo_t* cr = c.cr();
  Fill(cr, panel);
  SetColor(cr, on ? Palette::kAccentDeep : Palette::kRaised);
  RoundedRect(cr, 0.5, 0.5, kIconW - 1, kButtonH - 1, 4);
  cairo_fill(cr);
  Glyph(cr, g, 0, 0, on ? Palette::kWhite : Palette::kText);
  return c.Pixels();
}

stPixels_t EndButton(bool pressed) {
  const int w = 78;
  CCanvas c(w, kButtonH);
  cairo_t* cr = c.cr();
  Fill(cr, Palette::kInk);
  SetColor(cr, pressed ? stRgb_t{160, 40, 46} : Palette::kRed);
  RoundedRect(cr, 0.5, 0.5, w - 1, kButtonH - 1, 4);
  cairo_fill(cr);
  SetColor(cr, Palette::kWhite);
  UseFont(cr, 11, true);
  ShowTextCentred(cr, "End process", w / 2.0, 13 + (pressed ? 1 : 0));
  return c.Pixels();
}

struct stProcButton_t {
  const char* name;
  eGlyph glyph;
  int x, y;
  stRgb_t panel;
};

const stProcButton_t kProcButtons[] = {
    {"ShowDebugTop", kGlyphText, 262, kButtonY, Palette::kInk},
    {"ShowLinesTop", kGlyphNumbers, 292, kButtonY, Palette::kInk},
    {"HelpTop", kGlyphHelp, 322, kButtonY, Palette::kInk},
    {"ShowDebugBottom", kGlyphText, 8, kBottomY, Palette::kSurface},
    {"ShowLinesBottom", kGlyphNumbers, 38, kBottomY, Palette::kSurface},
    {"HelpBottom", kGlyphHelp, 68, kBottomY, Palette::kSurface},
};
constexpr int kEndX = 354, kCloseW = 24;

void CloseCross(cairo_t* cr, double cx, double cy, stRgb_t color) {
  SetColor(cr, color);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  Line(cr, cx - 4, cy - 4, cx + 4, cy + 4, 1.8);
  Line(cr, cx + 4, cy - 4, cx - 4, cy + 4, 1.8);
}

stPixels_t Backdrop() {
  CCanvas c(kProcW, kProcH);
  cairo_t* cr = c.cr();
  Fill(cr, Palette::kSurface);
  TitleBar(cr);
  CloseCross(cr, kProcW - kCloseW / 2.0, 18, Palette::kMuted);
  SetColor(cr, Palette::kLine);  // the frame of the text area and the bottom bar's rule
  cairo_rectangle(cr, kTextX - 0.5, kTextY - 0.5, kTextW + 1, kTextH + 1);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  Label(cr, "mouse wheel scrolls", 300, 291);
  SetColor(cr, Palette::kLine);
  cairo_rectangle(cr, 0.5, 0.5, kProcW - 1, kProcH - 1);
  cairo_stroke(cr);
  return c.Pixels();
}

stPixels_t TextAreaPicture() {
  CCanvas c(kTextW, kTextH);
  cairo_t* cr = c.cr();
  Fill(cr, kDebugBg);
  return c.Pixels();
}

// The title over the backdrop's title bar.
stPixels_t Overlay() {
  CCanvas c(230, kTitleH);
  cairo_t* cr = c.cr();
  TitleBar(cr);
  SetColor(cr, Palette::kAccent);  // a small pulse mark
  cairo_set_line_width(cr, 1.8);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  const double px[] = {10, 14, 16, 19, 22, 24, 28}, py[] = {19, 19, 13, 24, 15, 19, 19};
  cairo_move_to(cr, px[0], py[0]);
  for (int i = 1; i < 7; i++) cairo_line_to(cr, px[i], py[i]);
  cairo_stroke(cr);
  SetColor(cr, Palette::kText);
  UseFont(cr, 12, true);
  ShowText(cr, "Process Monitor", 36, 23);
  return c.Pixels();
}

}  // namespace

void BuildProcessWindow(CArtPackage& p) {
  stPixels_t backdrop = Backdrop();
  p.Picture("Bitmaps:Backdrop", backdrop);
  p.Picture("Bitmaps:DebugWindow:Bitmap", TextAreaPicture());
  p.Point("Bitmaps:DebugWindow:WinLoc", kTextX, kTextY);
  p.Point("Bitmaps:DebugWindow:RegionLoc", 4, 4);
  p.Point("Bitmaps:DebugWindow:RegionSize", kTextW - 8, kTextH - 8);
  p.Picture("Buttons:Terminate:Normal", EndButton(false));
  p.Picture("Buttons:Terminate:Pressed", EndButton(true));
  p.Point("Buttons:Terminate:Location", kEndX, kButtonY);
  p.Bool("Buttons:Terminate:Show", true);
  for (const stProcButton_t& b : kProcButtons) {
    std::string k = std::string("Buttons:") + b.name;
    p.Picture(k + ":Normal", IconButton(b.glyph, false, b.panel));
    p.Picture(k + ":Pressed", IconButton(b.glyph, true, b.panel));
    p.Point(k + ":Location", b.x, b.y);
    p.Bool(k + ":Show", true);
  }
  p.Point("CloseButtonSize", kCloseW, kTitleH);
  p.Color("Colors:DebugText", {220, 224, 230});
  p.Color("Colors:DebugBg", kDebugBg);
  p.Int("WinSizeNormal", kTitleH);
  p.Int("TitleBarHeight", kStrip);
  p.Int("LinePostSpace", 4);
  p.Color("Colors:LineNumBg", {34, 38, 47});
  p.Color("Colors:LineNumFg", {120, 130, 150});

  // The help picture: each button and what it does.
  CCanvas help(520, 330);
  cairo_t* cr = help.cr();
  Fill(cr, Palette::kSurface);
  SetColor(cr, Palette::kText);
  UseFont(cr, 18, true);
  ShowText(cr, "Process Monitor", 24, 40);
  Label(cr, "Debug output of the running program, always at hand.", 24, 62);
  struct {
    stPixels_t picture;
    const char* text;
  } rows[] = {
      {EndButton(false), "End the program at once, even when it no longer answers."},
      {IconButton(kGlyphText, false, Palette::kSurface), "Open or close the text area."},
      {IconButton(kGlyphNumbers, true, Palette::kSurface), "Line numbers on or off."},
      {IconButton(kGlyphHelp, false, Palette::kSurface), "This help."},
  };
  stPixels_t helpPicture = help.Pixels();
  int y = 88;
  for (const auto& r : rows) {
    Paste(helpPicture, r.picture, 24 + (78 - r.picture.width), y);
    y += 34;
  }
  CCanvas text(520, 330);
  cr = text.cr();
  y = 88;
  for (const auto& r : rows) {
    Label(cr, r.text, 118, y + 13, Palette::kText);
    y += 34;
  }
  CloseCross(cr, 24 + 78 - 13, y + 9, Palette::kMuted);
  Label(cr, "Hide the window. Point at the screen's top-right corner", 118, y + 13, Palette::kText);
  Label(cr, "to show or hide it again.", 118, y + 31, Palette::kText);
  Label(cr, "Rest the mouse on the thin strip to open the title bar;", 24, y + 70);
  Label(cr, "drag the title bar to move the window.", 24, y + 88);
  BlendPicture(helpPicture, text.Pixels(), MaskOf(text));
  p.Picture("Bitmaps:Help", helpPicture);

  // The window open, with a few lines, for the previews.
  stPixels_t open = backdrop;
  Paste(open, Overlay(), 0, 0);
  Paste(open, TextAreaPicture(), kTextX, kTextY);
  Paste(open, EndButton(false), kEndX, kButtonY);
  for (int i = 3; i < 6; i++) {
    const stProcButton_t& b = kProcButtons[i];
    Paste(open, IconButton(b.glyph, i != 4, b.panel), b.x, b.y);
  }
  CCanvas lines(kProcW, kProcH);
  cr = lines.cr();
  UseFont(cr, 12, false);
  const char* sample[] = {"Starting up", "Loaded 3 images", "Window 1 opened at 100, 100", "value = 42"};
  for (int i = 0; i < 4; i++) {
    SetColor(cr, i == 3 ? Palette::kGreen : stRgb_t{220, 224, 230});
    ShowText(cr, sample[i], kTextX + 8, kTextY + 20 + 16 * i);
  }
  BlendPicture(open, lines.Pixels(), MaskOf(lines));
  p.Demo("open", open);
  stPixels_t collapsed(kProcW, kTitleH);
  Paste(collapsed, backdrop, 0, 0);
  Paste(collapsed, Overlay(), 0, 0);
  Paste(collapsed, EndButton(false), kEndX, kButtonY);
  for (int i = 0; i < 3; i++)
    Paste(collapsed, IconButton(kProcButtons[i].glyph, false, kProcButtons[i].panel), kProcButtons[i].x,
          kProcButtons[i].y);
  p.Demo("collapsed", collapsed);
}

void BuildProcessWindowOverlay(CArtPackage& p) { p.Picture("Bitmap", Overlay()); }

// [Library information] The picture of the information window; the window writes the version in its
// bottom-right corner, which stays plain.

void BuildLibraryInfo(CArtPackage& p) {
  const int w = 480, h = 270;
  CCanvas c(w, h);
  cairo_t* cr = c.cr();
  PaintGradient(cr, 0, 0, w, h, {30, 36, 52}, {18, 20, 27});
  // The mark: four tiles for windows, drawing, controls and images.
  const stRgb_t tiles[] = {Palette::kAccent, Palette::kTeal, Palette::kAmber, Palette::kRed};
  for (int i = 0; i < 4; i++) {
    SetColor(cr, tiles[i]);
    RoundedRect(cr, 40 + (i % 2) * 38, 76 + (i / 2) * 38, 32, 32, 7);
    cairo_fill(cr);
  }
  SetColor(cr, Palette::kWhite, 0.9);  // a window, a line, a dot and a picture on the tiles
  cairo_set_line_width(cr, 2);
  cairo_rectangle(cr, 48, 86, 16, 12);
  cairo_stroke(cr);
  Line(cr, 86, 100, 100, 86, 2.2);
  cairo_arc(cr, 56, 130, 5, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_move_to(cr, 86, 138);
  cairo_line_to(cr, 93, 126);
  cairo_line_to(cr, 100, 138);
  cairo_close_path(cr);
  cairo_fill(cr);
  SetColor(cr, Palette::kText);
  UseFont(cr, 44, true);
  ShowText(cr, "Quorkit", 136, 124);
  SetColor(cr, Palette::kAccent);
  cairo_rectangle(cr, 138, 138, 56, 3);
  cairo_fill(cr);
  Label(cr, "Windows, drawing, controls and images", 138, 164, Palette::kText);
  Label(cr, "for procedural programs", 138, 182);
  stPixels_t picture = c.Pixels();
  p.Picture("Image", picture, ePackBlob::kCompressed);

  // As the window shows it, with the version written into the corner.
  CCanvas version(w, h);
  cr = version.cr();
  SetColor(cr, {190, 190, 90});
  UseFont(cr, 11, true);
  const std::string text = "Quorkit Library version 1.24 (64-bit)";
  ShowText(cr, text, w - 10 - TextWidth(cr, text), h - 5 - 2);
  BlendPicture(picture, version.Pixels(), MaskOf(version));
  p.Demo("with-version", picture);
}

}  // namespace QuorArt
