// The record of a canvas's changed tiles on its own: which rectangles a copy is handed for a pattern
// of marks, and what the marks are said to cover.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/DibChanges.h"

namespace {

constexpr int kTw = CDibChanges::kTileWidth, kTh = CDibChanges::kTileHeight;

// A record in step with a window (its first copy made), so that notes mark tiles.
struct stRecord_t {
  CDibChanges changes;
  RECT area;
  stRecord_t(int width, int height) : changes(width, height), area{0, 0, width, height} {
    CDibChanges::stStep_t step{this, 1, 1, area};
    changes.Synced(changes.BeginWhole(), step);
  }
  // The tile (column, row) of every marked tile, from Cover's point of view: noted tiles.
  void NoteTiles(const std::vector<std::pair<int, int>>& tiles) {
    for (auto [c, r] : tiles) changes.Note(RECT{c * kTw, r * kTh, c * kTw + 1, r * kTh + 1});
  }
};

std::string Str(const RECT& r) {
  return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + "}";
}

// Checks that rects cover exactly the marked tiles' pixels cut to area, each pixel once.
std::string CoversExactly(const std::vector<RECT>& rects, const std::vector<std::pair<int, int>>& tiles,
                          const RECT& area, int width, int height) {
  std::set<std::pair<int, int>> marked(tiles.begin(), tiles.end());
  std::vector<uint8_t> hits((size_t)width * height, 0);
  for (const RECT& r : rects) {
    if (r.left < area.left || r.top < area.top || r.right > area.right || r.bottom > area.bottom ||
        r.left >= r.right || r.top >= r.bottom)
      return "rectangle " + Str(r) + " outside the area or empty";
    for (int y = r.top; y < r.bottom; y++)
      for (int x = r.left; x < r.right; x++) hits[(size_t)y * width + x]++;
  }
  for (int y = area.top; y < area.bottom; y++)
    for (int x = area.left; x < area.right; x++) {
      const int want = marked.count({x / kTw, y / kTh}) ? 1 : 0;
      if (hits[(size_t)y * width + x] != want)
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") covered " +
               std::to_string(hits[(size_t)y * width + x]) + " times, marked " + std::to_string(want);
    }
  return "";
}

TEST(DibChanges, MarkPatternsComeOutAsFewRectanglesCoveringExactlyTheMarkedTiles) {
  struct stCase_t {
    const char* name;
    int width, height;
    RECT area;  // right 0: the whole record
    std::vector<std::pair<int, int>> tiles;
    size_t rectangles;  // how many the copy is handed
  };
  std::vector<std::pair<int, int>> column, staircase, block, holed, wide, tall;
  for (int r = 2; r < 9; r++) column.push_back({3, r});
  for (int i = 0; i < 6; i++) staircase.push_back({i, i});
  for (int r = 0; r < 4; r++)
    for (int c = 1; c < 5; c++) block.push_back({c, r});
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++)
      if (r != 1 || c != 1) holed.push_back({c, r});
  for (int r = 1; r < 4; r++)
    for (int c = 60; c < 70; c++) wide.push_back({c, r});  // across the first word of a row
  for (int r = 0; r < 13; r++) tall.push_back({0, r});
  const std::vector<stCase_t> cases = {
      {"one tile", 300, 200, {}, {{2, 3}}, 1},
      {"a column of tiles", 300, 200, {}, column, 1},
      {"a staircase", 300, 200, {}, staircase, 6},
      {"a block", 300, 200, {}, block, 1},
      {"a block with a hole", 300, 200, {}, holed, 4},
      {"two columns side by side, rows apart", 300, 200, {}, {{1, 1}, {1, 2}, {2, 3}, {2, 4}}, 2},
      {"a run across a word of tiles", 2400, 100, {}, wide, 1},
      {"cut to an area off the tile grid", 300, 200, {5, 7, 290, 150}, tall, 1},
      {"the last partial tiles", 300, 200, {}, {{9, 12}, {9, 11}}, 1},
      {"nothing", 300, 200, {}, {}, 0},
  };
  for (const stCase_t& c : cases) {
    stRecord_t record(c.width, c.height);
    const RECT area = c.area.right ? c.area : record.area;
    record.NoteTiles(c.tiles);
    std::vector<RECT> rects;
    const uint64_t pixels = record.changes.TakeMarks(area, [&](const RECT& r) { rects.push_back(r); });
    EXPECT_EQ(CoversExactly(rects, c.tiles, area, c.width, c.height), "") << c.name;
    EXPECT_EQ(rects.size(), c.rectangles) << c.name;
    uint64_t sum = 0;
    for (const RECT& r : rects) sum += (uint64_t)(r.right - r.left) * (uint64_t)(r.bottom - r.top);
    EXPECT_EQ(pixels, sum) << c.name;
    // The marks were taken: the next copy is handed nothing.
    size_t after = 0;
    record.changes.TakeMarks(area, [&](const RECT&) { after++; });
    EXPECT_EQ(after, 0u) << c.name;
  }
}

TEST(DibChanges, CoverCountsMarkedTilesAndTheirRuns) {
  struct stCase_t {
    const char* name;
    int width;
    std::vector<std::pair<int, int>> tiles;
    uint64_t tiles_, runs;
  };
  const std::vector<stCase_t> cases = {
      {"nothing", 300, {}, 0, 0},
      {"one tile", 300, {{4, 4}}, 1, 1},
      {"a run of three", 300, {{1, 0}, {2, 0}, {3, 0}}, 3, 1},
      {"two runs on a row", 300, {{1, 0}, {3, 0}}, 2, 2},
      {"one run on each of two rows", 300, {{1, 0}, {1, 1}}, 2, 2},
      {"a run going on into the next word", 2400, {{62, 2}, {63, 2}, {64, 2}, {65, 2}}, 4, 1},
  };
  for (const stCase_t& c : cases) {
    stRecord_t record(c.width, 200);
    record.NoteTiles(c.tiles);
    const CDibChanges::stCover_t cover = record.changes.Cover(record.area);
    EXPECT_EQ(cover.tiles, c.tiles_) << c.name;
    EXPECT_EQ(cover.runs, c.runs) << c.name;
  }
}

}  // namespace
