// Sections laid out smaller than their size and then packed (DibPackPixels): whatever touches one
// next (a drawing, a copy out, a pixel or row read, the object's description, a writer straight
// into its memory) finds every pixel it had, as on a twin that was never packed; and only such a
// section, with memory of its own, packs.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "platform/Win32.h"
#include "platform/gdi/Packing.h"
#include "support/DibCanvas.h"

namespace {

// Large enough that its pixels are a mapping of their own, which the system can take back.
constexpr int kWidth = 1024, kHeight = 600, kKeptW = 200, kKeptH = 150;

void Draw(HDC dc) {
  for (int y = 0; y < kKeptH; y += 10) {
    const RECT band{0, y, kKeptW, y + 10};
    HBRUSH brush = CreateSolidBrush(RGB(y, 255 - y, (y * 7) & 0xFF));
    FillRect(dc, &band, brush);
    DeleteObject(brush);
  }
  Ellipse(dc, 20, 20, 120, 90);
  SetTextColor(dc, RGB(255, 255, 255));
  TextOutW(dc, 30, 100, L"packed", 6);
  for (int x = 0; x < kKeptW; x += 3) SetPixel(dc, x, (x * 13) % kKeptH, RGB(x, 1, 2));
}

// Every pixel of both, read by copying each whole into a plain section.
::testing::AssertionResult SameAs(CDibCanvas& a, CDibCanvas& b, int width = kWidth, int height = kHeight) {
  CDibCanvas aCopy(width, height, RGB(0, 0, 0)), bCopy(width, height, RGB(0, 0, 0));
  if (!BitBlt(aCopy.Dc(), 0, 0, width, height, a.Dc(), 0, 0, SRCCOPY) ||
      !BitBlt(bCopy.Dc(), 0, 0, width, height, b.Dc(), 0, 0, SRCCOPY))
    return ::testing::AssertionFailure() << "no copy";
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++)
      if (aCopy.At(x, y) != bCopy.At(x, y))
        return ::testing::AssertionFailure() << "differs at " << x << "," << y << ": " << std::hex
                                             << aCopy.At(x, y) << " against " << bCopy.At(x, y);
  return ::testing::AssertionSuccess();
}

TEST(PackedDibTest, WhateverTouchesAPackedSectionFindsItsPixels) {
  const struct {
    const char* name;
    // Touches the section; answers what it read, to be the same on both.
    std::function<std::vector<uint32_t>(CDibCanvas&)> touch;
  } cases[] = {
      {"copied out", [](CDibCanvas&) { return std::vector<uint32_t>{}; }},
      {"drawn on",
       [](CDibCanvas& c) {
         const RECT r{50, 40, 150, 60};
         FillRect(c.Dc(), &r, (HBRUSH)GetStockObject(GRAY_BRUSH));
         return std::vector<uint32_t>{};
       }},
      {"a pixel read",
       [](CDibCanvas& c) {
         return std::vector<uint32_t>{GetPixel(c.Dc(), 60, 50), GetPixel(c.Dc(), kKeptW - 1, kKeptH - 1)};
       }},
      {"rows read",
       [](CDibCanvas& c) {
         BITMAPINFO info{};
         info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
         std::vector<uint32_t> rows((size_t)kWidth * 4);
         GetDIBits(c.Dc(), c.Bitmap(), 60, 4, rows.data(), &info, DIB_RGB_COLORS);
         return rows;
       }},
      {"described",
       [](CDibCanvas& c) {
         DIBSECTION ds{};
         GetObjectW(c.Bitmap(), sizeof(ds), &ds);
         const auto* bits = static_cast<const uint32_t*>(ds.dsBm.bmBits);
         const size_t stride = (size_t)ds.dsBm.bmWidthBytes / 4;
         return std::vector<uint32_t>{bits[70 * stride + 80], bits[10 * stride + 190]};
       }},
      {"written straight into",
       [](CDibCanvas& c) {
         // A writer lays out what it reaches, then goes to the memory at the stride that gives.
         DibReachColumns(c.Bitmap(), 101, 81);
         DIBSECTION ds{};
         GetObjectW(c.Bitmap(), sizeof(ds), &ds);
         auto* bits = static_cast<uint32_t*>(ds.dsBm.bmBits);
         bits[80 * ((size_t)ds.dsBm.bmWidthBytes / 4) + 100] = 0x123456;
         return std::vector<uint32_t>{};
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDibCanvas twin(kWidth, kHeight, RGB(0, 0, 0)), packed(kWidth, kHeight, RGB(0, 0, 0));
    ASSERT_NE(DibKeepColumns(twin.Bitmap(), kKeptW, kKeptH), nullptr);
    const stDibColumns_t* layout = DibKeepColumns(packed.Bitmap(), kKeptW, kKeptH);
    ASSERT_NE(layout, nullptr);
    Draw(twin.Dc());
    Draw(packed.Dc());
    ASSERT_TRUE(DibPackPixels(packed.Bitmap()));
    // Nothing reads as laid out while packed: a writer asks for its part first.
    EXPECT_EQ(layout->columns.load(), 0);
    EXPECT_EQ(layout->rows.load(), 0);
    EXPECT_FALSE(DibPackPixels(packed.Bitmap()));  // once
    EXPECT_EQ(c.touch(packed), c.touch(twin));
    EXPECT_TRUE(SameAs(packed, twin));
    EXPECT_GE(layout->columns.load(), kKeptW);
    EXPECT_GE(layout->rows.load(), kKeptH);
  }
}

TEST(PackedDibTest, OnlyALargeSectionLaidOutInPartPacks) {
  CDibCanvas whole(kWidth, kHeight, RGB(0, 0, 0)), small(100, 50, RGB(0, 0, 0));
  EXPECT_FALSE(DibPackPixels(whole.Bitmap()));  // laid out whole
  ASSERT_NE(DibKeepColumns(small.Bitmap(), 20, 20), nullptr);
  EXPECT_FALSE(DibPackPixels(small.Bitmap()));  // its pixels are heap memory
  EXPECT_FALSE(DibPackPixels(nullptr));
  // A refused section is as it was.
  const RECT r{0, 0, 20, 20};
  FillRect(small.Dc(), &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetPixel(small.Dc(), 5, 5), RGB(255, 255, 255));
}

// A small section laid out whole (a child window's canvas) packs through DibPackWhole: its pixels
// move to memory the system can take back, and whatever touches it next finds them all.
TEST(PackedDibTest, ASmallSectionLaidOutWholePacksAndComesBackWhole) {
  constexpr int kSmallW = kKeptW, kSmallH = kKeptH;
  const struct {
    const char* name;
    std::function<void(CDibCanvas&, uint32_t* bits)> touch;
  } cases[] = {
      {"copied out", [](CDibCanvas&, uint32_t*) {}},
      {"drawn on",
       [](CDibCanvas& c, uint32_t*) {
         const RECT r{50, 40, 150, 60};
         FillRect(c.Dc(), &r, (HBRUSH)GetStockObject(GRAY_BRUSH));
       }},
      {"written straight into",
       [](CDibCanvas& c, uint32_t* bits) {
         DibReachColumns(c.Bitmap(), 101, 81);
         bits[80 * kSmallW + 100] = 0x123456;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDibCanvas twin(kSmallW, kSmallH, RGB(0, 0, 0)), packed(kSmallW, kSmallH, RGB(0, 0, 0));
    Draw(twin.Dc());
    Draw(packed.Dc());
    void* bits = nullptr;
    const stDibColumns_t* layout = DibPackWhole(packed.Bitmap(), &bits);
    ASSERT_NE(layout, nullptr);
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(layout->columns.load(), 0);
    EXPECT_EQ(layout->rows.load(), 0);
    EXPECT_EQ(layout->stride.load(), kSmallW * 4);
    // The section now describes its pixels at their new address.
    DIBSECTION ds{};
    GetObjectW(packed.Bitmap(), sizeof(ds), &ds);
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    c.touch(packed, static_cast<uint32_t*>(bits));
    GetObjectW(twin.Bitmap(), sizeof(ds), &ds);
    c.touch(twin, static_cast<uint32_t*>(ds.dsBm.bmBits));
    EXPECT_TRUE(SameAs(packed, twin, kSmallW, kSmallH));
    EXPECT_EQ(layout->columns.load(), kSmallW);
    EXPECT_EQ(layout->rows.load(), kSmallH);
    // Packed again, it keeps its new memory and comes back as before.
    void* again = nullptr;
    EXPECT_EQ(DibPackWhole(packed.Bitmap(), &again), layout);
    EXPECT_EQ(again, bits);
    EXPECT_TRUE(SameAs(packed, twin, kSmallW, kSmallH));
  }
  EXPECT_EQ(DibPackWhole(nullptr, nullptr), nullptr);
}

// A section of several slices is packed on the packing thread, a slice at a time. Stopped there
// part way, it is touched from another thread: the touch finds every pixel, and once the packing
// thread goes on the section stays as a twin that was never packed. Left alone, it ends packed and
// comes back whole. Both for a section laid out in part and for one laid out whole (DibPackWhole).
constexpr int kLargeW = 1536, kLargeH = 1024;  // 6 MB: several slices
constexpr int kWatchdogMs = 60000;

void DrawAllOver(HDC dc) {
  for (int y = 0; y < kLargeH; y += 16) {
    const RECT band{(y * 5) % 300, y, kLargeW - (y * 3) % 200, y + 16};
    HBRUSH brush = CreateSolidBrush(RGB(y & 0xFF, (y * 3) & 0xFF, 255 - (y & 0xFF)));
    FillRect(dc, &band, brush);
    DeleteObject(brush);
  }
  for (int x = 0; x < kLargeW; x += 97) {
    MoveToEx(dc, x, 0, nullptr);
    LineTo(dc, kLargeW - x, kLargeH - 1);
  }
  TextOutW(dc, 700, 900, L"far down", 8);
}

// Runs f on a thread of its own and waits for it under the watchdog.
template <typename F>
::testing::AssertionResult OnAnotherThread(F f) {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> ended = done->get_future();
  std::thread([f, done]() mutable {
    f();
    done->set_value();
  }).detach();
  if (ended.wait_for(std::chrono::milliseconds(kWatchdogMs)) != std::future_status::ready)
    return ::testing::AssertionFailure() << "the other thread never ended";
  return ::testing::AssertionSuccess();
}

// Lets every slice through again at the end of a test, whatever it ended with.
struct CPacksLetGo {
  ~CPacksLetGo() { Gdi::HoldPacksAfter(-1); }
};

const stDibColumns_t* StartPack(CDibCanvas& c, bool whole) {
  if (whole) {
    void* bits = nullptr;
    return DibPackWhole(c.Bitmap(), &bits);
  }
  const stDibColumns_t* layout = DibKeepColumns(c.Bitmap(), kLargeW, kLargeH);
  DrawAllOver(c.Dc());
  return layout && DibPackPixels(c.Bitmap()) ? layout : nullptr;
}

TEST(PackedDibTest, ALargeSectionTouchedWhileItsPackIsUnderWayKeepsEveryPixel) {
  CPacksLetGo letGo;
  const struct {
    const char* name;
    std::function<std::vector<uint32_t>(CDibCanvas&)> touch;
  } cases[] = {
      {"copied out",
       [](CDibCanvas& c) {
         CDibCanvas copy(64, 64, RGB(0, 0, 0));
         BitBlt(copy.Dc(), 0, 0, 64, 64, c.Dc(), 1200, 900, SRCCOPY);
         std::vector<uint32_t> pixels;
         for (int y = 0; y < 64; y++)
           for (int x = 0; x < 64; x++) pixels.push_back(copy.At(x, y));
         return pixels;
       }},
      {"drawn on",
       [](CDibCanvas& c) {
         const RECT r{1000, 500, 1400, 1000};
         FillRect(c.Dc(), &r, (HBRUSH)GetStockObject(GRAY_BRUSH));
         return std::vector<uint32_t>{};
       }},
      {"a pixel read", [](CDibCanvas& c) { return std::vector<uint32_t>{GetPixel(c.Dc(), 1201, 1000)}; }},
      {"rows read",
       [](CDibCanvas& c) {
         BITMAPINFO info{};
         info.bmiHeader = {sizeof(BITMAPINFOHEADER), kLargeW, -4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
         std::vector<uint32_t> rows((size_t)kLargeW * 4);
         GetDIBits(c.Dc(), c.Bitmap(), 990, 4, rows.data(), &info, DIB_RGB_COLORS);
         return rows;
       }},
      {"written straight into",
       [](CDibCanvas& c) {
         DibReachColumns(c.Bitmap(), 1501, 1001);
         DIBSECTION ds{};
         GetObjectW(c.Bitmap(), sizeof(ds), &ds);
         auto* bits = static_cast<uint32_t*>(ds.dsBm.bmBits);
         bits[1000 * ((size_t)ds.dsBm.bmWidthBytes / 4) + 1500] = 0x123456;
         return std::vector<uint32_t>{};
       }},
  };
  for (bool whole : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (whole ? ", laid out whole" : ", laid out in part"));
      CDibCanvas twin(kLargeW, kLargeH, RGB(0, 0, 0)), packed(kLargeW, kLargeH, RGB(0, 0, 0));
      DrawAllOver(twin.Dc());
      if (whole) DrawAllOver(packed.Dc());
      // Two slices are compressed, then the packing thread waits before the third.
      Gdi::HoldPacksAfter(2);
      const stDibColumns_t* layout = StartPack(packed, whole);
      ASSERT_NE(layout, nullptr);
      ASSERT_TRUE(Gdi::WaitPacksHeld(kWatchdogMs));
      EXPECT_EQ(layout->columns.load(), 0);
      EXPECT_EQ(layout->rows.load(), 0);
      std::vector<uint32_t> got;
      ASSERT_TRUE(OnAnotherThread([&c, &packed, &got] { got = c.touch(packed); }));
      EXPECT_EQ(layout->columns.load(), kLargeW);
      EXPECT_EQ(layout->rows.load(), kLargeH);
      Gdi::HoldPacksAfter(-1);
      ASSERT_TRUE(Gdi::WaitPacksDone(kWatchdogMs));
      // The pack was given up: the section is laid out as before, and as its twin.
      EXPECT_EQ(layout->rows.load(), kLargeH);
      EXPECT_EQ(got, c.touch(twin));
      EXPECT_TRUE(SameAs(packed, twin, kLargeW, kLargeH));
    }
  }
}

TEST(PackedDibTest, ALargeSectionLeftAloneEndsPackedAndComesBackWhole) {
  CPacksLetGo letGo;
  for (bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "laid out whole" : "laid out in part");
    CDibCanvas twin(kLargeW, kLargeH, RGB(0, 0, 0)), packed(kLargeW, kLargeH, RGB(0, 0, 0));
    DrawAllOver(twin.Dc());
    if (whole) DrawAllOver(packed.Dc());
    const stDibColumns_t* layout = StartPack(packed, whole);
    ASSERT_NE(layout, nullptr);
    ASSERT_TRUE(Gdi::WaitPacksDone(kWatchdogMs));
    EXPECT_EQ(layout->columns.load(), 0);
    EXPECT_EQ(layout->rows.load(), 0);
    EXPECT_FALSE(DibPackPixels(packed.Bitmap()));  // packed already
    EXPECT_TRUE(SameAs(packed, twin, kLargeW, kLargeH));
    EXPECT_EQ(layout->rows.load(), kLargeH);
  }
}

// Two threads draw on a section and read it back while the packing thread packs it, without a hold:
// wherever their touches fall among the slices, each finds what it drew and the section ends as its
// twin.
TEST(PackedDibTest, ThreadsDrawingOnALargeSectionWhileItPacksFindTheirPixels) {
  const auto drawer = [](HDC dc, int left, COLORREF colour) {
    bool same = true;
    for (int y = 0; y < kLargeH; y += 64) {
      const RECT r{left, y, left + 40, y + 8};
      HBRUSH brush = CreateSolidBrush(colour);
      FillRect(dc, &r, brush);
      DeleteObject(brush);
      same = same && GetPixel(dc, left + 20, y + 4) == colour;
    }
    return same;
  };
  for (int round = 0; round < 4; round++) {
    SCOPED_TRACE(round);
    CDibCanvas twin(kLargeW, kLargeH, RGB(0, 0, 0)), packed(kLargeW, kLargeH, RGB(0, 0, 0));
    DrawAllOver(twin.Dc());
    ASSERT_NE(StartPack(packed, false), nullptr);
    auto left = std::make_shared<std::promise<bool>>(), right = std::make_shared<std::promise<bool>>();
    std::future<bool> leftSame = left->get_future(), rightSame = right->get_future();
    const HDC dc = packed.Dc();
    std::thread([=] { left->set_value(drawer(dc, 100 + round, RGB(10, 200, 30))); }).detach();
    std::thread([=] { right->set_value(drawer(dc, 1300 - round, RGB(250, 20, 90))); }).detach();
    ASSERT_EQ(leftSame.wait_for(std::chrono::milliseconds(kWatchdogMs)), std::future_status::ready);
    ASSERT_EQ(rightSame.wait_for(std::chrono::milliseconds(kWatchdogMs)), std::future_status::ready);
    EXPECT_TRUE(leftSame.get());
    EXPECT_TRUE(rightSame.get());
    drawer(twin.Dc(), 100 + round, RGB(10, 200, 30));
    drawer(twin.Dc(), 1300 - round, RGB(250, 20, 90));
    ASSERT_TRUE(Gdi::WaitPacksDone(kWatchdogMs));
    EXPECT_TRUE(SameAs(packed, twin, kLargeW, kLargeH));
  }
}

// A pack stopped part way (the section touched) and asked for again before the packing thread went
// on packs the pixels as they are by then: the slices compressed before the touch are stale, and
// nothing of them may end in what comes back. Both with the layout as it was and with the touch
// laying out more of the section (which moves the rows and changes the size to pack).
TEST(PackedDibTest, ALargeSectionPackedAgainAfterItsPackWasStoppedComesBackAsDrawnLast) {
  CPacksLetGo letGo;
  const struct {
    const char* name;
    int keptW, keptH;  // laid out at first; 0: laid out whole (DibPackWhole)
  } cases[] = {
      {"laid out whole", 0, 0},
      {"laid out in part, the same after the touch", kLargeW, kLargeH},
      {"laid out in part, more after the touch", kLargeW / 2, kLargeH / 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDibCanvas twin(kLargeW, kLargeH, RGB(0, 0, 0)), packed(kLargeW, kLargeH, RGB(0, 0, 0));
    if (c.keptW) {
      ASSERT_NE(DibKeepColumns(packed.Bitmap(), c.keptW, c.keptH), nullptr);
      ASSERT_NE(DibKeepColumns(twin.Bitmap(), c.keptW, c.keptH), nullptr);
    }
    const RECT kept{0, 0, c.keptW ? c.keptW : kLargeW, c.keptH ? c.keptH : kLargeH};
    for (CDibCanvas* canvas : {&twin, &packed}) {
      HBRUSH brush = CreateSolidBrush(RGB(30, 60, 200));
      FillRect(canvas->Dc(), &kept, brush);
      DeleteObject(brush);
      MoveToEx(canvas->Dc(), 0, 0, nullptr);
      LineTo(canvas->Dc(), kept.right - 1, kept.bottom - 1);
    }
    // One slice is compressed, then the packing thread waits before the next.
    Gdi::HoldPacksAfter(1);
    if (c.keptW) {
      ASSERT_TRUE(DibPackPixels(packed.Bitmap()));
    } else {
      void* bits = nullptr;
      ASSERT_NE(DibPackWhole(packed.Bitmap(), &bits), nullptr);
    }
    ASSERT_TRUE(Gdi::WaitPacksHeld(kWatchdogMs));
    // Drawn on where the first slice lies, and (for the last case) past the first layout.
    for (CDibCanvas* canvas : {&twin, &packed}) {
      const RECT top{10, 2, kLargeW - 10, 40};
      FillRect(canvas->Dc(), &top, (HBRUSH)GetStockObject(WHITE_BRUSH));
      const RECT low{kLargeW - 300, kLargeH - 200, kLargeW - 20, kLargeH - 20};
      FillRect(canvas->Dc(), &low, (HBRUSH)GetStockObject(GRAY_BRUSH));
    }
    ASSERT_TRUE(DibPackPixels(packed.Bitmap()));
    Gdi::HoldPacksAfter(-1);
    ASSERT_TRUE(Gdi::WaitPacksDone(kWatchdogMs));
    EXPECT_FALSE(DibPackPixels(packed.Bitmap()));  // packed already
    EXPECT_TRUE(SameAs(packed, twin, kLargeW, kLargeH));
  }
}

}  // namespace
