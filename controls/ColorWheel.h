// CColorWheelWidget: a colour picker drawn as a hue ring around a saturation/lightness triangle.
// The widget is itself a child window of the script's window; it paints into its own back buffer
// and handles its own mouse through the window handler slots it inherits.
// Invariants:
// - Valid means: the masks are there (a widget without its package has no shape, and its angles
//   and divisions have no meaning) and the window exists. Otherwise every operation answers its
//   neutral value and nothing is drawn.
// - The masks and the hue ring come from the package once per process (per package the tests put in
//   place) and are shared read-only by every wheel made from it; they are never written after
//   loading, and never freed while the process runs, so a wheel destroyed at exit finds them whole.
// - A wheel keeps one bitmap of its own: the picture under it. Each frame is composed in bitmaps
//   that live only while it is drawn.
// - Geometry, the background, the drag and hover state, the ring angle and the triangle point belong to
//   the GUI thread once the widget is built. The script's thread writes only the set colour and
//   the pending colour (atomics) and asks for a redraw with a widget message; it reads the
//   changed flag and the hue, saturation and lightness, each an atomic written whole.
// Sections: Life, Package, Colours, Drawing, Values, Mouse, Widget interface
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "controls/FrontEnd.h"
#include "core/Bitmap.h"
#include "core/Color.h"
#include "options/KwType.h"
#include "window/Window.h"

namespace Quor {

class CColorWheelWidget : public CWindow {
 public:
  enum WheelMode : int { kRing = 0, kTriangle = 1, kNone = 2 };

  // The widget interface the window that holds the wheel uses.
  class CWidget : public Quor::CWidget {
   public:
    explicit CWidget(CColorWheelWidget* owner) : m_owner(owner) {}
    CWindow* GetWindow() override { return m_owner ? m_owner->m_window : nullptr; }
    bool SetLocation(int x, int y) override;
    bool isValid() override { return m_owner && m_owner->IsValidWheel(); }
    bool Show(bool bShow) override;
    bool Hide(bool bHide) override;
    int GetID() override { return m_owner ? m_owner->GetControlID() : -1; }
    const char* GetName() override { return m_owner ? m_owner->CWindow::GetName() : ""; }
    bool Redraw() override { return false; }
    bool Update() override { return false; }
    bool Reserved9() override { return false; }

   private:
    CColorWheelWidget* m_owner = nullptr;
  };

  CColorWheelWidget(CWindow* parent, int x, int y);
  CColorWheelWidget(CWindow* parent, int x, int y, const kwType::ckw& options);
  ~CColorWheelWidget() override;

  // The process's shared empty wheel (on the fallback window): never valid.
  static CColorWheelWidget& Empty();

  RgbColor GetRGBValue();
  // Components are limited to 0..255, in the caller's record too.
  bool SetRGBValue(RgbColor& colour);
  bool SetRGBValue(const RgbColor& colour) {
    RgbColor copy = colour;
    return SetRGBValue(copy);
  }
  bool ValueChanged(bool peek);
  void SetLocation(int x, int y);
  int64_t GetSize();
  void RefreshBackground(bool redraw);
  // Called when the value changed; for derived classes.
  virtual void OnColorChanged() {}

  // Built with its masks, and its window still there.
  bool IsValidWheel() { return m_valid && m_hasMasks && isValid(); }
  CWidget* GetWidget() { return &m_widget; }
  POINT GetCenter() const { return POINT{m_cx, m_cy}; }
  int GetRadius() const { return m_radius; }
  int GetRingWidth() const { return m_ringWidth; }
  // The triangle's box (left, top, width, height) and its corners, in widget pixels, y down.
  RECT GetTriangleBox() const { return RECT{m_boxLeft, m_boxTop, m_boxWidth, m_boxHeight}; }
  POINT GetApex() const { return POINT{m_apexX, m_apexY}; }
  POINT GetLeftCorner() const { return POINT{m_leftX, m_leftY}; }
  POINT GetRightCorner() const { return POINT{m_rightX, m_rightY}; }
  // Where the line from the ring centre through p meets the line through a and b; false when the
  // two are parallel (there is no such point).
  static bool EdgeIntersect(double cx, double cy, double px, double py, double ax, double ay, double bx,
                            double by, double& x, double& y);

  // [Internal] Tests build wheels from a package of their own (a package in memory with its size;
  // null goes back to the built-in one). Wheels made after the call read it; the bytes are read
  // once, by the first of them.
  static void UsePackageForTesting(const void* data, uint32_t size);

  // Window handler slots (GUI thread).
  int OnCaptureLost() override;
  int OnMouseButtonDown(int x, int y) override;
  int OnMouseButtonUp(int x, int y) override;
  int OnMouseMove(int x, int y) override;
  int OnWidgetMessage(void* sender, int message) override;
  int OnMoving(int x, int y) override;

 private:
  struct stShapes_t;
  struct stShapeCache_t;
  static stShapeCache_t& ShapeCache();
  // The shapes of the package in place (loaded by the first wheel that asks); never null.
  static std::shared_ptr<const stShapes_t> CurrentShapes();
  static std::shared_ptr<const stShapes_t> LoadShapes(const void* data, uint32_t size);

  void Build(CWindow* parent, int x, int y, const kwType::ckw& options);
  bool TakeShapes();
  void BlendTriangle(CBitmap& frame, double hue) const;
  void MakeBackground();
  void Render();
  void DrawTriangleIndicator(CBitmap& frame);
  void UpdateValue(bool notify);
  void ApplyPendingColour();
  double AngleFromCentre(double x, double y) const;
  bool InTriangle(int x, int y) const;
  // The notice to the parent that the value changed.
  void NotifyParent();

  CWidget m_widget{this};
  CWindow* m_window = nullptr;
  bool m_valid = false;
  bool m_hasMasks = false;
  CWindow* m_parent = nullptr;
  int m_x = 0, m_y = 0;
  bool m_left = false, m_right = false, m_topRight = false, m_topLeft = false;
  int m_padX = 0, m_padY = 0;
  // The colour SetRGBValue stored, packed 0x00RRGGBB; kNotSet when the mouse took over.
  static constexpr uint32_t kNotSet = 0xFFFFFFFFu;
  std::atomic<uint32_t> m_setColor{kNotSet};
  // A colour the GUI thread has yet to place on the ring and in the triangle; kNotSet when none.
  std::atomic<uint32_t> m_pendingColor{kNotSet};
  int m_dragMode = kNone;
  int m_hoverState = kNone;
  int m_boxWidth = 0, m_boxHeight = 0, m_boxLeft = 0, m_boxTop = 0;
  int m_radius = 0, m_halfRingWidth = 0, m_ringWidth = 0;
  int m_cx = 0, m_cy = 0;
  int m_bcx = 0, m_bcy = 0, m_scx = 0, m_scy = 0;
  int m_rawX = 0, m_rawY = 0;
  std::shared_ptr<const stShapes_t> m_shapes;
  // The parent's picture under the wheel (or its background colour), the base of every frame.
  CBitmap m_background;
  RgbColor m_bgColor;
  RgbColor m_indicatorColor{255, 255, 255};
  int m_leftX = 0, m_leftY = 0, m_apexX = 0, m_apexY = 0, m_rightX = 0, m_rightY = 0;
  double m_clampedX = 0, m_clampedY = 0;
  double m_leftAngle = 0, m_rightAngle = 0, m_apexAngle = 0;
  double m_hueAngle = 0;
  int m_width = 0, m_height = 0;
  std::atomic<double> m_hue{-1}, m_saturation{-1}, m_lightness{-1};
  bool m_transparent = true;
  std::atomic<uint8_t> m_changed{0};
};

}  // namespace Quor
