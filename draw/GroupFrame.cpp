// The titled group frame: a label and one or two outlines of fast GDI lines, in colours derived
// from the drawing DC's background unless the options give them.
#include <cstdio>
#include <cstring>

#include "engine/CWinEngine.h"
#include "options/KwFactories.h"
#include "window/Window.h"

namespace Quor {

namespace {

// RGB keeps only the low byte of each component, so the callers below test IsValid first.
COLORREF ToColorRef(const RgbColor& c) { return RGB(c.red, c.green, c.blue); }

// A colour option, else the named colour of its text twin; false when neither gives a colour.
bool OptionColour(const stKwTable_t& t, int colourId, int textId, bool pair, COLORREF& out) {
  // pair must match the type stored under both ids, since it picks how each entry is read; of a
  // pair only the first colour counts.
  if (const kwType::ckw* e = t.Get(colourId)) {
    RgbColor c = pair ? e->Get<stKwColorPair_t>().color1 : e->Get<RgbColor>();
    if (c.IsValid()) {
      out = ToColorRef(c);
      return true;
    }
  }
  // Also reached when the colour option is there but not valid. On false, out is left alone, so
  // callers load their default into it beforehand.
  if (const kwType::ckw* e = t.Get(textId)) {
    const char* text = pair ? e->Get<stKwTextPair_t>().text1 : e->Get<const char*>();
    stColorGradient_t named = stColorGradient_t::FromText(text);
    if (named.color1.IsValid()) {
      out = ToColorRef(named.color1);
      return true;
    }
  }
  return false;
}

// The font description the options give: text, else an integer or float size; "13" otherwise.
void FontText(const stKwTable_t& t, char (&out)[128]) {
  if (const kwType::ckw* e = t.Get(kwId::Font); e && e->Get<const char*>() && *e->Get<const char*>()) {
    std::snprintf(out, sizeof(out), "%s", e->Get<const char*>());
  } else if (const kwType::ckw* i = t.Get(kwId::FontSize)) {
    std::snprintf(out, sizeof(out), "%d", i->Get<int32_t>());
  } else if (const kwType::ckw* f = t.Get(kwId::FontSizeFloat)) {
    std::snprintf(out, sizeof(out), "%g", (double)f->Get<float>());
  } else {
    std::snprintf(out, sizeof(out), "13");
  }
}

}  // namespace

bool CWindow::DrawGroupFrame(CPoint topLeft, CPoint size, const char* label, bool updateNow, int frameType,
                             int placement, const kwType::ckw& options) {
  stEngineWindow_t* record = GetEngineRecord();
  if (!record) return false;
  stKwTable_t table;
  kwType::BuildKwTable(&options, &table);
  // An unknown placement becomes 0, the label set into the top edge.
  if (placement < 0 || placement > 2) placement = 0;
  const int x = topLeft.x, y = topLeft.y, w = size.x, h = size.y;
  HDC dc = record->hDrawDC.load();

  COLORREF bg = GetBkColor(dc);
  // Moves a component 35% of the way to 255 (8925 is 35 * 255): 0 gives 89, 100 gives 154, 255
  // stays 255, so the result always fits a byte.
  auto lighten = [](int c) { return (65 * c + 8925) / 100; };
  const int lr = lighten(GetRValue(bg)), lg = lighten(GetGValue(bg)), lb = lighten(GetBValue(bg));
  const COLORREF light = RGB(lr, lg, lb);
  // 35% of the light shade: 89 gives 31, 255 gives 89.
  const COLORREF dark = RGB(lr * 35 / 100, lg * 35 / 100, lb * 35 / 100);
  COLORREF textColour = GetTextColor(dc);
  // The order sets the precedence: a label colour replaces a text colour, and the DC's own text
  // colour stays when neither option gives one.
  OptionColour(table, kwId::TextColor, kwId::TextColorText, false, textColour);
  OptionColour(table, kwId::LabelColor, kwId::LabelColorText, false, textColour);
  COLORREF frame = light;
  if (const kwType::ckw* e = table.Get(kwId::BorderColor)) {
    const stColorGradient_t* border = e->Get<const stColorGradient_t*>();
    if (border && border->color1.IsValid()) frame = ToColorRef(border->color1);
  }
  // Tried after BorderColor, so the first colour of a BgColor pair wins over the border option.
  OptionColour(table, kwId::BgColor, kwId::BgColorText, true, frame);

  SIZE labelSize{0, 0};
  const bool hasLabel = label && *label;
  // The caller's write position and text background mode survive the label.
  const bool wasOpaque = dc && GetBkMode(dc) == OPAQUE;
  const POINT writePos = record->writePos;
  if (hasLabel) {
    HFONT fontObject = nullptr;
    if (const kwType::ckw* e = table.Get(kwId::FontHandle)) fontObject = e->Get<HFONT>();
    char description[128];
    FontText(table, description);
    // This font serves to measure the label; the writer gets its font through the option built
    // below, so both must name the same font or the gap in the frame won't fit the text.
    HFONT font = fontObject ? fontObject : record->MakeFont(description, nullptr, nullptr, 1);
    labelSize = GetTextSize(font, label);
    // The label goes through the window's text writer, so colour tags in it work as in any text.
    kwType::ckw fontOption = fontObject ? kw::Font(fontObject) : kw::Font((const char*)description);
    kwType::ckw colourOption =
        kw::TextColor(RgbColor(GetRValue(textColour), GetGValue(textColour), GetBValue(textColour)));
    // Only fontOption goes to WriteXY, so the colour reaches the writer through this join.
    fontOption + colourOption;
    // With y = 100, h = 50 and a label 16 high, placement 1 writes at y = 82, placement 2 at 152,
    // and placement 0 at 92, centred on the top edge.
    POINT at = placement == 1   ? POINT{x, y - labelSize.cy - 2}
               : placement == 2 ? POINT{x, y + h + 2}
                                : POINT{x + 8, y - labelSize.cy / 2};
    WriteXY(at, label, fontOption);
  }

  // Type 2 has a label but no outline, type 1 has two outlines, and other values have one.
  if (frameType != 2) {
    const int outlines = frameType == 1 ? 2 : 1;
    for (int k = 0; k < outlines; k++) {
      // For two outlines the dark one goes first and the frame colour follows one pixel right and
      // down, covering it where they cross.
      COLORREF c = frameType == 1 && k == 0 ? dark : frame;
      stColorGradient_t colour =
          stColorGradient_t::FromRgb(RgbColor(GetRValue(c), GetGValue(c), GetBValue(c)));
      const int fx = x + k, fy = y + k;
      // The label starts 8 pixels in, so stopping at 4 and resuming at its width + 12 leaves 4
      // pixels free on either side. For a label 40 wide in a frame 200 wide, the first outline's
      // top edge runs 0 to 4 and 52 to 200; a frame of 52 or less gets no right-hand piece.
      if (placement == 0 && hasLabel) {
        DrawLineFast(fx, fy, fx + 4, fy, colour, 0);
        if (w - labelSize.cx - 12 > 0) DrawLineFast(fx + labelSize.cx + 12, fy, fx + w, fy, colour, 0);
      } else {
        DrawLineFast(fx, fy, fx + w, fy, colour, 0);
      }
      // Pen size 0 never replaces the window's own in DrawLineFast, so the frame is drawn with the
      // window's pen size.
      DrawLineFast(fx, fy, fx, fy + h, colour, 0);
      DrawLineFast(fx + w - 1, fy, fx + w - 1, fy + h - 1, colour, 0);
      DrawLineFast(fx, fy + h - 1, fx + w - 1, fy + h - 1, colour, 0);
    }
  }
  record->SetWritePos(writePos.x, writePos.y);
  record->SetOpaqueText(wasOpaque);
  if (updateNow) record->Update(0, true, false);
  return true;
}

}  // namespace Quor
