// Font records of the drawing layer: resolved faces (a font file opened once for measuring, and
// the Cairo face that draws it) and the logical fonts made from them.
// Invariants:
// - Advances come straight from the face's design units scaled to the font's em, so a width
//   measured here is exactly what the font's metrics give, and TextOut places glyphs at the same
//   cumulative positions.
// - One glyph per character: no shaping or kerning. A character the face lacks is taken from a
//   fallback face that fontconfig finds for it; control characters never fall back.
// - FreeType faces are used under their record's lock; Cairo does its own locking.
#pragma once

#include <cairo.h>
#include <pixman.h>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/gdi/Font.h"
#include "platform/gdi/GdiInternal.h"

namespace Gdi {

class CFace {
 public:
  ~CFace();

  std::string family;  // the family fontconfig matched
  std::string file;
  int index = 0;
  bool embolden = false;  // no bold face exists; strokes are thickened instead

  // Design metrics, in font units.
  int unitsPerEm = 2048;
  int winAscent = 0, winDescent = 0;
  int hheaAscent = 0, hheaDescent = 0, lineGap = 0;
  int avgCharWidth = 0, maxAdvance = 0;
  int underlinePosition = 0, underlineThickness = 0;  // position: above the baseline, usually < 0
  int strikeoutPosition = 0, strikeoutSize = 0;
  bool fixedPitch = false;
  BYTE familyBits = FF_SWISS;

  // Glyph of a character (0 when the face has none) and a glyph's advance in font units.
  unsigned Glyph(uint32_t codepoint);
  int Advance(unsigned glyph);
  cairo_font_face_t* CairoFace(bool antialias);

  void* ftFace = nullptr;   // FT_Face
  void* pattern = nullptr;  // FcPattern of the match, for the Cairo faces
  std::mutex lock;
  cairo_font_face_t* cairoFaces[2] = {nullptr, nullptr};
};

struct stGlyph_t {
  unsigned index;
  int face;        // 0: the font's own face; else a fallback (CFontObj::FaceAt)
  double advance;  // pixels
};

// A glyph's coverage as Cairo composites it, for runs drawn with pixman directly (Text.cpp): an
// 8-bit mask cut to its ink, and its top-left pixel's place from the glyph's origin.
struct stGlyphMask_t {
  enum class eKind : uint8_t {
    Ink,    // image holds the coverage
    Empty,  // nothing is drawn
    Cairo,  // not a plain coverage mask (colour, too large): runs with it are left to Cairo
  };
  eKind kind = eKind::Cairo;
  pixman_image_t* image = nullptr;  // owned
  int left = 0, top = 0, width = 0, height = 0;
  // The box of the glyph's ink by its metrics, from its origin, in 1/256 pixel as Cairo keeps it.
  int32_t box[4] = {0, 0, 0, 0};  // left, top, right, bottom
  // The same box as Cairo measures the glyph at the origin (x and y bearing, width, height), when
  // it could: a run's ink extents are found from these without asking Cairo glyph by glyph.
  bool inkKnown = false;
  double ink[4] = {0, 0, 0, 0};
  // Whether the ink passes the box rounded out to whole pixels (hinting moved it).
  bool passesBox = false;
};

class CFontObj : public CObject {
 public:
  static bool Accepts(DWORD t) { return t == OBJ_FONT; }
  CFontObj() : CObject(OBJ_FONT) {}
  ~CFontObj() override;

  LOGFONTW logFont{};
  std::wstring faceName;  // what GetTextFace answers
  std::shared_ptr<CFace> face;
  double em = 16;     // pixels per em, vertically
  double xScale = 1;  // horizontal stretch from lfWidth
  bool antialias = true;
  TEXTMETRICW metrics{};
  int underlineOffset = 0, underlineSize = 1;  // below the baseline
  int strikeoutOffset = 0, strikeoutSize = 1;  // above the baseline

  // One glyph per character, with its advance.
  void Layout(const wchar_t* text, int count, std::vector<stGlyph_t>& out);
  double Advance(uint32_t codepoint);
  CFace& FaceAt(int index);
  cairo_scaled_font_t* ScaledFont(int faceIndex);

  // The glyph masks made so far, by face << 32 | glyph index, and pixman's cache of them for
  // compositing; both under masksLock, made on first use.
  std::mutex masksLock;
  std::unordered_map<uint64_t, stGlyphMask_t> masks;
  std::vector<const stGlyphMask_t*> maskIndex;  // the own face's first glyphs' masks, by index
  pixman_glyph_cache_t* maskCache = nullptr;
  // Glyphs drawn by Cairo alone (no mask is made for them), by the same key, under masksLock: only
  // counted, for the bytes Cairo keeps of them.
  std::unordered_set<uint64_t> cairoGlyphs;

  // What the font keeps for drawing (its scaled fonts, the glyph images Cairo keeps in them, its
  // masks) is let go by the font cache (FontCache.h) while no DC has the font selected, and made
  // again, the same, when it draws next. These count for it.
  std::atomic<int> selections{0};      // DC states, current or saved, that hold the font
  std::atomic<size_t> keptBytes{0};    // an estimate of what the font keeps for drawing
  std::atomic<uint64_t> lastDrawn{0};  // when it last drew, on the font cache's clock
  // Lets go of what the font keeps for drawing, unless a DC has selected it meanwhile; answers
  // the bytes let go. Takes the font's locks: none may be held.
  size_t DropDrawingCaches();

 private:
  stGlyph_t Lookup(uint32_t codepoint);

  std::mutex lock_;
  // Glyphs found so far: the first 128 characters, the bulk of most text, in a table of their own
  // (a glyph with a face of -1 is not looked up yet), the rest by character.
  static constexpr uint32_t kDirect = 128;
  std::array<stGlyph_t, kDirect> direct_ = MakeDirect();
  static constexpr std::array<stGlyph_t, kDirect> MakeDirect() {
    std::array<stGlyph_t, kDirect> table{};
    for (stGlyph_t& g : table) g.face = -1;
    return table;
  }
  std::unordered_map<uint32_t, stGlyph_t> glyphs_;
  std::vector<std::shared_ptr<CFace>> fallbacks_;
  std::map<int, cairo_scaled_font_t*> scaled_;
};

// A font for a logical font; null when no face at all can be found.
std::shared_ptr<CFontObj> MakeFontObj(const LOGFONTW& logFont);
// The DC's font, or the stock system font when none was selected.
std::shared_ptr<CFontObj> DcFont(CDc& dc);
// Whether a face name is installed, as itself or as its metric-compatible alias.
bool FaceInstalled(const std::wstring& face);
// Every installed family, sorted.
std::vector<std::string> InstalledFamilies();

}  // namespace Gdi
