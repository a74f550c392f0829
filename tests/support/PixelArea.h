// The exact area of a simple polygon inside one pixel square, for checking anti-aliased coverage:
// the polygon is clipped to the square (one side at a time) and the rest measured by the shoelace sum.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace QuorTest {

struct stAreaPoint_t {
  double x, y;
};

// The area of the simple polygon inside the pixel square [px, px + 1) x [py, py + 1).
inline double AreaInPixel(std::vector<stAreaPoint_t> poly, int px, int py) {
  auto clip = [&](auto inside, auto cross) {
    std::vector<stAreaPoint_t> out;
    for (size_t i = 0; i < poly.size(); ++i) {
      const stAreaPoint_t a = poly[i], b = poly[(i + 1) % poly.size()];
      if (inside(b)) {
        if (!inside(a)) out.push_back(cross(a, b));
        out.push_back(b);
      } else if (inside(a)) {
        out.push_back(cross(a, b));
      }
    }
    poly = out;
  };
  auto atX = [](double x) {
    return [x](stAreaPoint_t a, stAreaPoint_t b) {
      return stAreaPoint_t{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)};
    };
  };
  auto atY = [](double y) {
    return [y](stAreaPoint_t a, stAreaPoint_t b) {
      return stAreaPoint_t{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y};
    };
  };
  clip([&](stAreaPoint_t p) { return p.x >= px; }, atX(px));
  clip([&](stAreaPoint_t p) { return p.x <= px + 1; }, atX(px + 1));
  clip([&](stAreaPoint_t p) { return p.y >= py; }, atY(py));
  clip([&](stAreaPoint_t p) { return p.y <= py + 1; }, atY(py + 1));
  double area = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const stAreaPoint_t a = poly[i], b = poly[(i + 1) % poly.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return std::abs(area) / 2;
}

}  // namespace QuorTest
