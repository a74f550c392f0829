// The colour wheel: building it from its package, the hue ring and the triangle's colours, the
// composition of each frame, the value read from the triangle point, and the mouse.
// Angles: the ring's hue 0 lies right of the centre and grows clockwise on screen. The triangle's
// corner angles and the triangle point's angle are measured the same way among themselves, so
// the edge a point falls outside of is found by comparing them.
// Sections: Life, Package, Colours, Drawing, Values, Mouse, Widget interface
#include "controls/ColorWheel.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>

#include "engine/CEngineHost.h"
#include "engine/CWinEngine.h"
#include "image/BuiltinPackages.h"
#include "image/ColorSpace.h"
#include "image/PgrPackage.h"
#include "options/KwFactories.h"
#include "options/ValueMaps.h"

namespace Quor {

namespace {

constexpr double kHalfPi = 1.570796326794895;
constexpr double kTwoPi = 6.28318530717958;

double Wrap(double angle) { return angle < 0 ? angle + kTwoPi : angle; }

uint32_t Pack(const RgbColor& c) {
  return ((uint32_t)c.red << 16) | ((uint32_t)c.green << 8) | (uint32_t)c.blue;
}
RgbColor Unpack(uint32_t v) {
  return RgbColor((int)((v >> 16) & 0xFF), (int)((v >> 8) & 0xFF), (int)(v & 0xFF));
}

int Limit(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// The weight of a mask pixel: its first byte. Rows count from the bottom, as the bitmap stores
// them; anything outside reads 0.
int MaskAt(const stBitmap24_t& mask, int x, int rowFromBottom) {
  if (!mask.memory || x < 0 || rowFromBottom < 0 || x >= mask.width || rowFromBottom >= mask.height) return 0;
  return mask.memory[(size_t)rowFromBottom * mask.stride + (size_t)x * 3];
}

bool Usable(const stBitmap24_t& b) { return b.memory && b.width > 0 && b.height > 0 && !b.IsInvalid(); }

}  // namespace

// What every wheel made from one package shares: its masks, its points and sizes, the hue ring
// (which depends only on the ring's size) and the triangle's box. Read-only once loaded.
struct CColorWheelWidget::stShapes_t {
  CBitmap bigRing, bigGlow, smallRing, smallGlow, shadowMask, wheelMask, triangleMask;
  CBitmap hueRing;
  POINT big{0, 0}, small{0, 0}, centre{0, 0};
  int radius = 0, ringWidth = 0;
  // The triangle mask's box: its rows as stored (bottom row first) and its columns.
  int firstRow = 0, lastRow = -1, firstColumn = 0, lastColumn = -1;
  // The masks are there, fit one another, and the triangle has pixels: a wheel can be drawn.
  bool usable = false;
};

// The shapes of the built-in package and of the one a test put in place, each loaded by the first
// wheel that needs it.
struct CColorWheelWidget::stShapeCache_t {
  std::mutex lock;
  std::shared_ptr<const stShapes_t> builtin, test;
  // A package the tests put in place of the built-in one; null when none.
  const void* testPackage = nullptr;
  uint32_t testPackageSize = 0;
};

CColorWheelWidget::stShapeCache_t& CColorWheelWidget::ShapeCache() {
  // Never destroyed: wheels may be destroyed at process exit while the GUI thread still draws others.
  static stShapeCache_t* cache = new stShapeCache_t;
  return *cache;
}

// [SECTION] Life

CColorWheelWidget::CColorWheelWidget(CWindow* parent, int x, int y) {
  Build(parent, x, y, kwType::kNoOptions);
}

CColorWheelWidget::CColorWheelWidget(CWindow* parent, int x, int y, const kwType::ckw& options) {
  Build(parent, x, y, options);
}

CColorWheelWidget::~CColorWheelWidget() = default;

CColorWheelWidget& CColorWheelWidget::Empty() {
  // Kept for the process: a caller may still hold it while the process ends.
  static CColorWheelWidget* empty = new CColorWheelWidget(&CWindow::Fallback(), 0, 0);
  return *empty;
}

void CColorWheelWidget::Build(CWindow* parent, int x, int y, const kwType::ckw& options) {
  // Without a window to live in there is nothing to build; the shared empty wheel stays so.
  if (!parent || !parent->isValid()) return;
  m_parent = parent;
  m_x = x;
  m_y = y;
  m_bgColor = parent->GetBgColor();
  m_dragMode = kNone;
  m_hoverState = kNone;
  m_hasMasks = TakeShapes();
  m_halfRingWidth = m_ringWidth / 2;
  if (!m_hasMasks) return;

  stKwTable_t table{};
  kwType::BuildKwTable(&options, &table);
  if (const kwType::ckw* e = table.Get(kwId::Transparent)) m_transparent = e->Get<uint8_t>() != 0;
  RgbColor bg(-1, -1, -1);
  if (const kwType::ckw* e = table.Get(kwId::BgColor)) bg = e->Get<stKwColorPair_t>().color1;
  if (bg.IsValid()) {
    m_bgColor = bg;
  } else if (const kwType::ckw* e = table.Get(kwId::BgColorText)) {
    const char* name = e->Get<stKwTextPair_t>().text1;
    bool found = false;
    RgbColor named = parent->GetColor(name ? name : "", &found);
    if (found && named.IsValid()) m_bgColor = named;
  }
  int code = kwType::GetPlacementCode(table.Get(kwId::Just), table.Get(kwId::Placement), 0, false);
  if (code == 0) {
    if (const kwType::ckw* e = table.Get(kwId::CenterXY); e && e->Get<uint8_t>()) code = 1;
  }
  m_left = code == 9;
  m_right = code == 5;
  m_topRight = code == 4;
  m_topLeft = code == 2;
  // Held within the coordinate bound: the placement below adds them to places and sizes.
  if (const kwType::ckw* e = table.Get(kwId::PadX)) m_padX = ClampCoord(e->Get<int32_t>());
  if (const kwType::ckw* e = table.Get(kwId::PadY)) m_padY = ClampCoord(e->Get<int32_t>());

  m_background.SetSize(m_width, m_height);

  // The wheel is a borderless child of the parent bound to this object; of the caller's options
  // only its name and id reach the window.
  stKwList_t<4> windowOptions;
  windowOptions.Add(kw::Options("child,notitle,noborder,hide,hidden"));
  if (const kwType::ckw* e = table.Get(kwId::Name)) windowOptions.Add(kw::Name(e->Get<const char*>()));
  if (const kwType::ckw* e = table.Get(kwId::ID)) windowOptions.Add(kw::ID(e->Get<int32_t>()));
  CWindow* made = parent->ChildWindowCore(this, x, y, m_width, m_height, "", windowOptions.Head());
  m_window = made == this ? this : nullptr;
  m_valid = m_window && isValid();
  if (!m_valid) return;
  SetAutoUpdateRaw(0);
  SetWinLocation(x, y);

  m_leftX = m_boxLeft;
  m_leftY = m_boxTop + m_boxHeight - 1;
  m_apexX = m_boxLeft + m_boxWidth / 2;
  m_apexY = m_boxTop;
  m_rightX = m_boxLeft + m_boxWidth;
  m_rightY = m_boxTop + m_boxHeight - 1;
  m_leftAngle = AngleFromCentre(m_leftX, m_leftY);
  m_apexAngle = AngleFromCentre(m_apexX, m_apexY);
  m_rightAngle = AngleFromCentre(m_rightX, m_rightY);

  // Placement against the parent's client area. Either coordinate may change.
  int pw = parent->GetClientSize().cx;
  int nx = ClampCoord((m_right || m_topRight) ? (long long)m_padX + pw - m_width
                      : m_left                ? m_padX
                                              : (long long)x + m_padX);
  int ny = ClampCoord((m_topLeft || m_topRight) ? m_padY : (long long)y + m_padY);
  if (nx == x && ny == y) {
    MakeBackground();
  } else {
    m_x = nx;
    m_y = ny;
    MakeBackground();
    SetWinLocation(nx, ny);
  }

  DisplayBitmap(0, 0, m_background);
  Render();
  UpdateValue(false);
  PlaceWindow(parent, 20, 20, 1);

  // A new wheel shows pure red.
  RgbColor red(255, 0, 0);
  m_pendingColor.store(Pack(red), std::memory_order_release);
  m_setColor.store(Pack(red), std::memory_order_release);
  SendWidgetMessage(this, this, 0);
  Show(true);
}

// [SECTION] Package

void CColorWheelWidget::UsePackageForTesting(const void* data, uint32_t size) {
  stShapeCache_t& cache = ShapeCache();
  std::lock_guard<std::mutex> hold(cache.lock);
  cache.testPackage = data;
  cache.testPackageSize = size;
  // Wheels that hold the shapes of the package before keep them; the next wheel reads this one.
  cache.test.reset();
}

std::shared_ptr<const CColorWheelWidget::stShapes_t> CColorWheelWidget::CurrentShapes() {
  stShapeCache_t& cache = ShapeCache();
  std::lock_guard<std::mutex> hold(cache.lock);
  if (cache.testPackage) {
    if (!cache.test) cache.test = LoadShapes(cache.testPackage, cache.testPackageSize);
    return cache.test;
  }
  if (!cache.builtin) {
    const stBuiltinPackage_t* builtin = FindBuiltinPackage(kPkgColorWheel);
    cache.builtin = builtin ? LoadShapes(builtin->data, builtin->hasHeader ? 0 : builtin->size)
                            : std::make_shared<const stShapes_t>();
  }
  return cache.builtin;
}

std::shared_ptr<const CColorWheelWidget::stShapes_t> CColorWheelWidget::LoadShapes(const void* data,
                                                                                   uint32_t size) {
  auto shapes = std::make_shared<stShapes_t>();
  CPgrPackage package;
  if (package.OpenMem(data, size) != 0) return shapes;
  stShapes_t& s = *shapes;
  s.shadowMask = CBitmap(package.GetBitmap("Bitmaps:ShadowMask"));
  s.wheelMask = CBitmap(package.GetBitmap("Bitmaps:WheelMask"));
  s.triangleMask = CBitmap(package.GetBitmap("Bitmaps:TriangleMask"));
  s.bigRing = CBitmap(package.GetBitmap("Bitmaps:BigRing:RingMask"));
  s.bigGlow = CBitmap(package.GetBitmap("Bitmaps:BigRing:GlowMask"));
  s.smallRing = CBitmap(package.GetBitmap("Bitmaps:SmallRing:RingMask"));
  s.smallGlow = CBitmap(package.GetBitmap("Bitmaps:SmallRing:GlowMask"));
  s.big = package.GetPoint("BigRing:Center");
  s.small = package.GetPoint("SmallRing:Center");
  s.centre = package.GetPoint("Center");
  s.radius = package.GetInt("Radius");
  s.ringWidth = package.GetInt("CircleWidth");
  package.Close();
  // The ring, the triangle and the shadow share one size, which is the widget's; without them
  // (or with a triangle that has no pixels) there is no wheel to draw or to pick from.
  const stBitmap24_t& wheel = s.wheelMask;
  const stBitmap24_t& triangle = s.triangleMask;
  if (!Usable(wheel) || !Usable(triangle) || !Usable(s.shadowMask)) return shapes;
  if (triangle.width != wheel.width || triangle.height != wheel.height || s.shadowMask.width != wheel.width ||
      s.shadowMask.height != wheel.height)
    return shapes;
  s.firstRow = triangle.height, s.firstColumn = triangle.width;
  for (int i = 0; i < triangle.height; i++) {
    for (int j = 0; j < triangle.width; j++) {
      if (!MaskAt(triangle, j, i)) continue;
      s.firstRow = std::min(s.firstRow, i), s.lastRow = std::max(s.lastRow, i);
      s.firstColumn = std::min(s.firstColumn, j), s.lastColumn = std::max(s.lastColumn, j);
    }
  }
  if (s.lastRow < 0 || s.radius <= 0) return shapes;

  // The hue ring: hue 0 right of the centre, growing clockwise on the screen.
  const int w = wheel.width, h = wheel.height;
  if (!s.hueRing.SetSize(w, h)) return shapes;
  for (int i = 0; i < h; i++) {
    unsigned char* row = s.hueRing.memory + (size_t)i * s.hueRing.stride;
    for (int j = 0; j < w; j++) {
      double angle = Wrap(std::atan2(w / 2 - j, h / 2 - i) + kHalfPi);
      int r = 0, g = 0, b = 0;
      HslToRgbValues(angle / kTwoPi, 1, 0.5, r, g, b);
      row[j * 3] = (unsigned char)b, row[j * 3 + 1] = (unsigned char)g, row[j * 3 + 2] = (unsigned char)r;
    }
  }
  s.usable = true;
  return shapes;
}

// The wheel's geometry from the shapes of the package in place; false when they cannot make a wheel.
bool CColorWheelWidget::TakeShapes() {
  m_shapes = CurrentShapes();
  const stShapes_t& s = *m_shapes;
  m_bcx = s.big.x, m_bcy = s.big.y;
  m_scx = s.small.x, m_scy = s.small.y;
  m_cx = s.centre.x, m_cy = s.centre.y;
  m_radius = s.radius;
  m_ringWidth = s.ringWidth;
  if (!s.usable) return false;
  m_width = s.wheelMask.width;
  m_height = s.wheelMask.height;
  m_boxWidth = s.lastColumn - s.firstColumn + 1;
  m_boxHeight = s.lastRow - s.firstRow + 1;
  m_boxLeft = s.firstColumn;
  m_boxTop = s.triangleMask.height - s.lastRow - 1;
  return true;
}

// [SECTION] Colours

// The triangle's colours for one hue, blended into the frame by the triangle mask's weights:
// saturation grows from the bottom edge up to the apex, lightness from the left corner to the
// right one. Outside the mask's box every weight is 0, which leaves the frame as it is.
void CColorWheelWidget::BlendTriangle(CBitmap& frame, double hue) const {
  const stShapes_t& s = *m_shapes;
  const stBitmap24_t& m = s.triangleMask;
  if (frame.width != m.width || frame.height != m.height) return;
  for (int i = s.firstRow; i <= s.lastRow; i++) {
    const unsigned char* weights = m.memory + (size_t)i * m.stride;
    unsigned char* row = frame.memory + (size_t)i * frame.stride;
    double saturation = (double)(i - s.firstRow) / m_boxHeight;
    for (int j = s.firstColumn; j <= s.lastColumn; j++) {
      int weight = weights[j * 3];
      if (!weight) continue;
      int r = 0, g = 0, b = 0;
      HslToRgbValues(hue, saturation, (double)(j - s.firstColumn) / m_boxWidth, r, g, b);
      unsigned char* p = row + j * 3;
      const int colour[3] = {b, g, r};
      for (int c = 0; c < 3; c++) p[c] = (unsigned char)((colour[c] * weight + p[c] * (255 - weight)) / 255);
    }
  }
}

void CColorWheelWidget::MakeBackground() {
  if (m_transparent && m_parent) {
    CBitmap under = m_parent->GetWindowBitmap(POINT{m_x, m_y}, SIZE{m_width, m_height}, false);
    if (!under.IsInvalid() && under.width == m_background.width && under.height == m_background.height) {
      m_background = std::move(under);
      return;
    }
    m_transparent = false;
  }
  m_background.Fill(m_bgColor);
}

// [SECTION] Drawing

void CColorWheelWidget::Render() {
  if (!IsValidWheel()) return;
  ApplyPendingColour();
  if (m_background.width != m_width || m_background.height != m_height) return;
  const stShapes_t& s = *m_shapes;
  // The frame lives only while it is drawn: between frames a wheel holds its background alone.
  CBitmap frame;
  if (!frame.SetSize(m_width, m_height)) return;
  std::copy(m_background.memory, m_background.memory + (size_t)m_background.stride * m_background.height,
            frame.memory);
  frame.BlendColorBlock(RgbColor(0, 0, 0), s.shadowMask, POINT{0, 0});
  s.wheelMask.MaskBlend(s.hueRing, frame, frame);
  BlendTriangle(frame, m_hueAngle / kTwoPi);
  const CBitmap& big = m_hoverState == kRing ? s.bigGlow : s.bigRing;
  if (Usable(big)) {
    POINT at{(int)(std::cos(m_hueAngle) * m_radius + m_cx - m_bcx),
             (int)(std::sin(m_hueAngle) * m_radius + m_cy - m_bcy)};
    frame.BlendColorAt(m_indicatorColor, big, at);
  }
  DrawTriangleIndicator(frame);
  DisplayBitmap(0, 0, frame);
  Update(0);
}

double CColorWheelWidget::AngleFromCentre(double x, double y) const {
  return Wrap(std::atan2(m_cx - x, m_cy - y) + kHalfPi);
}

bool CColorWheelWidget::InTriangle(int x, int y) const {
  return x >= 0 && y >= 0 && x < m_width && y < m_height &&
         MaskAt(m_shapes->triangleMask, x, m_height - 1 - y) != 0;
}

bool CColorWheelWidget::EdgeIntersect(double cx, double cy, double px, double py, double ax, double ay,
                                      double bx, double by, double& x, double& y) {
  double k1 = cx - px != 0 ? (cy - py) / (cx - px) : 2e8;
  double k2 = bx - ax != 0 ? (by - ay) / (bx - ax) : 2e8;
  if (k1 == k2) return false;
  double c1 = ay - ax * k2, c2 = py - px * k1;
  x = (c1 - c2) / (k1 - k2);
  y = (c1 * k1 - c2 * k2) / (k1 - k2);
  return std::isfinite(x) && std::isfinite(y);
}

// A point outside the triangle is brought to the edge it faces, along the line from the centre.
void CColorWheelWidget::DrawTriangleIndicator(CBitmap& frame) {
  double x = m_rawX, y = m_rawY;
  if (!InTriangle(m_rawX, m_rawY)) {
    double m = AngleFromCentre(m_rawX, m_rawY);
    int ax, ay, bx, by;
    if (m <= m_apexAngle || m >= m_rightAngle) {
      ax = m_apexX, ay = m_apexY, bx = m_rightX, by = m_rightY;
    } else if (m <= m_leftAngle) {
      ax = m_leftX, ay = m_leftY, bx = m_apexX, by = m_apexY;
    } else {
      ax = m_leftX, ay = m_leftY, bx = m_rightX, by = m_rightY;
    }
    if (!EdgeIntersect(m_cx, m_cy, m_rawX, m_rawY, ax, ay, bx, by, x, y)) {
      // Parallel lines never meet: the edge's nearer corner stands in.
      double da = std::hypot(ax - m_rawX, ay - m_rawY), db = std::hypot(bx - m_rawX, by - m_rawY);
      x = da <= db ? ax : bx;
      y = da <= db ? ay : by;
    }
  }
  m_clampedX = x;
  m_clampedY = y;
  const CBitmap& small = m_hoverState == kTriangle ? m_shapes->smallGlow : m_shapes->smallRing;
  if (Usable(small)) frame.BlendColorAt(m_indicatorColor, small, POINT{(int)(x - m_scx), (int)(y - m_scy)});
}

// [SECTION] Values

void CColorWheelWidget::UpdateValue(bool notify) {
  double hue = m_hueAngle / kTwoPi, s = 0, l = 0;
  double px = m_clampedX, py = m_clampedY;
  if (std::fabs(std::fabs(py) - std::fabs((double)m_boxTop)) < 0.1) {
    l = 0.5, s = 1;
  } else if (std::fabs(std::fabs(px) - std::fabs((double)m_boxLeft)) < 0.1) {
    l = 0, s = 0;
  } else if (std::fabs(std::fabs(px) - std::fabs((double)(m_boxLeft + m_boxWidth - 1))) < 0.1) {
    l = 1, s = 0;
  } else {
    px = std::clamp(px, (double)m_boxLeft, (double)(m_boxLeft + m_boxWidth - 1));
    py = std::clamp(py, (double)m_boxTop, (double)(m_boxTop + m_boxHeight - 1));
    l = (px - m_boxLeft) / m_boxWidth;
    s = 1 - (py - m_boxTop) / m_boxHeight;
  }
  bool changed = m_setColor.load(std::memory_order_acquire) == kNotSet &&
                 (hue != m_hue.load() || s != m_saturation.load() || l != m_lightness.load());
  m_hue.store(hue);
  m_saturation.store(s);
  m_lightness.store(l);
  if (notify && changed) {
    m_changed.store(1, std::memory_order_release);
    OnColorChanged();
    NotifyParent();
  }
}

void CColorWheelWidget::NotifyParent() {
  // Posted, not sent: the GUI thread gives the notice its own copy, so it never shares the
  // window's message block with a send from the script's thread.
  if (m_parent) PostWidgetMessage(m_parent->GetWindowHandle(), this, 0);
}

// The ring angle and the triangle point for the colour SetRGBValue left, on the GUI thread.
void CColorWheelWidget::ApplyPendingColour() {
  uint32_t pending = m_pendingColor.exchange(kNotSet, std::memory_order_acq_rel);
  if (pending == kNotSet) return;
  RgbColor c = Unpack(pending);
  double h = 0, s = 0, l = 0;
  RgbToHsl(c.red, c.green, c.blue, h, s, l);
  m_hueAngle = kTwoPi * h;
  double v = (m_leftY - m_apexY) * (1 - s);
  double half = std::sin((m_rightAngle - m_leftAngle) / 2);
  double q = half != 0 ? v / half : 0;
  m_rawX = (int)(q * l - q * 0.5) + m_apexX;
  m_rawY = m_apexY + (int)v;
}

RgbColor CColorWheelWidget::GetRGBValue() {
  if (!IsValidWheel()) return RgbColor(-1, -1, -1);
  uint32_t set = m_setColor.load(std::memory_order_acquire);
  if (set != kNotSet) return Unpack(set);
  RgbColor out;
  HslToRgbValues(m_hue.load(), m_saturation.load(), m_lightness.load(), out.red, out.green, out.blue);
  return out;
}

bool CColorWheelWidget::SetRGBValue(RgbColor& colour) {
  colour = RgbColor(Limit(colour.red), Limit(colour.green), Limit(colour.blue));
  if (!IsValidWheel()) return true;
  m_setColor.store(Pack(colour), std::memory_order_release);
  m_pendingColor.store(Pack(colour), std::memory_order_release);
  // On the GUI thread (a panel that holds the wheel, following its boxes) the redraw is done at
  // once; a message from there would share the window's send block with the script's thread.
  CEngineHost* host = GetEngineHost();
  CWinEngine* engine = host ? host->GetEngine() : nullptr;
  if (engine && engine->OnGuiThread())
    Render();
  else
    SendWidgetMessage(this, this, 0);
  return true;
}

bool CColorWheelWidget::ValueChanged(bool peek) {
  if (!IsValidWheel()) return false;
  return peek ? m_changed.load(std::memory_order_acquire) != 0
              : m_changed.exchange(0, std::memory_order_acq_rel) != 0;
}

void CColorWheelWidget::SetLocation(int x, int y) {
  if (!IsValidWheel()) return;
  m_x = x;
  m_y = y;
  // The background is the GUI thread's: it is captured there, then the wheel moves.
  SendWidgetMessage(this, this, 3);
  SetWinLocation(x, y);
}

int64_t CColorWheelWidget::GetSize() {
  if (!IsValidWheel()) return 0;
  return (int64_t)(uint32_t)m_width | ((int64_t)(uint32_t)m_height << 32);
}

void CColorWheelWidget::RefreshBackground(bool redraw) {
  if (!IsValidWheel()) return;
  SendWidgetMessage(this, this, redraw ? 4 : 3);
}

// [SECTION] Mouse

int CColorWheelWidget::OnMouseButtonDown(int mx, int my) {
  if (!IsValidWheel()) return 1;
  double d = std::hypot(mx - m_cx, my - m_cy);
  if (InTriangle(mx, my)) m_dragMode = kTriangle;
  if (m_dragMode != kTriangle) {
    if ((int)std::fabs(d - m_radius) <= m_halfRingWidth) {
      m_dragMode = kRing;
    } else if (m_dragMode == kNone) {
      CWindow::ReleaseCapture();
      return OnMouseMove(mx, my);
    }
  }
  CaptureMouse(true);
  return OnMouseMove(mx, my);
}

int CColorWheelWidget::OnMouseButtonUp(int mx, int my) {
  if (!IsValidWheel()) return 1;
  m_dragMode = kNone;
  m_hoverState = kNone;
  CWindow::ReleaseCapture();
  return OnMouseMove(mx, my);
}

int CColorWheelWidget::OnCaptureLost() {
  // The last position the window recorded: a lost capture brings no position of its own.
  POINT p = GetMousePos();
  return OnMouseButtonUp(p.x, p.y);
}

// Positions come from the message itself: the window's recorded mouse position is brought up to
// date only after its handlers have run.
int CColorWheelWidget::OnMouseMove(int mx, int my) {
  if (!IsValidWheel()) return 1;
  bool dragging = (GetKeyState(VK_LBUTTON) < 0) && m_dragMode != kNone;
  if ((mx < 0 || mx >= m_width || my < 0 || my > m_height) && !dragging) CWindow::ReleaseCapture();
  double yUp = m_height - 1 - my;
  double angle = std::atan2(m_cx - mx, m_cy - yUp);
  double d = std::hypot(mx - m_cx, my - m_cy);
  m_hoverState = kNone;
  if (m_dragMode == kTriangle) {
    m_hoverState = kTriangle;
    m_rawX = mx;
    m_rawY = my;
  } else if (m_dragMode == kNone && InTriangle(mx, my)) {
    m_hoverState = kTriangle;
  }
  if (m_hoverState != kTriangle) {
    if ((int)std::fabs(d - m_radius) < m_halfRingWidth) m_hoverState = kRing;
    if (m_dragMode == kRing) m_hueAngle = Wrap(angle + kHalfPi);
  }
  if (m_hoverState != kNone) m_setColor.store(kNotSet, std::memory_order_release);
  UpdateValue(true);
  Render();
  return 1;
}

int CColorWheelWidget::OnMoving(int x, int y) {
  (void)x, (void)y;
  Render();
  return 1;
}

// 0 redraws; 3 takes the background again; 4 takes it and redraws. Only the wheel's own
// messages count.
int CColorWheelWidget::OnWidgetMessage(void* sender, int message) {
  if (sender != static_cast<CWindow*>(this)) return 1;
  if (message == 3 || message == 4) MakeBackground();
  if (message == 0 || message == 4) Render();
  return 1;
}

// [SECTION] Widget interface

bool CColorWheelWidget::CWidget::SetLocation(int x, int y) {
  if (!m_owner) return false;
  m_owner->SetLocation(x, y);
  return true;
}

bool CColorWheelWidget::CWidget::Show(bool bShow) {
  if (!m_owner) return false;
  m_owner->Show(bShow);
  return true;
}

bool CColorWheelWidget::CWidget::Hide(bool bHide) {
  if (!m_owner) return false;
  m_owner->Show(!bHide);
  return true;
}

}  // namespace Quor
