// The per-call record of one GDI+ shape and the parser that fills it from the colour argument and
// the option table; the pipeline steps every shape shares (rotation, gradient lines, brush and pen,
// the after-draw rule).
// Invariants:
// - The record lives on the shape call's stack; nothing of a parse is kept between calls (the
//   window's draw colour, pen size, opacity and gradient defaults are read afresh each time).
// - Option values that are no finite number count as absent, so no NaN or infinity reaches a
//   float-to-int conversion or the drawing layer from the options.
// - A container begun for a shape is ended on every path: the record's destructor ends one still
//   open.
#pragma once

#include <cstdint>

#include "core/Color.h"
#include "core/Points.h"
#include "options/KwType.h"
#include "platform/GdiPlus.h"
#include "platform/Win32.h"

namespace Quor {

class CWindow;
struct stEngineWindow_t;
struct stPointBuffer_t;
struct stGdiGraphics_t;

// Draw kinds: a filled shape (the colour argument is the brush, the pen an optional border) or an
// outline (the colour argument is the pen).
constexpr int kDrawFilled = 1;
constexpr int kDrawOutline = 2;

// Join codes: 0 miter, 1 clipped miter, 2 round, 3 bevel, 4 none given.
constexpr int kJoinDefault = 4;

struct stDrawShape_t {
  bool integerOrigin = false;
  bool centreKnown = false;
  bool containerOpen = false;
  float x = 0, y = 0;
  int pointCount = 0;
  const CfPointf* points = nullptr;
  float centreX = 0, centreY = 0;
  float geoCentreX = 0, geoCentreY = 0;
  int drawKind = kDrawOutline;
  CWindow* window = nullptr;
  stGdiGraphics_t* graphics = nullptr;
  int startCap = 0, endCap = 0;
  float rotationRad = 0, rotationDeg = 0;
  float centreOptX = 0, centreOptY = 0;
  bool centreOptGiven = false;
  float penWidth = 0;
  bool rotated = false;
  bool fillGradient = false, penGradient = false, drawBorder = false;
  uint32_t fillColor1 = 0xff000000, fillColor2 = 0xff000000;
  uint32_t penColor1 = 0xff000000, penColor2 = 0xff000000;
  float width = 0, height = 0;
  int intX = 0, intY = 0;
  float drawX = 0, drawY = 0;
  float fillGradientAngle = 0, penGradientAngle = 0;
  float winFillGradientAngle = 0, winPenGradientAngle = 0;
  bool winFillRectGiven = false, winPenRectGiven = false;
  CfPointf corners[4] = {};
  CfPointf fillLine[2] = {};
  float winFillRect[4] = {};
  CfPointf penLine[2] = {};
  float winPenRect[4] = {};
  int join = kJoinDefault;
  Gdiplus::GraphicsContainer containerState = 0;
  // Not part of the parse: the window's engine record while the shape call runs (null when the
  // window is not bound), and the line's own two ends.
  stEngineWindow_t* record = nullptr;
  CfPointf lineEnds[2] = {};
  // An integer line whose ends rotation left alone is drawn with integer coordinates.
  bool integerLine = false;
  int lineInts[4] = {};
  // Arcs and pies: the angles in degrees, and whether the figure reaches the centre (pies).
  float arcStartDeg = 0, arcSweepDeg = 0;
  bool arcWithCentre = false;
  // Point lists: the buffer whose input area the shape's points are (published before the lock)
  // and the curve tension (negative: none given).
  stPointBuffer_t* buffer = nullptr;
  float tension = -1;

  stDrawShape_t(CWindow* w, const CfPointf (&corners4)[4], int kind);
  stDrawShape_t(CWindow* w, const CfPointf (&corners3)[3], int kind);
  stDrawShape_t(CWindow* w, int ix, int iy, int iwidth, int iheight, int kind);
  stDrawShape_t(CWindow* w, float fx, float fy, float fwidth, float fheight, int kind);
  stDrawShape_t(CWindow* w, const CfPointf* list, int count, int kind);
  // A line: draw kind 2, two points, its own ends.
  stDrawShape_t(CWindow* w, CfPointf from, CfPointf to);
  ~stDrawShape_t();
  stDrawShape_t(const stDrawShape_t&) = delete;
  stDrawShape_t& operator=(const stDrawShape_t&) = delete;

 private:
  void Begin(CWindow* w, int kind);
};

void ParseDrawColors(stDrawShape_t& shape, const stKwTable_t& options, const stColorGradient_t& color);
void ParseDrawOptions(stDrawShape_t& shape, const stKwTable_t& options, const stColorGradient_t& color);
// Writes the GDI+ cap of codes 1 to 9; leaves out alone for any other code.
void GetGdiplusLineCap(int code, Gdiplus::LineCap& out);
// The code of a join word as the parser reads it (blanks, underscores and tabs removed, any case);
// kJoinDefault for a word not known.
int JoinCodeOf(const char* word);

// Ends the shape's container, when one is open; a failing status goes to the graphics holder.
void GdipEndContainerHolder(stDrawShape_t& shape);

// [SECTION] The pipeline

// What one kind of shape varies in the shared pipeline.
enum class eShapeGeometry {
  kEllipse,  // box, rotated in a container, gradient lines from the circumscribing rectangle
  kBox,      // rectangles: box, rotated in a container, gradient lines from the four corners
  kPoints,   // triangles, quadrangles, point lists: points turned about the centre
  kLine,     // two points, turned; caps on the pen
};
// Which caps the stroke pen gets: none set, or the options' caps over a default (a pen of 0.5 or
// less keeps the default).
enum class eCapRule { kNone, kDefaultRound, kDefaultFlat };
struct stShapeCalls_t {
  eShapeGeometry geometry;
  // The fill of a filled shape (null for outlines) and the stroke, each with the record's
  // drawing coordinates.
  GpStatus (*fill)(GpGraphics* graphics, GpBrush* brush, const stDrawShape_t& shape);
  GpStatus (*stroke)(GpGraphics* graphics, GpPen* pen, const stDrawShape_t& shape);
  // Join code 4 (none given) means round for this shape rather than the pen's own miter.
  bool roundJoinByDefault;
  eCapRule caps = eCapRule::kNone;
  // A gradient line the shape computes itself (arcs), instead of its geometry's.
  void (*gradientLine)(stDrawShape_t& shape, bool pen, float angle, CfPointf (&line)[2]) = nullptr;
};

// Runs a built record through parsing, rotation, gradient geometry, the draw lock, brush, pen and
// the after-draw rule. The caller has checked the window and its graphics.
void RunShape(stDrawShape_t& shape, const stKwTable_t& options, const stColorGradient_t& color,
              const stShapeCalls_t& calls);

// A shape may be drawn when the window is bound and has its graphics (an unbound window's holder
// has none); the options are flattened into `table`.
#define QUOR_SHAPE_PROLOGUE()                     \
  stGdiGraphics_t* holder = GetGdiGraphics();     \
  if (!holder || !holder->graphics) return false; \
  stKwTable_t table;                              \
  kwType::BuildKwTable(&options, &table)

// A rotation option of a table (kwId::AngleRad, AngleDeg or AngleDegFloat) is present.
bool HasRotationOption(const stKwTable_t& options);
// The Filled option (an outline call that fills instead).
bool WantsFilled(const stKwTable_t& options);

}  // namespace Quor
