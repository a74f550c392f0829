// The font cache: counts what fonts keep for drawing and lets go of it, least recently drawn
// first, for fonts no DC holds while they keep more than the budget (FontCache.h).
// Sections: Selection, Counting, Letting go, Tests
#include "platform/gdi/FontCache.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "platform/gdi/FontInternal.h"

namespace Gdi {

namespace {

// Guards the set of fonts that keep something, and the letting go. Taken after a DC's lock and
// before a font's.
std::mutex& CacheLock() {
  static std::mutex lock;
  return lock;
}

// The fonts that have counted something since they last let go of everything (under CacheLock).
// Never destroyed: the GUI thread may still draw text while the process runs its exit handlers.
std::unordered_set<CFontObj*>& Keepers() {
  static auto& fonts = *new std::unordered_set<CFontObj*>;
  return fonts;
}

std::atomic<size_t> gBudget{kIdleFontBudget};
std::atomic<uint64_t> gClock{0};
std::atomic<int> gLiveScaled{0};

}  // namespace

// [SECTION] Selection

void CSelectedFont::Take(std::shared_ptr<CFontObj> font) {
  if (font) font->selections.fetch_add(1, std::memory_order_acq_rel);
  font_ = std::move(font);
}

void CSelectedFont::Let(CFontObj* font) {
  if (font) font->selections.fetch_sub(1, std::memory_order_acq_rel);
}

// [SECTION] Counting

size_t CairoGlyphBytes(double width, double height, bool antialias) {
  if (!std::isfinite(width) || !std::isfinite(height)) return 0;
  // The pixels the rasteriser covers round the ink, rows padded to four bytes.
  const double columns = std::ceil(std::max(width, 0.0)) + 2, rows = std::ceil(std::max(height, 0.0)) + 2;
  const double rowBytes = std::ceil((antialias ? columns : std::ceil(columns / 8)) / 4) * 4;
  constexpr size_t kRecords = 256;  // the glyph's records in Cairo and in the compositor's cache
  return (size_t)std::min(2 * rowBytes * rows, 1e15) + kRecords;
}

void NoteFontDrawn(CFontObj& font) {
  font.lastDrawn.store(gClock.fetch_add(1, std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

void CountKept(CFontObj& font, size_t bytes) { font.keptBytes.fetch_add(bytes, std::memory_order_relaxed); }

namespace {

// A key whose data marks a scaled font as counted; its destroy callback runs when Cairo frees it.
cairo_user_data_key_t gCountedKey;

void Uncount(void*) { gLiveScaled.fetch_sub(1, std::memory_order_relaxed); }

}  // namespace

void CountScaledFont(cairo_scaled_font_t* scaled) {
  // Cairo hands back the scaled font it still holds for the same face, size and options: that one
  // is counted already.
  if (!scaled || cairo_scaled_font_get_user_data(scaled, &gCountedKey)) return;
  if (cairo_scaled_font_set_user_data(scaled, &gCountedKey, &gCountedKey, Uncount) == CAIRO_STATUS_SUCCESS)
    gLiveScaled.fetch_add(1, std::memory_order_relaxed);
}

// [SECTION] Letting go

namespace {

// Cairo keeps the last 256 scaled fonts released (with every glyph image in them) in case they
// are asked for again; no call of its own lets them go. Creating and releasing as many stand-ins
// of a font face of our own pushes every other one out, and the stand-ins keep no glyphs. Once
// the stand-ins exist, each is found again in Cairo's table, which costs little.
void PushOutReleasedScaledFonts() {
  constexpr int kHeldReleased = 256;
  static cairo_font_face_t* standIn = cairo_user_font_face_create();
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_matrix_t identity;
  cairo_matrix_init_identity(&identity);
  // One more than Cairo keeps: the last one made stays its most recent font, which it holds.
  for (int i = 0; i <= kHeldReleased; i++) {
    cairo_matrix_t size;
    cairo_matrix_init_scale(&size, 1 + i, 1 + i);
    cairo_scaled_font_destroy(cairo_scaled_font_create(standIn, &size, &identity, options));
  }
  cairo_font_options_destroy(options);
}

// Returns to the system what the allocator holds free once this much was let go since it last did
// (glyph images of large sizes are large blocks, but many fall below the allocator's threshold
// for giving memory back by itself).
constexpr size_t kGiveBackStep = size_t{1} << 20;
size_t gLetGoSinceGiveBack = 0;  // under CacheLock
size_t gCairoTextBytes = 0;      // left by Cairo's text calls since Cairo's kept fonts were let go of

void GiveBack() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

// With CacheLock held: lets go of fonts no DC holds, least recently drawn first, while they keep
// more than the budget.
void TrimLocked() {
  const size_t budget = gBudget.load(std::memory_order_relaxed);
  std::vector<CFontObj*> idle;
  size_t idleBytes = 0;
  for (CFontObj* font : Keepers()) {
    if (font->stock || font->selections.load(std::memory_order_acquire) > 0) continue;
    idle.push_back(font);
    idleBytes += font->keptBytes.load(std::memory_order_relaxed);
  }
  if (idleBytes <= budget) return;
  std::sort(idle.begin(), idle.end(), [](const CFontObj* a, const CFontObj* b) {
    return a->lastDrawn.load(std::memory_order_relaxed) < b->lastDrawn.load(std::memory_order_relaxed);
  });
  size_t letGo = 0;
  for (CFontObj* font : idle) {
    if (idleBytes <= budget) break;
    const size_t kept = font->keptBytes.load(std::memory_order_relaxed);
    // A DC may have selected it meanwhile: then it keeps all it has.
    const size_t dropped = font->DropDrawingCaches();
    if (!dropped && font->selections.load(std::memory_order_acquire) > 0) continue;
    idleBytes -= std::min(idleBytes, kept);
    letGo += dropped;
    Keepers().erase(font);
  }
  if (!letGo) return;
  PushOutReleasedScaledFonts();
  gCairoTextBytes = 0;
  gLetGoSinceGiveBack += letGo;
  if (gLetGoSinceGiveBack >= kGiveBackStep) {
    gLetGoSinceGiveBack = 0;
    GiveBack();
  }
}

}  // namespace

void NoteFontGrew(CFontObj& font) {
  std::lock_guard<std::mutex> hold(CacheLock());
  Keepers().insert(&font);
  TrimLocked();
}

void NoteFontGone(CFontObj& font) {
  std::lock_guard<std::mutex> hold(CacheLock());
  Keepers().erase(&font);
}

void NoteFontLetGo(CFontObj& font) {
  if (font.selections.load(std::memory_order_acquire) > 0 || !font.keptBytes.load(std::memory_order_relaxed))
    return;
  std::lock_guard<std::mutex> hold(CacheLock());
  TrimLocked();
}

void NoteCairoTextDrawn(size_t bytes) {
  std::lock_guard<std::mutex> hold(CacheLock());
  gCairoTextBytes += bytes;
  if (gCairoTextBytes <= gBudget.load(std::memory_order_relaxed)) return;
  gCairoTextBytes = 0;
  PushOutReleasedScaledFonts();
  GiveBack();
}

// [SECTION] Tests

size_t IdleFontBytes() {
  std::lock_guard<std::mutex> hold(CacheLock());
  size_t bytes = 0;
  for (CFontObj* font : Keepers())
    if (!font->stock && font->selections.load(std::memory_order_acquire) == 0)
      bytes += font->keptBytes.load(std::memory_order_relaxed);
  return bytes;
}

size_t IdleFontBudget() { return gBudget.load(std::memory_order_relaxed); }

size_t SetIdleFontBudget(size_t bytes) {
  std::lock_guard<std::mutex> hold(CacheLock());
  const size_t before = gBudget.exchange(bytes);
  TrimLocked();
  return before;
}

int LiveScaledFonts() { return gLiveScaled.load(std::memory_order_relaxed); }

}  // namespace Gdi
