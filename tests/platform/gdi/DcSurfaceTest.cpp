// The GDI+ layer's view of a DC: surface, origin, clip, Cairo over it, and the faces of fonts.
#include "platform/gdi/DcSurface.h"

#include <gtest/gtest.h>

#include "platform/Win32.h"
#include "support/DibCanvas.h"

namespace {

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
