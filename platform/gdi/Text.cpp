// Text output and measuring: TextOut, ExtTextOut, text extents, metrics, character widths.
// Sections: Layout and drawing, Output, Measuring
#include "platform/gdi/Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>

#include "platform/base/Utf.h"
#include "platform/gdi/TextInternal.h"

namespace Gdi {

// [SECTION] Layout and drawing

namespace {

// The thread's last measured run. A writer measures a text and then draws it: the drawing takes
// this layout instead of making the same one again.
struct stMeasured_t {
  std::weak_ptr<CFontObj> font;
  std::wstring text;
  stRun_t run;
};
thread_local stMeasured_t tMeasured;

// Moves the kept layout into run when it is of this text in this font.
bool TakeMeasuredRun(const std::shared_ptr<CFontObj>& font, const wchar_t* text, int count, stRun_t& run) {
  stMeasured_t& kept = tMeasured;
  if (kept.run.pen.empty() || kept.font.lock() != font || kept.text.size() != (size_t)count ||
      (count && std::wmemcmp(kept.text.data(), text, (size_t)count) != 0))
    return false;
  run = std::move(kept.run);
  kept.run = stRun_t{};
  kept.font.reset();
  return true;
}

}  // namespace

void LayoutRun(CFontObj& font, const wchar_t* text, int count, const INT* dx, stRun_t& run) {
  font.Layout(text, count, run.glyphs);
  run.pen.assign((size_t)count + 1, 0.0);
  for (int i = 0; i < count; i++)
    run.pen[(size_t)i + 1] = run.pen[(size_t)i] + (dx ? (double)dx[i] : run.glyphs[(size_t)i].advance);
}

void PrepareRun(CFontObj& font, const stRun_t& run) {
  int last = -1;
  for (const auto& g : run.glyphs)
    if (g.face != last) font.ScaledFont(last = g.face);
}

void DrawRun(CPainter& p, CFontObj& font, const stRun_t& run, double x, int baseline, COLORREF color,
             const RECT* limit, int underlined) {
  const TEXTMETRICW& tm = font.metrics;
  const int width = run.RoundedWidth();
  const int left = (int)std::floor(x);
  // The glyphs by face, each part with its scaled font.
  struct stPart_t {
    cairo_scaled_font_t* scaled;
    size_t from, to;
  };
  std::vector<cairo_glyph_t> glyphs;
  std::vector<stPart_t> parts;
  const size_t n = run.glyphs.size();
  glyphs.reserve(n);
  for (size_t i = 0; i < n;) {
    const int face = run.glyphs[i].face;
    const size_t from = glyphs.size();
    size_t j = i;
    for (; j < n && run.glyphs[j].face == face; j++) {
      if (run.glyphs[j].index == kNoGlyph) continue;
      glyphs.push_back({run.glyphs[j].index, std::floor(x + run.pen[j] + 1e-6), (double)baseline});
    }
    cairo_scaled_font_t* scaled = font.ScaledFont(face);
    if (scaled && glyphs.size() > from) parts.push_back({scaled, from, glyphs.size()});
    i = j;
  }
  // The area Cairo may touch: the glyphs' ink, a little widened for the anti-aliased pixels at its
  // rim, the cell and the lines drawn under and through the text. Clipping and
  // clearing the fourth bytes of this area instead of a margin of an em round the cell spares most
  // of the work of a short text. Where a face cannot say where its ink lies, an em round the cell.
  constexpr int kRim = 2;
  const int margin = (int)std::ceil(font.em) + 2;
  RECT bounds{left, baseline - tm.tmAscent, left + width, baseline + tm.tmDescent};
  for (const stPart_t& part : parts) {
    cairo_text_extents_t ink;
    cairo_scaled_font_glyph_extents(part.scaled, glyphs.data() + part.from, (int)(part.to - part.from), &ink);
    if (cairo_scaled_font_status(part.scaled) != CAIRO_STATUS_SUCCESS || !std::isfinite(ink.x_bearing) ||
        !std::isfinite(ink.y_bearing) || !std::isfinite(ink.width) || !std::isfinite(ink.height)) {
      bounds = RECT{left - margin, baseline - tm.tmAscent - margin, left + width + margin,
                    baseline + tm.tmDescent + margin};
      break;
    }
    if (ink.width <= 0 || ink.height <= 0) continue;
    const double inkLeft = glyphs[part.from].x + ink.x_bearing, inkTop = glyphs[part.from].y + ink.y_bearing;
    bounds.left = std::min<LONG>(bounds.left, (LONG)std::floor(inkLeft) - kRim);
    bounds.top = std::min<LONG>(bounds.top, (LONG)std::floor(inkTop) - kRim);
    bounds.right = std::max<LONG>(bounds.right, (LONG)std::ceil(inkLeft + ink.width) + kRim);
    bounds.bottom = std::max<LONG>(bounds.bottom, (LONG)std::ceil(inkTop + ink.height) + kRim);
  }
  // The lines under and through the text, as drawn below.
  auto widen = [&](int top, int height) {
    bounds.top = std::min<LONG>(bounds.top, top);
    bounds.bottom = std::max<LONG>(bounds.bottom, top + height);
  };
  if (font.logFont.lfUnderline) widen(baseline + font.underlineOffset, font.underlineSize);
  if (font.logFont.lfStrikeOut) widen(baseline - font.strikeoutOffset, font.strikeoutSize);
  if (underlined >= 0 && (size_t)underlined < n) widen(baseline + std::max(1, font.underlineOffset), 1);
  if (limit) bounds = RectIntersect(bounds, *limit);
  if (RectEmpty(bounds)) return;
  p.ReachFurther(bounds);
  p.WithCairo(bounds, [&](cairo_t* cr) {
    cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
    for (const stPart_t& part : parts) {
      cairo_set_scaled_font(cr, part.scaled);
      cairo_show_glyphs(cr, glyphs.data() + part.from, (int)(part.to - part.from));
    }
    // Lines are whole pixels, as GDI draws them.
    auto bar = [&](double from, double to, int top, int height) {
      cairo_rectangle(cr, std::floor(from), top, std::floor(to) - std::floor(from), height);
    };
    if (font.logFont.lfUnderline) bar(x, x + width, baseline + font.underlineOffset, font.underlineSize);
    if (font.logFont.lfStrikeOut) bar(x, x + width, baseline - font.strikeoutOffset, font.strikeoutSize);
    if (underlined >= 0 && (size_t)underlined < n)
      bar(x + run.pen[(size_t)underlined], x + run.pen[(size_t)underlined + 1],
          baseline + std::max(1, font.underlineOffset), 1);
    cairo_fill(cr);
  });
}

std::wstring WideOf(const char* text, int count, std::vector<int>* bytesOf) {
  if (!text) return {};
  const size_t n = count < 0 ? std::strlen(text) : (size_t)count;
  std::wstring wide(Utf::WideLength(text, n), L'\0');
  Utf::Utf8ToWide(text, n, wide.data(), wide.size());
  if (bytesOf) {
    // The bytes of each character: the longest prefix (up to 4 bytes) that still decodes to one.
    bytesOf->clear();
    for (size_t i = 0; i < n;) {
      size_t len = 1;
      while (len < 4 && i + len < n && Utf::WideLength(text + i, len + 1) == 1) len++;
      bytesOf->push_back((int)len);
      i += len;
    }
  }
  return wide;
}

}  // namespace Gdi

using namespace Gdi;

// [SECTION] Output

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const INT* dx) {
  if ((count && !text) || count > (1u << 24) || Far({x, y}) || Far(rect))
    return Plat::Fail(ERROR_INVALID_PARAMETER, FALSE);
  CDcLock d(dc);
  if (!d) return FALSE;
  auto font = DcFont(*d);
  if (!font) return FALSE;
  stDcState_t& s = d->state;
  stRun_t run;
  if (dx || !TakeMeasuredRun(font, text, (int)count, run))
    LayoutRun(*font, text ? text : L"", (int)count, dx, run);
  const int width = run.RoundedWidth();
  const TEXTMETRICW& tm = font->metrics;
  if (s.textAlign & TA_UPDATECP) x = s.current.x, y = s.current.y;
  PrepareRun(*font, run);
  const UINT horizontal = s.textAlign & TA_CENTER, vertical = s.textAlign & TA_BASELINE;
  const int left = horizontal == TA_CENTER ? x - width / 2 : horizontal == TA_RIGHT ? x - width : x;
  const int baseline = vertical == TA_BASELINE ? y
                       : vertical == TA_BOTTOM ? y - tm.tmDescent
                                               : y + tm.tmAscent;
  {
    // The run's cell and the rectangle it may fill; the glyphs' ink past the cell is laid out when
    // the run is drawn (DrawRun).
    RECT reach{left, baseline - tm.tmAscent, left + width, baseline + tm.tmDescent};
    if (rect && (options & (ETO_OPAQUE | ETO_CLIPPED))) reach = RectUnion(reach, RectNormal(*rect));
    CPainter p(*d, &reach);
    // Ink past the cell may still show where the cell does not.
    if (p.Ok() || !RectEmpty(p.WholeClipBox())) {
      const POINT o = p.Origin();
      const RECT limit = rect ? RectOffset(*rect, o.x, o.y) : RECT{};
      const RECT* clip = rect && (options & ETO_CLIPPED) ? &limit : nullptr;
      const uint32_t background = p.Native(s.bkColor);
      if (rect && (options & ETO_OPAQUE)) {
        p.FillRect(limit, background);
      } else if (s.bkMode == OPAQUE) {
        RECT cell =
            RectOffset({left, baseline - tm.tmAscent, left + width, baseline + tm.tmDescent}, o.x, o.y);
        p.FillRect(clip ? RectIntersect(cell, *clip) : cell, background);
      }
      if (count) DrawRun(p, *font, run, left + o.x, baseline + o.y, s.textColor, clip);
    }
  }
  if (s.textAlign & TA_UPDATECP) {
    s.current.x = horizontal == TA_RIGHT ? x - width : horizontal == TA_CENTER ? x : x + width;
  }
  return TRUE;
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                 const INT* dx) {
  if (count && !text) return FALSE;
  std::vector<int> bytes;
  std::wstring wide = WideOf(text, (int)count, dx ? &bytes : nullptr);
  // Advances are given per byte: a character takes those of all its bytes.
  std::vector<INT> wideDx;
  if (dx) {
    size_t at = 0;
    for (int b : bytes) {
      INT sum = 0;
      for (int k = 0; k < b; k++) sum += dx[at++];
      wideDx.push_back(sum);
    }
  }
  return ExtTextOutW(dc, x, y, options, rect, wide.c_str(), (UINT)wide.size(), dx ? wideDx.data() : nullptr);
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
  if (count < 0) return FALSE;
  return ExtTextOutW(dc, x, y, 0, nullptr, text, (UINT)count, nullptr);
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
  if (count < 0) return FALSE;
  return ExtTextOutA(dc, x, y, 0, nullptr, text, (UINT)count, nullptr);
}

// [SECTION] Measuring

namespace {

// Measures text in the DC's font: cumulative rounded widths of each character. The layout is kept
// for the thread's next output of the same text in the same font (see TakeMeasuredRun).
BOOL Measure(HDC dc, const wchar_t* text, int count, std::vector<int>* cumulative, SIZE* size) {
  if (count < 0 || (count && !text)) return FALSE;
  CDcLock d(dc);
  if (!d) return FALSE;
  auto font = DcFont(*d);
  if (!font) return FALSE;
  stMeasured_t& kept = tMeasured;
  kept.font = font;
  kept.text.assign(text ? text : L"", (size_t)count);
  stRun_t& run = kept.run;
  LayoutRun(*font, kept.text.c_str(), count, nullptr, run);
  if (cumulative) {
    cumulative->resize((size_t)count);
    for (int i = 0; i < count; i++) (*cumulative)[(size_t)i] = stRun_t::RoundUp(run.pen[(size_t)i + 1]);
  }
  if (size) *size = {run.RoundedWidth(), font->metrics.tmHeight};
  return TRUE;
}

}  // namespace

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size) {
  return size && Measure(dc, text, count, nullptr, size);
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size) {
  if (!size || count < 0 || (count && !text)) return FALSE;
  std::wstring wide = WideOf(text, count);
  return Measure(dc, wide.c_str(), (int)wide.size(), nullptr, size);
}

BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent, INT* fit, INT* dx, LPSIZE size) {
  std::vector<int> cumulative;
  SIZE whole;
  if (!Measure(dc, text, count, &cumulative, &whole)) return FALSE;
  if (fit) {
    int n = 0;
    while (n < count && cumulative[(size_t)n] <= maxExtent) n++;
    *fit = n;
  }
  if (dx) std::copy(cumulative.begin(), cumulative.end(), dx);
  if (size) *size = whole;
  return TRUE;
}

BOOL GetTextExtentExPointA(HDC dc, LPCSTR text, int count, int maxExtent, INT* fit, INT* dx, LPSIZE size) {
  if (count < 0 || (count && !text)) return FALSE;
  std::vector<int> bytes;
  std::wstring wide = WideOf(text, count, &bytes);
  std::vector<int> cumulative;
  SIZE whole;
  if (!Measure(dc, wide.c_str(), (int)wide.size(), &cumulative, &whole)) return FALSE;
  // In bytes: every byte of a character has the width up to that character's end, and what
  // fits ends on a character boundary.
  int fitBytes = 0, at = 0;
  bool fitting = true;
  for (size_t i = 0; i < bytes.size(); i++) {
    fitting = fitting && cumulative[i] <= maxExtent;
    if (fitting) fitBytes += bytes[i];
    for (int k = 0; k < bytes[i]; k++, at++)
      if (dx) dx[at] = cumulative[i];
  }
  if (fit) *fit = fitBytes;
  if (size) *size = whole;
  return TRUE;
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) {
  CDcLock d(dc);
  if (!d || !metrics) return FALSE;
  auto font = DcFont(*d);
  if (!font) return FALSE;
  *metrics = font->metrics;
  return TRUE;
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
  TEXTMETRICW w;
  if (!metrics || !GetTextMetricsW(dc, &w)) return FALSE;
  std::memcpy(metrics, &w, offsetof(TEXTMETRICA, tmFirstChar));
  metrics->tmFirstChar = 0x20;
  metrics->tmLastChar = 0xFF;
  metrics->tmDefaultChar = 0x1F;
  metrics->tmBreakChar = 0x20;
  metrics->tmItalic = w.tmItalic;
  metrics->tmUnderlined = w.tmUnderlined;
  metrics->tmStruckOut = w.tmStruckOut;
  metrics->tmPitchAndFamily = w.tmPitchAndFamily;
  metrics->tmCharSet = w.tmCharSet;
  return TRUE;
}

namespace {

// Widths of the characters first..last; a narrow "character" is one byte of UTF-8 on its own.
BOOL CharWidths(HDC dc, UINT first, UINT last, INT* widths, bool narrow) {
  if (!widths || last < first || last - first > 0xFFFF || last > 0x10FFFF) return FALSE;
  CDcLock d(dc);
  if (!d) return FALSE;
  auto font = DcFont(*d);
  if (!font) return FALSE;
  for (UINT c = first; c <= last; c++) {
    uint32_t codepoint = c;
    if (narrow) {
      const char byte = (char)c;
      std::wstring w = WideOf(&byte, 1);
      codepoint = w.empty() ? 0xFFFD : (uint32_t)w[0];
    }
    widths[c - first] = (INT)std::lround(font->Advance(codepoint));
  }
  return TRUE;
}

}  // namespace

BOOL GetCharWidth32W(HDC dc, UINT first, UINT last, INT* widths) {
  return CharWidths(dc, first, last, widths, false);
}
BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, INT* widths) {
  return CharWidths(dc, first, last, widths, true);
}
BOOL GetCharWidthW(HDC dc, UINT first, UINT last, INT* widths) {
  return CharWidths(dc, first, last, widths, false);
}
BOOL GetCharWidthA(HDC dc, UINT first, UINT last, INT* widths) {
  return CharWidths(dc, first, last, widths, true);
}

int GetTextFaceW(HDC dc, int count, LPWSTR face) {
  CDcLock d(dc);
  if (!d) return 0;
  auto font = DcFont(*d);
  if (!font) return 0;
  const std::wstring& name = font->faceName;
  if (!face) return (int)name.size() + 1;
  if (count <= 0) return 0;
  const size_t n = std::min(name.size(), (size_t)count - 1);
  std::wmemcpy(face, name.data(), n);
  face[n] = 0;
  return (int)n + 1;
}

int GetTextFaceA(HDC dc, int count, LPSTR face) {
  wchar_t wide[LF_FACESIZE];
  if (GetTextFaceW(dc, LF_FACESIZE, wide) == 0) return 0;
  const std::string name = Utf::ToUtf8(wide);
  if (!face) return (int)name.size() + 1;
  if (count <= 0) return 0;
  const size_t written = Utf::WideToUtf8(wide, std::wcslen(wide), face, (size_t)count - 1);
  return (int)written + 1;
}
