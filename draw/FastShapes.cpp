// The window's fast shapes: integer geometry and an explicit pen size, drawn with plain GDI by
// the engine's primitives (which take the draw lock and apply the update rule themselves).
// Invariants:
// - A shape's pen size lasts for that one call: the window's own pen size is always put back, so a
//   drawing call never changes window state.
// - Colours become COLORREFs here; -1 tells the engine to use the window's draw colour.
#include "engine/CWinEngine.h"
#include "window/Window.h"

namespace Quor {

namespace {

// When the pen size given to a call replaces the window's for that call.
enum class ePenRule {
  kAbove0,            // circles and ellipses, outlined
  kFrom1,             // circles and ellipses, filled
  kFrom1IfWindowPen,  // lines and polygons: only over a window pen size that is not 0
  kFrom2IfWindowPen,  // rectangles
};

// A colour whose three components lie in 0..255, else -1 (the draw colour).
int ValidatedColorRef(const RgbColor& c) { return c.IsValid() ? (int)RGB(c.red, c.green, c.blue) : -1; }

// -1 when all three components are negative; otherwise each component held to 0..255, so an
// out-of-range component gives its nearest colour rather than the wrapped low byte.
int ClampedColorRef(const RgbColor& c) {
  if (c.red < 0 && c.green < 0 && c.blue < 0) return -1;
  auto clamp = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
  return (int)RGB(clamp(c.red), clamp(c.green), clamp(c.blue));
}

// Sets the call's pen size when its rule says so and puts the window's back when it goes.
class CTemporaryPen {
 public:
  CTemporaryPen(stEngineWindow_t* w, int penSize, ePenRule rule)
      : m_window(w), m_saved(stEngineWindow_t::GetPenSize(w)) {
    bool apply = false;
    switch (rule) {
      case ePenRule::kAbove0:
        apply = penSize > 0;
        break;
      case ePenRule::kFrom1:
        apply = penSize >= 1;
        break;
      case ePenRule::kFrom1IfWindowPen:
        apply = penSize >= 1 && m_saved != 0;
        break;
      case ePenRule::kFrom2IfWindowPen:
        apply = penSize >= 2 && m_saved != 0;
        break;
    }
    if (apply) {
      m_applied = true;
      stEngineWindow_t::SetPenSize(w, penSize);
    }
  }
  ~CTemporaryPen() {
    if (m_applied) stEngineWindow_t::SetPenSize(m_window, m_saved);
  }
  CTemporaryPen(const CTemporaryPen&) = delete;
  CTemporaryPen& operator=(const CTemporaryPen&) = delete;

 private:
  stEngineWindow_t* m_window;
  int m_saved;
  bool m_applied = false;
};

}  // namespace

// [SECTION] Ellipses

bool CWindow::DrawEllipseFast(int x, int y, int radiusX, int radiusY, stColorGradient_t color, int penSize) {
  stBinding_t b;
  if (!Bound(b)) return false;
  CTemporaryPen pen(b.record, penSize, ePenRule::kAbove0);
  x = ClampCoord(x), y = ClampCoord(y), radiusX = ClampCoord(radiusX), radiusY = ClampCoord(radiusY);
  b.record->DrawEllipse(x - radiusX + 1, y - radiusY + 1, 2 * radiusX, 2 * radiusY,
                        ValidatedColorRef(color.color1), -1, true);
  return true;
}

bool CWindow::DrawCircleFast(int x, int y, int radius, stColorGradient_t color, int penSize) {
  return DrawEllipseFast(x, y, radius, radius, color, penSize);
}

bool CWindow::FillEllipseFast(int x, int y, int radiusX, int radiusY, stColorGradient_t fill,
                              stColorGradient_t border, int penSize) {
  stBinding_t b;
  if (!Bound(b)) return false;
  CTemporaryPen pen(b.record, penSize, ePenRule::kFrom1);
  x = ClampCoord(x), y = ClampCoord(y), radiusX = ClampCoord(radiusX), radiusY = ClampCoord(radiusY);
  b.record->DrawEllipse(x - radiusX + 1, y - radiusY + 1, 2 * radiusX, 2 * radiusY,
                        ValidatedColorRef(fill.color1), ValidatedColorRef(border.color1), false);
  return true;
}

bool CWindow::FillCircleFast(int x, int y, int radius, stColorGradient_t fill, stColorGradient_t border,
                             int penSize) {
  return FillEllipseFast(x, y, radius, radius, fill, border, penSize);
}

// [SECTION] Rectangles and polygons

bool CWindow::DrawRectangleFast(int x, int y, int width, int height, stColorGradient_t color, int penSize) {
  stBinding_t b;
  if (!Bound(b)) return false;
  CTemporaryPen pen(b.record, penSize, ePenRule::kFrom2IfWindowPen);
  b.engine->DrawRectangle(m_index, x, y, width, height, ValidatedColorRef(color.color1), -1, true);
  return true;
}

bool CWindow::FillRectangleFast(int x, int y, int width, int height, stColorGradient_t fill,
                                stColorGradient_t border, int penSize) {
  stBinding_t b;
  if (!Bound(b)) return false;
  CTemporaryPen pen(b.record, penSize, ePenRule::kFrom2IfWindowPen);
  b.engine->DrawRectangle(m_index, x, y, width, height, ClampedColorRef(fill.color1),
                          ClampedColorRef(border.color1), false);
  return true;
}

bool CWindow::DrawTriangleFast(CPoint a, CPoint c2, CPoint c3, stColorGradient_t color, int penSize) {
  stBinding_t b;
  if (!Bound(b)) return false;
  CTemporaryPen pen(b.record, penSize, ePenRule::kFrom1IfWindowPen);
  b.record->DrawTriangle(POINT{a.x, a.y}, POINT{c2.x, c2.y}, POINT{c3.x, c3.y}, ClampedColorRef(color.color1),
                         -1, true);
  return true;
}

bool CWindow::FillTriangleFast(CPoint a, CPoint c2, CPoint c3, stColorGradient_t fill,
                               stColorGradient_t border, int penSize) {
  stBinding_t b;
  if (!Bound(b)) return false;
  CTemporaryPen pen(b.record, penSize, ePenRule::kFrom1IfWindowPen);
  b.record->DrawTriangle(POINT{a.x, a.y}, POINT{c2.x, c2.y}, POINT{c3.x, c3.y}, ClampedColorRef(fill.color1),
                         ClampedColorRef(border.color1), false);
  return true;
}

bool CWindow::DrawQuadrangleFast(CPoint a, CPoint c2, CPoint c3, CPoint c4, stColorGradient_t color,
                                 int penSize) {
  stBinding_t b;
  if (!Bound(b)) return false;
  CTemporaryPen pen(b.record, penSize, ePenRule::kFrom1IfWindowPen);
  b.record->DrawQuadrangle(POINT{a.x, a.y}, POINT{c2.x, c2.y}, POINT{c3.x, c3.y}, POINT{c4.x, c4.y},
                           ClampedColorRef(color.color1), -1, true);
  return true;
}

bool CWindow::FillQuadrangleFast(CPoint a, CPoint c2, CPoint c3, CPoint c4, stColorGradient_t fill,
                                 stColorGradient_t border, int penSize) {
  stBinding_t b;
  if (!Bound(b)) return false;
  CTemporaryPen pen(b.record, penSize, ePenRule::kFrom1IfWindowPen);
  b.record->DrawQuadrangle(POINT{a.x, a.y}, POINT{c2.x, c2.y}, POINT{c3.x, c3.y}, POINT{c4.x, c4.y},
                           ClampedColorRef(fill.color1), ClampedColorRef(border.color1), false);
  return true;
}

// [SECTION] Lines and pixels

bool CWindow::DrawLineFast(int x1, int y1, int x2, int y2, stColorGradient_t color, int penSize) {
  stBinding_t b;
  if (!Bound(b)) return false;
  CTemporaryPen pen(b.record, penSize, ePenRule::kFrom1IfWindowPen);
  b.record->DrawLine(x1, y1, x2, y2, ValidatedColorRef(color.color1), true);
  return true;
}

bool CWindow::DrawLineFast(CPoint from, CPoint to, stColorGradient_t color, int penSize) {
  return DrawLineFast(from.x, from.y, to.x, to.y, color, penSize);
}

bool CWindow::DrawLine2(CPoint start, CPoint length, stColorGradient_t color) {
  return DrawLineFast(start.x, start.y, ClampCoord((long long)start.x + length.x),
                      ClampCoord((long long)start.y + length.y), color, 0);
}

bool CWindow::LineToFast(int x, int y, stColorGradient_t color, int penSize) {
  stBinding_t b;
  if (!Bound(b)) return false;
  CTemporaryPen pen(b.record, penSize, ePenRule::kFrom1IfWindowPen);
  b.record->LineTo(x, y, ValidatedColorRef(color.color1));
  return true;
}

bool CWindow::LineToFast(CPoint to, stColorGradient_t color, int penSize) {
  return LineToFast(to.x, to.y, color, penSize);
}

bool CWindow::DrawPixel(int x, int y, RgbColor color) {
  stBinding_t b;
  if (!Bound(b)) return false;
  int c = ClampedColorRef(color);
  b.record->SetPixel(x, y, c < 0 ? (int)stEngineWindow_t::GetDrawColor(b.record) : c);
  return true;
}

}  // namespace Quor
