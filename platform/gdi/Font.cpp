// Fonts: face resolution through fontconfig, FreeType metrics with GDI's height rules, Cairo faces
// for drawing, fallback faces, CreateFont* and EnumFontFamiliesEx.
// Sections: Faces, Resolution, Logical fonts, Entry points
#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <set>

#include "platform/base/Utf.h"
#include "platform/gdi/FontCache.h"
#include "platform/gdi/FontInternal.h"

namespace Gdi {
namespace {

// Guards fontconfig, the FreeType library object and the caches of this file.
std::mutex& FontLock() {
  // A function-local static is built on first use, so code that runs during static initialisation
  // can already take this lock.
  static std::mutex lock;
  return lock;
}

FT_Library Library() {  // with FontLock held
  // A failed start leaves the pointer null, so the next call tries again. FaceFromMatch checks for
  // null before it opens a file.
  static FT_Library library = nullptr;
  if (!library && FT_Init_FreeType(&library) != 0) library = nullptr;
  return library;
}

// Faces that stand in for a face of the same metrics. Only these count as the face being present.
struct stMetricAlias_t {
  const char* face;
  const char* alias;
};
constexpr stMetricAlias_t kMetricAliases[] = {
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
};

// The face an empty face name asks for.
constexpr const char* kDefaultFace = "Arial";
// The em of a font whose height is 0: 12 points at 96 DPI.
constexpr double kDefaultEm = 16;

// Compares names byte by byte without regard to case, so "arial" equals "Arial". The casts to
// unsigned char matter because std::tolower is undefined for negative values, which bytes of UTF-8
// can be.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
  return true;
}

// Maps in one direction: "courier new" gives "Liberation Mono", while "Liberation Mono" itself
// gives null. The pointer refers to the static table and is not to be freed.
const char* MetricAlias(const std::string& face) {
  for (const auto& a : kMetricAliases)
    if (SameName(face, a.face)) return a.alias;
  return nullptr;
}

}  // namespace

// [SECTION] Faces

CFace::~CFace() {
  // CairoFace fills these slots on demand, so a face that was measured but never drawn has null
  // entries here.
  for (auto* f : cairoFaces)
    if (f) cairo_font_face_destroy(f);
  if (ftFace) FT_Done_Face((FT_Face)ftFace);
  if (pattern) FcPatternDestroy((FcPattern*)pattern);
}

// Gives 0 when the face lacks the character, which is what sends Lookup to a fallback face. The
// lock belongs to the face because one FreeType face serves all sizes of it, and FreeType does not
// allow concurrent use of a face.
unsigned CFace::Glyph(uint32_t codepoint) {
  std::lock_guard<std::mutex> hold(lock);
  return FT_Get_Char_Index((FT_Face)ftFace, codepoint);
}

// The result is in font units, not pixels, so it holds for any size; Lookup scales it. A glyph
// whose advance can't be read counts as 0 wide.
int CFace::Advance(unsigned glyph) {
  std::lock_guard<std::mutex> hold(lock);
  FT_Fixed advance = 0;
  if (FT_Get_Advance((FT_Face)ftFace, glyph, FT_LOAD_NO_SCALE, &advance) != 0) return 0;
  return (int)advance;
}

cairo_font_face_t* CFace::CairoFace(bool antialias) {
  std::lock_guard<std::mutex> hold(lock);
  // A reference, so that the face created below is stored in the array. Slot 1 is anti-aliased and
  // slot 0 is not. The face keeps ownership of what is returned.
  cairo_font_face_t*& slot = cairoFaces[antialias ? 1 : 0];
  if (!slot) {
    // The pattern carries the rendering choices so that no fontconfig rule of the machine can
    // change how our text looks: grey anti-aliasing, light vertical hinting only.
    FcPattern* p = FcPatternDuplicate((FcPattern*)pattern);
    // Adding to a pattern appends to the property's list of values, and readers take the first
    // one. Without the deletion, the value that came with the match would still win.
    FcPatternDel(p, FC_ANTIALIAS);
    FcPatternAddBool(p, FC_ANTIALIAS, antialias ? FcTrue : FcFalse);
    FcPatternDel(p, FC_HINTING);
    FcPatternAddBool(p, FC_HINTING, FcTrue);
    FcPatternDel(p, FC_HINT_STYLE);
    FcPatternAddInteger(p, FC_HINT_STYLE, FC_HINT_SLIGHT);
    FcPatternDel(p, FC_RGBA);
    FcPatternAddInteger(p, FC_RGBA, FC_RGBA_NONE);
    FcPatternDel(p, FC_AUTOHINT);
    FcPatternAddBool(p, FC_AUTOHINT, FcFalse);
    // Cairo takes its own reference to the pattern, so the call below drops just ours. The pattern
    // must not be changed after this point.
    slot = cairo_ft_font_face_create_for_pattern(p);
    FcPatternDestroy(p);
  }
  return slot;
}

namespace {

// The caches of this file are never destroyed: the GUI thread may still draw text while the
// process runs its exit handlers.
std::map<std::string, std::shared_ptr<CFace>>& FaceCache() {  // by file, index and emboldening
  static auto& cache = *new std::map<std::string, std::shared_ptr<CFace>>;
  return cache;
}

// The face of a fontconfig match (taking the pattern), with FontLock held.
std::shared_ptr<CFace> FaceFromMatch(FcPattern* match) {
  // The match is consumed on each path: a newly built face keeps it, the other returns destroy it.
  // The file name points into the match, so it has to be copied before the match is destroyed.
  FcChar8* file = nullptr;
  int index = 0;
  FcBool embolden = FcFalse;
  if (!match || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) {
    if (match) FcPatternDestroy(match);
    return nullptr;
  }
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
  // Index 1 of "a.ttc", emboldened, gives "a.ttc#1+b". Emboldening is part of the key because the
  // pattern kept in the face carries it to Cairo, so plain and emboldened text can't share a face.
  std::string key = std::string((const char*)file) + "#" + std::to_string(index) + (embolden ? "+b" : "");
  auto& cache = FaceCache();
  if (auto it = cache.find(key); it != cache.end()) {
    // The cached face holds the pattern of the first match that led to this file, so the new one
    // is surplus. Requests for different weights that end at the same file and emboldening share
    // one face.
    FcPatternDestroy(match);
    return it->second;
  }
  FT_Face ft = nullptr;
  if (!Library() || FT_New_Face(Library(), (const char*)file, index, &ft) != 0) {
    FcPatternDestroy(match);
    return nullptr;
  }
  // Bitmap-only fonts are turned away, and so is an em of 0 units, since MakeFontObj and Lookup
  // divide by unitsPerEm.
  if (!FT_IS_SCALABLE(ft) || ft->units_per_EM == 0) {
    FT_Done_Face(ft);
    FcPatternDestroy(match);
    return nullptr;
  }
  auto face = std::make_shared<CFace>();
  face->ftFace = ft;
  // From here the face owns both the FreeType face and the pattern, and its destructor releases
  // them.
  face->pattern = match;
  face->file = (const char*)file;
  face->index = index;
  face->embolden = embolden;
  FcChar8* family = nullptr;
  if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) face->family = (const char*)family;

  face->unitsPerEm = ft->units_per_EM;
  auto* os2 = (TT_OS2*)FT_Get_Sfnt_Table(ft, FT_SFNT_OS2);
  auto* hhea = (TT_HoriHeader*)FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA);
  auto* post = (TT_Postscript*)FT_Get_Sfnt_Table(ft, FT_SFNT_POST);
  // FreeType marks an OS/2 table that the font doesn't really have with version 0xFFFF.
  const bool hasOs2 = os2 && os2->version != 0xFFFF;
  face->winAscent = hasOs2 ? os2->usWinAscent : ft->ascender;
  // FreeType's descender is negative below the baseline while winDescent counts downwards as
  // positive, hence the minus sign.
  face->winDescent = hasOs2 ? os2->usWinDescent : -ft->descender;
  // MakeFontObj divides by this sum when it turns a cell height into an em. A sum of zero or less
  // is therefore replaced, first by FreeType's own ascender and descender, then by an ascent of
  // one em.
  if (face->winAscent + face->winDescent <= 0) {
    face->winAscent = ft->ascender;
    face->winDescent = -ft->descender;
  }
  if (face->winAscent + face->winDescent <= 0) face->winAscent = face->unitsPerEm;
  face->hheaAscent = hhea ? hhea->Ascender : ft->ascender;
  // Unlike winDescent this keeps the font's sign, so the hhea height is ascent minus descent: 900
  // and -200 make 1100.
  face->hheaDescent = hhea ? hhea->Descender : ft->descender;
  face->lineGap = hhea ? hhea->Line_Gap : 0;
  face->avgCharWidth = hasOs2 ? os2->xAvgCharWidth : 0;
  face->maxAdvance = hhea ? hhea->advance_Width_Max : ft->max_advance_width;
  face->underlinePosition = post ? (int)post->underlinePosition : ft->underline_position;
  face->underlineThickness = post ? (int)post->underlineThickness : ft->underline_thickness;
  face->strikeoutPosition = hasOs2 ? os2->yStrikeoutPosition : face->unitsPerEm / 4;
  face->strikeoutSize = hasOs2 ? os2->yStrikeoutSize : face->underlineThickness;
  face->fixedPitch = FT_IS_FIXED_WIDTH(ft);
  // Fixed pitch is tested first, so a monospaced face with serifs is still FF_MODERN. In PANOSE, a
  // first digit of 2 is Latin text, and serif styles 2 to 10 are the ones with serifs; a face
  // without an OS/2 table falls to FF_SWISS.
  if (face->fixedPitch)
    face->familyBits = FF_MODERN;
  else if (hasOs2 && os2->panose[0] == 2 && os2->panose[1] >= 2 && os2->panose[1] <= 10)
    face->familyBits = FF_ROMAN;
  else
    face->familyBits = FF_SWISS;
  // The average character width is the frequency-weighted average of the lower-case letters and
  // the space, as the original definition of xAvgCharWidth has it; newer fonts average all their
  // glyphs instead, which would make tmAveCharWidth of the metric-compatible faces differ.
  constexpr int kLetterWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                                      56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2,  166};
  // The 27 weights add up to 1000, hence the division below: if all letters and the space were
  // 1200 units wide, the average would be 1200.
  long weighted = 0;
  bool complete = true;
  for (int c = 0; c < 27 && complete; c++) {
    const FT_UInt glyph = FT_Get_Char_Index(ft, c < 26 ? 'a' + c : ' ');
    FT_Fixed advance = 0;
    // One missing letter or unreadable advance ends the loop and discards the sum, since a partial
    // one would come out too small. The OS/2 average set above then stays.
    complete = glyph != 0 && FT_Get_Advance(ft, glyph, FT_LOAD_NO_SCALE, &advance) == 0;
    weighted += advance * kLetterWeights[c];
  }
  if (complete) face->avgCharWidth = (int)(weighted / 1000);
  // Half an em stands in when neither source gave a usable average, so avgCharWidth is positive
  // from here on.
  if (face->avgCharWidth <= 0) face->avgCharWidth = face->unitsPerEm / 2;
  cache[key] = face;
  return face;
}

// [SECTION] Resolution

FcPattern* Match(const std::string& family, int weight, bool italic, uint32_t codepoint = 0) {
  // fontconfig answers with the nearest font it has, whatever its name, so a non-null result
  // doesn't mean the family is installed; Resolve checks that with HasFamily. The caller owns the
  // pattern returned.
  FcPattern* p = FcPatternCreate();
  if (!family.empty()) FcPatternAddString(p, FC_FAMILY, (const FcChar8*)family.c_str());
  // fontconfig has its own weight scale: 400 becomes 80 and 700 becomes 200.
  FcPatternAddInteger(p, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(p, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(p, FC_SCALABLE, FcTrue);
  // The character set weighs in the match but doesn't bind it: the best match may still lack the
  // character, which is why FallbackFace checks the glyph afterwards.
  if (codepoint) {
    FcCharSet* set = FcCharSetCreate();
    FcCharSetAddChar(set, codepoint);
    FcPatternAddCharSet(p, FC_CHARSET, set);
    FcCharSetDestroy(set);
  }
  // FcFontMatch expects both substitutions to have been made: first the configuration's rules,
  // then defaults for whatever is still unset.
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, p, &result);
  FcPatternDestroy(p);
  return match;
}

// A font can carry several family names, such as localised ones, so the loop goes on until
// fontconfig has no more. A null match has none.
bool HasFamily(FcPattern* match, const std::string& family) {
  FcChar8* name = nullptr;
  for (int i = 0; match && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; i++)
    if (SameName((const char*)name, family)) return true;
  return false;
}

// With present false the face is normally still usable, as the nearest substitute. A null face
// means that no match could be opened as a scalable font.
struct stResolved_t {
  std::shared_ptr<CFace> face;
  bool present = false;  // the face asked for, or its metric-compatible alias
};

// With FontLock held.
stResolved_t Resolve(const std::string& family, int weight, bool italic) {
  static auto& cache = *new std::map<std::string, stResolved_t>;  // never destroyed, as FaceCache
  // Case is folded in the key as SameName folds it: "Arial" at 700 in italic gives "arial|700|i".
  std::string key = family;
  for (auto& c : key) c = (char)std::tolower((unsigned char)c);
  key += "|" + std::to_string(weight) + (italic ? "|i" : "|r");
  if (auto it = cache.find(key); it != cache.end()) return it->second;

  FcInit();
  stResolved_t r;
  FcPattern* match = Match(family, weight, italic);
  if (HasFamily(match, family)) {
    r.present = true;
  } else if (const char* alias = MetricAlias(family)) {
    // The first match is kept until the alias proves to be installed. If it isn't, the substitute
    // fontconfig chose for the original name is used, and present stays false.
    FcPattern* aliasMatch = Match(alias, weight, italic);
    if (HasFamily(aliasMatch, alias)) {
      FcPatternDestroy(match);
      match = aliasMatch;
      r.present = true;
    } else if (aliasMatch) {
      FcPatternDestroy(aliasMatch);
    }
  }
  r.face = FaceFromMatch(match);
  // A null face is stored too, so a name that failed once is not searched for again in this
  // process.
  cache[key] = r;
  return r;
}

// A face that has the character, with FontLock held; null when none has.
std::shared_ptr<CFace> FallbackFace(uint32_t codepoint, int weight, bool italic) {
  static auto& cache = *new std::map<uint64_t, std::shared_ptr<CFace>>;  // never destroyed, as FaceCache
  // Weights collapse to two here, bold from FW_SEMIBOLD up, so that one bit of the key is enough.
  // U+4E2D in bold upright gives 0x4E2D << 2 | 2 = 0x138B6.
  const bool bold = weight >= FW_SEMIBOLD;
  const uint64_t key = (uint64_t)codepoint << 2 | (bold ? 2u : 0u) | (italic ? 1u : 0u);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::shared_ptr<CFace> face = FaceFromMatch(Match("", bold ? FW_BOLD : FW_NORMAL, italic, codepoint));
  if (face && face->Glyph(codepoint) == 0) face = nullptr;
  // A null answer is kept as well. Without it, a character that no font has would cost a full font
  // match in each font object that meets it.
  cache[key] = face;
  return face;
}

// The ranges are C0, then DEL with C1. U+00A0, the no-break space, is outside them and can get a
// fallback face.
bool IsControl(uint32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// The count stops at LF_FACESIZE because a name may fill the array without a terminator.
std::string FaceOf(const LOGFONTW& lf) {
  size_t n = 0;
  while (n < LF_FACESIZE && lf.lfFaceName[n]) n++;
  std::string name = Utf::ToUtf8(std::wstring(lf.lfFaceName, n).c_str());
  return name.empty() ? kDefaultFace : name;
}

}  // namespace

// [SECTION] Logical fonts

CFontObj::~CFontObj() {
  NoteFontGone(*this);
  for (auto& [index, font] : scaled_) cairo_scaled_font_destroy(font);
  for (auto& [key, mask] : masks)
    if (mask.image) pixman_image_unref(mask.image);
  if (maskCache) pixman_glyph_cache_destroy(maskCache);
}

namespace {

// Cairo renders a glyph in its FreeType face's glyph slot, which keeps the last bitmap until the
// next glyph is loaded: the face is shared by every size, and after a size of thousands of pixels
// that bitmap alone can be tens of MB. Loading a glyph's outline without scaling frees it.
void FreeSlotBitmap(cairo_scaled_font_t* scaled) {
  constexpr long kKeptSlotBytes = 64 << 10;  // what is left alone: a glyph of ordinary text
  FT_Face face = cairo_ft_scaled_font_lock_face(scaled);
  if (!face) return;
  // The pitch is negative when rows are stored bottom up, so its absolute value is used. A grey
  // bitmap of 4000 by 4000 takes about 16,000,000 bytes and is freed; one of 64 by 64 takes 4096
  // and stays.
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  if (face->glyph->format == FT_GLYPH_FORMAT_BITMAP &&
      (long)bitmap.rows * std::abs(bitmap.pitch) > kKeptSlotBytes)
    FT_Load_Glyph(face, 0, FT_LOAD_NO_SCALE);
  cairo_ft_scaled_font_unlock_face(scaled);
}

}  // namespace

// Releases what drawing built up and returns the byte count that had been kept for it. Looked-up
// glyphs, advances and fallback faces stay, so text can still be measured without new searches.
// masksLock is taken before lock_; code that needs both has to keep that order.
size_t CFontObj::DropDrawingCaches() {
  std::lock_guard<std::mutex> masksHold(masksLock);
  std::lock_guard<std::mutex> hold(lock_);
  // While the selection count is above zero nothing is dropped. Past this line the scaled fonts
  // go, so a pointer obtained earlier from ScaledFont must no longer be used.
  if (selections.load(std::memory_order_acquire) > 0) return 0;
  for (auto& [key, mask] : masks)
    if (mask.image) pixman_image_unref(mask.image);
  // Swapped with empty ones: clearing would keep the tables' memory.
  std::unordered_map<uint64_t, stGlyphMask_t>().swap(masks);
  // These are bare pointers to masks, so they are dropped along with them.
  std::vector<const stGlyphMask_t*>().swap(maskIndex);
  std::unordered_set<uint64_t>().swap(cairoGlyphs);
  if (maskCache) pixman_glyph_cache_destroy(maskCache);
  maskCache = nullptr;
  // Cairo keeps a released scaled font a while; the cache pushes those out after letting go.
  for (auto& [index, font] : scaled_) {
    // Needs the scaled font alive, because it reaches the shared FreeType face through it.
    FreeSlotBitmap(font);
    cairo_scaled_font_destroy(font);
  }
  scaled_.clear();
  return keptBytes.exchange(0, std::memory_order_relaxed);
}

// Index 0 is the font's own face and n is fallbacks_[n - 1]. There is no range check: the index
// has to be one that Lookup stored in a glyph.
CFace& CFontObj::FaceAt(int index) { return index == 0 ? *face : *fallbacks_[(size_t)index - 1]; }

// Finds a character's glyph, face and pixel advance once and remembers them, in a flat table below
// kDirect and in a map above it. When neither the font's face nor a fallback has the character,
// the result is glyph 0 of the font's own face, with that glyph's advance.
stGlyph_t CFontObj::Lookup(uint32_t codepoint) {  // with lock_ held
  if (codepoint < kDirect) {
    // A negative face marks an entry that hasn't been filled yet.
    if (direct_[codepoint].face >= 0) return direct_[codepoint];
  } else if (auto it = glyphs_.find(codepoint); it != glyphs_.end()) {
    return it->second;
  }
  stGlyph_t g{face->Glyph(codepoint), 0, 0};
  // Control characters keep glyph 0: a search through the installed fonts would be wasted on them.
  if (g.index == 0 && !IsControl(codepoint)) {
    std::shared_ptr<CFace> fallback;
    {
      // FontLock is taken here with lock_ already held, and FallbackFace takes a face's lock
      // inside it. Code holding FontLock must therefore never wait for a font's lock_.
      std::lock_guard<std::mutex> hold(FontLock());
      fallback = FallbackFace(codepoint, (int)metrics.tmWeight, logFont.lfItalic != 0);
    }
    if (fallback && fallback != face) {
      auto it = std::find(fallbacks_.begin(), fallbacks_.end(), fallback);
      // Fallbacks are added at the end and never reordered, since glyphs already stored refer to
      // them by position. The iterator comes from insert because growing the vector invalidates
      // the old one. A second fallback sits at position 1 and becomes face 2.
      if (it == fallbacks_.end()) it = fallbacks_.insert(fallbacks_.end(), fallback);
      g.face = (int)(it - fallbacks_.begin()) + 1;
      g.index = fallback->Glyph(codepoint);
    }
  }
  CFace& f = FaceAt(g.face);
  // Divides by the em of the face that has the glyph, as a fallback may use other units than the
  // main face. An advance of 1139 units at em 16 with 2048 units per em gives about 8.9 pixels;
  // the fraction is kept.
  g.advance = f.Advance(g.index) * em / f.unitsPerEm * xScale;
  if (codepoint < kDirect) {
    direct_[codepoint] = g;
  } else {
    glyphs_[codepoint] = g;
  }
  return g;
}

// Takes the lock once for the whole run. A count of zero or less empties the output.
void CFontObj::Layout(const wchar_t* text, int count, std::vector<stGlyph_t>& out) {
  std::lock_guard<std::mutex> hold(lock_);
  out.resize((size_t)std::max(count, 0));
  for (int i = 0; i < count; i++) out[(size_t)i] = Lookup((uint32_t)text[i]);
}

double CFontObj::Advance(uint32_t codepoint) {
  std::lock_guard<std::mutex> hold(lock_);
  return Lookup(codepoint).advance;
}

// The font object owns the result, which lasts until DropDrawingCaches or the destructor releases
// it. Null means that Cairo refused the face or size.
cairo_scaled_font_t* CFontObj::ScaledFont(int faceIndex) {
  std::lock_guard<std::mutex> hold(lock_);
  if (auto it = scaled_.find(faceIndex); it != scaled_.end()) return it->second;
  cairo_matrix_t size, ctm;
  // The stretch applies to the horizontal axis alone: em 16 with xScale 1.5 gives glyphs scaled 24
  // by 16. With the identity matrix below, these are device pixels.
  cairo_matrix_init_scale(&size, em * xScale, em);
  cairo_matrix_init_identity(&ctm);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  // With metrics hinting on, Cairo would round advances to whole pixels, and they would no longer
  // agree with the fractional ones from Lookup.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_scaled_font_t* font =
      cairo_scaled_font_create(FaceAt(faceIndex).CairoFace(antialias), &size, &ctm, options);
  cairo_font_options_destroy(options);
  // Cairo reports failure through an error object, not a null pointer. Nothing is stored, so a
  // later call tries again.
  if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) {
    cairo_scaled_font_destroy(font);
    return nullptr;
  }
  CountScaledFont(font);
  CountKept(*this, kScaledFontBytes);
  scaled_[faceIndex] = font;
  return font;
}

std::shared_ptr<CFontObj> MakeFontObj(const LOGFONTW& logFont) {
  auto font = std::make_shared<CFontObj>();
  font->logFont = logFont;
  // Ends the stored copy's name within the array. FaceOf below reads the caller's structure and
  // has its own bound.
  font->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
  const std::string name = FaceOf(logFont);
  const int weight = logFont.lfWeight <= 0 ? FW_NORMAL : std::min<int>(logFont.lfWeight, 1000);
  const bool italic = logFont.lfItalic != 0;
  stResolved_t resolved;
  {
    std::lock_guard<std::mutex> hold(FontLock());
    resolved = Resolve(name, weight, italic);
  }
  if (!resolved.face) return nullptr;
  CFace& face = *resolved.face;
  font->face = resolved.face;
  // An alias keeps the name asked for: "Arial" is reported as "Arial" even when Liberation Sans
  // draws it. A mere substitute is reported under its own family name.
  font->faceName = Utf::ToWide((resolved.present ? name : face.family).c_str());
  if (font->faceName.size() > LF_FACESIZE - 1) font->faceName.resize(LF_FACESIZE - 1);
  font->antialias = logFont.lfQuality != NONANTIALIASED_QUALITY;

  // Height: negative is the em, positive the cell (ascent plus descent), 0 the default em.
  const double cell = face.winAscent + face.winDescent;
  // With 2048 units per em and a cell of 2288, a height of 20 gives an em of 20 * 2048 / 2288 =
  // 17.9, while -16 gives 16 directly.
  double em = logFont.lfHeight < 0   ? -(double)logFont.lfHeight
              : logFont.lfHeight > 0 ? (double)logFont.lfHeight * face.unitsPerEm / cell
                                     : kDefaultEm;
  // The lower bound also keeps the divisions by em and unit below away from zero.
  em = std::clamp(em, 1.0, 8192.0);
  font->em = em;
  const double unit = em / face.unitsPerEm;
  // lfWidth asks for an average character width, and its sign is ignored. An average of 904 units
  // at em 16 and 2048 units per em is 7.06 pixels, so a width of 14 stretches by about 1.98. Zero
  // leaves the natural proportions.
  if (logFont.lfWidth != 0 && face.avgCharWidth > 0)
    font->xScale = std::clamp(std::abs((double)logFont.lfWidth) / (face.avgCharWidth * unit), 1.0 / 32, 32.0);
  // The stretched em is held at the em's own bound. The font library refuses a face scaled far
  // past it (tens of thousands of pixels across), and the refusal sticks to the shared face: every
  // later size of it, in every window, would then draw nothing.
  font->xScale = std::min(font->xScale, 8192.0 / em);

  TEXTMETRICW& tm = font->metrics;
  tm.tmAscent = std::lround(face.winAscent * unit);
  tm.tmHeight = std::lround(cell * unit);
  // Taken as a difference so that ascent and descent add up to the height exactly. Rounded
  // separately, 10.5 and 3.5 would become 11 and 4, one more than the cell of 14.
  tm.tmDescent = tm.tmHeight - tm.tmAscent;
  tm.tmInternalLeading = tm.tmHeight - std::lround(em);
  // The line gap counts only as far as the Windows cell hasn't already used it up by being taller
  // than the hhea one. With equal cells a gap of 67 units at em 16 and 2048 per em is 0.52 pixels,
  // rounded to 1; a negative result becomes 0.
  const int extra =
      face.lineGap - ((face.winAscent + face.winDescent) - (face.hheaAscent - face.hheaDescent));
  tm.tmExternalLeading = std::max(0L, std::lround(extra * unit));
  // The two widths include the horizontal stretch; the heights above don't.
  tm.tmAveCharWidth = std::lround(face.avgCharWidth * unit * font->xScale);
  tm.tmMaxCharWidth = std::lround(face.maxAdvance * unit * font->xScale);
  // This is the weight asked for, not that of the face found. Lookup passes it on when it picks
  // fallback faces.
  tm.tmWeight = weight;
  tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFFFC;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = logFont.lfItalic ? 1 : 0;
  tm.tmUnderlined = logFont.lfUnderline ? 1 : 0;
  tm.tmStruckOut = logFont.lfStrikeOut ? 1 : 0;
  // Despite its name, TMPF_FIXED_PITCH is set for fonts of variable pitch, so the test is the
  // reverse of what one would expect.
  tm.tmPitchAndFamily =
      (BYTE)(TMPF_VECTOR | TMPF_TRUETYPE | (face.fixedPitch ? 0 : TMPF_FIXED_PITCH) | face.familyBits);
  tm.tmCharSet = logFont.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : logFont.lfCharSet;

  // The font measures up from the baseline, so the sign is turned to make a position below it
  // positive. The strikeout offset below is not turned and stays positive upwards. Both line sizes
  // are at least one pixel, so small fonts keep them visible.
  font->underlineOffset = std::lround(-face.underlinePosition * unit);
  font->underlineSize = std::max(1L, std::lround(face.underlineThickness * unit));
  font->strikeoutOffset = std::lround(face.strikeoutPosition * unit);
  font->strikeoutSize = std::max(1L, std::lround(face.strikeoutSize * unit));
  return font;
}

// A DC with no font of its own gets the stock system font. The cast is unchecked and relies on
// SYSTEM_FONT naming a font object.
std::shared_ptr<CFontObj> DcFont(CDc& dc) {
  if (dc.state.font) return dc.state.font.Shared();
  return std::static_pointer_cast<CFontObj>(StockObject(SYSTEM_FONT));
}

// A metric-compatible alias counts: with just Liberation Sans installed, "Arial" is reported as
// installed. An empty name is not, although CreateFontIndirectW would give it the default face.
bool FaceInstalled(const std::wstring& face) {
  if (face.empty()) return false;
  std::lock_guard<std::mutex> hold(FontLock());
  return Resolve(Utf::ToUtf8(face.c_str()), FW_NORMAL, false).present;
}

std::vector<std::string> InstalledFamilies() {
  std::lock_guard<std::mutex> hold(FontLock());
  FcInit();
  // A family has several font files, one per style for instance. The set merges them into one name
  // and returns the names sorted by byte.
  std::set<std::string> names;
  FcPattern* p = FcPatternCreate();
  FcPatternAddBool(p, FC_SCALABLE, FcTrue);
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = FcFontList(nullptr, p, os);
  for (int i = 0; set && i < set->nfont; i++) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
      names.insert((const char*)family);
  }
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(os);
  FcPatternDestroy(p);
  return {names.begin(), names.end()};
}

}  // namespace Gdi

// fontconfig loses a few bytes while it parses its configuration files, once per process; the
// leak checker of the sanitizer builds is told so here, where the library is used.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// [SECTION] Entry points

using namespace Gdi;

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  StartGdi();
  if (!font) return nullptr;
  auto obj = MakeFontObj(*font);
  return obj ? (HFONT)AddObject(obj) : nullptr;
}

namespace {

LOGFONTW WideLogFont(const LOGFONTA& a) {
  LOGFONTW w{};
  // The narrow and wide structures have the same layout up to the face name, so that part can be
  // copied whole. The name is converted with one place held back, which the zero fill leaves as
  // terminator.
  std::memcpy(&w, &a, offsetof(LOGFONTA, lfFaceName));
  size_t n = 0;
  while (n < LF_FACESIZE && a.lfFaceName[n]) n++;
  Utf::Utf8ToWide(a.lfFaceName, n, w.lfFaceName, LF_FACESIZE - 1);
  return w;
}

}  // namespace

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) return nullptr;
  LOGFONTW w = WideLogFont(*font);
  return CreateFontIndirectW(&w);
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCWSTR face) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  // Compared with zero before narrowing: a flag such as 0x100 would otherwise be cut to 0 and
  // lost.
  lf.lfItalic = (BYTE)(italic != 0);
  lf.lfUnderline = (BYTE)(underline != 0);
  lf.lfStrikeOut = (BYTE)(strikeOut != 0);
  lf.lfCharSet = (BYTE)charSet;
  lf.lfOutPrecision = (BYTE)outPrecision;
  lf.lfClipPrecision = (BYTE)clipPrecision;
  lf.lfQuality = (BYTE)quality;
  lf.lfPitchAndFamily = (BYTE)pitchAndFamily;
  // A null face leaves the name empty, which selects kDefaultFace. Longer names are cut to
  // LF_FACESIZE - 1 characters.
  for (int i = 0; face && face[i] && i < LF_FACESIZE - 1; i++) lf.lfFaceName[i] = face[i];
  return CreateFontIndirectW(&lf);
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR face) {
  const std::wstring wide = Utf::ToWide(face);
  return CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                     outPrecision, clipPrecision, quality, pitchAndFamily, wide.c_str());
}

// Calls back once for each face, in its regular style. An empty name lists the installed families;
// any other name yields at most that one face. Of the caller's structure only the face name is
// read.
int EnumFontFamiliesExW(HDC, LOGFONTW* font, FONTENUMPROCW proc, LPARAM param, DWORD) {
  StartGdi();
  if (!font || !proc) return 0;
  size_t n = 0;
  while (n < LF_FACESIZE && font->lfFaceName[n]) n++;
  const std::wstring asked(font->lfFaceName, n);
  std::vector<std::wstring> faces;
  if (asked.empty()) {
    for (const auto& f : InstalledFamilies()) faces.push_back(Utf::ToWide(f.c_str()));
  } else if (FaceInstalled(asked)) {
    faces.push_back(asked);
  }
  // Stays 1 when there is nothing to list; otherwise the callback's last answer is returned, and 0
  // from it ends the listing.
  int answer = 1;
  for (const auto& face : faces) {
    ENUMLOGFONTEXW elf{};
    LOGFONTW& lf = elf.elfLogFont;
    lf.lfHeight = -(LONG)kDefaultEm;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    for (size_t i = 0; i < face.size() && i < LF_FACESIZE - 1; i++) lf.lfFaceName[i] = face[i];
    // Built just to read its metrics: it gets no handle and is released at the end of the pass. A
    // face that can't be opened is skipped.
    auto obj = MakeFontObj(lf);
    if (!obj) continue;
    lf.lfPitchAndFamily =
        (BYTE)((obj->face->fixedPitch ? FIXED_PITCH : VARIABLE_PITCH) | obj->face->familyBits);
    for (size_t i = 0; i < face.size() && i < LF_FULLFACESIZE - 1; i++) elf.elfFullName[i] = face[i];
    std::wcsncpy(elf.elfStyle, L"Regular", LF_FACESIZE - 1);
    std::wcsncpy(elf.elfScript, L"Western", LF_FACESIZE - 1);
    NEWTEXTMETRICEXW ntm{};
    ntm.ntmTm.tm = obj->metrics;
    // These three are in font units, unlike the text metrics copied above, which are pixels at the
    // default em.
    ntm.ntmTm.ntmSizeEM = (UINT)obj->face->unitsPerEm;
    ntm.ntmTm.ntmCellHeight = (UINT)(obj->face->winAscent + obj->face->winDescent);
    ntm.ntmTm.ntmAvgWidth = (UINT)obj->face->avgCharWidth;
    // Both arguments point at the first member of a larger structure, so a callback may cast them
    // to ENUMLOGFONTEXW and NEWTEXTMETRICEXW, as Windows programs do.
    answer = proc(&lf, &ntm.ntmTm.tm, TRUETYPE_FONTTYPE, param);
    if (answer == 0) break;
  }
  return answer;
}

namespace {

// Carries the caller's narrow callback and its parameter through the wide enumeration. It lives on
// the stack of EnumFontFamiliesExA, which is long enough because the callbacks run before that
// call returns.
struct stNarrowEnum_t {
  FONTENUMPROCA proc;
  LPARAM param;
};

int NarrowEnumProc(const LOGFONTW* font, const TEXTMETRICW* metric, DWORD type, LPARAM param) {
  auto* e = reinterpret_cast<stNarrowEnum_t*>(param);
  LOGFONTA a{};
  std::memcpy(&a, font, offsetof(LOGFONTW, lfFaceName));
  size_t n = 0;
  while (n < LF_FACESIZE && font->lfFaceName[n]) n++;
  // The limit counts bytes, and a character outside ASCII takes two or more of them, so a name
  // that fits the wide array may not fit here.
  Utf::WideToUtf8(font->lfFaceName, n, a.lfFaceName, LF_FACESIZE - 1);
  TEXTMETRICA tm{};
  // The layouts agree up to tmFirstChar. From there the wide structure has two-byte or wider
  // characters and the narrow one single bytes, so the remaining fields are set one by one.
  std::memcpy(&tm, metric, offsetof(TEXTMETRICA, tmFirstChar));
  tm.tmFirstChar = 0x20;
  // The wide metrics' last character, 0xFFFC, doesn't fit in a byte.
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = metric->tmItalic;
  tm.tmUnderlined = metric->tmUnderlined;
  tm.tmStruckOut = metric->tmStruckOut;
  tm.tmPitchAndFamily = metric->tmPitchAndFamily;
  tm.tmCharSet = metric->tmCharSet;
  return e->proc(&a, &tm, type, e->param);
}

}  // namespace

int EnumFontFamiliesExA(HDC dc, LOGFONTA* font, FONTENUMPROCA proc, LPARAM param, DWORD flags) {
  if (!font || !proc) return 0;
  LOGFONTW w = WideLogFont(*font);
  stNarrowEnum_t e{proc, param};
  return EnumFontFamiliesExW(dc, &w, NarrowEnumProc, (LPARAM)&e, flags);
}
