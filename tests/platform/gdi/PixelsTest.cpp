// Fills of 32-bit pixels (CPixelFill): every kind of store at every alignment and around every
// length where its stores change, and FillRect on sections around the size from which it writes
// past the caches: every pixel of the area gets the colour, and not one pixel beside it, however
// the rows' ends fall on the memory's lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Win32.h"
#include "platform/gdi/FillKind.h"
#include "platform/gdi/Pixels.h"
#include "support/DibCanvas.h"

using Gdi::CPixelFill;
using Gdi::eFillKind;

namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;

constexpr uint32_t kBefore = 0xA5C3E1F0u, kValue = 0x00123456u;

// An area of rows rows of count pixels, its first pixel offset pixels past a 64-byte boundary,
// gap pixels between one row's end and the next one's start; upward: each row lies before the
// one above it in memory (a bottom-up section).
struct stFillCase_t {
  std::string what;
  int offset, count, rows, gap;
  bool upward;
};

const stFillCase_t kFillCases[] = {
    {"one pixel", 0, 1, 1, 0, false},
    {"one pixel off a line's start", 5, 1, 1, 0, false},
    {"three pixels, all before a 16-byte boundary", 1, 3, 1, 0, false},
    {"a run across one 16-byte boundary", 3, 5, 1, 0, false},
    {"a run of whole lines", 0, 64, 1, 0, false},
    {"a run ending a pixel short of a line", 0, 63, 1, 0, false},
    {"an odd run starting and ending mid-line", 7, 301, 1, 0, false},
    {"rows one after another", 0, 37, 9, 0, false},
    {"rows one after another, upwards", 2, 37, 9, 0, true},
    {"rows with a gap of one pixel", 1, 33, 7, 1, false},
    {"rows with a gap of a canvas wider than its window", 0, 250, 5, 6, false},
    {"odd rows with an odd gap, off a line's start", 11, 129, 6, 3, false},
    {"rows with a gap, upwards", 13, 70, 4, 9, true},
    {"one pixel a row", 3, 1, 20, 5, false},
    {"two pixels a row, across 16-byte boundaries", 3, 2, 12, 2, false},
    {"seven pixels a row, written a pixel at a time", 5, 7, 10, 3, false},
    {"eight pixels a row, the shortest in wide stores, upwards", 6, 8, 10, 1, true},
};

// Lengths in pixels on either side of where some kind's stores change: 8 (256-bit stores), 16 (a
// 64-byte line, 128-bit streamed stores from 4), 32 (the wide call), 64 (two lines), and the
// shortest run in fast-string stores; and one run of several pages.
std::vector<int> BoundaryLengths() {
  std::vector<int> lengths;
  for (int n = 1; n <= 17; n++) lengths.push_back(n);
  const int string = (int)(Gdi::kStringRunBytes / 4);
  for (int at : {24, 32, 48, 64, 80, string})
    for (int n : {at - 1, at, at + 1}) lengths.push_back(n);
  lengths.push_back(5 * string + 7);
  return lengths;
}

// The cases of the table, then every start offset in a line (0 to 15 pixels) with every boundary
// length: as one run, as rows with a gap, and as rows with a gap upwards.
std::vector<stFillCase_t> FillCases() {
  std::vector<stFillCase_t> cases(std::begin(kFillCases), std::end(kFillCases));
  for (int offset = 0; offset < 16; offset++)
    for (int n : BoundaryLengths()) {
      const std::string at =
          std::to_string(n) + " pixels from pixel " + std::to_string(offset) + " of a line";
      cases.push_back({at, offset, n, 1, 0, false});
      cases.push_back({"rows of " + at + ", gap 5", offset, n, 3, 5, false});
      cases.push_back({"rows of " + at + ", gap 3, upwards", offset, n, 3, 3, true});
    }
  return cases;
}

// Fills one case's area with a fill of the given kind, in a buffer of kBefore with room around it;
// answers the first pixel that is not what it should be (-1: none).
long FillAndCheck(const stFillCase_t& c, eFillKind kind, std::vector<uint32_t>& memory) {
  const int margin = 32, pitchPx = c.count + c.gap;
  const size_t span = (size_t)pitchPx * (size_t)c.rows;
  memory.assign(span + 2 * margin + 16, kBefore);
  // 64-byte aligned start within the vector, then the case's offset.
  uint32_t* base = memory.data() + margin;
  base += (64 - (reinterpret_cast<uintptr_t>(base) & 63)) / 4 % 16;
  uint32_t* area = base + c.offset;
  const ptrdiff_t pitch = (ptrdiff_t)pitchPx * 4 * (c.upward ? -1 : 1);
  uint8_t* first = reinterpret_cast<uint8_t*>(c.upward ? area + (size_t)pitchPx * (c.rows - 1) : area);
  {
    CPixelFill fill(kind);
    fill.Area(first, pitch, c.rows, c.count, kValue);
  }
  for (size_t i = 0; i < memory.size(); i++) {
    const ptrdiff_t at = &memory[i] - area;
    const bool inside = at >= 0 && (size_t)at < span && at % pitchPx < c.count;
    if (memory[i] != (inside ? kValue : kBefore)) return (long)i;
  }
  return -1;
}

class PixelFillOfKind : public ::testing::TestWithParam<eFillKind> {};

TEST_P(PixelFillOfKind, EveryPixelOfTheAreaAndNoneBesideIt) {
  const eFillKind kind = GetParam();
  if (!Gdi::FillKindRuns(Gdi::FillProcessor(), kind))
    GTEST_SKIP() << "this processor has no " << Gdi::FillKindName(kind) << " stores";
  ASSERT_EQ(CPixelFill(kind).Kind(), kind);
  std::vector<uint32_t> memory;
  for (const stFillCase_t& c : FillCases()) EXPECT_EQ(FillAndCheck(c, kind, memory), -1) << c.what;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, PixelFillOfKind,
                         ::testing::Values(eFillKind::Plain, eFillKind::Wide, eFillKind::String,
                                           eFillKind::Streamed),
                         [](const ::testing::TestParamInfo<eFillKind>& info) {
                           std::string name = Gdi::FillKindName(info.param);
                           name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                           return name;
                         });

// Sections whose fills come to just under, at and just over the size from which FillRect writes
// past the caches (one pixel row more or less), filled whole, in part with odd edges and again, and
// top-down and bottom-up: every pixel as a fill of each rectangle in turn leaves it. The fills
// choose as on this processor with an 8 MiB third-level cache, so that the sizes are the same on
// every machine.
TEST(PixelFill, FillRectAroundTheStreamingSize) {
  Gdi::CFillCacheForTests caches(8 * kMiB);
  const uint64_t pixels = Gdi::StreamedFillBytes(Gdi::FillProcessor()) / 4;
  constexpr int kWidth = 1024;
  const int rows = (int)(pixels / kWidth);
  ASSERT_EQ(rows * (uint64_t)kWidth, pixels) << "the rows make the size exactly";
  struct stCase_t {
    int height;
    bool bottomUp;
  };
  const stCase_t cases[] = {{rows - 1, false}, {rows, false}, {rows + 1, false}, {rows + 1, true}};
  struct stFill_t {
    RECT rect;
    COLORREF colour;
  };
  for (const stCase_t& c : cases) {
    CDibCanvas canvas(kWidth, c.height, RGB(0, 0, 0), 32, c.bottomUp);
    const stFill_t fills[] = {
        {{0, 0, kWidth, c.height}, RGB(10, 20, 30)},          // the whole: the first fill of a section
        {{0, 0, kWidth, c.height}, RGB(40, 50, 60)},          // and again, which writes every pixel
        {{3, 1, kWidth - 5, c.height - 2}, RGB(70, 80, 90)},  // rows with ends anywhere in a line
        {{1, 0, 2, c.height}, RGB(1, 2, 3)},                  // one column
    };
    // Rows of expected pixels, as GDI leaves them: 0 in the fourth byte.
    std::vector<uint32_t> expected((size_t)kWidth * c.height, 0);
    for (const stFill_t& f : fills) {
      HBRUSH brush = CreateSolidBrush(f.colour);
      ASSERT_TRUE(FillRect(canvas.Dc(), &f.rect, brush));
      DeleteObject(brush);
      const uint32_t bgrx = GetBValue(f.colour) | (GetGValue(f.colour) << 8) | (GetRValue(f.colour) << 16);
      for (int y = f.rect.top; y < f.rect.bottom; y++)
        std::fill_n(&expected[(size_t)y * kWidth + f.rect.left], f.rect.right - f.rect.left, bgrx);
      for (int y = 0; y < c.height; y++) {
        const auto* row = reinterpret_cast<const uint32_t*>(canvas.Row(y));
        const uint32_t* want = &expected[(size_t)y * kWidth];
        if (std::equal(row, row + kWidth, want)) continue;
        const int x = (int)(std::mismatch(row, row + kWidth, want).first - row);
        ADD_FAILURE() << kWidth << "x" << c.height << (c.bottomUp ? " bottom-up" : "") << ", fill of "
                      << f.rect.left << "," << f.rect.top << "-" << f.rect.right << "," << f.rect.bottom
                      << ": pixel " << x << "," << y << " is " << std::hex << row[x] << ", not " << want[x];
        break;
      }
    }
  }
}

}  // namespace
