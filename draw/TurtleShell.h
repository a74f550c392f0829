// Turtle graphics on a window: a pen with a position (relative to the client centre taken when
// the turtle is made), a heading in degrees (90 points down the screen), moves, turns, arcs and
// stepped circles, and filled shapes whose strokes are drawn again over the fill.
// Invariants:
// - The history of an open fill shape grows as it is used; when it cannot grow the stroke is
//   drawn at once instead of being recorded, so nothing is lost.
// - A turtle whose window has closed draws nothing and keeps its state.
#pragma once

#include <vector>

#include "core/Bitmap.h"
#include "core/Color.h"
#include "core/Points.h"
#include "draw/GdiPath.h"
#include "platform/GdiPlus.h"

namespace Quor {

class CWindow;

// One stroke drawn while a fill shape was open: a line (kind 0) between two points, or a circle
// (sweep 360) or arc (kind 1) about its centre, in window coordinates.
struct stTurtleRecord_t {
  int kind = 0;
  RgbColor color;
  int opacity = 255;
  float penSize = 1;
  float a = 0, b = 0, c = 0, d = 0;  // line: x1, y1, x2, y2; arc: centre x, y, radius x, y
  int sweep = 0;
  float start = 0;
};

class CTurtleShell {
 public:
  // The most strokes one fill shape records; later ones are drawn at once.
  static constexpr size_t kHistoryLimit = 1048576;

  explicit CTurtleShell(CWindow* window);
  ~CTurtleShell();
  CTurtleShell(const CTurtleShell&) = delete;
  CTurtleShell& operator=(const CTurtleShell&) = delete;

  void PenUp() { m_penDown = false; }
  void PenDown() { m_penDown = true; }
  void SetSolidFill() { m_fillMode = 0; }
  void TurnLeft(float degrees);
  void TurnRight(float degrees);
  void SetHeading(float degrees) { m_heading = degrees; }
  void SetPenSize(float size) { m_penSize = size < 1 ? 1 : size; }
  void SetSpeed(float speed);
  void Forward(int distance);
  void MoveTo(int x, int y);
  // A circle or arc to the right of the heading; 2 or more steps draw it as that many chords, at
  // most VisibleSteps of them.
  void Circle(int radius, int sweep, int steps);
  // The most chords a stepped arc of this radius and sweep (degrees) can show: with more, every
  // chord is shorter than a pixel. Never below 2.
  static int VisibleSteps(int radius, int sweep);
  void BeginFill(const stColorGradient_t& color);
  void SetPenColor(const stColorGradient_t& color);
  void FillShape();

  float GetHeading() const { return m_heading; }
  CfPointf GetPosition() const { return CfPointf{m_x, m_y}; }
  bool Filling() const { return m_filling; }
  size_t HistoryCount() const { return m_history.size(); }
  int Delay() const { return m_delay; }
  int Divisor() const { return m_divisor; }
  // Called instead of sleeping for the animation pause, for tests; null sleeps.
  void (*m_pauseHook)(int ms) = nullptr;

 private:
  // The move itself, to a position relative to the centre.
  void MoveToPoint(float x, float y);
  bool Animating() const { return m_delay != 0 || m_divisor != 0; }
  bool Drawable() const;
  void Pause();
  // Appends a stroke to the open shape's history; false when it cannot be kept.
  bool Record(const stTurtleRecord_t& record);
  stTurtleRecord_t PenRecord(int kind) const;
  void DrawRecord(const stTurtleRecord_t& r);
  // Strokes or fills a path with the window's graphics under its draw lock.
  void PaintPath(GpPath* path, Gdiplus::ARGB argb, float penSize, bool fill);
  // Strokes a closed run of a filled shape's history once, with one pen of the run's colour and
  // size, so that the strokes of the run do not overlap one another.
  void DrawRun(GpPath* run, const stTurtleRecord_t& key);

  std::vector<stTurtleRecord_t> m_history;
  CWindow* m_window = nullptr;
  float m_heading = 0;
  float m_penSize = 2.0f;
  RgbColor m_penColor{255, 255, 255};
  int m_penOpacity = 255;
  RgbColor m_fillColor{255, 0, 0};
  int m_fillOpacity = 128;
  bool m_penDown = true;
  float m_x = 0, m_y = 0;
  float m_centreX = 0, m_centreY = 0;
  bool m_filling = false;
  int m_countdown = 0, m_divisor = 0, m_delay = 25;
  int m_fillMode = 0;
  stGdiPath_t m_fillPath;  // the figure a fill collects
  CBitmap m_background;
};

}  // namespace Quor
