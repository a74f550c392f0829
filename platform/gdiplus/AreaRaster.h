// Anti-aliased coverage of outlines made of straight edges, computed as the exact area of each
// pixel the outline encloses, and blended in one colour straight into 32-bit pixels. The layer's
// direct path for the common shapes (a lone line, a circle's outline, a polygon) uses it in place
// of cairo, whose general scan converter costs several times more for them.
//
// Use:
//   CAreaRaster& raster = ThreadAreaRaster();
//   if (raster.Begin(limit)) { raster.Edge(...); ...; raster.Blend(pixels, winding, colour, alpha); }
//
// A circle's outline (Ring) is the one shape the raster keeps: a script draws the same few sizes by
// the thousand, so after a ring has been seen twice the coverage byte of each pixel it writes is
// stored, and a later draw of the same ring replays those bytes with the same blend, skipping the
// edges and cells altogether. The key holds everything the bytes depend on (see RingKey), so a
// replayed ring writes exactly the pixels, and answers exactly the rectangle, the raster would.
//
// Invariants:
// - Device coordinates: pixel (i, j) is the square [i, i + 1) x [j, j + 1).
// - Edges may lie anywhere within the layer's device range (a few million pixels; edges that are
//   not finite are dropped): parts left of the limit count for its left column, parts right of it
//   and rows outside it are dropped, so only the limit's pixels are written.
// - Between shapes the raster holds no pieces and its cells are all zero: Blend reads every cell
//   back to zero.
// - Blend leaves 0 in the fourth byte of every pixel it writes, as GDI drawing does.
#pragma once
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/base/Types.h"

namespace GdiplusLayer {

struct stPixelTarget_t {
  unsigned char* bits = nullptr;  // first byte of the top row
  ptrdiff_t stride = 0;           // bytes from a row to the row below; negative for bottom-up memory
};

class CAreaRaster {
 public:
  // Pixels a limit may hold; a larger one is refused (the caller draws another way).
  static constexpr size_t kMaxCells = size_t(1) << 22;

  // Starts a shape drawn within `limit` (device pixels). False when the limit is empty or too
  // large for the buffer.
  bool Begin(const RECT& limit);
  // One edge of the outline, in device coordinates; the direction gives its winding.
  void Edge(double x0, double y0, double x1, double y1);
  // Ends a closed outline: the edges that follow reckon their columns apart from its, so that a
  // ring's outer and inner outlines each give a row sides of their own (see stRowSpan_t). Polygon,
  // Ellipse and COutline::Close end theirs.
  void EndOutline() {
    AddHeldRing();
    outlineEnds_.push_back(pieces_.size());
  }
  // A closed polygon of `count` points (x, y pairs).
  void Polygon(const double* xy, int count);
  // The ellipse of the points c + a cos t + b sin t (device pixels) as a polygon whose corners stand
  // a little outside it, so that it covers the ellipse's area; turning the other way when reverse.
  void Ellipse(double cx, double cy, double ax, double ay, double bx, double by, bool reverse);
  // The ring between the circles of radius `outer` and `inner` round (cx, cy) (device pixels): the
  // same edges as Ellipse(cx, cy, outer, 0, 0, outer, false) followed, when inner > 0, by
  // Ellipse(cx, cy, inner, 0, 0, inner, true). Alone in its shape it may be replayed from the
  // kept rings by Blend; after other outlines, or followed by any, it is added as those two.
  void Ring(double cx, double cy, double outer, double inner);
  // Whether this raster keeps rings (it does unless told otherwise); off also forgets those kept.
  void KeepRings(bool on);
  // Bytes the kept rings hold now (their coverage and runs), at most kRingBytes, and how many.
  size_t KeptRingBytes() const { return ringBytes_; }
  size_t KeptRings() const { return rings_.size(); }
  // Most bytes a raster keeps for rings; the half used longest ago goes when a new one would pass
  // it. Besides them a raster that keeps rings holds its table of keys seen once (64 KB) and the
  // blank buffer it keeps them through (at most 256 KB, the largest limit a ring is kept for).
  static constexpr size_t kRingBytes = size_t(2) << 20;
  // Chords for an arc of `angle` radians on a circle of `radius` device pixels so that none strays
  // more than a twentieth of a pixel inside it; at least `least`.
  static int Chords(double radius, double angle, int least);
  // Blends the colour (0x00RRGGBB) at `alpha` (0-255) times each pixel's coverage into the limit's
  // pixels, with the nonzero (winding) or even-odd rule. Answers the rows and columns written
  // (empty when none) and leaves the buffer clear for the next shape.
  RECT Blend(const stPixelTarget_t& target, bool winding, uint32_t rgb, int alpha);

 private:
  // The work of Edge and Ellipse, without first adding a ring held back.
  void AddEdge(double x0, double y0, double x1, double y1);
  void AddEllipse(double cx, double cy, double ax, double ay, double bx, double by, bool reverse);
  // Adds the edges of a ring that Ring held back, before anything else is added.
  void AddHeldRing() {
    if (held_) AddHeldRingNow();
  }
  void AddHeldRingNow();
  // The pieces into the target's pixels: what Blend does for any shape.
  RECT BlendPieces(const stPixelTarget_t& target, bool winding, uint32_t rgb, int alpha);

  // What a ring's coverage bytes are a function of. The centre is taken relative to the limit's
  // top-left corner (or as it is, with the corner, when `anchor` says so); see RingKey.
  struct stRingKey_t {
    double cx, cy, outer, inner;
    int64_t anchorX, anchorY;
    int32_t width, height, alpha, winding;
    bool operator==(const stRingKey_t& o) const;
  };
  struct stRingKeyHash_t {
    size_t operator()(const stRingKey_t& key) const;
  };
  // Pixels of one row, one after the other from column x (limit coordinates); their bytes follow
  // those of the runs before in the ring's coverage.
  struct stRingRun_t {
    uint16_t y, x, n;
  };
  struct stKeptRing_t {
    std::vector<stRingRun_t> runs;
    std::vector<uint8_t> coverage;
    RECT written{0, 0, 0, 0};  // as Blend answers it, in limit coordinates
    uint64_t used = 0;         // when it was last drawn (a count of the raster's ring draws)
    size_t Bytes() const { return runs.size() * sizeof(stRingRun_t) + coverage.size() + 64; }
  };
  // False when the held ring is not kept: its limit holds more than the one-walk cells, or a
  // number is not finite.
  bool RingKey(bool winding, int alpha, stRingKey_t* key) const;
  // Draws the held ring through the cells into a blank buffer of the limit's size, reads each
  // written pixel's coverage byte back out of it, and keeps them under `key`, unless the ring is
  // too large to keep (answered from `unkept_` then); the raster is clear after either.
  const stKeptRing_t& KeepRing(const stRingKey_t& key, bool winding, int alpha);
  // A kept ring's bytes blended into the target's pixels of the limit.
  RECT Replay(const stKeptRing_t& ring, const stPixelTarget_t& target, uint32_t rgb) const;
  // Forgets the half of the kept rings used longest ago (at least one).
  void ForgetOldRings();

  // The ring Ring held back, not yet added as edges.
  bool held_ = false;
  double heldCx_ = 0, heldCy_ = 0, heldOuter_ = 0, heldInner_ = 0;
  bool keepRings_ = true;
  std::unordered_map<stRingKey_t, stKeptRing_t, stRingKeyHash_t> rings_;
  size_t ringBytes_ = 0;
  uint64_t ringDraws_ = 0;
  // Hashes of keys seen once and not kept: a ring is kept on its second sighting, so that shapes
  // drawn once each (a changing radius) pay no more than the look-up.
  static constexpr size_t kSeenSlots = 16384, kSeenWays = 4;
  std::vector<uint32_t> seen_;
  std::vector<uint32_t> scratch_;  // the blank buffer KeepRing draws into
  stKeptRing_t unkept_;
  struct stPiece_t {
    double x0, y0, x1, y1;
  };
  // Walks a piece row by row: with kWrite false it widens the rows' column ranges (`pair` and
  // `pair` + 1, its outline's), with kWrite true it adds its areas to the rows' cells; kDense rows
  // hold the whole width (and the walk widens their ranges as it writes). A writing walk asks early
  // for the target's pixels it will blend.
  template <bool kWrite, bool kDense>
  void Walk(const stPiece_t& piece, int pair, const stPixelTarget_t* target);
  // The rows' cells into the target's pixels under one fill rule, each cell read back to zero;
  // answers what Blend answers.
  template <bool kWinding>
  RECT BlendRows(const stPixelTarget_t& target, bool dense, uint32_t rgb, int alpha);

  // The columns a row's pieces touch, apart for the pieces going down (range 0) and those going up
  // (range 1), and the same for the pieces of every other outline (ranges 2 and 3); first INT_MAX
  // when none. In most shapes (every convex one) they are the row's two sides, in a ring its four
  // (the outer outline's two and the hole's), and the cells between ranges that lie apart are
  // known to be empty without reading them.
  static constexpr int kRanges = 4;
  struct stRowSpan_t {
    int first[kRanges], last[kRanges];
  };
  static constexpr stRowSpan_t kNoSpan{{INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {-1, -1, -1, -1}};
  // A row's first touched column (INT_MAX when none).
  static int First(const stRowSpan_t& span);

  RECT limit_{0, 0, 0, 0};
  int width_ = 0;                    // columns of the limit and one more on the right
  int height_ = 0;                   // rows of the limit
  std::vector<stPiece_t> pieces_;    // the edges cut to the limit, in its own coordinates
  std::vector<size_t> outlineEnds_;  // how many pieces there were at each outline's end
  // Each row's cells are only the columns its pieces touch, packed one row after the other; in a
  // small limit each row has the whole width.
  std::vector<float> cells_;
  std::vector<stRowSpan_t> spans_;  // touched columns of each row
  std::vector<size_t> rowStart_;    // where each row's cells begin
};

// Adds closed outlines to a raster point by point: each point makes an edge from the one before,
// and Close joins the last point to the first.
class COutline {
 public:
  explicit COutline(CAreaRaster& raster) : raster_(raster) {}
  void To(double x, double y) {
    if (open_) {
      raster_.Edge(x_, y_, x, y);
    } else {
      firstX_ = x;
      firstY_ = y;
      open_ = true;
    }
    x_ = x;
    y_ = y;
  }
  void Close() {
    if (open_) {
      raster_.Edge(x_, y_, firstX_, firstY_);
      raster_.EndOutline();
    }
    open_ = false;
  }

 private:
  CAreaRaster& raster_;
  bool open_ = false;
  double x_ = 0, y_ = 0, firstX_ = 0, firstY_ = 0;
};

// The corners of an arc round (cx, cy) that starts at the point (cx + vx, cy + vy) and turns
// through `sweep` radians in `chords` chords, each handed to add(x, y), the first and last
// included. The ends lie on the circle and the corners between stand a little outside it, so that
// the chords cover the arc's true area.
template <typename Add>
void ArcCorners(double cx, double cy, double vx, double vy, double sweep, int chords, Add&& add) {
  const double step = sweep / chords, c = std::cos(step), s = std::sin(step);
  const double grow = std::sqrt(std::abs(step) / std::abs(s));
  add(cx + vx, cy + vy);
  for (int i = 1; i < chords; ++i) {
    const double wx = vx * c - vy * s, wy = vx * s + vy * c;
    vx = wx;
    vy = wy;
    add(cx + vx * grow, cy + vy * grow);
  }
  const double wx = vx * c - vy * s, wy = vx * s + vy * c;
  add(cx + wx, cy + wy);
}

// The calling thread's raster (its buffer is kept between shapes).
CAreaRaster& ThreadAreaRaster();

}  // namespace GdiplusLayer
