// Fonts made from the device-context layer's fonts, and measuring and drawing strings.
// Invariants:
// - A font is the face, size and stretch of a logical font as the device-context layer matches
//   it, so text drawn here and text written by the device-context calls look alike.
// - Measuring and drawing use the same unhinted advances, so a measured box holds what is drawn.
// - Lines are placed from the layout box's top: the first baseline lies one ascent below it, the
//   next ones one line spacing further each; each line starts a sixth of the em size in.
// Sections: Fonts, Layout, Measuring and drawing

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <new>
#include <string>

#include "platform/base/Utf.h"
#include "platform/gdi/DcSurface.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/FontCache.h"
#include "platform/gdiplus/Internal.h"

using namespace GdiplusLayer;

struct GpFont {
  ~GpFont() {
    if (measure) cairo_scaled_font_destroy(measure);
    if (face) cairo_font_face_destroy(face);
  }
  cairo_font_face_t* face = nullptr;
  cairo_matrix_t size;                     // the em, stretched across by the logical font's width
  cairo_scaled_font_t* measure = nullptr;  // at that size, unhinted
  double em = 0;
  double ascent = 0;
  double lineSpacing = 0;
};

// [SECTION] Fonts

namespace {

cairo_font_options_t* MeasureOptions() {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  return options;
}

GpStatus MakeFont(HFONT handle, GpFont** font) {
  stGdiFontFace_t described;
  if (!GdiDescribeFont(handle, &described) || !described.face) return Fail(InvalidParameter);
  std::unique_ptr<GpFont> made(new (std::nothrow) GpFont);
  if (!made) {
    cairo_font_face_destroy(described.face);
    return Fail(OutOfMemory);
  }
  made->face = described.face;
  made->em = described.em;
  cairo_matrix_init_scale(&made->size, described.em * described.xScale, described.em);
  cairo_matrix_t identity;
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = MeasureOptions();
  made->measure = cairo_scaled_font_create(made->face, &made->size, &identity, options);
  cairo_font_options_destroy(options);
  if (cairo_scaled_font_status(made->measure) != CAIRO_STATUS_SUCCESS) return Fail(GenericError);
  cairo_font_extents_t extents;
  cairo_scaled_font_extents(made->measure, &extents);
  made->ascent = extents.ascent;
  made->lineSpacing = extents.height;
  *font = made.release();
  return Ok;
}

}  // namespace

GpStatus Gdiplus::DllExports::GdipCreateFontFromLogfontA(HDC hdc, const LOGFONTA* logfont, GpFont** font) {
  if (!font) return Fail(InvalidParameter);
  *font = nullptr;
  if (Status s = RequireStarted(); s != Ok) return s;
  if (!logfont || !IsDeviceContext(hdc)) return Fail(InvalidParameter);
  HFONT handle = CreateFontIndirectA(logfont);
  if (!handle) return Fail(InvalidParameter);
  Status made = MakeFont(handle, font);
  DeleteObject(handle);
  return made;
}

GpStatus Gdiplus::DllExports::GdipCreateFontFromDC(HDC hdc, GpFont** font) {
  if (!font) return Fail(InvalidParameter);
  *font = nullptr;
  if (Status s = RequireStarted(); s != Ok) return s;
  if (!IsDeviceContext(hdc)) return Fail(InvalidParameter);
  return MakeFont(static_cast<HFONT>(GetCurrentObject(hdc, OBJ_FONT)), font);
}

GpStatus Gdiplus::DllExports::GdipDeleteFont(GpFont* font) {
  if (!font) return Fail(InvalidParameter);
  delete font;
  return Ok;
}

// [SECTION] Layout

namespace {

double Advance(const GpFont* font, const std::string& text) {
  if (text.empty()) return 0;
  cairo_text_extents_t e;
  cairo_scaled_font_text_extents(font->measure, text.c_str(), &e);
  return e.x_advance;
}

std::string WithoutTrailingBlanks(const std::string& s) {
  size_t end = s.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

size_t NextCharacter(const std::string& s, size_t i) {
  do {
    ++i;
  } while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80);
  return i;
}

// Breaks one paragraph into lines no wider than `room` (when positive): between words, and inside
// a word only when the word alone is too wide.
void BreakParagraph(const GpFont* font, const std::string& text, double room,
                    std::vector<std::string>& lines) {
  if (room <= 0 || Advance(font, WithoutTrailingBlanks(text)) <= room) {
    lines.push_back(text);
    return;
  }
  std::string line;
  size_t i = 0;
  while (i < text.size()) {
    size_t wordEnd = text.find(' ', i);
    wordEnd = wordEnd == std::string::npos ? text.size() : wordEnd + 1;
    std::string word = text.substr(i, wordEnd - i);
    if (Advance(font, WithoutTrailingBlanks(line + word)) <= room) {
      line += word;
      i = wordEnd;
      continue;
    }
    if (!line.empty()) {
      lines.push_back(line);
      line.clear();
      continue;
    }
    // A word wider than the room: as many characters as fit, at least one.
    size_t cut = NextCharacter(text, i);
    while (cut < wordEnd && Advance(font, text.substr(i, NextCharacter(text, cut) - i)) <= room) {
      cut = NextCharacter(text, cut);
    }
    lines.push_back(text.substr(i, cut - i));
    i = cut;
  }
  if (!line.empty()) lines.push_back(line);
}

struct stLayout_t {
  std::vector<std::string> lines;
  double width = 0;   // the widest line, padding included
  double height = 0;  // all lines
  INT characters = 0;
};

Status LayOut(const WCHAR* string, INT length, const GpFont* font, const RectF& box, stLayout_t& layout) {
  if (length == -1) length = INT(std::wcslen(string));
  if (length < 0) return Fail(InvalidParameter);
  layout.characters = length;
  if (length == 0) return Ok;
  std::string text(Utf::Utf8Length(string, size_t(length)), '\0');
  Utf::WideToUtf8(string, size_t(length), text.data(), text.size());
  const double pad = font->em / 6;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string paragraph = text.substr(start, end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
    BreakParagraph(font, paragraph, box.Width > 0 ? box.Width - 2 * pad : 0, layout.lines);
    start = end + 1;
  }
  for (const std::string& line : layout.lines) {
    layout.width = std::max(layout.width, Advance(font, WithoutTrailingBlanks(line)) + 2 * pad);
  }
  layout.height = layout.lines.size() * font->lineSpacing;
  if (box.Height > 0) layout.height = std::min(layout.height, double(box.Height));
  return Ok;
}

bool ValidBox(const RectF* box) {
  return box && IsFinite(box->X) && IsFinite(box->Y) && IsFinite(box->Width) && IsFinite(box->Height);
}

void SetTextOptions(cairo_t* cr, TextRenderingHint hint) {
  cairo_font_options_t* options = MeasureOptions();
  bool bilevel =
      hint == TextRenderingHintSingleBitPerPixel || hint == TextRenderingHintSingleBitPerPixelGridFit;
  bool gridFit = hint != TextRenderingHintAntiAlias && hint != TextRenderingHintSingleBitPerPixel;
  cairo_font_options_set_antialias(options, bilevel ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, gridFit ? CAIRO_HINT_STYLE_SLIGHT : CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

}  // namespace

// [SECTION] Measuring and drawing

GpStatus Gdiplus::DllExports::GdipMeasureString(GpGraphics* graphics, const WCHAR* string, INT length,
                                                const GpFont* font, const RectF* layoutRect,
                                                const GpStringFormat* stringFormat, RectF* boundingBox,
                                                INT* codepointsFitted, INT* linesFilled) {
  if (!graphics || !string || !font || !ValidBox(layoutRect) || !boundingBox) return Fail(InvalidParameter);
  // FIXME: string formats (alignment, flags) are not offered; only the default layout.
  if (stringFormat) return Fail(NotImplemented);
  stLayout_t layout;
  if (Status s = LayOut(string, length, font, *layoutRect, layout); s != Ok) return s;
  *boundingBox = RectF{layoutRect->X, layoutRect->Y, REAL(layout.width), REAL(layout.height)};
  if (codepointsFitted) *codepointsFitted = layout.characters;
  if (linesFilled) *linesFilled = INT(layout.lines.size());
  return Ok;
}

GpStatus Gdiplus::DllExports::GdipDrawString(GpGraphics* graphics, const WCHAR* string, INT length,
                                             const GpFont* font, const RectF* layoutRect,
                                             const GpStringFormat* stringFormat, const GpBrush* brush) {
  if (!graphics || !string || !font || !ValidBox(layoutRect) || !brush) return Fail(InvalidParameter);
  if (stringFormat) return Fail(NotImplemented);
  stLayout_t layout;
  if (Status s = LayOut(string, length, font, *layoutRect, layout); s != Ok) return s;
  if (layout.lines.empty()) return Ok;

  const double x = layoutRect->X, y = layoutRect->Y;
  const double right = x + std::max(layout.width, double(layoutRect->Width));
  const double bottom = y + std::max(layout.lines.size() * font->lineSpacing, double(layoutRect->Height));
  GpPath corners;
  StartFigure(corners, GpPointF{REAL(x), REAL(y)});
  LineTo(corners, GpPointF{REAL(right), REAL(y)});
  LineTo(corners, GpPointF{REAL(right), REAL(bottom)});
  LineTo(corners, GpPointF{REAL(x), REAL(bottom)});
  stDeviceBox_t box;
  if (Status s = MeasureDevice(graphics, corners, font->em, &box); s != Ok) return s;
  size_t glyphBytes = 0;
  const Status drawn = RunDraw(graphics, box, [&](cairo_t* cr) {
    if (Status s = SetBrushSource(cr, brush); s != Ok) return s;
    cairo_save(cr);
    // A layout box with an area clips; an empty one only places the text.
    if (layoutRect->Width > 0 && layoutRect->Height > 0) {
      cairo_rectangle(cr, x, y, layoutRect->Width, layoutRect->Height);
      cairo_clip(cr);
    }
    cairo_set_font_face(cr, font->face);
    cairo_set_font_matrix(cr, &font->size);
    SetTextOptions(cr, graphics->textHint);
    const double pad = font->em / 6;
    for (size_t i = 0; i < layout.lines.size(); ++i) {
      cairo_move_to(cr, x + pad, y + font->ascent + i * font->lineSpacing);
      cairo_show_text(cr, layout.lines[i].c_str());
    }
    // What Cairo may keep of these glyphs: each at most a square of the em and a half on the device.
    cairo_matrix_t toDevice;
    cairo_get_matrix(cr, &toDevice);
    const double reach =
        1.5 * font->em * std::max(std::hypot(toDevice.xx, toDevice.yx), std::hypot(toDevice.xy, toDevice.yy));
    size_t glyphs = 0;
    for (const auto& line : layout.lines) glyphs += line.size();
    glyphBytes = glyphs * Gdi::CairoGlyphBytes(reach, reach, true);
    cairo_restore(cr);
    return Ok;
  });
  if (glyphBytes) Gdi::NoteCairoTextDrawn(glyphBytes);
  return drawn;
}
