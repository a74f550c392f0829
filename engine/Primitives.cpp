// The fast drawing primitives: shapes, pixels, lines, the current point, gradient rectangles and
// 24-bit bitmap copies, drawn on the caller's thread into a window's drawing DC.
// Invariants:
// - Every GDI call on hDrawDC is made under the window's draw lock, which WM_PAINT takes too; the
//   lock is held only around the drawing call and released by the after-draw rule.
// - One-pixel pens are the DC's own pen (DC_PEN) given the call's colour. A window keeps the
//   wider solid pen and the brush of its last primitive (keptPen, keptBrush) and reuses them while
//   width and colour stay; they are the window's own, used under the draw lock only, and replaced
//   (the old one deleted) when a call asks for another width or colour. Without a draw lock a
//   call makes its objects and deletes them at once.
// - A primitive leaves its pen and brush selected in the drawing DC: nothing else the toolkit
//   draws there uses the DC's pen or brush, and selecting the same ones again costs GDI almost
//   nothing. Every primitive selects what it draws with; none relies on what is selected.
// - Thin lines and one-pixel circle outlines on the back buffer are written straight into its
//   pixels under the draw lock, with exactly the pixels GDI would light (tests compare the two);
//   anything else, or a target that is not the back buffer, goes through GDI.
// - Bitmap copies never read past the caller's buffer: its length comes with the pixels.
// Sections: Kept objects, Shapes, Pixels, Lines, Direct circles, Gradient, Bitmaps, By id
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "core/Points.h"
#include "engine/CWinEngine.h"
#include "platform/gdi/CircleRuns.h"
#include "platform/gdi/LineSteps.h"

namespace Quor {

namespace {

// Lock reasons, kept with the lock for diagnosis.
constexpr int kReasonMove = 8;
constexpr int kReasonLineTo = 9;
constexpr int kReasonLine = 10;
constexpr int kReasonStretch = 12;
constexpr int kReasonBitmap = 13;
constexpr int kReasonShape = 25;
constexpr int kReasonPixel = 26;
constexpr int kNoCoordinate = (int)0x80000000;

enum class eShape { kEllipse, kRectangle, kPolygon };

BITMAPINFO Header24(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = (DWORD)(stBitmap24_t::StrideFor(width) * std::abs((int64_t)height));
  return info;
}

// Bytes a 24-bit bitmap of that size needs; -1 for a size that is no bitmap.
int64_t Bytes24(int width, int height) {
  if (width <= 0 || height == 0 || height == INT32_MIN) return -1;
  return stBitmap24_t::StrideFor(width) * std::abs((int64_t)height);
}

}  // namespace

// [SECTION] Kept objects

HPEN stEngineWindow_t::KeptPen(int width, COLORREF colour) {
  if (keptPen && keptPenWidth == width && keptPenColor == colour) return keptPen;
  HPEN pen = CreatePen(PS_SOLID, width, colour);
  if (!pen) return nullptr;
  if (keptPen) DeleteObject(keptPen);
  keptPen = pen;
  keptPenWidth = width;
  keptPenColor = colour;
  return pen;
}

HBRUSH stEngineWindow_t::KeptBrush(COLORREF colour) {
  if (keptBrush && keptBrushColor == colour) return keptBrush;
  LOGBRUSH solid{BS_SOLID, colour, 0};
  HBRUSH brush = CreateBrushIndirect(&solid);
  if (!brush) return nullptr;
  if (keptBrush) DeleteObject(keptBrush);
  keptBrush = brush;
  keptBrushColor = colour;
  return brush;
}

void stEngineWindow_t::FreeKeptObjects() {
  if (keptPen) DeleteObject(keptPen);
  if (keptBrush) DeleteObject(keptBrush);
  keptPen = nullptr;
  keptBrush = nullptr;
}

namespace {

// The DC's own pen, which draws in the colour its DC is given: thin lines and outlines take it
// with their colour, so a run of calls in changing colours makes and deletes no pen objects.
HPEN DcPen() {
  static const HPEN pen = (HPEN)GetStockObject(DC_PEN);  // stock handles never change
  return pen;
}

// The stock brush that fills nothing, for outlines.
HBRUSH NullBrush() {
  static const HBRUSH brush = (HBRUSH)GetStockObject(NULL_BRUSH);  // stock handles never change
  return brush;
}

// A pen or brush for one drawing call. A pen one pixel wide is the DC pen set to the colour;
// a wider one is the window's kept pen when its draw lock guards it, otherwise one made for the
// call and deleted when the call ends.
class CPenForCall {
 public:
  CPenForCall(stEngineWindow_t* w, HDC dc, int width, COLORREF colour) {
    if (width <= 1) {
      SetDCPenColor(dc, colour);
      m_pen = DcPen();
      return;
    }
    m_own = !w->drawLock;
    m_pen = m_own ? CreatePen(PS_SOLID, width, colour) : w->KeptPen(width, colour);
  }
  ~CPenForCall() {
    if (m_own && m_pen) DeleteObject(m_pen);
  }
  CPenForCall(const CPenForCall&) = delete;
  CPenForCall& operator=(const CPenForCall&) = delete;
  HPEN Get() const { return m_pen; }

 private:
  HPEN m_pen = nullptr;
  bool m_own = false;
};

class CBrushForCall {
 public:
  CBrushForCall(stEngineWindow_t* w, COLORREF colour) : m_own(!w->drawLock) {
    LOGBRUSH solid{BS_SOLID, colour, 0};
    m_brush = m_own ? CreateBrushIndirect(&solid) : w->KeptBrush(colour);
  }
  ~CBrushForCall() {
    if (m_own && m_brush) DeleteObject(m_brush);
  }
  CBrushForCall(const CBrushForCall&) = delete;
  CBrushForCall& operator=(const CBrushForCall&) = delete;
  HBRUSH Get() const { return m_brush; }

 private:
  HBRUSH m_brush = nullptr;
  bool m_own;
};

}  // namespace

// [SECTION] Shapes

namespace {

void DrawShapeWith(HDC dc, eShape shape, const RECT& box, const POINT* points, int count, HPEN hPen,
                   HBRUSH hBrush);
bool DrawCircleOutlineDirect(stEngineWindow_t* w, const RECT& box, COLORREF colour);

void DrawShape(stEngineWindow_t* w, eShape shape, const RECT& box, const POINT* points, int count, int fill,
               int pen, bool noFill) {
  if (fill < 0) fill = (int)w->drawColor;
  w->LockDraw(kReasonShape);
  if (shape == eShape::kEllipse && noFill &&
      DrawCircleOutlineDirect(w, box, (COLORREF)(pen < 0 ? fill : pen))) {
    w->AfterDrawUpdate();
    return;
  }
  HDC dc = w->hDrawDC;
  {
    CPenForCall hPen(w, dc, w->penSize, (COLORREF)(pen < 0 ? fill : pen));
    std::optional<CBrushForCall> solid;
    HBRUSH hBrush = nullptr;
    if (noFill) {
      hBrush = NullBrush();
    } else {
      solid.emplace(w, (COLORREF)fill);
      hBrush = solid->Get();
    }
    DrawShapeWith(dc, shape, box, points, count, hPen.Get(), hBrush);
  }
  w->AfterDrawUpdate();
}

void DrawShapeWith(HDC dc, eShape shape, const RECT& box, const POINT* points, int count, HPEN hPen,
                   HBRUSH hBrush) {
  SelectObject(dc, hPen);
  SelectObject(dc, hBrush);
  switch (shape) {
    case eShape::kEllipse:
      for (int i = 0; i < 100 && !Ellipse(dc, box.left, box.top, box.right, box.bottom); i++) Sleep(1);
      break;
    case eShape::kRectangle:
      for (int i = 0; i < 10 && !Rectangle(dc, box.left, box.top, box.right, box.bottom); i++) Sleep(1);
      break;
    case eShape::kPolygon:
      for (int i = 0; i < 10 && !Polygon(dc, points, count); i++)
        if (i == 0) Sleep(1);
      break;
  }
}

}  // namespace

namespace {

// The box of a shape given by place and size, both held within the coordinate bound, so that the
// far edges and the shape code's sums of them stay inside int.
RECT SpanBox(int x, int y, int width, int height) {
  x = ClampCoord(x), y = ClampCoord(y);
  return RECT{x, y, x + ClampCoord(width), y + ClampCoord(height)};
}

}  // namespace

void stEngineWindow_t::DrawEllipse(int x, int y, int width, int height, int fill, int pen, bool noFill) {
  DrawShape(this, eShape::kEllipse, SpanBox(x, y, width, height), nullptr, 0, fill, pen, noFill);
}

void stEngineWindow_t::DrawRectangle(int x, int y, int width, int height, int fill, int pen, bool noFill) {
  DrawShape(this, eShape::kRectangle, SpanBox(x, y, width, height), nullptr, 0, fill, pen, noFill);
}

void stEngineWindow_t::DrawPolygon(const POINT* points, int count, int fill, int pen, bool noFill) {
  if (!points || count < 1) return;
  DrawShape(this, eShape::kPolygon, RECT{0, 0, 0, 0}, points, count, fill, pen, noFill);
}

void stEngineWindow_t::DrawTriangle(POINT a, POINT b, POINT c, int fill, int pen, bool noFill) {
  const POINT points[3] = {a, b, c};
  DrawPolygon(points, 3, fill, pen, noFill);
}

void stEngineWindow_t::DrawQuadrangle(POINT a, POINT b, POINT c, POINT d, int fill, int pen, bool noFill) {
  const POINT points[4] = {a, b, c, d};
  DrawPolygon(points, 4, fill, pen, noFill);
}

// [SECTION] Pixels

void stEngineWindow_t::SetPixel(int x, int y, int colour) {
  LockDraw(kReasonPixel);
  if (dibBits) {
    if (x < 0 || y < 0 || x >= dibWidth || y >= dibHeight) {
      UnlockDraw();
      return;
    }
    auto* row = reinterpret_cast<uint8_t*>(dibBits + (size_t)y * DibRowWords(x + 1, y + 1));
    uint8_t* p = row + (size_t)x * 4;
    p[0] = GetBValue((COLORREF)colour);
    p[1] = GetGValue((COLORREF)colour);
    p[2] = GetRValue((COLORREF)colour);
    p[3] = 0;
    NoteDibWritten(RECT{x, y, x + 1, y + 1});
  } else {
    for (int i = 0; i < retryCount; i++) {
      if (::SetPixel(hDrawDC, x, y, (COLORREF)colour) != (COLORREF)-1) break;
      // Outside the text area a failure is final.
      if (x < 0 || x >= textArea.right || y < 0 || y >= textArea.bottom) break;
      Sleep((DWORD)retrySleep);
    }
  }
  AfterDrawUpdate();
}

// [SECTION] Lines

bool stEngineWindow_t::MoveTo(int x, int y, int colour) {
  if (colour >= 0) drawColor = (COLORREF)colour;
  if (x == kNoCoordinate || y == kNoCoordinate) return true;
  curPoint = {x, y};
  curPointF.x = (float)x;
  curPointF.y = (float)y;
  CDrawLock hold(this, kReasonMove);
  ForgetDcPoint();
  MoveToEx(hDrawDC, x, y, nullptr);
  return true;
}

void stEngineWindow_t::SettleDcPoint() {
  if (!pendingPointDc) return;
  MoveToEx(pendingPointDc, pendingPoint.x, pendingPoint.y, nullptr);
  pendingPointDc = nullptr;
}

void stEngineWindow_t::ForgetDcPoint() {
  // A point pending for the other DC (the target switched since) is still that DC's position.
  if (pendingPointDc != hDrawDC.load(std::memory_order_relaxed)) SettleDcPoint();
  pendingPointDc = nullptr;
}

namespace {

// Truncates toward zero; kNoCoordinate for NaN and values outside the int range.
int Truncate(float v) {
  if (!(v > -2147483648.0f && v < 2147483648.0f)) return kNoCoordinate;
  return (int)v;
}

}  // namespace

bool stEngineWindow_t::MoveToF(float x, float y, int colour) {
  if (colour >= 0) drawColor = (COLORREF)colour;
  int ix = Truncate(x), iy = Truncate(y);
  if (ix != kNoCoordinate && iy != kNoCoordinate) {
    curPoint = {ix, iy};
    curPointF.x = (float)ix;
    curPointF.y = (float)iy;
    CDrawLock hold(this, kReasonMove);
    ForgetDcPoint();
    MoveToEx(hDrawDC, ix, iy, nullptr);
  }
  if (x != -2147483648.0f && y != -2147483648.0f && !std::isnan(x) && !std::isnan(y)) {
    curPointF.x = x;
    curPointF.y = y;
  }
  return true;
}

namespace {

// Coordinates beyond this go through GDI, which refuses them: the direct path draws only what
// GDI would draw.
constexpr int kDirectFar = 1 << 27;

// Where a thin solid line may be written straight into the back buffer's pixels instead of through
// GDI: the DIB is the drawing target, the line is one pixel wide, and the window's draw lock is
// held (the caller's). `clip` gets the part of the DIB the window's clip rectangle leaves open.
// The back DC's origin is never moved by the toolkit, so logical and DIB coordinates are the same.
bool DirectTarget(const stEngineWindow_t* w, RECT& clip) {
  if (!w->drawLock || !w->dibBits || !w->ownBitmapSelected || w->penSize > 1) return false;
  if (w->hDrawDC.load(std::memory_order_relaxed) != w->hBackDC) return false;
  clip = {0, 0, w->dibWidth, w->dibHeight};
  if (w->hClipRegion) {
    const RECT& r = w->clipRect;
    clip.left = std::max(clip.left, (LONG)std::min(r.left, r.right));
    clip.top = std::max(clip.top, (LONG)std::min(r.top, r.bottom));
    clip.right = std::min(clip.right, (LONG)std::max(r.left, r.right));
    clip.bottom = std::min(clip.bottom, (LONG)std::max(r.top, r.bottom));
  }
  return true;
}

// A one-pixel line from a to b without its last pixel, with the pixels GDI's LineTo lights: one
// per step of the major axis, the minor coordinate rounded with a tie going to the smaller value
// (so both directions give the same pixels). Written as BGRX with 0 in the fourth byte.
void DirectThinLine(uint32_t* bits, int stride, const RECT& clip, POINT a, POINT b, COLORREF colour) {
  const int64_t dx = (int64_t)b.x - a.x, dy = (int64_t)b.y - a.y;
  if (dx == 0 && dy == 0) return;
  if (clip.right <= clip.left || clip.bottom <= clip.top) return;
  const uint32_t pixel =
      ((uint32_t)GetRValue(colour) << 16) | ((uint32_t)GetGValue(colour) << 8) | GetBValue(colour);
  const size_t rowWords = (size_t)stride / 4;
  Gdi::stLineSteps_t steps;
  if (!steps.Start(a, b, false, clip)) return;
  const bool xMajor = steps.xMajor;
  const int64_t minLo = xMajor ? clip.top : clip.left, minHi = xMajor ? clip.bottom : clip.right;
  for (int64_t m = steps.first;; m += steps.step) {
    const int64_t minor = steps.Minor();
    if (minor >= minLo && minor < minHi) {
      if (xMajor)
        bits[(size_t)minor * rowWords + (size_t)m] = pixel;
      else
        bits[(size_t)m * rowWords + (size_t)minor] = pixel;
    }
    if (m == steps.last) break;
    steps.Advance();
  }
}

// Draws the line straight into the back buffer when DirectTarget allows; false leaves it to GDI.
// The line's end becomes the DC's pending current position, where LineTo would leave it.
bool DrawThinLineDirect(stEngineWindow_t* w, int x1, int y1, int x2, int y2, int colour) {
  RECT clip;
  if (!DirectTarget(w, clip)) return false;
  if (std::abs((int64_t)x1) > kDirectFar || std::abs((int64_t)y1) > kDirectFar ||
      std::abs((int64_t)x2) > kDirectFar || std::abs((int64_t)y2) > kDirectFar)
    return false;
  // Every pixel written lies within the clip and the line's box.
  const int right = (int)std::min<int64_t>(clip.right, (int64_t)std::max(x1, x2) + 1);
  const int bottom = (int)std::min<int64_t>(clip.bottom, (int64_t)std::max(y1, y2) + 1);
  const int stride = (int)(w->DibRowWords(right, bottom) * 4);
  DirectThinLine(w->dibBits, stride, clip, POINT{x1, y1}, POINT{x2, y2},
                 (COLORREF)(colour < 0 ? (int)w->drawColor : colour));
  const int left = (int)std::max<int64_t>(clip.left, std::min(x1, x2));
  const int top = (int)std::max<int64_t>(clip.top, std::min(y1, y2));
  w->NoteDibLine(POINT{x1, y1}, POINT{x2, y2}, RECT{left, top, right, bottom});
  w->pendingPointDc = w->hDrawDC.load(std::memory_order_relaxed);
  w->pendingPoint = {x2, y2};
  return true;
}

void StrokeTo(stEngineWindow_t* w, int x, int y, int colour) {
  w->SettleDcPoint();
  HDC dc = w->hDrawDC;
  CPenForCall pen(w, dc, w->penSize, (COLORREF)(colour < 0 ? (int)w->drawColor : colour));
  SelectObject(dc, pen.Get());
  for (int i = 0; i < w->retryCount && !::LineTo(dc, x, y); i++) Sleep((DWORD)w->retrySleep);
}

}  // namespace

bool stEngineWindow_t::LineTo(int x, int y, int colour) {
  LockDraw(kReasonLineTo);
  StrokeTo(this, x, y, colour);
  AfterDrawUpdate();
  return true;
}

void stEngineWindow_t::DrawLine(int x1, int y1, int x2, int y2, int colour, bool keepPoint) {
  while (!OwnsDrawHold() && drawLock && drawLock->IsHeld()) Sleep(0);
  LockDraw(kReasonLine);
  if (!DrawThinLineDirect(this, x1, y1, x2, y2, colour)) {
    ForgetDcPoint();
    MoveToEx(hDrawDC, x1, y1, nullptr);
    StrokeTo(this, x2, y2, colour);
  }
  if (keepPoint) {
    curPoint = {x2, y2};
    curPointF.x = (float)x2;
    curPointF.y = (float)y2;
  }
  AfterDrawUpdate();
}

// [SECTION] Direct circles

namespace {

// Circles whose quarter has more rows than this go through GDI.
constexpr int kDirectCircleRows = 1024;

struct stCircleRun_t {
  int lo, hi;
};

// A one-pixel outline of the circle in `box` (right and bottom edges excluded, as Ellipse takes
// it) written straight into the back buffer when DirectTarget allows and the box is a square of
// a size kept here; false leaves it to GDI. The pixels are Ellipse's with a one-pixel pen and no
// brush: the rows of the top and bottom halves mirror one quarter's runs about the centre columns
// (two of them for an even width) and centre rows.
bool DrawCircleOutlineDirect(stEngineWindow_t* w, const RECT& box, COLORREF colour) {
  RECT clip;
  if (!DirectTarget(w, clip)) return false;
  const int64_t size = (int64_t)box.right - box.left;
  if (size <= 0 || size != (int64_t)box.bottom - box.top) return false;
  if (std::abs((int64_t)box.left) > kDirectFar || std::abs((int64_t)box.top) > kDirectFar ||
      std::abs((int64_t)box.right) > kDirectFar || std::abs((int64_t)box.bottom) > kDirectFar)
    return false;
  const int r = (int)((size - 1) / 2);
  if (r >= kDirectCircleRows) return false;
  const int yFrom = std::max(box.top, clip.top), yTo = std::min(box.bottom, clip.bottom);
  if (yFrom >= yTo || clip.left >= clip.right) return true;  // nothing of it in view
  stCircleRun_t runs[kDirectCircleRows];
  Gdi::CircleQuarterRuns(r, [&runs](int dy, int lo, int hi) { runs[dy] = stCircleRun_t{lo, hi}; });
  const uint32_t pixel =
      ((uint32_t)GetRValue(colour) << 16) | ((uint32_t)GetGValue(colour) << 8) | GetBValue(colour);
  uint32_t* const bits = w->dibBits;
  const size_t rowWords =
      w->DibRowWords(std::min<LONG>(box.right, clip.right), std::min<LONG>(box.bottom, clip.bottom));
  const int clipLeft = clip.left, clipRight = clip.right;
  auto span = [&](uint32_t* row, int x0, int x1) {
    if (x0 < clipLeft) x0 = clipLeft;
    if (x1 > clipRight) x1 = clipRight;
    for (int x = x0; x < x1; x++) row[x] = pixel;
  };
  const int cxL = box.left + r, cxR = box.right - 1 - r, cyT = box.top + r, cyB = box.bottom - 1 - r;
  for (int y = yFrom; y < yTo; y++) {
    // Every row is a corner row: the centre rows are one row (odd size) or two adjacent ones.
    const int dy = y <= cyT ? cyT - y : y - cyB;
    const stCircleRun_t run = runs[dy];
    const int left0 = cxL - run.hi, left1 = cxL - run.lo, right0 = cxR + run.lo, right1 = cxR + run.hi;
    uint32_t* row = bits + (size_t)y * rowWords;
    if (dy == r || left1 + 1 >= right0) {  // the top and bottom rows, and rows with no gap
      span(row, left0, right1 + 1);
    } else {
      span(row, left0, left1 + 1);
      span(row, right0, right1 + 1);
    }
  }
  w->NoteDibWritten(RECT{std::max(box.left, clip.left), yFrom, std::min(box.right, clip.right), yTo});
  return true;
}

}  // namespace

// [SECTION] Gradient

bool EngineGradientFill(CWinEngine* engine, HDC dc, RECT r, int colour1, int colour2, bool horizontal) {
  using GradientFn = BOOL (*)(HDC, TRIVERTEX*, ULONG, void*, ULONG, ULONG);
  auto fill = engine ? reinterpret_cast<GradientFn>(engine->pGradientFill) : nullptr;
  if (!fill || !dc) return false;
  auto vertex = [](int vx, int vy, int c) {
    COLORREF rgb = (COLORREF)c;
    return TRIVERTEX{vx,
                     vy,
                     (COLOR16)(GetRValue(rgb) << 8),
                     (COLOR16)(GetGValue(rgb) << 8),
                     (COLOR16)(GetBValue(rgb) << 8),
                     0};
  };
  TRIVERTEX vertices[2] = {vertex(r.left, r.top, colour1), vertex(r.right, r.bottom, colour2)};
  GRADIENT_RECT mesh{0, 1};
  return fill(dc, vertices, 2, &mesh, 1, horizontal ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V) != 0;
}

bool stEngineWindow_t::GradientFillRect(int x, int y, int width, int height, int colour1, int colour2,
                                        bool horizontal) {
  if (width < 1 || height < 1) return false;
  if (!engine || !engine->pGradientFill) return true;
  // The GUI thread may be copying this back buffer to the screen: the fill holds the draw lock.
  CDrawLock hold(this, kReasonShape);
  for (int i = 0; i < retryCount; i++) {
    if (EngineGradientFill(engine, hDrawDC, SpanBox(x, y, width, height), colour1, colour2, horizontal))
      break;
    Sleep((DWORD)retrySleep);
  }
  return true;
}

// [SECTION] Bitmaps

bool stEngineWindow_t::BlitBitmapBits(int x, int y, int width, int height, const void* bits, size_t bytes) {
  if (!bits) return false;
  int64_t need = Bytes24(width, height);
  if (need < 0 || (uint64_t)need > bytes) return false;
  BITMAPINFO info = Header24(width, height);
  UINT lines = (UINT)std::abs(height);
  for (int i = 0; i < retryCount; i++) {
    LockDraw(kReasonBitmap);
    int done =
        SetDIBitsToDevice(hDrawDC, x, y, (DWORD)width, lines, 0, 0, 0, lines, bits, &info, DIB_RGB_COLORS);
    UnlockDraw();
    if (done) break;
    Sleep((DWORD)retrySleep);
  }
  LockDraw(kReasonBitmap);
  AfterDrawUpdate();
  return true;
}

bool stEngineWindow_t::BlitBitmap(int x, int y, const stBitmap24_t& bitmap) {
  if (!bitmap.pixels) return false;
  return BlitBitmapBits(x, y, bitmap.width, bitmap.height, bitmap.pixels,
                        (size_t)bitmap.stride * (size_t)std::abs(bitmap.height));
}

bool stEngineWindow_t::StretchBitmap(POINT dest, SIZE destSize, POINT source, SIZE sourceSize,
                                     const void* bits, size_t bytes, SIZE bitmapSize) {
  if (!bits) return false;
  int width = bitmapSize.cx ? bitmapSize.cx : sourceSize.cx;
  int height = bitmapSize.cy ? bitmapSize.cy : sourceSize.cy;
  int64_t need = Bytes24(width, height);
  if (need < 0 || (uint64_t)need > bytes) return false;
  int rows = std::abs(height);
  int64_t srcRows = std::abs((int64_t)sourceSize.cy);
  if (source.x < 0 || source.y < 0 || sourceSize.cx < 0 || (int64_t)source.x + sourceSize.cx > width ||
      (int64_t)source.y + srcRows > rows)
    return false;
  BITMAPINFO info = Header24(width, height);
  for (int i = 0; i < retryCount; i++) {
    SetStretchBltMode(hDrawDC, COLORONCOLOR);
    LockDraw(kReasonStretch);
    int done = StretchDIBits(hDrawDC, dest.x, dest.y, destSize.cx, destSize.cy, source.x, source.y,
                             sourceSize.cx, (int)srcRows, bits, &info, DIB_RGB_COLORS, SRCCOPY);
    UnlockDraw();
    if (done) break;
    Sleep((DWORD)retrySleep);
  }
  LockDraw(kReasonStretch);
  AfterDrawUpdate();
  return true;
}

// [SECTION] By id

bool CWinEngine::BlitBitmap(int id, int x, int y, int width, int height, const void* bits, size_t bytes) {
  stEngineControl_t* r = FindById(id);
  if (!r || !r->IsLiveWindow() || !r->window) return false;
  return r->window->BlitBitmapBits(x, y, width, height, bits, bytes);
}

bool CWinEngine::DrawRectangle(int id, int x, int y, int width, int height, int fill, int pen, bool noFill) {
  stEngineControl_t* r = FindById(id);
  if (!r || !r->IsLiveWindow() || !r->window) return false;
  r->window->DrawRectangle(x, y, width, height, fill, pen, noFill);
  return true;
}

}  // namespace Quor
