// The font cache: what fonts keep for drawing (their Cairo scaled fonts, the glyph images Cairo
// keeps in those, their glyph masks), bounded in bytes for the fonts that no DC has selected.
// Invariants:
// - A font that a DC state holds (CSelectedFont) keeps all it has made. Fonts no DC holds are let
//   go of, least recently drawn first, while together they keep more than the budget; a font
//   never loses anything while it draws, since it draws only as a locked DC's selected font.
// - What a font lets go of is made again from the same face, size and options when it next
//   draws, so text drawn after is the same, byte for byte.
// - Lock order: a DC's lock, then the cache's, then a font's (masks before the rest). A font's
//   growth is told to the cache with none of the font's locks held.
#pragma once

#include <cairo.h>

#include <cstddef>

namespace Gdi {

class CFontObj;

// The bytes that fonts no DC has selected may keep for drawing, together. A size keeps about three
// copies of each glyph it drew (its mask, Cairo's image and the copy Cairo's compositor keeps), as
// allocated: the 94 printable ASCII characters take some 0.1 MB at an em of 20 and 3 MB at an em
// of 200, two letters at an em of 8000 over 100 MB. 16 MiB keeps a hundred ordinary sizes, or a
// few headings, that a script switches between without drawing their glyphs again, and bounds a
// script that zooms its text through hundreds of sizes to a few tens of MB in all.
constexpr size_t kIdleFontBudget = size_t{16} << 20;

// What a scaled font costs Cairo before any glyph (its record, metrics and glyph table).
constexpr size_t kScaledFontBytes = 4096;
// What Cairo keeps of a glyph drawn at ink size width x height (pixels): its image and the
// compositor's copy, each one byte a pixel (one bit without anti-aliasing), plus their records.
size_t CairoGlyphBytes(double width, double height, bool antialias);

// The font drew (a tick of the clock the least recently drawn are found by).
void NoteFontDrawn(CFontObj& font);
// The font keeps `bytes` more for drawing. Counting only: may be called under the font's locks.
void CountKept(CFontObj& font, size_t bytes);
// After the font counted more: the cache takes note of it, and lets go of fonts no DC holds while
// they keep more than the budget. With none of the font's locks held.
void NoteFontGrew(CFontObj& font);
// The font is going: the cache forgets it.
void NoteFontGone(CFontObj& font);
// A DC state let go of the font: when none holds it now, as NoteFontGrew.
void NoteFontLetGo(CFontObj& font);
// Text drawn through Cairo's own text calls (the GDI+ layer's strings) leaves its glyph images in
// scaled fonts that Cairo keeps after their release; `bytes` is what one drawing may have left
// (CairoGlyphBytes of its glyphs). Once drawings so left more than the budget, the scaled fonts
// Cairo keeps are let go of. With no font's lock and no surface's held.
void NoteCairoTextDrawn(size_t bytes);
// Counts a scaled font the fonts made, until Cairo frees it (LiveScaledFonts).
void CountScaledFont(cairo_scaled_font_t* scaled);

// For tests: the bytes kept by fonts no DC holds; the budget, and a new one (answering the one it
// replaces; lowering it lets go at once); the scaled fonts made by fonts that Cairo still holds, in use or
// kept after their release.
size_t IdleFontBytes();
size_t IdleFontBudget();
size_t SetIdleFontBudget(size_t bytes);
int LiveScaledFonts();

}  // namespace Gdi
