// What changed on a section since it was last copied to a window, kept as tiles: a copy of a frame
// in which a script drew a few pictures then moves those pictures' tiles, not the whole canvas.
// Invariants:
// - A tile is marked after its pixels are written, and a copy clears a tile's mark before it reads
//   the tile: a write the copy misses leaves its mark for the next copy.
// - The marks mean something only while the record is in step with a window (the last copy went
//   there and nothing else drew on the window since); out of step, the next copy takes the whole,
//   so marks are only kept (and their memory only made) once a copy brought the record in step.
// - Once the marks cover most of the section, the next copy takes the whole, and drawing notes
//   nothing more until it: a frame drawn all over pays for its first notes only.
// - Marks are atomic: drawing calls note on any thread, under the lock of the DC the section is
//   selected in or the toolkit's own lock around straight writes; copies hold the former.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/Types.h"

namespace Gdi {
// Turns the comparison after every copy of changed parts on (1) or off (0) for tests; answers the
// setting before. It starts as QUORLET_CHECK_COPIES says.
int CheckChangedCopies(int on);
}  // namespace Gdi

class CDibChanges {
 public:
  // 128 bytes of a 32-bit row by 16 rows: small enough that a sprite's tiles stay near its size,
  // large enough that a whole frame's marks are a few hundred words.
  static constexpr int kTileWidth = 32;
  static constexpr int kTileHeight = 16;

  CDibChanges(int width, int height);
  CDibChanges(const CDibChanges&) = delete;
  CDibChanges& operator=(const CDibChanges&) = delete;

  // Marks the tiles under area (section pixels; cut to the section). Tiles marked already cost a
  // read each, so a frame of many calls over the same tiles pays little after its first calls.
  void Note(const RECT& area);
  // Marks the tiles a one-pixel line from a to b may light within box (the line's pixels lie in
  // it: the line's own box cut to the clip): on each row of tiles, only the columns the line
  // crosses there, a pixel wider on each side than the ideal line, so that however its pixels are
  // rounded none is left unmarked. One call per line, whatever its length in pixels.
  void NoteLine(POINT a, POINT b, const RECT& box);
  // Everything may have changed: the next copy takes the whole.
  void NoteAll() { epoch_.fetch_add(1); }
  // NoteAll, and the marks' memory goes back until the next copy. Only with every writer kept out
  // (the lock of the DC the section is selected in, and the toolkit's own around straight writes).
  void Forget();

  // The window a copy brought the section to, as the window's surface identifies it: the surface,
  // its generation and how many times it had been taken for drawing after that copy.
  struct stStep_t {
    const void* surface = nullptr;
    uint64_t generation = 0;
    uint64_t takes = 0;
    RECT area{0, 0, 0, 0};
  };
  // True when the last copy left the window `now` describes as it is, over the same area.
  bool InStep(const stStep_t& now) const;
  // Before a copy of the whole: drops the marks made until now (the copy reads what they mark)
  // and answers what Synced needs.
  uint64_t BeginWhole();
  // After that copy: the record is in step with the window `after` describes, unless NoteAll came
  // after BeginWhole answered `begun`.
  void Synced(uint64_t begun, const stStep_t& after);
  // After a copy of the marked tiles: the window now answers to `after`.
  void Stepped(const stStep_t& after) {
    step_ = after;
    SetFullAt();
  }
  // How much of area the marks cover: the marked tiles (each counted whole) and the runs they
  // make along rows of tiles. Only while InStep.
  struct stCover_t {
    uint64_t tiles = 0, runs = 0;
  };
  stCover_t Cover(const RECT& area) const;
  // Clears the marks within `area` and calls each(rect) once for every run of marked tiles on a row
  // of tiles, cut to area, runs of the same columns on rows of tiles one under the other given as
  // one rectangle; answers the number of pixels those rectangles hold. Every marked pixel of area
  // lies in exactly one rectangle. Marks outside area are dropped. Only while InStep.
  template <class F>
  uint64_t TakeMarks(const RECT& area, F&& each);

 private:
  // Marks tile columns c0..c1 (both included) on one row of tiles.
  void MarkRow(int row, int c0, int c1);

  int width_, height_;
  int tileRows_, wordsPerRow_;
  std::unique_ptr<std::atomic<uint64_t>[]> marks_;
  // marks_ once made; null before the first copy, when nothing needs marking.
  std::atomic<std::atomic<uint64_t>*> live_{nullptr};
  // Bumped by NoteAll; the step holds the value its copy began at.
  std::atomic<uint64_t> epoch_{1};
  // Tiles marked since the last copy, and whether they came to cover most of the section: then
  // the next copy takes the whole anyway (the epoch moved on), and notes stop marking until it.
  std::atomic<uint64_t> marked_{0};
  std::atomic<bool> full_{false};
  // The marked tiles at which the marks cover most of the area copied last (a section laid out
  // larger than its window is copied in part). Read by writers on any thread.
  std::atomic<uint64_t> fullAt_{0};
  void SetFullAt();
  uint64_t stepEpoch_ = 0;  // 0: never in step
  stStep_t step_;
  // TakeMarks' rectangles still open downwards, by left edge, and those of the row being read
  // (kept between copies so that a copy allocates nothing).
  std::vector<RECT> open_, next_;
};

template <class F>
uint64_t CDibChanges::TakeMarks(const RECT& area, F&& each) {
  std::atomic<uint64_t>* marks = live_.load();
  if (!marks) return 0;
  uint64_t pixels = 0;
  auto give = [&](const RECT& r) {
    each(r);
    pixels += (uint64_t)(r.right - r.left) * (uint64_t)(r.bottom - r.top);
  };
  open_.clear();
  marked_.store(0);  // a count a little off (a note racing this) only moves when the whole goes
  for (int row = 0; row < tileRows_; row++) {
    const int top = row * kTileHeight, bottom = top + kTileHeight;
    const int y0 = top > area.top ? top : area.top;
    const int y1 = bottom < area.bottom ? bottom : area.bottom;
    next_.clear();
    size_t above = 0;  // the first rectangle of open_ not yet continued or given
    int runStart = -1;
    auto flush = [&](int endTile) {
      if (runStart < 0) return;
      int x0 = runStart * kTileWidth, x1 = endTile * kTileWidth;
      runStart = -1;
      if (x0 < area.left) x0 = area.left;
      if (x1 > area.right) x1 = area.right;
      if (x0 >= x1 || y0 >= y1) return;
      // Rectangles above that end left of this run end here; one of the same columns that reaches
      // this row goes on down.
      while (above < open_.size() && open_[above].left < x0) give(open_[above++]);
      if (above < open_.size() && open_[above].left == x0 && open_[above].right == x1 &&
          open_[above].bottom == y0) {
        next_.push_back(RECT{x0, open_[above].top, x1, y1});
        above++;
      } else {
        next_.push_back(RECT{x0, y0, x1, y1});
      }
    };
    std::atomic<uint64_t>* words = marks + (size_t)row * (size_t)wordsPerRow_;
    for (int w = 0; w < wordsPerRow_; w++) {
      const uint64_t bits = words[w].load(std::memory_order_relaxed) ? words[w].exchange(0) : 0;
      const int base = w * 64;
      int at = 0;  // the next bit of the word to look at
      for (;;) {
        if (runStart < 0) {
          const uint64_t rest = at < 64 ? bits >> at : 0;
          if (!rest) break;
          at += __builtin_ctzll(rest);
          runStart = base + at;
        }
        // Within a run: it ends at the next clear bit, or goes on into the next word.
        const uint64_t clear = at < 64 ? ~bits >> at : 0;
        if (!clear) break;
        at += __builtin_ctzll(clear);
        flush(base + at);
      }
    }
    flush(wordsPerRow_ * 64);
    while (above < open_.size()) give(open_[above++]);
    open_.swap(next_);
  }
  for (const RECT& r : open_) give(r);
  open_.clear();
  return pixels;
}
