// Thin lines: the pixels come out as the exact rounding of the line at every step of the major axis
// (a tie to the smaller coordinate), whatever the direction, the clipping and the length, and
// neighbouring pixels of one row come out as one run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/gdi/Raster.h"
#include "platform/gdi/RasterRoundBox.h"

namespace {

using Pixel = std::pair<int, int>;  // x, y

struct CRecordSink : Gdi::ISpanSink {
  struct stSpan_t {
    int y, x0, x1;
  };
  std::vector<stSpan_t> spans;
  void Span(int y, int x0, int x1) override { spans.push_back({y, x0, x1}); }
  std::set<Pixel> Pixels() const {
    std::set<Pixel> out;
    for (const auto& s : spans)
      for (int x = s.x0; x < s.x1; ++x) out.insert({x, s.y});
    return out;
  }
};

int64_t CeilDiv(int64_t a, int64_t b) {  // b > 0
  return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

// One pixel per major step, its minor coordinate the line's value there rounded half down,
// computed on its own at every step.
std::set<Pixel> Expected(POINT a, POINT b, bool includeLast, const RECT& bounds) {
  std::set<Pixel> out;
  const int64_t dx = (int64_t)b.x - a.x, dy = (int64_t)b.y - a.y;
  if (dx == 0 && dy == 0) {
    if (includeLast && a.x >= bounds.left && a.x < bounds.right && a.y >= bounds.top && a.y < bounds.bottom)
      out.insert({a.x, a.y});
    return out;
  }
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const int64_t dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx, den = std::llabs(dMajor);
  const int64_t steps = includeLast ? den : den - 1;
  for (int64_t i = 0; i <= steps; ++i) {
    const int64_t num = i * dMinor;
    const int64_t minor = (xMajor ? a.y : a.x) + CeilDiv(2 * num - den, 2 * den);
    const int64_t major = (xMajor ? a.x : a.y) + (dMajor > 0 ? i : -i);
    const int64_t x = xMajor ? major : minor, y = xMajor ? minor : major;
    if (x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom)
      out.insert({(int)x, (int)y});
  }
  return out;
}

TEST(RasterTest, ThinLinesLightTheRoundedPixelOfEveryStep) {
  const RECT wide{-100000, -100000, 100000, 100000};
  const RECT box{10, 20, 300, 200};
  struct stCase_t {
    const char* name;
    POINT a, b;
    RECT bounds;
  } cases[] = {
      {"shallow right", {0, 0}, {17, 5}, wide},
      {"shallow left", {17, 5}, {0, 0}, wide},
      {"steep down", {3, 1}, {-4, 40}, wide},
      {"steep up", {-4, 40}, {3, 1}, wide},
      {"diagonal", {0, 0}, {-30, -30}, wide},
      {"ties every other step", {0, 0}, {10, 5}, wide},
      {"horizontal", {5, 7}, {-50, 7}, wide},
      {"vertical", {5, 7}, {5, 90}, wide},
      {"single point", {4, 4}, {4, 4}, wide},
      {"starts left of the box", {-500, 30}, {250, 150}, box},
      {"crosses the box steeply", {40, -300}, {120, 900}, box},
      {"misses the box", {-50, 0}, {0, 10}, box},
      {"long and shallow", {-90000, -3}, {90000, 7}, wide},
  };
  for (const auto& c : cases) {
    for (bool last : {false, true}) {
      CRecordSink sink;
      Gdi::RasterThinLine(c.a, c.b, last, c.bounds, sink);
      EXPECT_EQ(sink.Pixels(), Expected(c.a, c.b, last, c.bounds))
          << c.name << (last ? " with" : " without") << " the last pixel";
    }
  }
}

TEST(RasterTest, RandomLinesMatchTheRoundingAndEachPixelComesOnce) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> coord(-300, 900);
  const RECT bounds{0, 0, 640, 480};
  for (int i = 0; i < 3000; ++i) {
    POINT a{coord(random), coord(random)}, b{coord(random), coord(random)};
    CRecordSink sink;
    Gdi::RasterThinLine(a, b, i % 2 == 0, bounds, sink);
    size_t count = 0;
    for (const auto& s : sink.spans) count += (size_t)(s.x1 - s.x0);
    const auto pixels = sink.Pixels();
    ASSERT_EQ(count, pixels.size()) << "a pixel came twice for " << a.x << "," << a.y << " -> " << b.x << ","
                                    << b.y;
    ASSERT_EQ(pixels, Expected(a, b, i % 2 == 0, bounds)) << a.x << "," << a.y << " -> " << b.x << "," << b.y;
  }
}

TEST(RasterTest, ShallowLinesComeAsOneRunPerRow) {
  CRecordSink sink;
  Gdi::RasterThinLine({0, 0}, {40, 3}, true, RECT{-10, -10, 100, 100}, sink);
  ASSERT_EQ(sink.spans.size(), 4u);  // rows 0..3, each one run
  for (size_t i = 0; i < sink.spans.size(); ++i) EXPECT_EQ(sink.spans[i].y, (int)i);
  EXPECT_EQ(sink.spans.front().x0, 0);
  EXPECT_EQ(sink.spans.back().x1, 41);
}

// A rounded box worked out on its own, row by row: the corner run of each row from the quarter
// curve at the row's two edges and its middle, as the outline rule says.
struct stBoxRuns_t {
  std::vector<CRecordSink::stSpan_t> outline, interior, filled;
};

stBoxRuns_t ExpectedBox(const RECT& box, int cornerWidth, int cornerHeight, const RECT& bounds) {
  stBoxRuns_t out;
  const int w = box.right - box.left, h = box.bottom - box.top;
  if (w <= 0 || h <= 0) return out;
  cornerWidth = std::clamp(cornerWidth, 1, w);
  cornerHeight = std::clamp(cornerHeight, 1, h);
  const int a = (cornerWidth - 1) / 2, b = (cornerHeight - 1) / 2;
  auto column = [&](double v) {
    if (v <= 0) return (double)a;
    if (v > b) return -1.0;
    if (b == 0) return (double)a;
    const double t = v / b;
    return a * std::sqrt(std::max(0.0, 1 - t * t));
  };
  const int cxL = box.left + a, cxR = box.right - 1 - a, cyT = box.top + b, cyB = box.bottom - 1 - b;
  for (int y = std::max<int>(box.top, bounds.top); y < std::min<int>(box.bottom, bounds.bottom); ++y) {
    int lo = a, hi = a;
    bool edge = false;
    if (y <= cyT || y >= cyB) {
      const int dy = y <= cyT ? cyT - y : y - cyB;
      const int runLo = std::max((int)std::floor(column(dy + 0.5)) + 1, 0);
      const int runHi = std::min((int)std::floor(column(dy - 0.5)), a);
      const int sample = (int)std::lround(column(dy));
      lo = runLo <= runHi ? std::min(runLo, sample) : sample;
      hi = runLo <= runHi ? std::max(runHi, sample) : sample;
      edge = dy == b;
    }
    const int left0 = cxL - hi, left1 = cxL - lo, right0 = cxR + lo, right1 = cxR + hi;
    const bool solid = edge || left1 + 1 >= right0;
    out.filled.push_back({y, left0, right1 + 1});
    if (solid) {
      out.outline.push_back({y, left0, right1 + 1});
    } else {
      out.outline.push_back({y, left0, left1 + 1});
      out.outline.push_back({y, right0, right1 + 1});
      out.interior.push_back({y, left1 + 1, right0});
    }
  }
  return out;
}

bool SameSpans(const std::vector<CRecordSink::stSpan_t>& a, const std::vector<CRecordSink::stSpan_t>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& p, const auto& q) {
           return p.y == q.y && p.x0 == q.x0 && p.x1 == q.x1;
         });
}

// Circles, ellipses and rounded boxes of every size the toolkit draws, whole and cut by the
// bounds at the top, the bottom or through the middle: the runs come out as the row-by-row
// working gives them, whichever rows are in view.
TEST(RasterTest, RoundBoxRunsMatchTheRowByRowWorking) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int> at(-80, 200), size(1, 160), corner(0, 170);
  const RECT cuts[] = {{-1000, -1000, 1000, 1000}, {0, 0, 120, 120}, {-50, 40, 300, 41}, {10, 100, 60, 400}};
  for (int i = 0; i < 4000; ++i) {
    const int x = at(random), y = at(random), w = size(random), h = i % 3 == 0 ? w : size(random);
    const RECT box{x, y, x + w, y + h};
    const bool circle = i % 2 == 0;
    const int cw = circle ? w : corner(random), ch = circle ? h : corner(random);
    const RECT& bounds = cuts[i % 4];
    CRecordSink outline, interior, filled;
    Gdi::RasterRoundBox(box, cw, ch, bounds, &outline, &interior, &filled);
    const stBoxRuns_t expected = ExpectedBox(box, cw, ch, bounds);
    ASSERT_TRUE(SameSpans(outline.spans, expected.outline))
        << x << "," << y << " " << w << "x" << h << " " << cw << "," << ch;
    ASSERT_TRUE(SameSpans(interior.spans, expected.interior)) << x << "," << y << " " << w << "x" << h;
    ASSERT_TRUE(SameSpans(filled.spans, expected.filled)) << x << "," << y << " " << w << "x" << h;
  }
}

}  // namespace

namespace {

// Quarter circles of every radius whose runs are kept: stepping in whole numbers gives the runs the
// square roots give, row for row.
TEST(RasterTest, CircleQuarterRunsInWholeNumbersMatchTheCurve) {
  using Gdi::RoundBoxDetail::stQuarter_t;
  using Gdi::RoundBoxDetail::stRowRun_t;
  std::vector<stRowRun_t> stepped(1024), curved(1024);
  for (int r = 0; r < 1024; ++r) {
    const stQuarter_t q{(double)r, (double)r};
    q.CircleRuns(stepped.data());
    q.CurveRuns(curved.data());
    for (int dy = 0; dy <= r; ++dy) {
      ASSERT_EQ(stepped[(size_t)dy].first, curved[(size_t)dy].first) << "radius " << r << " row " << dy;
      ASSERT_EQ(stepped[(size_t)dy].second, curved[(size_t)dy].second) << "radius " << r << " row " << dy;
    }
  }
}

}  // namespace
