// The GDI+ layer's view of a DC: surface, origin, clip, Cairo over it, and the faces of fonts.
#include "platform/gdi/DcSurface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "platform/Win32.h"
#include "support/DibCanvas.h"
#include "support/Watchdog.h"

namespace {

// Draws with Cairo through a fresh access to dc over its whole surface.
template <class Draw>
bool DrawOn(HDC dc, const RECT& bounds, Draw draw) {
  CDcSurfaceAccess access(dc);
  return access.WithCairo(bounds, draw);
}

// True when the two canvases hold the same bytes, fourth bytes included.
bool SameBytes(const CDibCanvas& a, const CDibCanvas& b) {
  for (int y = 0; y < a.Height(); y++)
    if (std::memcmp(a.Row(y), b.Row(y), (size_t)a.Width() * 4) != 0) return false;
  return true;
}

// A drawing that relies on every default of a new context: black source, line width 2, butt caps,
// anti-aliasing, the OVER operator, the winding rule, no dash, identity matrix, no clip, no path.
void PlainDrawing(cairo_t* cr) {
  cairo_line_to(cr, 3.5, 4.25);  // with no current point, a line_to only moves there
  cairo_line_to(cr, 37.3, 21.8);
  cairo_stroke(cr);
  cairo_arc(cr, 20, 15, 8.5, 0, 6.283);
  cairo_arc(cr, 20, 15, 4, 0, 6.283);
  cairo_set_source_rgba(cr, 0.2, 0.6, 0.9, 0.5);
  cairo_fill(cr);
}

TEST(DcSurfaceTest, DescribesTheSurfaceOriginAndClip) {
  for (bool bottomUp : {false, true}) {
    CDibCanvas c(8, 6, RGB(255, 255, 255), 32, bottomUp);
    SetViewportOrgEx(c.Dc(), 3, 2, nullptr);
    IntersectClipRect(c.Dc(), -1, -1, 2, 2);  // device 2..5 x 1..4
    SetTextColor(c.Dc(), RGB(1, 2, 3));
    CDcSurfaceAccess access(c.Dc());
    ASSERT_TRUE(access.Ok());
    const stDcSurface_t& s = access.Surface();
    EXPECT_EQ(s.bits, c.Row(0));
    EXPECT_EQ(s.stride, bottomUp ? -32 : 32);
    EXPECT_EQ(s.width, 8);
    EXPECT_EQ(s.bitsPerPixel, 32);
    EXPECT_EQ(s.origin.x, 3);
    EXPECT_EQ(s.origin.y, 2);
    ASSERT_EQ(s.clip.size(), 1u);
    EXPECT_EQ(s.clip[0].left, 2);
    EXPECT_EQ(s.clip[0].bottom, 4);
    EXPECT_EQ(s.textColor, RGB(1, 2, 3));
  }
  CDcSurfaceAccess none(nullptr);
  EXPECT_FALSE(none.Ok());
}

TEST(DcSurfaceTest, CairoDrawsWithinTheClipOnEveryFormat) {
  for (int bpp : {32, 24}) {
    for (bool bottomUp : {false, true}) {
      CDibCanvas c(8, 6, RGB(255, 255, 255), bpp, bottomUp);
      IntersectClipRect(c.Dc(), 2, 1, 5, 4);
      {
        CDcSurfaceAccess access(c.Dc());
        ASSERT_TRUE(access.WithCairo({0, 0, 8, 6}, [](cairo_t* cr) {
          cairo_set_source_rgb(cr, 1, 0, 0);
          cairo_paint(cr);
        }));
      }
      EXPECT_EQ(c.At(2, 1), RGB(255, 0, 0)) << bpp << bottomUp;
      EXPECT_EQ(c.At(4, 3), RGB(255, 0, 0)) << bpp << bottomUp;
      EXPECT_EQ(c.At(5, 3), RGB(255, 255, 255)) << bpp << bottomUp;
      EXPECT_EQ(c.At(1, 1), RGB(255, 255, 255)) << bpp << bottomUp;
      // The DC is free again once the access ends.
      EXPECT_EQ(GetPixel(c.Dc(), 3, 2), RGB(255, 0, 0));
    }
  }
}

// Contexts over a surface are kept between calls; what one drawing sets must not reach the next,
// nor may a context that one drawing left broken. Each case draws with settings of its own on a
// canvas, which GDI then paints over (writes cairo does not see), and draws the plain drawing: the
// canvas must come out byte for byte as one that only had the plain drawing.
TEST(DcSurfaceTest, NothingOfOneCairoDrawingReachesTheNext) {
  struct {
    const char* what;
    void (*draw)(cairo_t*);
  } cases[] = {
      {"clip", [](cairo_t* cr) { cairo_rectangle(cr, 0, 0, 5, 5), cairo_clip(cr); }},
      {"matrix",
       [](cairo_t* cr) { cairo_translate(cr, 7, 3), cairo_scale(cr, 2, 0.5), cairo_rotate(cr, 1); }},
      {"dash, width, caps, joins",
       [](cairo_t* cr) {
         const double dash[] = {1, 2};
         cairo_set_dash(cr, dash, 2, 0.5);
         cairo_set_line_width(cr, 7);
         cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
         cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
         cairo_set_miter_limit(cr, 1);
       }},
      {"antialias, tolerance, fill rule",
       [](cairo_t* cr) {
         cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
         cairo_set_tolerance(cr, 5);
         cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
       }},
      {"source and operator",
       [](cairo_t* cr) { cairo_set_source_rgb(cr, 1, 0, 0), cairo_set_operator(cr, CAIRO_OPERATOR_XOR); }},
      {"a path left open",
       [](cairo_t* cr) {
         cairo_move_to(cr, 1, 1), cairo_line_to(cr, 30, 29), cairo_rectangle(cr, 2, 2, 9, 9);
       }},
      {"a saved state left on the stack",
       [](cairo_t* cr) { cairo_save(cr), cairo_translate(cr, 9, 9), cairo_save(cr); }},
      {"a restore too many",
       [](cairo_t* cr) { cairo_restore(cr), cairo_translate(cr, 5, 5), cairo_set_line_width(cr, 9); }},
      {"a group never popped", [](cairo_t* cr) { cairo_push_group(cr), cairo_paint(cr); }},
      {"an error", [](cairo_t* cr) { cairo_scale(cr, 0, 0); }},
  };
  CDibCanvas expected(40, 30, RGB(250, 240, 230));
  ASSERT_TRUE(DrawOn(expected.Dc(), {0, 0, 40, 30}, PlainDrawing));
  for (const auto& c : cases) {
    CDibCanvas canvas(40, 30, RGB(250, 240, 230));
    // Twice, so that the second round meets a context the first one already used.
    for (int round = 0; round < 2; round++) {
      ASSERT_TRUE(DrawOn(canvas.Dc(), {0, 0, 40, 30}, [&](cairo_t* cr) {
        c.draw(cr);
        cairo_paint(cr);
      }));
      canvas.Clear(RGB(250, 240, 230));
      ASSERT_TRUE(DrawOn(canvas.Dc(), {0, 0, 40, 30}, PlainDrawing));
      EXPECT_TRUE(SameBytes(canvas, expected)) << c.what << ", round " << round;
    }
  }
}

// Each thread keeps a few contexts; drawing on more bitmaps than that in turn, and from within
// another drawing, must put every drawing on its own bitmap.
TEST(DcSurfaceTest, CairoDrawingsLandOnTheirOwnBitmapsWhicheverCameBefore) {
  std::vector<std::unique_ptr<CDibCanvas>> canvases;
  for (int i = 0; i < 7; i++) canvases.push_back(std::make_unique<CDibCanvas>(i < 3 ? 20 : 20 + i, 12));
  auto fill = [](HDC dc, int x, COLORREF colour) {
    return DrawOn(dc, {x, 0, x + 2, 12}, [&](cairo_t* cr) {
      cairo_set_source_rgb(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0,
                           GetBValue(colour) / 255.0);
      cairo_paint(cr);
    });
  };
  for (int round = 0; round < 3; round++)
    for (size_t i = 0; i < canvases.size(); i++)
      ASSERT_TRUE(fill(canvases[i]->Dc(), round * 4, RGB(i * 30, round * 100, 7)));
  // A drawing that draws on another bitmap (and on a third one from within that) as it goes.
  ASSERT_TRUE(DrawOn(canvases[0]->Dc(), {14, 0, 16, 12}, [&](cairo_t* cr) {
    EXPECT_TRUE(DrawOn(canvases[1]->Dc(), {14, 0, 16, 12}, [&](cairo_t* inner) {
      EXPECT_TRUE(fill(canvases[2]->Dc(), 14, RGB(0, 0, 255)));
      cairo_set_source_rgb(inner, 0, 1, 0);
      cairo_paint(inner);
    }));
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
  }));
  for (size_t i = 0; i < canvases.size(); i++) {
    for (int round = 0; round < 3; round++) {
      EXPECT_EQ(canvases[i]->At(round * 4, 5), RGB(i * 30, round * 100, 7)) << i << " " << round;
      EXPECT_EQ(canvases[i]->At(round * 4 + 2, 5), RGB(255, 255, 255)) << i << " " << round;
    }
    const COLORREF inner[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    EXPECT_EQ(canvases[i]->At(15, 11), i < 3 ? inner[i] : RGB(255, 255, 255)) << i;
  }
}

// Threads keep contexts of their own: several drawing at once, each on bitmaps of its own (made
// and freed as they go, so memory passes between threads), each find only their own drawing.
TEST(DcSurfaceTest, ThreadsDrawingAtOnceKeepToTheirOwnBitmaps) {
  QUOR_WATCHDOG(120);
  constexpr int kThreads = 4, kRounds = 60;
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++)
    threads.emplace_back([t, &wrong] {
      for (int round = 0; round < kRounds; round++) {
        CDibCanvas a(24, 16), b(24, 16);
        for (int x = 0; x < 24; x += 3) {
          CDibCanvas& canvas = x % 2 ? a : b;
          const double shade = (t * kRounds + round) % 250 / 255.0;
          DrawOn(canvas.Dc(), {x, 0, x + 1, 16}, [&](cairo_t* cr) {
            cairo_set_source_rgb(cr, shade, 1 - shade, x / 255.0);
            cairo_paint(cr);
          });
        }
        const int shade = (t * kRounds + round) % 250;
        for (int x = 0; x < 24; x++) {
          const COLORREF want = x % 3 ? RGB(255, 255, 255) : RGB(shade, 255 - shade, x);
          wrong[t] += (x % 2 ? a : b).At(x, 15) != want;
          wrong[t] += (x % 2 ? b : a).At(x, 0) != RGB(255, 255, 255);
        }
      }
    });
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; t++) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

// A bitmap goes and others come, often in the memory it had: each new one is drawn on as itself.
TEST(DcSurfaceTest, CairoDrawsOnABitmapMadeWhereAFreedOneWas) {
  struct {
    int width, height, bpp;
  } sizes[] = {{30, 20, 32}, {30, 20, 32}, {20, 30, 32}, {31, 20, 32}, {30, 20, 24}, {30, 20, 32}};
  int shade = 0;
  for (const auto& size : sizes) {
    shade += 40;
    CDibCanvas canvas(size.width, size.height, RGB(shade, 0, 0), size.bpp);
    ASSERT_TRUE(DrawOn(canvas.Dc(), {0, 0, size.width, size.height}, [](cairo_t* cr) {
      cairo_rectangle(cr, 2, 3, 4, 5);
      cairo_set_source_rgb(cr, 0, 1, 0);
      cairo_fill(cr);
    }));
    EXPECT_EQ(canvas.At(2, 3), RGB(0, 255, 0)) << size.width << "x" << size.height;
    EXPECT_EQ(canvas.At(5, 7), RGB(0, 255, 0)) << size.width << "x" << size.height;
    EXPECT_EQ(canvas.At(6, 7), RGB(shade, 0, 0)) << size.width << "x" << size.height;
    EXPECT_EQ(canvas.At(size.width - 1, size.height - 1), RGB(shade, 0, 0))
        << size.width << "x" << size.height;
  }
}

TEST(DcSurfaceTest, DescribesTheFaceOfAFont) {
  HFONT f = CreateFontW(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
  stGdiFontFace_t face;
  ASSERT_TRUE(GdiDescribeFont(f, &face));
  EXPECT_NE(face.face, nullptr);
  EXPECT_DOUBLE_EQ(face.em, 15);
  EXPECT_EQ(face.family, L"Arial");
  EXPECT_EQ(face.ascent + face.descent, 17);
  cairo_font_face_destroy(face.face);
  DeleteObject(f);
  EXPECT_FALSE(GdiDescribeFont(reinterpret_cast<HFONT>(GetStockObject(BLACK_BRUSH)), &face));
  ASSERT_TRUE(GdiDescribeFont(nullptr, &face));
  cairo_font_face_destroy(face.face);
}

}  // namespace
