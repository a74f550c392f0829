// The window's closed GDI+ shapes (ellipses and circles, rectangles, triangles, quadrangles), each
// outlined or filled, in integer, float and double forms. Overloads only convert and forward; each
// worker makes its record and runs the shared pipeline (draw/ShapePipeline.cpp).
// Invariants:
// - A shape answers false only when its window is not valid or has no graphics; whatever the
//   drawing layer answers is kept in the graphics holder, not returned.
// - Rectangles with a rotation option are drawn as the quadrangle of their corners, so only
//   ellipses are ever rotated in a graphics container.
#include "draw/DrawShape.h"
#include "window/Window.h"

namespace Quor {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// The ellipse is given to GDI+ by the box that holds it, so drawX and drawY are its top left
// corner, not its centre; the callers turn centre and radii into that box.
GpStatus FillEllipseCall(GpGraphics* g, GpBrush* b, const stDrawShape_t& s) {
  return GdipFillEllipse(g, b, s.drawX, s.drawY, s.width, s.height);
}
GpStatus DrawEllipseCall(GpGraphics* g, GpPen* p, const stDrawShape_t& s) {
  return GdipDrawEllipse(g, p, s.drawX, s.drawY, s.width, s.height);
}
GpStatus FillRectCall(GpGraphics* g, GpBrush* b, const stDrawShape_t& s) {
  return GdipFillRectangle(g, b, s.drawX, s.drawY, s.width, s.height);
}
GpStatus DrawRectCall(GpGraphics* g, GpPen* p, const stDrawShape_t& s) {
  return GdipDrawRectangle(g, p, s.drawX, s.drawY, s.width, s.height);
}
// This call reads the integer place intX and intY and cuts the float sides back to INT. A float
// outside the int range has no defined result in that cast, which is why DrawRectangle, the one
// user of this call, bounds its values first.
GpStatus DrawRectICall(GpGraphics* g, GpPen* p, const stDrawShape_t& s) {
  return GdipDrawRectangleI(g, p, s.intX, s.intY, (INT)s.width, (INT)s.height);
}
// The cast needs the points of the record to have exactly the layout of GpPointF, x then y as two
// floats with nothing between or after them. A member added to the point type would make GDI+ read
// wrong corners without any compile error. GDI+ joins the last point to the first itself, so the
// first corner is not repeated.
GpStatus FillPolygonCall(GpGraphics* g, GpBrush* b, const stDrawShape_t& s) {
  return GdipFillPolygon(g, b, reinterpret_cast<const GpPointF*>(s.points), s.pointCount, FillModeAlternate);
}
GpStatus DrawPolygonCall(GpGraphics* g, GpPen* p, const stDrawShape_t& s) {
  return GdipDrawPolygon(g, p, reinterpret_cast<const GpPointF*>(s.points), s.pointCount);
}

// Each row gives the pipeline the geometry, the fill call and the outline call of one shape. A
// null fill call marks an outline shape, while the filled rows carry the outline call as well. The
// last flag is set for the two ellipse rows alone, as other shapes are not turned in a container.
constexpr stShapeCalls_t kDrawEllipse{eShapeGeometry::kEllipse, nullptr, DrawEllipseCall, true};
constexpr stShapeCalls_t kFillEllipse{eShapeGeometry::kEllipse, FillEllipseCall, DrawEllipseCall, true};
constexpr stShapeCalls_t kDrawRectI{eShapeGeometry::kBox, nullptr, DrawRectICall, false};
constexpr stShapeCalls_t kDrawRect{eShapeGeometry::kBox, nullptr, DrawRectCall, false};
constexpr stShapeCalls_t kFillRect{eShapeGeometry::kBox, FillRectCall, DrawRectCall, false};
constexpr stShapeCalls_t kDrawPolygon{eShapeGeometry::kPoints, nullptr, DrawPolygonCall, false};
constexpr stShapeCalls_t kFillPolygon{eShapeGeometry::kPoints, FillPolygonCall, DrawPolygonCall, false};

// Floats hold whole numbers exactly up to 16777216; a coordinate of 16777217 already becomes
// 16777216 here.
CfPointf F(CPoint p) { return CfPointf{(float)p.x, (float)p.y}; }
CfPointf F(CfPoint p) { return CfPointf{(float)p.x, (float)p.y}; }
// Widening to double loses nothing, so a float rectangle sent through the quadrangle forms arrives
// there with the same corner values after F narrows them again.
CfPoint D(float x, float y) { return CfPoint{x, y}; }

}  // namespace

// [SECTION] Ellipses and circles

bool CWindow::DrawEllipseF(float x, float y, float radiusX, float radiusY, stColorGradient_t color,
                           const kwType::ckw& options) {
  // The prologue macro supplies table, and a false answer can come from nowhere else in this
  // method, since the rest of the path ends in true or in the filled worker's answer.
  QUOR_SHAPE_PROLOGUE();
  // The untouched arguments go on before a record is made, so a filled ellipse is drawn once, and
  // FillEllipse reads the options again for itself.
  if (WantsFilled(table)) return FillEllipse(x, y, radiusX, radiusY, color, options);
  // Centre and radii become a box: x 100 with radiusX 30 gives a left edge of 70 and a width of
  // 60.
  stDrawShape_t s(this, x - radiusX, y - radiusY, 2 * radiusX, 2 * radiusY, kDrawOutline);
  RunShape(s, table, color, kDrawEllipse);
  return true;
}

bool CWindow::FillEllipse(float x, float y, float radiusX, float radiusY, stColorGradient_t color,
                          const kwType::ckw& options) {
  QUOR_SHAPE_PROLOGUE();
  stDrawShape_t s(this, x - radiusX, y - radiusY, 2 * radiusX, 2 * radiusY, kDrawFilled);
  RunShape(s, table, color, kFillEllipse);
  return true;
}

// Going through the ellipse worker with the radius given twice means that a circle takes the same
// options as an ellipse, the filled option included.
bool CWindow::DrawCircle(int x, int y, int radius, stColorGradient_t color, const kwType::ckw& options) {
  return DrawEllipseF((float)x, (float)y, (float)radius, (float)radius, color, options);
}
bool CWindow::DrawCircle(CPoint centre, int radius, stColorGradient_t color, const kwType::ckw& options) {
  return DrawEllipseF((float)centre.x, (float)centre.y, (float)radius, (float)radius, color, options);
}
bool CWindow::DrawCircleF(float x, float y, float radius, stColorGradient_t color,
                          const kwType::ckw& options) {
  return DrawEllipseF(x, y, radius, radius, color, options);
}
bool CWindow::DrawEllipse(int x, int y, int radiusX, int radiusY, stColorGradient_t color,
                          const kwType::ckw& options) {
  return DrawEllipseF((float)x, (float)y, (float)radiusX, (float)radiusY, color, options);
}
bool CWindow::DrawEllipse(CfPointf centre, CfPointf radii, stColorGradient_t color,
                          const kwType::ckw& options) {
  return DrawEllipseF(centre.x, centre.y, radii.x, radii.y, color, options);
}
bool CWindow::FillCircle(int x, int y, int radius, stColorGradient_t color, const kwType::ckw& options) {
  return FillEllipse((float)x, (float)y, (float)radius, (float)radius, color, options);
}
bool CWindow::FillCircleF(float x, float y, float radius, stColorGradient_t color,
                          const kwType::ckw& options) {
  return FillEllipse(x, y, radius, radius, color, options);
}
bool CWindow::FillCircle(double x, double y, double radius, stColorGradient_t color,
                         const kwType::ckw& options) {
  return FillEllipse((float)x, (float)y, (float)radius, (float)radius, color, options);
}
bool CWindow::FillCircle(CfPoint centre, double radius, stColorGradient_t color, const kwType::ckw& options) {
  return FillEllipse((float)centre.x, (float)centre.y, (float)radius, (float)radius, color, options);
}
// The casts choose the float overload. Without them the four ints would match this very overload
// and the call would recurse without end.
bool CWindow::FillEllipse(int x, int y, int radiusX, int radiusY, stColorGradient_t color,
                          const kwType::ckw& options) {
  return FillEllipse((float)x, (float)y, (float)radiusX, (float)radiusY, color, options);
}

// [SECTION] Rectangles

bool CWindow::DrawRectangle(int x, int y, int width, int height, stColorGradient_t color,
                            const kwType::ckw& options) {
  // The shape keeps its place and sides as floats, and this form draws them as ints again: an int
  // near the end of the range rounds past it as a float, so each is held within the coordinate bound.
  ClampPlace(x, y, width, height);
  // The clamp stands before the prologue and the branches, so the filled, turned and plain paths
  // all start from the same bounded values.
  QUOR_SHAPE_PROLOGUE();
  // Filling is tested before rotation because FillRectangle looks for the rotation option itself;
  // a filled and turned rectangle is then handled there and not as an outline quadrangle.
  if (WantsFilled(table)) return FillRectangle(x, y, width, height, color, options);
  if (HasRotationOption(table)) {
    // The far edges are summed in double, where two ints cannot overflow and stay exact. A place
    // of 10, 20 with sides 30 and 40 gives the corners (10,20), (40,20), (40,60) and (10,60), in
    // order round the outline. They are not turned yet: the options go along with them, and the
    // polygon's own run applies the rotation.
    double l = x, t = y, r = (double)x + width, b = (double)y + height;
    return DrawQuadrangle(CfPoint{l, t}, CfPoint{r, t}, CfPoint{r, b}, CfPoint{l, b}, color, options);
  }
  stDrawShape_t s(this, x, y, width, height, kDrawOutline);
  RunShape(s, table, color, kDrawRectI);
  return true;
}

bool CWindow::DrawRectangleF(float x, float y, float width, float height, stColorGradient_t color,
                             const kwType::ckw& options) {
  QUOR_SHAPE_PROLOGUE();
  if (WantsFilled(table)) return FillRectangleF(x, y, width, height, color, options);
  if (HasRotationOption(table))
    return DrawQuadrangle(D(x, y), D(x + width, y), D(x + width, y + height), D(x, y + height), color,
                          options);
  stDrawShape_t s(this, x, y, width, height, kDrawOutline);
  RunShape(s, table, color, kDrawRect);
  return true;
}

bool CWindow::FillRectangle(int x, int y, int width, int height, stColorGradient_t color,
                            const kwType::ckw& options) {
  ClampPlace(x, y, width, height);  // as DrawRectangle's
  QUOR_SHAPE_PROLOGUE();
  // FillRectangleAsQuad is used here because FillQuadrangle takes CPoint corners, while this one
  // takes the doubles and narrows them straight to float.
  if (HasRotationOption(table)) {
    double l = x, t = y, r = (double)x + width, b = (double)y + height;
    return FillRectangleAsQuad(CfPoint{l, t}, CfPoint{r, t}, CfPoint{r, b}, CfPoint{l, b}, color, options);
  }
  stDrawShape_t s(this, x, y, width, height, kDrawFilled);
  // The integer and float forms share one fill row, so the integer sides are filled through the
  // float call; just the outline has a separate integer call.
  RunShape(s, table, color, kFillRect);
  return true;
}

bool CWindow::FillRectangleF(float x, float y, float width, float height, stColorGradient_t color,
                             const kwType::ckw& options) {
  QUOR_SHAPE_PROLOGUE();
  if (HasRotationOption(table))
    return FillRectangleAsQuad(D(x, y), D(x + width, y), D(x + width, y + height), D(x, y + height), color,
                               options);
  stDrawShape_t s(this, x, y, width, height, kDrawFilled);
  RunShape(s, table, color, kFillRect);
  return true;
}

bool CWindow::FillRectangle(double x, double y, double width, double height, stColorGradient_t color,
                            const kwType::ckw& options) {
  return FillRectangleF((float)x, (float)y, (float)width, (float)height, color, options);
}

// [SECTION] Triangles and quadrangles

bool CWindow::DrawTriangleF(CfPointf a, CfPointf b, CfPointf c, stColorGradient_t color,
                            const kwType::ckw& options) {
  QUOR_SHAPE_PROLOGUE();
  if (WantsFilled(table)) return FillTriangleF(a, b, c, color, options);
  // The array is declared before the record that is built from it, so it outlives both the record
  // and the run of the pipeline.
  const CfPointf corners[3] = {a, b, c};
  stDrawShape_t s(this, corners, kDrawOutline);
  RunShape(s, table, color, kDrawPolygon);
  return true;
}

bool CWindow::FillTriangleF(CfPointf a, CfPointf b, CfPointf c, stColorGradient_t color,
                            const kwType::ckw& options) {
  QUOR_SHAPE_PROLOGUE();
  const CfPointf corners[3] = {a, b, c};
  stDrawShape_t s(this, corners, kDrawFilled);
  RunShape(s, table, color, kFillPolygon);
  return true;
}

bool CWindow::DrawTriangle(CPoint a, CPoint b, CPoint c, stColorGradient_t color,
                           const kwType::ckw& options) {
  return DrawTriangleF(F(a), F(b), F(c), color, options);
}
bool CWindow::FillTriangle(CPoint a, CPoint b, CPoint c, stColorGradient_t color,
                           const kwType::ckw& options) {
  return FillTriangleF(F(a), F(b), F(c), color, options);
}

bool CWindow::DrawQuadrangle(CfPointf a, CfPointf b, CfPointf c, CfPointf d, stColorGradient_t color,
                             const kwType::ckw& options) {
  QUOR_SHAPE_PROLOGUE();
  if (WantsFilled(table)) return FillQuadrangle(CPoint(a), CPoint(b), CPoint(c), CPoint(d), color, options);
  // The corners are joined in the order given and must go round the outline. The order (0,0),
  // (10,0), (0,10), (10,10) would cross itself and give a bow tie instead of a square.
  const CfPointf corners[4] = {a, b, c, d};
  stDrawShape_t s(this, corners, kDrawOutline);
  RunShape(s, table, color, kDrawPolygon);
  return true;
}

bool CWindow::FillQuadrangleF(CfPointf a, CfPointf b, CfPointf c, CfPointf d, stColorGradient_t color,
                              const kwType::ckw& options) {
  QUOR_SHAPE_PROLOGUE();
  const CfPointf corners[4] = {a, b, c, d};
  stDrawShape_t s(this, corners, kDrawFilled);
  RunShape(s, table, color, kFillPolygon);
  return true;
}

bool CWindow::DrawQuadrangle(CfPoint a, CfPoint b, CfPoint c, CfPoint d, stColorGradient_t color,
                             const kwType::ckw& options) {
  // Converting with F selects the CfPointf overload; passing the corners unchanged would call this
  // overload again.
  return DrawQuadrangle(F(a), F(b), F(c), F(d), color, options);
}
bool CWindow::FillQuadrangle(CPoint a, CPoint b, CPoint c, CPoint d, stColorGradient_t color,
                             const kwType::ckw& options) {
  return FillQuadrangleF(F(a), F(b), F(c), F(d), color, options);
}
// This differs from FillQuadrangle in its corner type alone: both end in FillQuadrangleF, which
// makes the record and runs the pipeline.
bool CWindow::FillRectangleAsQuad(CfPoint a, CfPoint b, CfPoint c, CfPoint d, stColorGradient_t color,
                                  const kwType::ckw& options) {
  return FillQuadrangleF(F(a), F(b), F(c), F(d), color, options);
}

}  // namespace Quor
