// The pipeline's geometry as the record shows it after a run: gradient lines sized to what is
// drawn, points turned without a container, containers ended.
#include <cmath>

#include "draw/DrawShape.h"
#include "tests/draw/DrawTestKit.h"

using namespace Quor;
using namespace QuorDrawTest;

namespace {

GpStatus StrokeNothing(GpGraphics*, GpPen*, const stDrawShape_t&) { return Gdiplus::Ok; }
GpStatus FillNothing(GpGraphics*, GpBrush*, const stDrawShape_t&) { return Gdiplus::Ok; }

const stShapeCalls_t kEllipseOutline{eShapeGeometry::kEllipse, nullptr, StrokeNothing, true};
const stShapeCalls_t kPolygonFill{eShapeGeometry::kPoints, FillNothing, StrokeNothing, false};
const stShapeCalls_t kLineStroke{eShapeGeometry::kLine, nullptr, StrokeNothing, false};

float Length(const CfPointf (&line)[2]) { return std::hypot(line[1].x - line[0].x, line[1].y - line[0].y); }

}  // namespace

// With a pen 10 wide, a circle's gradient reaches 5 + 2 pixels past its radius on both sides; an
// ellipse of radii 40 and 20 gets 5 x 1.25 = 6.25 along its long axis and 5 along the short one.
TEST(ShapePipeline, EllipsePenGradientSpansTheStroke) {
  stDrawWindow_t w;
  stKwTable_t table;
  kwType::ckw pen = kw::PenSize(10);
  kwType::BuildKwTable(&pen, &table);
  stColorGradient_t two = Pair(RgbColor(255, 0, 0), RgbColor(0, 0, 255));
  struct {
    float rx, ry, span;  // span: the gradient line's length at angle 0 (vertical)
  } cases[] = {{40, 40, 2 * 47}, {40, 20, 2 * 27}, {20, 40, 2 * 48}};
  for (const auto& c : cases) {
    stDrawShape_t s(w.window, 100 - c.rx, 80 - c.ry, 2 * c.rx, 2 * c.ry, kDrawOutline);
    RunShape(s, table, two, kEllipseOutline);
    ASSERT_TRUE(s.penGradient);
    EXPECT_NEAR(Length(s.penLine), c.span, 0.01) << c.rx << "x" << c.ry;
    EXPECT_NEAR((s.penLine[0].y + s.penLine[1].y) / 2, 80.0f, 0.01);
    EXPECT_FALSE(s.containerOpen);
  }
}

// A thin pen bounds the outline points; a thick one their outer join points.
TEST(ShapePipeline, PolygonGradientBoundsFollowThePenWidth) {
  stDrawWindow_t w;
  const CfPointf square[4] = {{20, 20}, {60, 20}, {60, 60}, {20, 60}};
  stColorGradient_t two = Pair(RgbColor(255, 0, 0), RgbColor(0, 0, 255));
  struct {
    float pen, span;  // the fill line spans the points + 2 + 2; the pen line adds the miter
  } cases[] = {{1.0f, 44.0f}, {6.0f, 50.0f}};
  for (const auto& c : cases) {
    stKwTable_t table;
    kwType::ckw pen = kw::PenSize(c.pen);
    kwType::BuildKwTable(&pen, &table);
    stDrawShape_t s(w.window, square, kDrawFilled);
    RunShape(s, table, two, kPolygonFill);
    ASSERT_TRUE(s.fillGradient);
    EXPECT_NEAR(Length(s.fillLine), 44.0f, 0.01) << c.pen;
    stDrawShape_t o(w.window, square, kDrawOutline);
    RunShape(o, table, two, kPolygonFill);
    ASSERT_TRUE(o.penGradient);
    EXPECT_NEAR(Length(o.penLine), c.span, 0.05) << c.pen;
  }
}

// Point shapes are turned point by point about their average, with no container.
TEST(ShapePipeline, RotatedPointShapesMoveTheirPoints) {
  stDrawWindow_t w;
  stKwTable_t table;
  kwType::ckw turn = kw::AngleRad(M_PI / 2);
  kwType::BuildKwTable(&turn, &table);
  const CfPointf tri[3] = {{0, 0}, {30, 0}, {0, 30}};
  stDrawShape_t s(w.window, tri, kDrawOutline);
  RunShape(s, table, Solid(255, 0, 0), kPolygonFill);
  EXPECT_FALSE(s.containerOpen);
  EXPECT_EQ(s.containerState, 0u);
  EXPECT_NEAR(s.centreX, 10.0f, 1e-4);
  EXPECT_NEAR(s.centreY, 10.0f, 1e-4);
  EXPECT_NEAR(s.corners[1].x, 20.0f, 1e-3);  // (30, 0) about (10, 10) by a quarter turn
  EXPECT_NEAR(s.corners[1].y, 30.0f, 1e-3);
  stDrawShape_t line(w.window, CfPointf{0, 50}, CfPointf{100, 50});
  RunShape(line, table, Solid(255, 0, 0), kLineStroke);
  EXPECT_NEAR(line.lineEnds[0].x, 50.0f, 1e-3);
  EXPECT_NEAR(line.lineEnds[0].y, 0.0f, 1e-3);
  EXPECT_NEAR(line.lineEnds[1].y, 100.0f, 1e-3);
}
