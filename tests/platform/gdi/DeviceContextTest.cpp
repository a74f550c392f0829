// Device contexts and objects: selection, saved states, deletion while selected, GetObject.
#include <gtest/gtest.h>

#include "platform/Win32.h"
#include "support/DibCanvas.h"

namespace {

// One memory DC is followed through its whole life: its defaults are read while it is fresh, then
// the same handle value is used after DeleteDC to show that a dead handle is refused with an error
// code rather than acted on.
TEST(DeviceContextTest, NewMemoryDcHasTheDefaultObjectsAndAttributes) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetObjectType(dc), (DWORD)OBJ_MEMDC);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  BITMAP bm{};
  // GetObjectW answers the number of bytes it wrote, so equality with the structure's size shows
  // that bm was filled before its fields are read.
  ASSERT_EQ(GetObjectW(GetCurrentObject(dc, OBJ_BITMAP), sizeof(bm), &bm), (int)sizeof(bm));
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(SetBkMode(dc, 7), 0);  // not a mode
  // The shared default bitmap takes no drawing.
  EXPECT_EQ(SetPixel(dc, 0, 0, RGB(255, 255, 255)), CLR_INVALID);
  // Drawing a shape on the default bitmap still reports success, unlike SetPixel, which has to
  // answer a colour and so reports failure.
  EXPECT_TRUE(Rectangle(dc, 0, 0, 1, 1));
  EXPECT_TRUE(DeleteDC(dc));
  // The last error is cleared first, so that the code read afterwards can only come from the call
  // being tested.
  SetLastError(0);
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  SetLastError(0);
  EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

TEST(DeviceContextTest, SaveAndRestoreBringBackObjectsAttributesAndClip) {
  CDibCanvas c(4, 4);
  HDC dc = c.Dc();
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  // SaveDC answers the level it stored, counting from 1. Level 1 holds the state before any change
  // below, level 2 the state with the red pen, first text colour, moved origin and narrow clip.
  EXPECT_EQ(SaveDC(dc), 1);
  SelectObject(dc, red);
  SetTextColor(dc, RGB(1, 2, 3));
  SetViewportOrgEx(dc, 5, 6, nullptr);
  // Clip coordinates are logical: with the viewport origin at (5, 6), the corners (-5, -6) and
  // (-4, -5) become device (0, 0) and (1, 1), leaving one pixel of the 4x4 canvas.
  IntersectClipRect(dc, -5, -6, -4, -5);
  EXPECT_EQ(SaveDC(dc), 2);
  SetTextColor(dc, RGB(7, 8, 9));
  // A negative number counts back from the newest save, so -1 means level 2 here; a positive one,
  // as in the later call, names a level outright.
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  // The origin is still moved at this level, so the clip's device left edge 0 reads back as 0 - 5
  // = -5.
  EXPECT_EQ(box.left, -5);
  EXPECT_TRUE(RestoreDC(dc, 1));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  POINT org;
  GetViewportOrgEx(dc, &org);
  EXPECT_EQ(org.x, 0);
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 4);
  // Restoring a level also discards it, so nothing is left on the stack for level 1 to name.
  EXPECT_FALSE(RestoreDC(dc, 1));  // already restored
  EXPECT_FALSE(RestoreDC(dc, 0));
  DeleteObject(red);
}

TEST(DeviceContextTest, ObjectsDeletedWhileSelectedStayUsableByTheDc) {
  CDibCanvas c(3, 1);
  HBRUSH b = CreateSolidBrush(RGB(0, 255, 0));
  SelectObject(c.Dc(), b);
  EXPECT_TRUE(DeleteObject(b));
  EXPECT_EQ(GetObjectType(b), 0u);  // the handle is gone...
  HPEN none = (HPEN)GetStockObject(NULL_PEN);
  SelectObject(c.Dc(), none);
  // With a null pen the rectangle loses one pixel in width and height: 3 by 2 fills only x 0 to 1
  // on row 0. A bottom of 1 would fill nothing.
  EXPECT_TRUE(Rectangle(c.Dc(), 0, 0, 3, 2));  // ...but the DC still paints with the brush
  EXPECT_EQ(c.At(1, 0), RGB(0, 255, 0));
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));  // stock objects stay
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), (DWORD)OBJ_BRUSH);
  EXPECT_FALSE(DeleteObject(nullptr));
}

TEST(DeviceContextTest, SelectingWhatIsSelectedAnswersItAndADeletedOneStaysRefused) {
  CDibCanvas c(3, 1);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  // This font must differ from the one a DC starts with, or the first selection would answer the
  // object itself and the inequality below would fail.
  HFONT font = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
  // Each kind: the first selection answers the previous object, the second the object itself.
  for (HGDIOBJ object : {(HGDIOBJ)pen, (HGDIOBJ)brush, (HGDIOBJ)font}) {
    HGDIOBJ previous = SelectObject(c.Dc(), object);
    EXPECT_NE(previous, nullptr);
    EXPECT_NE(previous, object);
    EXPECT_EQ(SelectObject(c.Dc(), object), object);
  }
  // The brush and font were selected after the pen without displacing it, since each kind has its
  // own place in the DC.
  EXPECT_EQ(GetCurrentObject(c.Dc(), OBJ_PEN), (HGDIOBJ)pen);
  // Deleted while selected: the DC keeps drawing with them, but their handles name nothing, so
  // selecting them again fails even though the DC holds them.
  ASSERT_TRUE(DeleteObject(pen));
  ASSERT_TRUE(DeleteObject(brush));
  EXPECT_EQ(SelectObject(c.Dc(), pen), nullptr);
  EXPECT_EQ(SelectObject(c.Dc(), brush), nullptr);
  EXPECT_EQ(SelectObject(c.Dc(), nullptr), nullptr);
}

TEST(DeviceContextTest, TheDcPenDrawsInTheColourItsDcHoldsSavedWithTheDc) {
  CDibCanvas a(6, 3), b(6, 3);
  HGDIOBJ dcPen = GetStockObject(DC_PEN);
  ASSERT_NE(dcPen, nullptr);
  EXPECT_EQ(GetObjectType(dcPen), (DWORD)OBJ_PEN);
  SelectObject(a.Dc(), dcPen);
  SelectObject(b.Dc(), dcPen);
  EXPECT_EQ(SetDCPenColor(a.Dc(), RGB(255, 0, 0)), RGB(0, 0, 0));  // black in a new DC
  EXPECT_EQ(SetDCPenColor(b.Dc(), RGB(0, 0, 255)), RGB(0, 0, 0));
  // Each row: the colour set before drawing row y, and what the row shows.
  const struct {
    int y;
    COLORREF set, want;
    bool saveFirst, restoreBefore;
  } rows[] = {
      {0, RGB(255, 0, 0), RGB(255, 0, 0), true, false},   // saved with red
      {1, RGB(0, 255, 0), RGB(0, 255, 0), false, false},  // changed after the save
      {2, RGB(0, 255, 0), RGB(255, 0, 0), false, true},   // the restore brings red back
  };
  // Carried from row to row: the first row stores the saved level and the last restores it, so the
  // rows depend on their order.
  int level = 0;
  for (const auto& r : rows) {
    SetDCPenColor(a.Dc(), r.set);
    // Saving comes after the colour is set, so the saved state holds this row's red.
    if (r.saveFirst) level = SaveDC(a.Dc());
    // In the last row green is set just above and then undone here, which is why the line comes
    // out red. The DC pen was selected before the save, so it stays selected after the restore.
    if (r.restoreBefore) {
      ASSERT_TRUE(RestoreDC(a.Dc(), level));
    }
    MoveToEx(a.Dc(), 0, r.y, nullptr);
    // LineTo leaves out its end point, so ending at 6 paints x 0 to 5, the full width.
    LineTo(a.Dc(), 6, r.y);
    EXPECT_EQ(a.At(3, r.y), r.want) << r.y;
  }
  // The other DC keeps its own colour.
  MoveToEx(b.Dc(), 0, 1, nullptr);
  LineTo(b.Dc(), 6, 1);
  EXPECT_EQ(b.At(3, 1), RGB(0, 0, 255));
  EXPECT_EQ(SetDCPenColor(nullptr, RGB(1, 2, 3)), (COLORREF)CLR_INVALID);
  EXPECT_TRUE(DeleteObject(dcPen));  // a stock object: stays
  EXPECT_EQ(GetObjectType(dcPen), (DWORD)OBJ_PEN);
}

TEST(DeviceContextTest, ABitmapIsSelectedIntoOneDcAtATime) {
  HBITMAP bm = CreateCompatibleBitmap(nullptr, 4, 4);
  HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(a, bm);
  EXPECT_NE(old, nullptr);
  EXPECT_EQ(SelectObject(b, bm), nullptr);
  // Putting the old bitmap back releases bm from the first DC; without this step the next
  // selection would be refused like the one before.
  SelectObject(a, old);
  EXPECT_NE(SelectObject(b, bm), nullptr);
  DeleteDC(b);  // deleting the DC lets go of the bitmap
  EXPECT_NE(SelectObject(a, bm), nullptr);
  DeleteDC(a);
  EXPECT_TRUE(DeleteObject(bm));
}

TEST(DeviceContextTest, GetObjectDescribesEachKind) {
  HPEN pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
  LOGPEN lp{};
  EXPECT_EQ(GetObjectW(pen, sizeof(lp), &lp), (int)sizeof(lp));
  EXPECT_EQ(lp.lopnStyle, (UINT)PS_DASH);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  // A short buffer gets no partial copy: the answer is 0.
  EXPECT_EQ(GetObjectW(pen, 2, &lp), 0);  // too small a buffer
  HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
  LOGBRUSH lb{};
  EXPECT_EQ(GetObjectA(brush, sizeof(lb), &lb), (int)sizeof(lb));
  EXPECT_EQ(lb.lbColor, RGB(4, 5, 6));
  // A null buffer asks for the size needed, whatever the count given.
  EXPECT_EQ(GetObjectW(brush, 0, nullptr), (int)sizeof(LOGBRUSH));

  BITMAPINFO info{};
  // A negative height makes the rows run top-down. The BITMAP part reports it as 3, while the
  // header part keeps the -3 it was given.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 5, -3, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  DIBSECTION ds{};
  EXPECT_EQ(GetObjectW(dib, sizeof(ds), &ds), (int)sizeof(ds));
  EXPECT_EQ(ds.dsBm.bmWidth, 5);
  EXPECT_EQ(ds.dsBm.bmHeight, 3);
  // 5 pixels of 4 bytes make 20, already a multiple of four, so the row needs no padding.
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 20);
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  EXPECT_EQ(ds.dsBmih.biHeight, -3);
  DeleteObject(pen);
  DeleteObject(brush);
  DeleteObject(dib);
}

TEST(DeviceContextTest, BadBitmapRequestsAreRefused) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, 4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  // Starts non-null, so the null found after the first refusal must have been written by the call.
  void* bits = reinterpret_cast<void*>(1);
  // Each case spoils an otherwise accepted 4x4, 32-bit header. The large one would need 70000 *
  // 70000 * 4 = 19,600,000,000 bytes, more than 32 bits can count.
  const struct {
    const char* name;
    LONG width, height;
    WORD bpp;
  } cases[] = {{"zero width", 0, 4, 32},
               {"zero height", 4, 0, 32},
               {"16 bits", 4, 4, 16},
               {"too large", 70000, 70000, 32},
               {"negative width", -4, 4, 32}};
  for (const auto& c : cases) {
    info.bmiHeader.biWidth = c.width;
    info.bmiHeader.biHeight = c.height;
    info.bmiHeader.biBitCount = c.bpp;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << c.name;
    EXPECT_EQ(bits, nullptr) << c.name;
  }
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 0, 5), nullptr);
  EXPECT_EQ(CreateBitmap(4, 4, 1, 8, nullptr), nullptr);
}

TEST(DeviceContextTest, RegionsCombineExactly) {
  // The two squares overlap in {5, 5, 10, 10}, from which the expected results follow. CombineRgn
  // writes into an existing region, so r is made empty beforehand.
  HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), r = CreateRectRgn(0, 0, 0, 0);
  const struct {
    int mode, type;
    RECT box;
    POINT in, out;
  } cases[] = {
      {RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, {7, 7}, {2, 2}},
      {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, {12, 12}, {12, 2}},
      {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, {2, 2}, {7, 7}},
      {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, {12, 12}, {7, 7}},
      {RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}, {9, 9}, {10, 10}},
  };
  for (const auto& c : cases) {
    // The type tells a single rectangle from several: a minus b is an L shape, complex although
    // its box is still all of a. Right and bottom edges are exclusive, so the copy holds (9, 9)
    // but not (10, 10).
    EXPECT_EQ(CombineRgn(r, a, b, c.mode), c.type) << c.mode;
    RECT box;
    GetRgnBox(r, &box);
    EXPECT_EQ(box.left, c.box.left) << c.mode;
    EXPECT_EQ(box.bottom, c.box.bottom) << c.mode;
    EXPECT_TRUE(PtInRegion(r, c.in.x, c.in.y)) << c.mode;
    EXPECT_FALSE(PtInRegion(r, c.out.x, c.out.y)) << c.mode;
  }
  // The destination may be a source.
  EXPECT_EQ(CombineRgn(a, a, b, RGN_AND), SIMPLEREGION);
  HRGN same = CreateRectRgn(5, 5, 10, 10);
  EXPECT_TRUE(EqualRgn(a, same));
  DeleteObject(same);
  // By now a is the overlap alone, so the shift moves it to {0, 0, 5, 5} and (0, 0) falls inside.
  EXPECT_EQ(OffsetRgn(a, -5, -5), SIMPLEREGION);
  EXPECT_TRUE(PtInRegion(a, 0, 0));
  // Only RGN_COPY can do without a second source; the other modes need both.
  EXPECT_EQ(CombineRgn(r, a, nullptr, RGN_AND), ERROR);
  DeleteObject(a);
  DeleteObject(b);
  DeleteObject(r);
}

TEST(DeviceContextTest, DeviceCapsDescribeTheScreen) {
  EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), 32);
  EXPECT_GT(GetDeviceCaps(nullptr, HORZRES), 0);
  // The capability is a set of flags, so one bit is tested instead of the whole value.
  EXPECT_NE(GetDeviceCaps(nullptr, SHADEBLENDCAPS) & SB_PIXEL_ALPHA, 0);
}

}  // namespace
