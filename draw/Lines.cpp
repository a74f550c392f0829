// The window's GDI+ lines with the option pen, and the line-to family that continues from the
// window's current point. Each line is one run of the shared pipeline as a two-point shape with caps,
// and moves the current point to its end.
#include "draw/DrawShape.h"
#include "engine/CWinEngine.h"
#include "window/Window.h"

namespace Quor {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// The integer call is used only while the float ends still match the integers given; ends that
// were changed on the way, as by a rotation, are drawn as floats. The test converts the integers
// to float, so 16777217, which a float can't hold, still matches and is drawn exactly.
GpStatus DrawLineCall(GpGraphics* g, GpPen* p, const stDrawShape_t& s) {
  if (s.integerLine && s.lineEnds[0].x == (float)s.lineInts[0] && s.lineEnds[0].y == (float)s.lineInts[1] &&
      s.lineEnds[1].x == (float)s.lineInts[2] && s.lineEnds[1].y == (float)s.lineInts[3])
    return GdipDrawLineI(g, p, s.lineInts[0], s.lineInts[1], s.lineInts[2], s.lineInts[3]);
  return GdipDrawLine(g, p, s.lineEnds[0].x, s.lineEnds[0].y, s.lineEnds[1].x, s.lineEnds[1].y);
}

// Shared by DrawLine and DrawLineF; integerLine in the shape is what tells them apart in
// DrawLineCall.
constexpr stShapeCalls_t kLine{eShapeGeometry::kLine, nullptr, DrawLineCall, false};

}  // namespace

// Without an engine record or a graphics object it returns false before drawing, and the current
// point stays where it was.
bool CWindow::DrawLine(int x1, int y1, int x2, int y2, stColorGradient_t color, const kwType::ckw& options) {
  stEngineWindow_t* record = GetEngineRecord();
  if (!record) return false;
  stGdiGraphics_t* holder = GetGdiGraphics();
  if (!holder || !holder->graphics) return false;
  stKwTable_t table;
  kwType::BuildKwTable(&options, &table);
  // The shape carries the ends twice: floats for the pipeline to work on, and the integers as
  // given for DrawLineCall to compare with.
  stDrawShape_t s(this, CfPointf{(float)x1, (float)y1}, CfPointf{(float)x2, (float)y2});
  s.integerLine = true;
  s.lineInts[0] = x1;
  s.lineInts[1] = y1;
  s.lineInts[2] = x2;
  s.lineInts[3] = y2;
  RunShape(s, table, color, kLine);
  // The current point is the end as given, even when the line was drawn turned.
  record->MoveTo(x2, y2, -1);
  return true;
}

bool CWindow::DrawLineF(float x1, float y1, float x2, float y2, stColorGradient_t color,
                        const kwType::ckw& options) {
  stEngineWindow_t* record = GetEngineRecord();
  if (!record) return false;
  stGdiGraphics_t* holder = GetGdiGraphics();
  if (!holder || !holder->graphics) return false;
  stKwTable_t table;
  kwType::BuildKwTable(&options, &table);
  stDrawShape_t s(this, CfPointf{x1, y1}, CfPointf{x2, y2});
  RunShape(s, table, color, kLine);
  // Unlike DrawLine, this takes the end from the shape after the run, so a change the pipeline
  // made to lineEnds carries into the current point.
  record->MoveToF(s.lineEnds[1].x, s.lineEnds[1].y, -1);
  return true;
}

bool CWindow::DrawLine(CPoint from, CPoint to, stColorGradient_t color, const kwType::ckw& options) {
  return DrawLine(from.x, from.y, to.x, to.y, color, options);
}

bool CWindow::DrawLineF(CfPointf from, CfPointf to, stColorGradient_t color, const kwType::ckw& options) {
  return DrawLineF(from.x, from.y, to.x, to.y, color, options);
}

// DrawLine moves the current point to the new end, so calls chain: from (10, 10), LineTo(50, 10)
// and then LineTo(50, 40) draw two joined segments.
bool CWindow::LineTo(int x, int y, stColorGradient_t color, const kwType::ckw& options) {
  stEngineWindow_t* record = GetEngineRecord();
  if (!record) return false;
  return DrawLine(record->curPoint.x, record->curPoint.y, x, y, color, options);
}

// Starts from curPointF, so fractions left by an earlier float line are kept.
bool CWindow::LineToF(float x, float y, stColorGradient_t color, const kwType::ckw& options) {
  stEngineWindow_t* record = GetEngineRecord();
  if (!record) return false;
  return DrawLineF(record->curPointF.x, record->curPointF.y, x, y, color, options);
}

// Lets a loop over points pass "is this the first one" as first: that call only places the current
// point, ignores colour and options, and needs no GDI+ graphics.
bool CWindow::LineToEx(bool first, int x, int y, stColorGradient_t color, const kwType::ckw& options) {
  stEngineWindow_t* record = GetEngineRecord();
  if (!record) return false;
  if (first) return record->MoveTo(x, y, -1);
  return LineTo(x, y, color, options);
}

bool CWindow::LineToExF(bool first, float x, float y, stColorGradient_t color, const kwType::ckw& options) {
  stEngineWindow_t* record = GetEngineRecord();
  if (!record) return false;
  if (first) return record->MoveToF(x, y, -1);
  return LineToF(x, y, color, options);
}

}  // namespace Quor
