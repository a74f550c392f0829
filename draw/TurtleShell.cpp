// Turtle shells: moves, turns, arcs and stepped circles drawn with the window's shapes, fill
// shapes filled from a path, and the replay of their strokes over the fill.
// Invariants:
// - Without animation, strokes of an open fill shape are only recorded and drawn once, after the
//   fill; stepped circles draw their chords at once as well.
// - The replay joins consecutive translucent strokes of one colour, opacity and pen size into one
//   path drawn with one pen, so their overlaps do not blend twice; a stroke of another width is
//   never drawn with a neighbour's pen.
// Sections: Set-up, Moves, Fill shapes
#include "draw/TurtleShell.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

#include "engine/CWinEngine.h"
#include "options/KwFactories.h"
#include "window/Window.h"

namespace Quor {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

constexpr float kPiF = 3.1415927f;
constexpr int kReasonShape = 38;

stColorGradient_t ColorOf(RgbColor c, int opacity) {
  return stColorGradient_t::FromRgba(RgbaColor{c.red, c.green, c.blue, opacity});
}

ARGB ArgbOf(RgbColor c, int opacity) {
  return (ARGB)(opacity & 0xFF) << 24 | (ARGB)(c.red & 0xFF) << 16 | (ARGB)(c.green & 0xFF) << 8 |
         (ARGB)(c.blue & 0xFF);
}

float Wrap360(float h) {
  if (h >= 360) h -= 360;
  if (h < 0) h += 360;
  return h;
}

}  // namespace

// [SECTION] Set-up

CTurtleShell::CTurtleShell(CWindow* window) : m_window(window) {
  if (window) {
    POINT centre = window->GetWindowCenter();
    m_centreX = (float)centre.x;
    m_centreY = (float)centre.y;
    // The window's graphics first: making them starts the graphics library the path needs.
    window->GetGdiGraphics();
  }
  m_fillPath.Create();
}

CTurtleShell::~CTurtleShell() { GdiPathRelease(m_fillPath); }

bool CTurtleShell::Drawable() const { return m_window && m_window->GetEngineRecord(); }

void CTurtleShell::TurnLeft(float degrees) {
  m_heading -= degrees;
  if (m_heading < 0) m_heading += 360;
}

void CTurtleShell::TurnRight(float degrees) {
  m_heading += degrees;
  if (m_heading >= 360) m_heading -= 360;
}

void CTurtleShell::SetSpeed(float v) {
  m_countdown = 0;
  m_delay = 0;
  m_divisor = 0;
  if (!(v > 0)) return;
  if (v >= 1) {
    m_delay = TruncateToInt(v);
    return;
  }
  const float divisor = 1 / v;
  if (divisor > 200) return;
  m_delay = 1;
  m_divisor = (int)divisor;
}

void CTurtleShell::Pause() {
  if (m_delay == 0) return;
  if (m_divisor != 0) {
    if (m_countdown > 0) {
      m_countdown--;
      return;
    }
    m_countdown = m_divisor;
  }
  if (m_pauseHook) {
    m_pauseHook(m_delay);
  } else {
    Sleep((DWORD)m_delay);
  }
  if (Drawable()) m_window->Update(0);
}

bool CTurtleShell::Record(const stTurtleRecord_t& record) {
  if (m_history.size() >= kHistoryLimit) return false;
  try {
    m_history.push_back(record);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

stTurtleRecord_t CTurtleShell::PenRecord(int kind) const {
  stTurtleRecord_t r;
  r.kind = kind;
  r.color = m_penColor;
  r.opacity = m_penOpacity;
  r.penSize = m_penSize;
  return r;
}

void CTurtleShell::SetPenColor(const stColorGradient_t& color) {
  m_penColor = color.color1;
  m_penOpacity = color.opacity1;
}

// [SECTION] Moves

void CTurtleShell::Forward(int distance) {
  const float a = m_heading * kPiF / 180.0f;
  // The target keeps its fractions: cutting it to whole pixels after every step would make each
  // slanted move err by up to a pixel, and a figure of many moves drift away from where it closes.
  MoveToPoint(m_x + (float)distance * std::cos(a), m_y + (float)distance * std::sin(a));
}

void CTurtleShell::MoveTo(int x, int y) { MoveToPoint((float)x, (float)y); }

void CTurtleShell::MoveToPoint(float x, float y) {
  const CfPointf from{m_centreX + m_x, m_centreY + m_y};
  const CfPointf to{m_centreX + x, m_centreY + y};
  if (m_penDown) {
    stTurtleRecord_t r = PenRecord(0);
    r.a = from.x;
    r.b = from.y;
    r.c = to.x;
    r.d = to.y;
    const bool recorded = m_filling && Record(r);
    if ((!recorded || Animating()) && Drawable()) {
      kwType::ckw pen = kw::PenSize(m_penSize);
      m_window->DrawLineF(from, to, ColorOf(m_penColor, m_penOpacity), pen);
    }
  }
  if (m_filling && m_fillPath.path) GdipAddPathLine(m_fillPath.path, from.x, from.y, to.x, to.y);
  if (m_penDown) Pause();
  m_x = x;
  m_y = y;
}

int CTurtleShell::VisibleSteps(int radius, int sweep) {
  // Each of n steps turns sweep/n; its chord is 2r sin(turn / 2n), which falls as n grows once the
  // half turn is below a right angle. The count whose chords are one pixel long is the last that
  // shows anything new: past it the chords only redraw the same pixels, ever more slowly (a count
  // read from 1e308 would draw for days).
  const double r = std::fabs((double)radius);
  const double turn = std::fabs((double)sweep) * 3.14159265358979323846 / 180;
  if (r <= 0.5) return 2;
  const double last = turn / (2 * std::asin(1 / (2 * r)));
  // A hair of slack so that a count whose chords are one pixel to the last bit is kept.
  if (!(last * (1 + 1e-12) < 2147483647.0)) return INT_MAX;
  return std::max(2, (int)(last * (1 + 1e-12)));
}

void CTurtleShell::Circle(int radius, int sweep, int steps) {
  if (steps > 2) steps = std::min(steps, VisibleSteps(radius, sweep));
  const float h = m_heading, r = (float)radius;
  auto deg = [](float d) { return d * kPiF / 180.0f; };
  const float mx = m_x + r * std::cos(deg(h + 90)), my = m_y + r * std::sin(deg(h + 90));
  const float start = h - 90;
  const float ex = mx + r * std::cos(deg(start + (float)sweep)),
              ey = my + r * std::sin(deg(start + (float)sweep));
  const float wx = m_centreX + mx, wy = m_centreY + my;  // the centre in window coordinates
  kwType::ckw pen = kw::PenSize(m_penSize);
  const stColorGradient_t penColor = ColorOf(m_penColor, m_penOpacity);

  if (steps < 2) {
    if (m_penDown) {
      stTurtleRecord_t rec = PenRecord(1);
      rec.a = wx;
      rec.b = wy;
      rec.c = rec.d = r;
      rec.sweep = sweep;
      rec.start = start;
      const bool recorded = m_filling && Record(rec);
      if ((!recorded || Animating()) && Drawable()) {
        if (sweep == 360) {
          m_window->DrawCircle(CPoint(TruncateToInt(wx), TruncateToInt(wy)), radius, penColor, pen);
        } else {
          m_window->DrawArc(CPoint(TruncateToInt(wx), TruncateToInt(wy)), CPoint(radius, radius),
                            TruncateToInt(start), sweep, penColor, pen);
        }
      }
    }
    if (m_filling && m_fillPath.path) {
      if (sweep == 360) {
        GdipAddPathEllipse(m_fillPath.path, wx - r, wy - r, 2 * r, 2 * r);
      } else {
        GdipAddPathArc(m_fillPath.path, wx - r, wy - r, 2 * r, 2 * r, start, (REAL)sweep);
      }
    }
  } else {
    GpPath* chords = nullptr;
    const bool opaque = m_penOpacity == 255;
    if (m_penDown && !opaque) GdipCreatePath(FillModeAlternate, &chords);
    CfPointf prev{m_centreX + m_x, m_centreY + m_y};
    for (int i = 1; i <= steps; i++) {
      const float t = deg(start + (float)i * (float)sweep / (float)steps);
      CfPointf next{wx + r * std::cos(t), wy + r * std::sin(t)};
      if (i == steps) next = CfPointf{m_centreX + ex, m_centreY + ey};
      if (m_penDown) {
        if (opaque) {
          if (Drawable()) m_window->DrawLine(CPoint(prev), CPoint(next), penColor, pen);
        } else if (chords) {
          GdipAddPathLine(chords, prev.x, prev.y, next.x, next.y);
        }
      }
      if (m_filling) {
        if (m_fillPath.path) GdipAddPathLine(m_fillPath.path, prev.x, prev.y, next.x, next.y);
        if (m_penDown) {
          stTurtleRecord_t rec = PenRecord(0);
          rec.a = prev.x;
          rec.b = prev.y;
          rec.c = next.x;
          rec.d = next.y;
          Record(rec);
        }
      }
      prev = next;
    }
    if (chords) {
      PaintPath(chords, ArgbOf(m_penColor, m_penOpacity), m_penSize, false);
      GdipDeletePath(chords);
    }
  }
  m_heading = Wrap360(h + (float)sweep);
  m_x = ex;
  m_y = ey;
  if (m_penDown) Pause();
}

void CTurtleShell::PaintPath(GpPath* path, ARGB argb, float penSize, bool fill) {
  if (!Drawable()) return;
  stGdiGraphics_t* holder = m_window->GetGdiGraphics();
  if (!holder || !holder->graphics) return;
  stEngineWindow_t* record = m_window->GetEngineRecord();
  m_window->BeginSync();
  {
    CDrawLock hold(record, kReasonShape);
    GpStatus status = Ok;
    if (fill) {
      GpSolidFill* brush = nullptr;
      GdipCreateSolidFill(argb, &brush);
      if (brush) {
        status = GdipFillPath(holder->graphics, brush, path);
        GdipDeleteBrush(brush);
      }
    } else {
      GpPen* pen = nullptr;
      GdipCreatePen1(argb, penSize, UnitWorld, &pen);
      if (pen) {
        status = GdipDrawPath(holder->graphics, pen, path);
        GdipDeletePen(pen);
      }
    }
    if (status != Ok) holder->lastStatus = (int)status;
  }
  m_window->EndSync();
  record->AfterDrawUnlocked();
}

void CTurtleShell::DrawRun(GpPath* run, const stTurtleRecord_t& key) {
  PaintPath(run, ArgbOf(key.color, key.opacity), key.penSize, false);
}

// [SECTION] Fill shapes

void CTurtleShell::BeginFill(const stColorGradient_t& color) {
  if (!m_fillPath.path && Drawable() && m_window->GetGdiGraphics()->graphics) m_fillPath.Create();
  if (!m_fillPath.path) return;
  m_history.clear();
  m_fillColor = color.color1;
  m_fillOpacity = color.opacity1;
  m_filling = true;
  if (Animating() && Drawable()) m_background = m_window->GetClientBitmap(false);
  GdipResetPath(m_fillPath.path);
}

void CTurtleShell::DrawRecord(const stTurtleRecord_t& r) {
  if (!Drawable()) return;
  kwType::ckw pen = kw::PenSize(r.penSize);
  const stColorGradient_t color = ColorOf(r.color, r.opacity);
  if (r.kind == 0) {
    m_window->DrawLine(CPoint(TruncateToInt(r.a), TruncateToInt(r.b)),
                       CPoint(TruncateToInt(r.c), TruncateToInt(r.d)), color, pen);
  } else if (r.sweep == 360) {
    m_window->DrawEllipse(CfPointf{r.a, r.b}, CfPointf{r.c, r.d}, color, pen);
  } else {
    m_window->DrawArc(CfPointf{r.a, r.b}, CfPointf{r.c, r.d}, r.start, (float)r.sweep, color, pen);
  }
}

void CTurtleShell::FillShape() {
  if (!m_filling || !m_fillPath.path) return;
  if (Animating() && !m_background.IsInvalid() && Drawable()) m_window->DisplayBitmap(m_background);
  PaintPath(m_fillPath.path, ArgbOf(m_fillColor, m_fillOpacity), 0, true);
  m_filling = false;

  GpPath* run = nullptr;
  GdipCreatePath(FillModeAlternate, &run);
  bool open = false;
  const stTurtleRecord_t* key = nullptr;
  auto same = [](const stTurtleRecord_t& a, const stTurtleRecord_t& b) {
    return a.color == b.color && a.opacity == b.opacity && a.penSize == b.penSize;
  };
  auto close = [&]() {
    if (open && run) DrawRun(run, *key);
    open = false;
  };
  for (size_t i = 0; i < m_history.size(); i++) {
    const stTurtleRecord_t& r = m_history[i];
    if (r.opacity == 255) {
      close();
      DrawRecord(r);
      continue;
    }
    if (open && !same(*key, r)) close();
    if (!open && run && i + 1 < m_history.size() && same(r, m_history[i + 1])) {
      GdipResetPath(run);
      key = &r;
      open = true;
    }
    if (open) {
      if (r.kind == 0) {
        GdipAddPathLine(run, r.a, r.b, r.c, r.d);
      } else if (r.sweep == 360) {
        GdipAddPathEllipse(run, r.a - r.c, r.b - r.d, 2 * r.c, 2 * r.d);
      } else {
        GdipAddPathArc(run, r.a - r.c, r.b - r.d, 2 * r.c, 2 * r.d, r.start, (REAL)r.sweep);
      }
    } else {
      DrawRecord(r);
    }
  }
  close();
  if (run) GdipDeletePath(run);
  Pause();
}

}  // namespace Quor
