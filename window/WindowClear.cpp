// CWindow's clearing and backgrounds (colours, gradients, the background picture, the parent's
// drawing) and bitmaps put on and read back from the window.
// Invariants:
// - Colours reach the engine as 24-bit values (red in the low byte) or -1 for none. An RgbColor
//   whose components are all negative is "none"; one with some component outside 0 to 255 is not a
//   colour: as a first colour it refuses the call, as a second colour it means none.
// - The background picture is the window's own copy: callers may free theirs at once.
// - Reading the back buffer holds the draw lock only for the copy itself; the memory DC is made
//   before, since making it waits for the GUI thread, which may be waiting for that lock to paint.
// Sections: Colours, Clearing, Backgrounds, Bitmaps, Reading back
#include <cstdint>
#include <utility>

#include "engine/CWinEngine.h"
#include "engine/MemoryDC.h"
#include "window/BackBufferPixels.h"
#include "window/Window.h"

namespace Quor {

// [SECTION] Colours

namespace {

enum class ColorArg { None, Value, Bad };

// Classifies a colour argument; value is the packed colour for Value, -1 otherwise.
ColorArg ReadColorArg(const RgbColor& c, int& value) {
  value = -1;
  if (c.red < 0 && c.green < 0 && c.blue < 0) return ColorArg::None;
  if (c.IsInvalid()) return ColorArg::Bad;
  value = (int)RGB(c.red, c.green, c.blue);
  return ColorArg::Value;
}

// A second colour is none unless it is a whole colour.
int SecondColor(const RgbColor& c) {
  int value = -1;
  return ReadColorArg(c, value) == ColorArg::Value ? value : -1;
}

constexpr int kReasonReadBack = 13;
// The draw lock's reason word while an image is written into the back buffer: a bitmap blit's.
constexpr int kReasonBitmap = 13;

}  // namespace

// [SECTION] Clearing

bool CWindow::Cls(int colour, int colour2) {
  stBinding_t b;
  if (!Bound(b)) return false;
  if (m_extras && m_extras->clsSkipsUpdate) b.record->SkipNextUpdate();
  // A plain clear of a window with a radial background repeats that background.
  if (colour == -1 && colour2 == -1 && m_extras && m_extras->radialOn) return ClsRadialDefault();
  if (m_extras) m_extras->radialOn = 0;
  if (!m_clsBitmap.IsInvalid()) {
    // The background picture wins over any colour asked for.
    DisplayBitmap(0, 0, m_clsBitmap);
    b.record->SetWritePos(0, 0);
    return true;
  }
  return b.engine->Cls(m_index - 1, colour, colour2, false);
}

bool CWindow::Cls(RgbColor colour) {
  int value = -1;
  ColorArg kind = ReadColorArg(colour, value);
  // A colour with a component out of range is refused rather than cut to its low byte, which
  // would clear to a colour nobody asked for.
  if (kind == ColorArg::Bad) return false;
  stBinding_t b;
  if (!Bound(b)) return false;
  if (m_extras) m_extras->radialOn = 0;
  return Cls(value, -1);
}

bool CWindow::Cls(RgbColor colour, RgbColor colour2) {
  int value = -1;
  if (ReadColorArg(colour, value) == ColorArg::Bad) return false;
  return Cls(value, SecondColor(colour2));
}

bool CWindow::ClsColor(int colour, int colour2) {
  stBinding_t b;
  if (!Bound(b)) return false;
  if (!m_clsBitmap.IsInvalid()) {
    DisplayBitmap(0, 0, m_clsBitmap);
    return true;
  }
  return b.engine->ClsBuffer(m_index - 1, colour, colour2, false);
}

bool CWindow::ClsColor(RgbColor colour) { return ClsColor(colour, RgbColor(-1, -1, -1)); }

bool CWindow::ClsColor(RgbColor colour, RgbColor colour2) {
  if (colour.IsInvalid()) return false;
  return ClsColor((int)RGB(colour.red, colour.green, colour.blue), SecondColor(colour2));
}

bool CWindow::ClsColor(const char* name, const char* name2) {
  stBinding_t b;
  if (!Bound(b)) return false;
  auto lookup = [this](const char* text) {
    if (!text || !text[0]) return -1;
    bool found = false;
    RgbColor c = GetColor(text, &found);
    int value = -1;
    return found && ReadColorArg(c, value) == ColorArg::Value ? value : -1;
  };
  return ClsColor(lookup(name), lookup(name2));
}

// [SECTION] Backgrounds

bool CWindow::SetClsBitmap(const stBitmap24_t& bitmap, bool clsNow) {
  stBinding_t b;
  if (!Bound(b)) return false;
  if (m_extras) m_extras->radialOn = 0;
  m_clsBitmap.Free();
  // An empty or unusable bitmap leaves no background picture.
  if (!bitmap.IsInvalid()) bitmap.CopyTo(m_clsBitmap);
  if (clsNow) Cls(-1, -1);
  return true;
}

bool CWindow::UseWinAsCls(bool use) {
  stBinding_t b;
  if (!Bound(b)) return false;
  if (!use) {
    m_clsBitmap.Free();
    return true;
  }
  CBitmap copy = GetClientBitmap(false);
  if (copy.IsInvalid()) return false;
  if (m_extras) m_extras->radialOn = 0;
  m_clsBitmap = std::move(copy);
  Cls(-1, -1);
  return true;
}

bool CWindow::UpdateBgFromParent(bool updateNow) {
  stBinding_t b;
  if (!Bound(b)) return false;
  if (!m_bgFromParent || !m_parentWindow) return true;
  CBitmap copy = m_parentWindow->GetWindowBitmap(GetWinLocation(), GetClientSize(), false);
  if (copy.IsInvalid()) {
    m_bgFromParent = false;
    return false;
  }
  m_clsBitmap = std::move(copy);
  Cls(-1, -1);
  if (updateNow) Update(0);
  return true;
}

bool CWindow::SetWinGradientDefault(int angle) {
  stBinding_t b;
  if (!Bound(b) || !m_extras) return false;
  int* area = m_extras->brushGradientArea;
  if (area[0] == kUnsetCoord) {
    SIZE client = b.record->clientSize.load();
    area[0] = 0;
    area[1] = 0;
    area[2] = client.cx;
    area[3] = client.cy;
  }
  m_extras->brushGradientAngle = angle;
  return true;
}

bool CWindow::SetWinGradient(const RECT& area, int angle) {
  stBinding_t b;
  if (!Bound(b) || !m_extras) return false;
  // Kept as x, y, width, height in the RECT's four fields, as the pen-gradient area is.
  m_extras->brushGradientArea[0] = area.left;
  m_extras->brushGradientArea[1] = area.top;
  m_extras->brushGradientArea[2] = area.right;
  m_extras->brushGradientArea[3] = area.bottom;
  m_extras->brushGradientAngle = angle;
  return true;
}

// [SECTION] Bitmaps

namespace {

// Writes rows of three-byte pixels straight into the window's back buffer, one to one, with their
// top-left corner at `at`: 1 when written, -1 when the caller must blit them instead (a size or
// place the blit refuses, which it draws nothing for, or a drawing context that is not the plain
// back buffer). Both ways leave the same pixels; this one skips the blit's general transfer, which
// costs several times the copy itself.
int WriteRowsIfPlain(stEngineWindow_t& record, POINT at, const stPixelRows_t& rows) {
  constexpr int kBlitSide = 65535;
  constexpr int64_t kBlitFar = int64_t{1} << 27;
  if (!rows.first || rows.width < 1 || rows.height < 1 || rows.width > kBlitSide || rows.height > kBlitSide ||
      rows.stride < 3 * (int64_t)rows.width)
    return -1;
  if (at.x > kBlitFar || at.x < -kBlitFar || at.y > kBlitFar || at.y < -kBlitFar) return -1;
  const bool held = record.BeginDrawHold(kReasonBitmap);
  RECT area;
  const bool direct = DirectBackBufferArea(record, area);
  if (direct) WriteRowsDirect(record, area, at.x, at.y, rows);
  if (held) record.EndDrawHold();
  if (!direct) return -1;
  record.AfterDrawUnlocked();
  return 1;
}

// A bitmap's rows as the blit of its header reads them: rows of the padded stride its width gives,
// bottom row first unless the height is negative. Empty (no first row) for a bitmap the blit would
// not read that way, which then takes the blit.
stPixelRows_t BitmapRows(const stBitmap24_t& bitmap, bool flipped) {
  stPixelRows_t rows;
  const int64_t height = bitmap.height;
  if (!bitmap.pixels || bitmap.width < 1 || height == 0 || height == INT32_MIN ||
      bitmap.stride != stBitmap24_t::StrideFor(bitmap.width))
    return rows;
  rows.first = bitmap.pixels;
  rows.stride = bitmap.stride;
  rows.width = bitmap.width;
  rows.height = (int)(height < 0 ? -height : height);
  rows.topRowFirst = (height < 0) != flipped;
  return rows;
}

}  // namespace

bool CWindow::DisplayBitmap(int x, int y, const stBitmap24_t& bitmap) {
  stBinding_t b;
  if (!Bound(b)) return false;
  if (!bitmap.pixels) return true;
  if (WriteRowsIfPlain(*b.record, POINT{x, y}, BitmapRows(bitmap, false)) < 0)
    b.record->BlitBitmap(x, y, bitmap);
  return true;
}

bool CWindow::DisplayBitmapRaw(int x, int y, int width, int height, const void* pixels, size_t bytes) {
  stBinding_t b;
  return Bound(b) && b.record->BlitBitmapBits(x, y, width, height, pixels, bytes);
}

int CWindow::DisplayRgbRows(POINT at, const unsigned char* pixels, int width, int height, int64_t rowStride,
                            bool topRowFirst) {
  stBinding_t b;
  if (!Bound(b)) return 0;
  stPixelRows_t rows;
  rows.first = pixels;
  rows.stride = rowStride;
  rows.width = width;
  rows.height = height;
  rows.topRowFirst = topRowFirst;
  rows.redFirst = true;
  return WriteRowsIfPlain(*b.record, at, rows);
}

bool CWindow::DisplayBitmapRev(int x, int y, const stBitmap24_t& bitmap) {
  stBinding_t b;
  if (!Bound(b)) return false;
  if (!bitmap.pixels) return true;
  // The same memory described top row first: drawn upside down.
  if (WriteRowsIfPlain(*b.record, POINT{x, y}, BitmapRows(bitmap, true)) < 0)
    b.record->BlitBitmap(x, y, bitmap.FlippedHeader());
  return true;
}

bool CWindow::DisplayBitmapMasked(int x, int y, const stBitmap24_t& bitmap, const stBitmap24_t* mask) {
  stBinding_t b;
  if (!Bound(b) || bitmap.IsInvalid()) return false;
  if (!bitmap.mask) {
    if (!mask) return DisplayBitmap(x, y, bitmap);
    if (mask->IsInvalid() || mask->width != bitmap.width || mask->height != bitmap.height) return false;
  }
  CBitmap under = GetWindowBitmap(POINT{x, y}, SIZE{bitmap.width, bitmap.height}, false);
  if (under.IsInvalid()) return true;
  // The bitmap's own 8-bit mask weighs it; else the mask bitmap's blue bytes do.
  if (bitmap.mask)
    bitmap.BlendWithMask(under, under);
  else
    bitmap.Blend(under, under, *mask);
  DisplayBitmap(x, y, under);
  return true;
}

bool CWindow::DisplayBitmapEx(const stBitmap24_t& bitmap, POINT at, SIZE size) {
  stBinding_t b;
  if (!Bound(b) || bitmap.IsInvalid()) return false;
  SIZE whole{bitmap.width, bitmap.height};
  return b.record->StretchBitmap(at, size, POINT{0, 0}, whole, bitmap.pixels, (size_t)bitmap.size, whole);
}

bool CWindow::DisplayBitmapRevEx(const stBitmap24_t& bitmap, POINT at, SIZE size) {
  stBinding_t b;
  if (!Bound(b) || bitmap.IsInvalid()) return false;
  SIZE whole{bitmap.width, bitmap.height};
  return b.record->StretchBitmap(at, size, POINT{0, 0}, whole, bitmap.pixels, (size_t)bitmap.size,
                                 SIZE{bitmap.width, -bitmap.height});
}

// [SECTION] Reading back

CBitmap CWindow::GetWindowBitmap(POINT at, SIZE size, bool screenSide) {
  stBinding_t b;
  if (!Bound(b) || size.cx < 1 || size.cy < 1) return CBitmap();
  stEngineWindow_t* r = b.record;
  HDC source = screenSide ? r->hWindowDC : r->hBackDC;
  if (!source) return CBitmap();
  CMemoryDC memory(b.engine, source, size.cx, size.cy, r->hWnd);
  CDrawLock hold(r, kReasonReadBack);
  return CBitmap(memory.CaptureToBitmap24(source, at.x, at.y));
}

CBitmap CWindow::GetClientBitmap(bool screenSide) {
  return GetWindowBitmap(POINT{0, 0}, GetClientSize(), screenSide);
}

}  // namespace Quor
