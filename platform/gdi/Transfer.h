// The transfer core behind every blit: a source surface sampled onto a destination rectangle
// (one to one, or stretched, or mirrored), then combined with the destination row by row
// through the destination's clip.
// Invariants:
// - Sources are read as BGRX; monochrome sources become the destination DC's text colour (0 bits)
//   and background colour (1 bits); colour drawn into a monochrome destination becomes 1 exactly
//   where it equals the source DC's background colour.
// - A source that is also the destination is read before anything of it is overwritten.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/gdi/Painter.h"

namespace Gdi {

struct stTransfer_t {
  const stSurface_t* src = nullptr;  // null for operations that read no source
  RECT srcRect{};                    // in source pixels, top row 0; may reach outside the source
  bool mirrorX = false, mirrorY = false;
  RECT destRect{};  // device coordinates, normalised
  bool halftone = false;
  // Colours for monochrome sources (destination text and background colours, BGRX), and the
  // source DC's background colour for colour-to-monochrome copies.
  uint32_t monoZero = 0, monoOne = 0xFFFFFF, srcBackground = 0xFFFFFF;
};

// Combines a run of sampled source pixels (null when there is no source) with the destination
// run `dest` (read from the surface, BGRX) into `dest`; `keep[i]` false leaves pixel i alone.
using CombineFn = std::function<void(const uint32_t* src, uint32_t* dest, uint8_t* keep, int n)>;

// Runs a transfer. `readDest` says whether the combiner looks at the destination. Answers false
// when nothing could be done at all (no surface).
bool RunTransfer(CPainter& dest, const stTransfer_t& t, bool readDest, const CombineFn& combine);

// A raster operation (with the DC's brush as pattern) over a transfer; same-format one-to-one
// copies move whole rows.
BOOL RopTransfer(CPainter& dest, const CDc& destDc, stTransfer_t& t, DWORD rop);

// ROP3 of pattern, source and destination (24-bit colour values) by the operation's index byte.
uint32_t Rop3(uint32_t index, uint32_t p, uint32_t s, uint32_t d);
inline bool RopUsesSource(DWORD rop) { return (((rop >> 2) ^ rop) & 0x330000) != 0; }
inline bool RopUsesPattern(DWORD rop) { return (((rop >> 4) ^ rop) & 0x0F0000) != 0; }
inline bool RopUsesDest(DWORD rop) { return (((rop >> 1) ^ rop) & 0x550000) != 0; }

// The source DC of a transfer, for reading: its surface and origin. Both DCs must be locked. A
// source that draws on the destination's pixels (the same DC, or another DC of the same window)
// is read through the destination's painter, since acquiring a window surface twice would wait
// for itself; another source's window surface is acquired for the object's life.
class CSourceView {
 public:
  // reach: what is read, in the source's logical coordinates (see CPainter); null for everything.
  CSourceView(CDc& src, const CDc& destDc, const CPainter& dest, const RECT* reach = nullptr)
      : painter_(&dest), origin_(src.Origin()) {
    const bool shared = &src == &destDc ||
                        (src.source && destDc.source && src.source->Identity() == destDc.source->Identity());
    if (!shared) painter_ = &own_.emplace(src, reach);
  }
  bool Valid() const { return painter_->Surface().Valid(); }
  const stSurface_t& Surface() const { return painter_->Surface(); }
  POINT Origin() const { return origin_; }

 private:
  std::optional<CPainter> own_;
  const CPainter* painter_;
  POINT origin_;
};

// Where a transfer takes from and draws to, in logical coordinates of the two DCs; a negative
// size mirrors.
struct stGeometry_t {
  int x, y, w, h;
  int sx, sy, sw, sh;
};
// Sets a transfer's rectangles (device coordinates, normalised) and mirroring from a geometry;
// without a source only the destination.
void SetTransferGeometry(stTransfer_t& t, const stGeometry_t& g, POINT destOrigin, const POINT* srcOrigin);

// The two DCs of a transfer for one call: both locked, the destination's painter and, when a
// source DC is given, its view. Not Ok for an unknown DC or a DC without a surface.
class CTransferDcs {
 public:
  // destReach and srcReach: what is drawn and what is read, in each DC's logical coordinates (see
  // CPainter); null for everything.
  CTransferDcs(HDC dest, HDC src, const RECT* destReach = nullptr, const RECT* srcReach = nullptr)
      : lock_(dest, src) {
    if (!lock_) return;
    // A DC that is its own source is read through the destination's painter: it reaches both.
    RECT both{};
    if (lock_.Src() == &lock_.Dest()) {
      both = destReach && srcReach ? RectUnion(RectNormal(*destReach), RectNormal(*srcReach)) : RECT{};
      destReach = destReach && srcReach ? &both : nullptr;
    }
    painter_.emplace(lock_.Dest(), destReach);
    if (!painter_->Surface().Valid()) return;
    if (lock_.Src()) {
      view_.emplace(*lock_.Src(), lock_.Dest(), *painter_, srcReach);
      if (!view_->Valid()) return;
    }
    ok_ = true;
  }
  bool Ok() const { return ok_; }
  CDc& Dest() const { return lock_.Dest(); }
  CDc* SrcDc() const { return lock_.Src(); }
  CPainter& Painter() { return *painter_; }
  // Null without a source DC.
  const CSourceView* Source() const { return view_ ? &*view_ : nullptr; }

 private:
  CDcPairLock lock_;
  std::optional<CPainter> painter_;
  std::optional<CSourceView> view_;
  bool ok_ = false;
};

// The transfer colours of a pair of DCs (see stTransfer_t).
void SetTransferColors(stTransfer_t& t, const CDc& dest, const CDc* src);

}  // namespace Gdi
