// The area raster: each edge adds, to the cells of the rows it crosses, the signed area it leaves
// to its right within the cell and the rest of its height to the next cell; a running sum along a
// row then gives each pixel's winding-weighted coverage. Exact for straight edges, one pass over
// the edges and one over the touched cells of each row.
#include "platform/gdiplus/AreaRaster.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace GdiplusLayer {

namespace {

// s * a + d * (255 - a), divided by 255 with rounding, per colour byte; the fourth byte is 0.
inline uint32_t Lerp(uint32_t s, uint32_t d, uint32_t a) {
  const uint32_t na = 255 - a;
  uint32_t rb = (s & 0xFF00FF) * a + (d & 0xFF00FF) * na + 0x800080;
  rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
  uint32_t g = ((s >> 8) & 0xFF) * a + ((d >> 8) & 0xFF) * na + 0x80;
  g = ((g + (g >> 8)) >> 8) & 0xFF;
  return rb | (g << 8);
}

#if defined(__SSE2__)
// Lerp of two pixels held as 16-bit channels (d), each at its own coverage (a, one value per
// channel), toward s: every channel's sum stays below 65536 and the shifts are the ones Lerp
// makes, so each byte comes out as Lerp gives it.
inline __m128i Lerp2(__m128i s, __m128i d, __m128i a) {
  const __m128i na = _mm_sub_epi16(_mm_set1_epi16(255), a);
  __m128i v =
      _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, na)), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
}
#endif

// px[i] = Lerp(rgb, px[i], a[i]) for n pixels, four at a time where the processor has the
// registers for it.
inline void LerpRun(uint32_t* px, const uint8_t* a, int n, uint32_t rgb) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i s = _mm_unpacklo_epi8(_mm_set1_epi32((int)rgb), zero);
  const __m128i colour = _mm_set1_epi32(0x00FFFFFF);  // Lerp leaves the fourth byte 0
  for (; i + 4 <= n; i += 4) {
    int four;
    std::memcpy(&four, a + i, 4);
    // Each pixel's coverage in its four 16-bit channels.
    const __m128i a16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero);
    const __m128i pairs = _mm_unpacklo_epi16(a16, a16);
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + i));
    const __m128i lo = Lerp2(s, _mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(pairs, pairs));
    const __m128i hi = Lerp2(s, _mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(pairs, pairs));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(px + i), _mm_and_si128(_mm_packus_epi16(lo, hi), colour));
  }
#endif
  for (; i < n; ++i) px[i] = Lerp(rgb, px[i], a[i]);
}

// The byte of coverage for the running sum of a row's areas: `scale` (0-255) times the part of
// the pixel covered under the fill rule, rounded.
template <bool kWinding>
inline int AlphaOf(double acc, double scale) {
  double c = std::abs(acc);
  if constexpr (kWinding) {
    c = std::min(c, 1.0);
  } else {
    c = std::fmod(c, 2.0);
    if (c > 1) c = 2 - c;
  }
  return (int)(c * scale + 0.5);
}

// The first cell from `x` on (below `end`, else `end`) that holds area.
inline int NextWithArea(const float* cells, int x, int end) {
#if defined(__SSE2__)
  const __m128 zero = _mm_setzero_ps();
  for (; x + 4 <= end; x += 4) {
    const int mask = _mm_movemask_ps(_mm_cmpneq_ps(_mm_loadu_ps(cells + x), zero));
    if (mask) return x + __builtin_ctz((unsigned)mask);
  }
#endif
  while (x < end && cells[x] == 0) ++x;
  return x;
}

// n pixels of one colour, four at a time where the processor has the registers for it.
inline void FillPixels(uint32_t* px, int n, uint32_t rgb) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i four = _mm_set1_epi32((int)rgb);
  for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(px + i), four);
#endif
  for (; i < n; ++i) px[i] = rgb;
}

// The first pixel from `x` on (below `end`, else `end`) whose fourth byte is clear.
inline int NextWritten(const uint32_t* px, int x, int end) {
#if defined(__SSE2__)
  // The fourth byte of a pixel left alone is 0xFF: its sign bit is set.
  for (; x + 4 <= end; x += 4) {
    const int mask =
        _mm_movemask_ps(_mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(px + x))));
    if (mask != 0xF) return x + __builtin_ctz((unsigned)~mask);
  }
#endif
  while (x < end && (px[x] >> 24)) ++x;
  return x;
}

// A limit of at most this many cells gives every row the whole width, so that one walk over the
// pieces both finds the rows' column ranges and adds their areas.
constexpr size_t kDenseCells = size_t(1) << 16;
// Cells a thread keeps between shapes (4 MB): enough for any stroke and most fills.
constexpr size_t kKeptCells = size_t(1) << 20;

}  // namespace

bool CAreaRaster::Begin(const RECT& limit) {
  if (limit.right <= limit.left || limit.bottom <= limit.top) return false;
  const size_t width = (size_t)(limit.right - limit.left) + 2, height = (size_t)(limit.bottom - limit.top);
  if (width * height > kMaxCells) return false;
  limit_ = limit;
  width_ = (int)width;
  height_ = (int)height;
  held_ = false;
  pieces_.clear();
  outlineEnds_.clear();
  if (spans_.size() < height) {
    spans_.resize(height, kNoSpan);
    rowStart_.resize(height, 0);
  }
  return true;
}

void CAreaRaster::Edge(double x0, double y0, double x1, double y1) {
  AddHeldRing();
  AddEdge(x0, y0, x1, y1);
}

void CAreaRaster::AddEdge(double x0, double y0, double x1, double y1) {
  // To the limit's own coordinates: rows 0 .. height, columns 0 .. right (the extra column).
  x0 -= limit_.left;
  x1 -= limit_.left;
  y0 -= limit_.top;
  y1 -= limit_.top;
  const double bottom = height_, right = width_ - 2;
  // Most edges lie wholly within the limit (which also says they are finite): kept as they are.
  if (y0 >= 0 && y0 <= bottom && y1 >= 0 && y1 <= bottom && x0 >= 0 && x0 <= right && x1 >= 0 &&
      x1 <= right) {
    if (y0 != y1) pieces_.push_back({x0, y0, x1, y1});
    return;
  }
  if (!(y0 != y1) || !std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
    return;
  if (std::max(y0, y1) <= 0 || std::min(y0, y1) >= bottom) return;
  // Rows outside the limit are dropped: cut the edge to the band of rows.
  auto xAt = [&](double y) { return x0 + (x1 - x0) * ((y - y0) / (y1 - y0)); };
  double ya = y0, xa = x0, yb = y1, xb = x1;
  auto cut = [&](double& x, double& y) {
    if (y < 0 || y > bottom) {
      y = std::clamp(y, 0.0, bottom);
      x = xAt(y);
    }
  };
  cut(xa, ya);
  cut(xb, yb);
  if (ya == yb) return;
  // Columns left of the limit weigh in its first column, columns right of it in the extra one:
  // the edge is cut where it crosses either side and each piece held to the side it lies past.
  double cuts[2];
  int n = 0;
  for (double side : {0.0, right}) {
    if ((xa < side) != (xb < side) && xa != side && xb != side) cuts[n++] = (side - xa) / (xb - xa);
  }
  if (n == 2 && cuts[0] > cuts[1]) std::swap(cuts[0], cuts[1]);
  double px = xa, py = ya;
  for (int i = 0; i <= n; ++i) {
    double qx, qy;
    if (i < n) {
      qx = xa + (xb - xa) * cuts[i];
      qy = ya + (yb - ya) * cuts[i];
    } else {
      qx = xb;
      qy = yb;
    }
    if (py != qy) pieces_.push_back({std::clamp(px, 0.0, right), py, std::clamp(qx, 0.0, right), qy});
    px = qx;
    py = qy;
  }
}

void CAreaRaster::Polygon(const double* xy, int count) {
  AddHeldRing();
  for (int i = 0; i < count; ++i) {
    const int j = i + 1 == count ? 0 : i + 1;
    AddEdge(xy[2 * i], xy[2 * i + 1], xy[2 * j], xy[2 * j + 1]);
  }
  outlineEnds_.push_back(pieces_.size());
}

int CAreaRaster::Chords(double radius, double angle, int least) {
  constexpr double kTolerance = 0.05;
  if (!(radius > kTolerance)) return least;
  const double step = 2 * std::acos(1 - kTolerance / radius);
  return std::clamp((int)std::ceil(angle / step), least, 4096);
}

void CAreaRaster::Ellipse(double cx, double cy, double ax, double ay, double bx, double by, bool reverse) {
  AddHeldRing();
  AddEllipse(cx, cy, ax, ay, bx, by, reverse);
}

void CAreaRaster::AddEllipse(double cx, double cy, double ax, double ay, double bx, double by, bool reverse) {
  const int chords = Chords(std::max(std::hypot(ax, ay), std::hypot(bx, by)), 2 * M_PI, 8);
  const double step = (reverse ? -2 : 2) * M_PI / chords;
  const double c = std::cos(step), s = std::sin(step);
  // A regular polygon on a circle of radius r covers the circle's area when its corners stand at
  // r * sqrt(step / sin step); the ellipse is the image of such a circle.
  const double grow = std::sqrt(std::abs(step) / std::abs(s));
  double u = grow, v = 0;  // (cos t, sin t) on the grown circle
  double px = cx + ax * u, py = cy + ay * u;
  for (int i = 1; i <= chords; ++i) {
    const double nu = u * c - v * s, nv = u * s + v * c;
    u = nu;
    v = nv;
    const double qx = cx + ax * u + bx * v, qy = cy + ay * u + by * v;
    AddEdge(px, py, qx, qy);
    px = qx;
    py = qy;
  }
  outlineEnds_.push_back(pieces_.size());
}

int CAreaRaster::First(const stRowSpan_t& span) {
  return std::min({span.first[0], span.first[1], span.first[2], span.first[3]});
}

template <bool kWrite, bool kDense>
void CAreaRaster::Walk(const stPiece_t& piece, int pair, const stPixelTarget_t* target) {
  double x0 = piece.x0, y0 = piece.y0, x1 = piece.x1, y1 = piece.y1;
  double dir = 1;
  int side = pair;
  if (y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
    dir = -1;
    side += 1;
  }
  const double right = width_ - 2;
  const double dxdy = (x1 - x0) / (y1 - y0);
  // y1 is above 0 (a piece lies within the rows and is not level): the ceiling without a call.
  const int yEnd = std::min(height_, (int)y1 + ((double)(int)y1 < y1));
  double x = x0;
  const int yStart = std::max(0, (int)y0);
  // What each row needs, stepped from row to row: its top as a double, its pixels, its cells.
  double top = yStart;
  const unsigned char* bits =
      kWrite ? target->bits + (ptrdiff_t)(limit_.top + yStart) * target->stride + 4 * (ptrdiff_t)limit_.left
             : nullptr;
  float* dense = kDense ? cells_.data() + (size_t)yStart * width_ : nullptr;
  for (int y = yStart; y < yEnd; ++y, top += 1) {
    const double dy = std::min(top + 1, y1) - std::max(top, y0);
    const double xNext = std::clamp(x + dxdy * dy, 0.0, right);
    const double xl = std::min(x, xNext), xr = std::max(x, xNext);
    // Both are at least 0: truncation is the floor, and one more when short of the value the
    // ceiling (no library calls, this runs for every row of every edge).
    const int il = (int)xl, ir = (int)xr + ((double)(int)xr < xr);
    const double lFloor = il;
    if constexpr (!kWrite || kDense) {
      stRowSpan_t& span = spans_[y];
      span.first[side] = std::min(span.first[side], il);
      span.last[side] = std::max(span.last[side], std::max(il + 1, ir));
    }
    if constexpr (kWrite) {
      // The pixel where the edge meets the row is wanted when the row is blended; asking for it
      // now lets the memory answer while the walk goes on (the pixels' rows lie far apart, and
      // waiting for them is most of the time a shape takes).
      __builtin_prefetch(bits + 4 * (ptrdiff_t)il, 1);
      bits += target->stride;
      // Cells by column: the row's first touched column is its cell 0 (column 0 when dense).
      float* row = kDense ? dense : cells_.data() + rowStart_[y];
      if constexpr (kDense) dense += width_;
      const int at = kDense ? 0 : First(spans_[y]);
      const double d = dy * dir;
      if (ir <= il + 1) {
        // Within one column: the area right of the edge's mean position stays in the cell.
        const double xm = 0.5 * (x + xNext) - lFloor;
        row[il - at] += (float)(d - d * xm);
        row[il + 1 - at] += (float)(d * xm);
      } else {
        // Across columns: the coverage grows linearly across the middle cells, quadratically
        // in the two cells at the ends.
        const double s = 1 / (xr - xl);
        const double fl = xl - lFloor;
        const double a0 = 0.5 * s * (1 - fl) * (1 - fl);
        const double fr = xr - ir + 1;
        const double am = 0.5 * s * fr * fr;
        row[il - at] += (float)(d * a0);
        if (ir == il + 2) {
          row[il + 1 - at] += (float)(d * (1 - a0 - am));
        } else {
          const double a1 = s * (1.5 - fl);
          row[il + 1 - at] += (float)(d * (a1 - a0));
          for (int i = il + 2; i < ir - 1; ++i) row[i - at] += (float)(d * s);
          const double a2 = a1 + (ir - il - 3) * s;
          row[ir - 1 - at] += (float)(d * (1 - a2 - am));
        }
        row[ir - at] += (float)(d * am);
      }
    }
    x = xNext;
  }
}

RECT CAreaRaster::BlendPieces(const stPixelTarget_t& target, bool winding, uint32_t rgb, int alpha) {
  rgb &= 0xFFFFFF;
  alpha = std::clamp(alpha, 0, 255);
  // The rows' column ranges, then their cells packed in row order, then the areas; a small limit
  // has room for whole rows and takes one walk.
  const bool dense = (size_t)width_ * height_ <= kDenseCells;
  // Each piece with its outline's pair of ranges: the outlines take the two pairs in turn.
  auto walk = [&](auto&& each) __attribute__((always_inline)) {
    size_t i = 0;
    int pair = 0;
    for (const size_t end : outlineEnds_) {
      for (; i < end; ++i) each(pieces_[i], pair);
      pair ^= 2;
    }
    for (; i < pieces_.size(); ++i) each(pieces_[i], pair);
  };
  if (dense) {
    // New cells are zero, and the cells already there were read back to zero by the last Blend.
    if (cells_.size() < (size_t)width_ * height_) cells_.resize((size_t)width_ * height_, 0.0f);
    walk([&](const stPiece_t& piece, int pair) { Walk<true, true>(piece, pair, &target); });
  } else {
    walk([&](const stPiece_t& piece, int pair) { Walk<false, false>(piece, pair, nullptr); });
    size_t cells = 0;
    for (int y = 0; y < height_; ++y) {
      rowStart_[y] = cells;
      const stRowSpan_t& span = spans_[y];
      const int first = First(span),
                last = std::max({span.last[0], span.last[1], span.last[2], span.last[3]});
      if (first <= last) cells += (size_t)(last - first + 1);
    }
    if (cells_.size() < cells) cells_.resize(cells, 0.0f);
    walk([&](const stPiece_t& piece, int pair) { Walk<true, false>(piece, pair, &target); });
  }
  pieces_.clear();
  outlineEnds_.clear();
  const RECT written =
      winding ? BlendRows<true>(target, dense, rgb, alpha) : BlendRows<false>(target, dense, rgb, alpha);
  // A rare huge shape does not leave its cells to the thread for good.
  if (cells_.size() > kKeptCells) std::vector<float>().swap(cells_);
  return written;
}

template <bool kWinding>
RECT CAreaRaster::BlendRows(const stPixelTarget_t& target, bool dense, uint32_t rgb, int alpha) {
  RECT written{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  const int visible = width_ - 2;
  const double scale = alpha;
  for (int y = 0; y < height_; ++y) {
    const stRowSpan_t span = spans_[y];
    // The columns of the row's ranges, those that overlap or meet taken as one, in order (none:
    // the row is empty); most rows have only the first outline's two.
    int groupFirst[kRanges], groupLast[kRanges], groups = 1;
    if (span.first[2] == INT_MAX && span.first[3] == INT_MAX) {
      const int s = span.first[1] < span.first[0];
      if (span.first[s] == INT_MAX) continue;
      groupFirst[0] = span.first[s];
      groupLast[0] = span.last[s];
      if (span.first[1 - s] > span.last[s] + 1) {
        groupFirst[1] = span.first[1 - s];
        groupLast[1] = span.last[1 - s];
        groups += span.first[1 - s] != INT_MAX;
      } else {
        groupLast[0] = std::max(groupLast[0], span.last[1 - s]);
      }
    } else {
      int order[kRanges], ranges = 0;
      for (int r = 0; r < kRanges; ++r) {
        if (span.first[r] == INT_MAX) continue;
        int at = ranges++;
        for (; at > 0 && span.first[order[at - 1]] > span.first[r]; --at) order[at] = order[at - 1];
        order[at] = r;
      }
      groupFirst[0] = span.first[order[0]];
      groupLast[0] = span.last[order[0]];
      for (int r = 1; r < ranges; ++r) {
        const int next = order[r];
        if (span.first[next] <= groupLast[groups - 1] + 1) {
          groupLast[groups - 1] = std::max(groupLast[groups - 1], span.last[next]);
        } else {
          groupFirst[groups] = span.first[next];
          groupLast[groups++] = span.last[next];
        }
      }
    }
    spans_[y] = kNoSpan;
    const int first = groupFirst[0];
    // Cells by column from the row's first touched one.
    float* row = cells_.data() + (dense ? (size_t)y * width_ + first : rowStart_[y]);
    auto* px =
        reinterpret_cast<uint32_t*>(target.bits + (ptrdiff_t)(limit_.top + y) * target.stride) + limit_.left;
    double acc = 0;
    int a = 0, from = INT_MAX, to = INT_MIN;
    // The pixels x .. end - 1, whose cells are empty, keep the coverage the row has reached.
    auto keep = [&](int x, int end) __attribute__((always_inline)) {
      const int stop = std::min(end, visible);
      if (a != 0 && x < stop) {
        if (a == 255) {
          FillPixels(px + x, stop - x, rgb);
        } else {
          for (int i = x; i < stop; ++i) px[i] = Lerp(rgb, px[i], (uint32_t)a);
        }
        from = std::min(from, x);
        to = stop - 1;
      }
    };
    // The columns x .. end - 1: a cell with area changes the coverage from its pixel on, and a
    // run of empty cells (the inside of a shape whose sides share columns, the hole of a ring)
    // is found at once and done whole. Blending at 255 gives the colour itself, so every edge
    // pixel takes the one path; at 0 a pixel keeps all its bytes.
    auto cells = [&](int x, int end) __attribute__((always_inline)) {
      while (x < end) {
        if (const float c = row[x - first]; c != 0) {
          row[x - first] = 0;
          acc += c;
          a = AlphaOf<kWinding>(acc, scale);
          if (a != 0 && x < visible) {
            px[x] = Lerp(rgb, px[x], (uint32_t)a);
            from = std::min(from, x);
            to = x;
          }
          ++x;
          continue;
        }
        int next = x + 1;
        if (next < end && row[next - first] == 0)
          next = first + NextWithArea(row, next + 1 - first, end - first);
        keep(x, next);
        x = next;
      }
    };
    // A side of a few columns: each cell in turn, without asking which hold area (an empty one
    // leaves the sum as it was, so its pixel gets what a run would give it).
    auto side = [&](int x, int end) __attribute__((always_inline)) {
      if (end - x > 16) return cells(x, end);
      const int writable = std::min(end, visible);
      for (; x < writable; ++x) {
        acc += row[x - first];
        row[x - first] = 0;
        a = AlphaOf<kWinding>(acc, scale);
        const uint32_t old = px[x], blended = Lerp(rgb, old, (uint32_t)a);
        px[x] = a != 0 ? blended : old;
        from = a != 0 && x < from ? x : from;
        to = a != 0 ? x : to;
      }
      for (; x < end; ++x) {
        acc += row[x - first];
        row[x - first] = 0;
        a = AlphaOf<kWinding>(acc, scale);
      }
    };
    // The columns between the groups are empty without looking.
    side(groupFirst[0], groupLast[0] + 1);
    for (int g = 1; g < groups; ++g) {
      keep(groupLast[g - 1] + 1, groupFirst[g]);
      side(groupFirst[g], groupLast[g] + 1);
    }
    if (from > to) continue;
    written.left = std::min<LONG>(written.left, limit_.left + from);
    written.right = std::max<LONG>(written.right, limit_.left + to + 1);
    written.top = std::min<LONG>(written.top, limit_.top + y);
    written.bottom = limit_.top + y + 1;
  }
  if (written.left > written.right) written = RECT{0, 0, 0, 0};
  return written;
}

// [SECTION] Kept rings
//
// Why a ring's bytes may be kept: every number the raster works with after Edge is relative to the
// limit's top-left corner (pieces, cells, row ranges, the visible width, dense or not), so the
// coverage bytes are a function of the edges' positions in the limit, the limit's size, the alpha
// and the fill rule. The edges' corners are worked out in device pixels, c + r * u, and only then
// moved into the limit, so their last bits hang on where the ring lies: the sum is rounded to the
// spacing of doubles at its size. Where every corner, the centre and the limit's corner lie in one
// binade [2^k, 2^(k+1)), the spacing is the same 2^(k-52) for all, the corner (a whole number) is a
// multiple of twice it, and the sum rounds exactly as the relative centre plus r * u does on that
// spacing; the move into the limit is exact. So the relative centre, the radii and k fix every
// piece to the bit. Elsewhere (a ring across a power of two, or at negative coordinates) the key
// takes the centre and the corner as they are, and only the same ring in the same place replays.

void CAreaRaster::Ring(double cx, double cy, double outer, double inner) {
  if (keepRings_ && pieces_.empty() && outlineEnds_.empty() && !held_) {
    held_ = true;
    heldCx_ = cx;
    heldCy_ = cy;
    heldOuter_ = outer;
    heldInner_ = inner;
    return;
  }
  AddHeldRing();
  AddEllipse(cx, cy, outer, 0, 0, outer, false);
  if (inner > 0) AddEllipse(cx, cy, inner, 0, 0, inner, true);
}

void CAreaRaster::AddHeldRingNow() {
  held_ = false;
  AddEllipse(heldCx_, heldCy_, heldOuter_, 0, 0, heldOuter_, false);
  if (heldInner_ > 0) AddEllipse(heldCx_, heldCy_, heldInner_, 0, 0, heldInner_, true);
}

void CAreaRaster::KeepRings(bool on) {
  keepRings_ = on;
  if (!on) {
    rings_.clear();
    ringBytes_ = 0;
    seen_.clear();
  }
}

bool CAreaRaster::stRingKey_t::operator==(const stRingKey_t& o) const {
  // Bit for bit: two numbers that compare equal but differ in their bits (0 and -0) are not taken
  // as the same.
  return std::memcmp(this, &o, sizeof(*this)) == 0;
}

size_t CAreaRaster::stRingKeyHash_t::operator()(const stRingKey_t& key) const {
  static_assert(sizeof(stRingKey_t) == 64, "the key has no padding: its bytes are compared and hashed");
  uint64_t words[sizeof(stRingKey_t) / 8];
  std::memcpy(words, &key, sizeof(key));
  uint64_t h = 0x9E3779B97F4A7C15ull;
  for (uint64_t w : words) {
    h ^= w;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  // The numbers differ mostly in their high bits: mixed down into every bit of the result, for
  // the buckets that take the low ones.
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return (size_t)h;
}

bool CAreaRaster::RingKey(bool winding, int alpha, stRingKey_t* key) const {
  // A ring is kept only in a limit small enough for the one-walk cells (also the size of the blank
  // buffer KeepRing draws into).
  if ((size_t)width_ * height_ > kDenseCells) return false;
  if (!std::isfinite(heldCx_) || !std::isfinite(heldCy_) || !(heldOuter_ > 0) || !std::isfinite(heldOuter_) ||
      !std::isfinite(heldInner_))
    return false;
  // The corners stand at most sqrt(step / sin step) (1.054 for the fewest chords, 8) times the
  // radius from the centre: this reach holds them all with room to spare.
  const double reach = heldOuter_ * 1.1 + 1;
  auto anchor = [&](double c, LONG corner, double* relative, int64_t* anchor) {
    const double lo = c - reach, hi = c + reach;
    if (lo > 0 && corner >= 0) {
      const int k = std::ilogb(lo);
      if (k < 48 && std::ilogb(hi) == k && (double)corner < std::ldexp(1.0, k + 1)) {
        *relative = c - corner;
        *anchor = k;
        return;
      }
    }
    *relative = c;
    *anchor = (int64_t(1) << 40) + corner;
  };
  std::memset(key, 0, sizeof(*key));
  anchor(heldCx_, limit_.left, &key->cx, &key->anchorX);
  anchor(heldCy_, limit_.top, &key->cy, &key->anchorY);
  key->outer = heldOuter_;
  key->inner = heldInner_ > 0 ? heldInner_ : 0.0;
  key->width = width_;
  key->height = height_;
  key->alpha = alpha;
  key->winding = winding;
  return true;
}

RECT CAreaRaster::Blend(const stPixelTarget_t& target, bool winding, uint32_t rgb, int alpha) {
  if (held_) {
    rgb &= 0xFFFFFF;
    alpha = std::clamp(alpha, 0, 255);
    if (stRingKey_t key; RingKey(winding, alpha, &key)) {
      ++ringDraws_;
      if (auto found = rings_.find(key); found != rings_.end()) {
        held_ = false;
        found->second.used = ringDraws_;
        return Replay(found->second, target, rgb);
      }
      // Kept on the second sighting: a ring drawn once pays only for the look-up. A key seen once
      // leaves a tag in a bucket of a few, the oldest going first, so that keys meeting in one
      // bucket do not push each other out before they are seen again.
      if (seen_.empty()) seen_.assign(kSeenSlots, 0);
      const uint64_t hash = stRingKeyHash_t{}(key);
      uint32_t* bucket = seen_.data() + hash % (kSeenSlots / kSeenWays) * kSeenWays;
      const uint32_t tag = (uint32_t)(hash >> 32) | 1;  // 0 is an empty place
      for (size_t way = 0; way < kSeenWays; ++way) {
        if (bucket[way] == tag) {
          bucket[way] = 0;
          return Replay(KeepRing(key, winding, alpha), target, rgb);
        }
      }
      for (size_t way = kSeenWays - 1; way > 0; --way) bucket[way] = bucket[way - 1];
      bucket[0] = tag;
    }
    AddHeldRingNow();
  }
  return BlendPieces(target, winding, rgb, alpha);
}

const CAreaRaster::stKeptRing_t& CAreaRaster::KeepRing(const stRingKey_t& key, bool winding, int alpha) {
  AddHeldRingNow();
  // White blended at coverage a over black leaves a in each colour byte, and every pixel written
  // has its fourth byte cleared: the set fourth byte marks the pixels left alone.
  const int w = width_ - 2, h = height_;
  if (scratch_.size() < (size_t)w * h) scratch_.resize((size_t)w * h);
  FillPixels(scratch_.data(), w * h, 0xFF000000u);
  const RECT limit = limit_;
  limit_ = RECT{0, 0, w, h};
  const RECT written = BlendPieces({reinterpret_cast<unsigned char*>(scratch_.data()), (ptrdiff_t)w * 4},
                                   winding, 0xFFFFFF, alpha);
  limit_ = limit;
  stKeptRing_t ring;
  ring.written = written;
  // Only the rows and columns Blend answers can hold written pixels.
  for (int y = written.top; y < written.bottom; ++y) {
    const uint32_t* row = scratch_.data() + (size_t)y * w;
    for (int x = NextWritten(row, written.left, written.right); x < written.right;) {
      int end = x + 1;
      while (end < written.right && !(row[end] >> 24)) ++end;
      ring.runs.push_back({(uint16_t)y, (uint16_t)x, (uint16_t)(end - x)});
      for (; x < end; ++x) ring.coverage.push_back((uint8_t)row[x]);
      x = NextWritten(row, end, written.right);
    }
  }
  const size_t bytes = ring.Bytes();
  if (bytes > kRingBytes / 16) {
    unkept_ = std::move(ring);
    return unkept_;
  }
  while (ringBytes_ + bytes > kRingBytes && !rings_.empty()) ForgetOldRings();
  ring.used = ringDraws_;
  ringBytes_ += bytes;
  return rings_.emplace(key, std::move(ring)).first->second;
}

void CAreaRaster::ForgetOldRings() {
  // The half used longest ago (at least one ring).
  std::vector<uint64_t> used;
  used.reserve(rings_.size());
  for (const auto& [key, ring] : rings_) used.push_back(ring.used);
  std::nth_element(used.begin(), used.begin() + used.size() / 2, used.end());
  const uint64_t oldest = used[used.size() / 2];
  for (auto it = rings_.begin(); it != rings_.end();) {
    if (it->second.used <= oldest) {
      ringBytes_ -= it->second.Bytes();
      it = rings_.erase(it);
    } else {
      ++it;
    }
  }
}

RECT CAreaRaster::Replay(const stKeptRing_t& ring, const stPixelTarget_t& target, uint32_t rgb) const {
  const uint8_t* a = ring.coverage.data();
  for (const stRingRun_t& run : ring.runs) {
    auto* px = reinterpret_cast<uint32_t*>(target.bits + (ptrdiff_t)(limit_.top + run.y) * target.stride) +
               limit_.left + run.x;
    LerpRun(px, a, run.n, rgb);
    a += run.n;
  }
  const RECT& w = ring.written;
  if (w.right <= w.left) return RECT{0, 0, 0, 0};
  return RECT{w.left + limit_.left, w.top + limit_.top, w.right + limit_.left, w.bottom + limit_.top};
}

CAreaRaster& ThreadAreaRaster() {
  thread_local CAreaRaster raster;
  return raster;
}

}  // namespace GdiplusLayer
