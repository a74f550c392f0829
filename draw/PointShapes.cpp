// Point-list shapes: polygons, polylines, cubic and quadratic Bezier chains and cardinal curves,
// outlined or filled. The array operations check their points and make the point buffer on their
// stack; the *Points methods run a made buffer through the shared shape pipeline.
// Invariants:
// - Rotation turns the buffer's input area in place, never the caller's array; the buffer is
//   published (input copied to the draw area) by the pipeline just before the draw lock.
// - An answer of true means the figure was handed to the graphics layer, not that it drew: a Bezier
//   chain whose count is not 3k + 1 is refused by the layer, which leaves its status in the
//   window's graphics holder, and the call still answers true. False is kept for a window or
//   buffer that cannot draw at all.
// Sections: Graphics calls, Buffer methods, Array operations
#include <cmath>

#include "draw/DrawShape.h"
#include "draw/GdiPath.h"
#include "draw/PointBuffer.h"
#include "window/Window.h"

namespace Quor {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

// [SECTION] Graphics calls

namespace {

// Reads the draw area, which holds the figure only after Publish has copied the input area into
// it. RunShape publishes just before the draw lock, so these graphics calls must not run earlier.
// The cast relies on CfPointf having the layout of GpPointF, two consecutive floats.
const GpPointF* Pts(const stDrawShape_t& s) { return reinterpret_cast<const GpPointF*>(s.buffer->draw); }
INT Count(const stDrawShape_t& s) { return s.buffer->count; }
// A negative value means no tension was given, so the default-tension calls are used. Zero is a
// real tension and gives straight segments.
bool HasTension(const stDrawShape_t& s) { return s.tension >= 0; }

// Fills a path made by add, then deletes it.
template <typename Add>
GpStatus FillPathOf(GpGraphics* g, GpBrush* b, Add&& add) {
  stGdiPath_t holder;
  // A path that cannot be created is reported as a status like any other failure, so RunShape's
  // Keep records it in the window's graphics holder.
  if (!holder.Create()) return OutOfMemory;
  GpStatus status = add(holder.path);
  // A refused add skips the fill and its status is the one returned; filling anyway would replace
  // the reason with the result of filling an empty path.
  if (status == Ok) status = GdipFillPath(g, b, holder.path);
  return status;
}

GpStatus DrawPolygonCall(GpGraphics* g, GpPen* p, const stDrawShape_t& s) {
  return GdipDrawPolygon(g, p, Pts(s), Count(s));
}
GpStatus FillPolygonCall(GpGraphics* g, GpBrush* b, const stDrawShape_t& s) {
  // Alternate mode leaves areas enclosed an even number of times empty, so a five-pointed star
  // drawn with crossing lines has a hole in the middle.
  return GdipFillPolygon(g, b, Pts(s), Count(s), FillModeAlternate);
}
GpStatus DrawLinesCall(GpGraphics* g, GpPen* p, const stDrawShape_t& s) {
  return GdipDrawLines(g, p, Pts(s), Count(s));
}
GpStatus FillLinesCall(GpGraphics* g, GpBrush* b, const stDrawShape_t& s) {
  // Filling treats the open figure as closed by a straight edge from the last point to the first.
  // DrawLinesCall does not stroke that edge, so a bordered fill has no line there.
  return FillPathOf(g, b, [&](GpPath* path) { return GdipAddPathLine2(path, Pts(s), Count(s)); });
}
GpStatus DrawBeziersCall(GpGraphics* g, GpPen* p, const stDrawShape_t& s) {
  return GdipDrawBeziers(g, p, Pts(s), Count(s));
}
GpStatus FillBeziersCall(GpGraphics* g, GpBrush* b, const stDrawShape_t& s) {
  // With 5 points, which is not 3k + 1, the add is refused and nothing is filled; 4, 7 or 10
  // points pass.
  return FillPathOf(g, b, [&](GpPath* path) { return GdipAddPathBeziers(path, Pts(s), Count(s)); });
}
GpStatus DrawCurveCall(GpGraphics* g, GpPen* p, const stDrawShape_t& s) {
  return HasTension(s) ? GdipDrawCurve2(g, p, Pts(s), Count(s), s.tension)
                       : GdipDrawCurve(g, p, Pts(s), Count(s));
}
// A filled open curve always has the default tension, in its fill and in its border: it is the
// smooth shape through the points whatever the Tension option says.
GpStatus FillCurveCall(GpGraphics* g, GpBrush* b, const stDrawShape_t& s) {
  return FillPathOf(g, b, [&](GpPath* path) { return GdipAddPathCurve(path, Pts(s), Count(s)); });
}
// Ignores s.tension, unlike DrawCurveCall, so that the border follows the edge made by
// FillCurveCall. With DrawCurveCall here, a Tension of 0 would put straight border lines over a
// curved fill.
GpStatus DrawCurveBorderCall(GpGraphics* g, GpPen* p, const stDrawShape_t& s) {
  return GdipDrawCurve(g, p, Pts(s), Count(s));
}
GpStatus DrawClosedCurveCall(GpGraphics* g, GpPen* p, const stDrawShape_t& s) {
  return HasTension(s) ? GdipDrawClosedCurve2(g, p, Pts(s), Count(s), s.tension)
                       : GdipDrawClosedCurve(g, p, Pts(s), Count(s));
}
GpStatus FillClosedCurveCall(GpGraphics* g, GpBrush* b, const stDrawShape_t& s) {
  // Fill and border choose their tension by the same test, so the outline of a filled closed curve
  // lies on the edge of its fill.
  return HasTension(s) ? GdipFillClosedCurve2(g, b, Pts(s), Count(s), s.tension, FillModeAlternate)
                       : GdipFillClosedCurve(g, b, Pts(s), Count(s));
}

using eG = eShapeGeometry;
using eC = eCapRule;
// A null fill call makes RunShape stroke whatever the draw kind says. The flag after the stroke
// call asks for round joins when no join option is given.
constexpr stShapeCalls_t kDrawPolygon{eG::kPoints, nullptr, DrawPolygonCall, false};
constexpr stShapeCalls_t kFillPolygon{eG::kPoints, FillPolygonCall, DrawPolygonCall, false};
// Open figures also name a cap rule: the cap used at both ends unless the options choose another,
// which RunShape honours only for pens wider than 0.5.
constexpr stShapeCalls_t kDrawLines{eG::kPoints, nullptr, DrawLinesCall, false, eC::kDefaultFlat};
constexpr stShapeCalls_t kFillLines{eG::kPoints, FillLinesCall, DrawLinesCall, false, eC::kDefaultFlat};
constexpr stShapeCalls_t kDrawBeziers{eG::kPoints, nullptr, DrawBeziersCall, true, eC::kDefaultRound};
constexpr stShapeCalls_t kFillBeziers{eG::kPoints, FillBeziersCall, DrawBeziersCall, true, eC::kDefaultRound};
constexpr stShapeCalls_t kDrawCurve{eG::kPoints, nullptr, DrawCurveCall, true, eC::kDefaultRound};
// A closed curve has no ends, so kNone makes RunShape skip setting the caps.
constexpr stShapeCalls_t kDrawClosedCurve{eG::kPoints, nullptr, DrawClosedCurveCall, true, eC::kNone};
constexpr stShapeCalls_t kFillCurve{eG::kPoints, FillCurveCall, DrawCurveBorderCall, true, eC::kDefaultRound};
constexpr stShapeCalls_t kFillClosedCurve{eG::kPoints, FillClosedCurveCall, DrawClosedCurveCall, true,
                                          eC::kNone};

// The Tension option; a value that is no finite number counts as absent.
float TensionOf(const stKwTable_t& t) {
  const kwType::ckw* e = t.Get(kwId::Tension);
  if (!e) return -1;
  float v = e->Get<float>();
  // The test matters for positive infinity, which would pass HasTension and reach the graphics
  // layer as a tension.
  return std::isfinite(v) ? v : -1;
}

}  // namespace

// [SECTION] Buffer methods

#define QUOR_POINTS_PROLOGUE()     \
  if (!buffer.valid) return false; \
  QUOR_SHAPE_PROLOGUE()

namespace {

// Common end of the *Points methods. The shape gets the buffer's input area as its points, so
// RunShape rotates that area in place and then publishes it. A buffer run twice starts the second
// time from the turned points: 30 degrees given twice ends at 60.
void RunPoints(CWindow* w, stPointBuffer_t& buffer, int kind, const stKwTable_t& table,
               const stColorGradient_t& color, const stShapeCalls_t& calls) {
  stDrawShape_t s(w, buffer.input, buffer.count, kind);
  // Must be set before RunShape: without it nothing is published, and Pts and Count would go
  // through a null pointer.
  s.buffer = &buffer;
  // Set for every point shape, though only the curve calls read it.
  s.tension = TensionOf(table);
  RunShape(s, table, color, calls);
}

}  // namespace

bool CWindow::DrawPolygonPoints(stPointBuffer_t& buffer, stColorGradient_t color,
                                const kwType::ckw& options) {
  QUOR_POINTS_PROLOGUE();
  // Diverts before RunPoints touches the buffer, so the fill method starts from unrotated points
  // and the figure is turned once. The other Draw*Points methods keep the same order.
  if (WantsFilled(table)) return FillPolygonPoints(buffer, color, options);
  RunPoints(this, buffer, kDrawOutline, table, color, kDrawPolygon);
  return true;
}
bool CWindow::FillPolygonPoints(stPointBuffer_t& buffer, stColorGradient_t color,
                                const kwType::ckw& options) {
  QUOR_POINTS_PROLOGUE();
  // RunShape fills only when the kind is kDrawFilled and the call table has a fill call, so both
  // must agree here. The polygon outline follows on top of the fill only if the options ask for a
  // border.
  RunPoints(this, buffer, kDrawFilled, table, color, kFillPolygon);
  return true;
}
bool CWindow::DrawLinesPoints(stPointBuffer_t& buffer, stColorGradient_t color, const kwType::ckw& options) {
  QUOR_POINTS_PROLOGUE();
  if (WantsFilled(table)) return FillLinesPoints(buffer, color, options);
  RunPoints(this, buffer, kDrawOutline, table, color, kDrawLines);
  return true;
}
bool CWindow::FillLinesPoints(stPointBuffer_t& buffer, stColorGradient_t color, const kwType::ckw& options) {
  QUOR_POINTS_PROLOGUE();
  RunPoints(this, buffer, kDrawFilled, table, color, kFillLines);
  return true;
}
bool CWindow::DrawBeziersPoints(stPointBuffer_t& buffer, int count, stColorGradient_t color,
                                const kwType::ckw& options) {
  QUOR_POINTS_PROLOGUE();
  if (WantsFilled(table)) return FillBeziersPoints(buffer, count, color, options);
  // The number of points drawn is buffer.count, fixed when the buffer was made.
  RunPoints(this, buffer, kDrawOutline, table, color, kDrawBeziers);
  return true;
}
bool CWindow::FillBeziersPoints(stPointBuffer_t& buffer, int, stColorGradient_t color,
                                const kwType::ckw& options) {
  QUOR_POINTS_PROLOGUE();
  RunPoints(this, buffer, kDrawFilled, table, color, kFillBeziers);
  return true;
}
bool CWindow::DrawCurvePoints(stPointBuffer_t& buffer, int count, bool closed, stColorGradient_t color,
                              const kwType::ckw& options) {
  QUOR_POINTS_PROLOGUE();
  if (WantsFilled(table)) {
    // The choice also decides about Tension: the closed fill honours it, the open fill keeps the
    // default.
    return closed ? FillClosedCurvePoints(buffer, count, color, options)
                  : FillCurvePoints(buffer, count, color, options);
  }
  RunPoints(this, buffer, kDrawOutline, table, color, closed ? kDrawClosedCurve : kDrawCurve);
  return true;
}
bool CWindow::FillCurvePoints(stPointBuffer_t& buffer, int, stColorGradient_t color,
                              const kwType::ckw& options) {
  QUOR_POINTS_PROLOGUE();
  RunPoints(this, buffer, kDrawFilled, table, color, kFillCurve);
  return true;
}
bool CWindow::FillClosedCurvePoints(stPointBuffer_t& buffer, int, stColorGradient_t color,
                                    const kwType::ckw& options) {
  QUOR_POINTS_PROLOGUE();
  RunPoints(this, buffer, kDrawFilled, table, color, kFillClosedCurve);
  return true;
}

// [SECTION] Array operations

bool CWindow::DrawPolygon(const CfPointf* points, int count, stColorGradient_t color,
                          const kwType::ckw& options) {
  // A null array passes this test, but the buffer's constructor then leaves the record not valid
  // and DrawPolygonPoints answers false.
  if (!GetEngineRecord() || count < 3) return false;
  // The buffer copies the points, so rotation leaves the caller's array alone. Up to 500 points
  // stay on the stack; 501 take one heap block of 1002, freed on return.
  stPointBuffer_t buffer(points, count);
  return DrawPolygonPoints(buffer, color, options);
}
bool CWindow::FillPolygon(const CfPointf* points, int count, stColorGradient_t color,
                          const kwType::ckw& options) {
  if (!GetEngineRecord() || count < 3) return false;
  stPointBuffer_t buffer(points, count);
  return FillPolygonPoints(buffer, color, options);
}
bool CWindow::DrawLines(const CfPointf* points, int count, stColorGradient_t color,
                        const kwType::ckw& options) {
  // Counts of 1 and 2 get past this line, but the buffer accepts only 3 to 10000, so they answer
  // false as well.
  if (!GetEngineRecord() || !points || count < 1) return false;
  stPointBuffer_t buffer(points, count);
  return DrawLinesPoints(buffer, color, options);
}
bool CWindow::FillLines(const CfPointf* points, int count, stColorGradient_t color,
                        const kwType::ckw& options) {
  if (!GetEngineRecord() || !points || count < 1) return false;
  stPointBuffer_t buffer(points, count);
  return FillLinesPoints(buffer, color, options);
}
bool CWindow::DrawBezier(const CfPointf* points, int count, stColorGradient_t color,
                         const kwType::ckw& options) {
  if (!points || count < 1) return false;
  stPointBuffer_t buffer(points, count);
  return DrawBeziersPoints(buffer, count, color, options);
}
bool CWindow::FillBezier(const CfPointf* points, int count, stColorGradient_t color,
                         const kwType::ckw& options) {
  if (!points || count < 1) return false;
  stPointBuffer_t buffer(points, count);
  return FillBeziersPoints(buffer, count, color, options);
}
bool CWindow::DrawBezier4(const CfPointf& start, const CfPointf& control1, const CfPointf& control2,
                          const CfPointf& end, stColorGradient_t color, const kwType::ckw& options) {
  const CfPointf list[4] = {start, control1, control2, end};
  // Four points are one cubic segment (3 * 1 + 1) and fit inline, so this buffer is valid without
  // an allocation.
  stPointBuffer_t buffer(list, 4);
  return DrawBeziersPoints(buffer, 4, color, options);
}
bool CWindow::FillBezier4(const CfPointf& start, const CfPointf& control1, const CfPointf& control2,
                          const CfPointf& end, stColorGradient_t color, const kwType::ckw& options) {
  const CfPointf list[4] = {start, control1, control2, end};
  stPointBuffer_t buffer(list, 4);
  return FillBeziersPoints(buffer, 4, color, options);
}
bool CWindow::DrawQuadBezier(const CfPointf& start, const CfPointf& control, const CfPointf& end,
                             stColorGradient_t color, const kwType::ckw& options) {
  const CfPointf quad[3] = {start, control, end};
  stCubicPoints_t cubic;
  int n = 0;
  // Three points give n = (3 - 1) / 2 * 3 + 1 = 4, which fits the inline scratch array, so indices
  // 0 to 3 below are filled. For (0,0), (3,6), (6,0) the cubic controls become (2,4) and (4,4).
  if (!ExpandQuadraticChain(quad, 3, cubic, n)) return false;
  return DrawBezier4(cubic.points[0], cubic.points[1], cubic.points[2], cubic.points[3], color, options);
}
bool CWindow::FillQuadBezier(const CfPointf& start, const CfPointf& control, const CfPointf& end,
                             stColorGradient_t color, const kwType::ckw& options) {
  const CfPointf quad[3] = {start, control, end};
  stCubicPoints_t cubic;
  int n = 0;
  if (!ExpandQuadraticChain(quad, 3, cubic, n)) return false;
  return FillBezier4(cubic.points[0], cubic.points[1], cubic.points[2], cubic.points[3], color, options);
}
bool CWindow::DrawQuadBezierList(const CfPointf* points, int count, stColorGradient_t color,
                                 const kwType::ckw& options) {
  if (!GetEngineRecord()) return false;
  stCubicPoints_t cubic;
  int n = 0;
  // Also refuses a null array, fewer than 3 points and an even count, so no separate test is
  // needed.
  if (!ExpandQuadraticChain(points, count, cubic, n)) return false;
  // Passes the expanded count, which has the 3k + 1 form the layer requires: 5 points become 7.
  // The buffer's limit applies to this larger number, so 6667 points give exactly 10000 and are
  // drawn, while 6669 give 10003 and answer false.
  return DrawBezier(cubic.points, n, color, options);
}
bool CWindow::FillQuadBezierList(const CfPointf* points, int count, stColorGradient_t color,
                                 const kwType::ckw& options) {
  if (!GetEngineRecord()) return false;
  stCubicPoints_t cubic;
  int n = 0;
  if (!ExpandQuadraticChain(points, count, cubic, n)) return false;
  // The scratch array must live until this call returns; FillBezier copies from it into its own
  // buffer.
  return FillBezier(cubic.points, n, color, options);
}
bool CWindow::DrawCurve(const CfPointf* points, int count, stColorGradient_t color,
                        const kwType::ckw& options) {
  if (!points || count < 1) return false;
  stPointBuffer_t buffer(points, count);
  return DrawCurvePoints(buffer, count, false, color, options);
}
bool CWindow::DrawClosedCurve(const CfPointf* points, int count, stColorGradient_t color,
                              const kwType::ckw& options) {
  if (!points || count < 1) return false;
  stPointBuffer_t buffer(points, count);
  return DrawCurvePoints(buffer, count, true, color, options);
}
bool CWindow::FillCurve(const CfPointf* points, int count, stColorGradient_t color,
                        const kwType::ckw& options) {
  if (!points || count < 1) return false;
  stPointBuffer_t buffer(points, count);
  // A Tension option has no effect on this path; FillClosedCurve is the filled curve that uses it.
  return FillCurvePoints(buffer, count, color, options);
}
bool CWindow::FillClosedCurve(const CfPointf* points, int count, stColorGradient_t color,
                              const kwType::ckw& options) {
  if (!points || count < 1) return false;
  stPointBuffer_t buffer(points, count);
  return FillClosedCurvePoints(buffer, count, color, options);
}

}  // namespace Quor
