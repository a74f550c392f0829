// Laying out and drawing runs of text, shared by TextOut, the measuring calls and DrawText.
// Invariants:
// - A run's pen positions are the cumulative advances of its glyphs, unrounded; a width is
//   rounded up once, at the end, so that every measuring call agrees with what is drawn.
// - Glyphs are placed at their pen position rounded down, so a glyph that stays within its
//   advance stays within the measured box.
// - Glyphs are drawn as Cairo draws them through the painter (Text.cpp composites runs of glyphs
//   whose inks do not meet with pixman itself, to the same pixels), never outside the DC's clip.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/FontInternal.h"
#include "platform/gdi/Painter.h"

namespace Gdi {

// A glyph that takes space but is not drawn (a tab in DrawText).
constexpr unsigned kNoGlyph = ~0u;

struct stRun_t {
  std::vector<stGlyph_t> glyphs;
  std::vector<double> pen;  // pen[i]: where glyph i starts; pen[n]: the run's end
  double Width() const { return pen.empty() ? 0 : pen.back(); }
  int RoundedWidth() const { return RoundUp(Width()); }
  // A width in whole pixels; a hair over a whole number is still that number.
  static int RoundUp(double w) { return (int)std::min(std::ceil(w - 1e-6), 1e9); }
};

// Lays out count characters; dx, when given, replaces each character's advance.
void LayoutRun(CFontObj& font, const wchar_t* text, int count, const INT* dx, stRun_t& run);

// Makes the Cairo fonts a run needs, before a painter locks a window surface: nothing but the
// drawing itself should happen while a surface is locked.
void PrepareRun(CFontObj& font, const stRun_t& run);

// Whether runs of glyphs whose inks do not meet are composited with pixman directly (the default),
// and how many runs were drawn so: a test compares the pixels with Cairo's drawing of the same runs.
void SetDirectGlyphs(bool on);
uint64_t DirectGlyphRuns();
// Whether the direct path composites eight pixels at a time where the processor can (the default)
// or four; answers whether the processor can. A test compares both with Cairo's drawing.
bool SetWideGlyphRows(bool on);

// Draws a run with its first glyph's origin at device (x, baseline), in a colour, within the
// device rectangle `limit` (the whole surface when null); underline and strike-out as the font
// has them, plus an underline under character `underlined` when it is not negative.
void DrawRun(CPainter& p, CFontObj& font, const stRun_t& run, double x, int baseline, COLORREF color,
             const RECT* limit, int underlined = -1);

// The UTF-8 text of count bytes (all of it when count is -1) as wide text; when bytesOf is given,
// it receives for each wide character the number of bytes it came from.
std::wstring WideOf(const char* text, int count, std::vector<int>* bytesOf = nullptr);
// The n bytes of UTF-8 text as wide text into out, whose memory is used again.
void WideInto(const char* text, size_t n, std::wstring& out);

}  // namespace Gdi
