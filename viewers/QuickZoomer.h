// CQuickZoomer: one 24-bit bitmap in a window of its own, panned by dragging, zoomed with the
// wheel about the mouse and fitted with a right-click. The base of the image views and the target
// the zoom box follows.
// Invariants:
// - The bitmap belongs to the caller and must outlive the zoomer; the zoomer owns its window and
//   closes it when deleted.
// - A self-handling zoomer is polled on the GUI thread from its window's handler; its view state
//   then belongs to that thread (read it from elsewhere only while the GUI thread is idle).
// - The image's top-left corner is at base + offset + drag delta; base centres the zoomed image.
#pragma once

#include <cstdint>

#include "core/Bitmap.h"
#include "core/Color.h"
#include "core/String.h"
#include "engine/Handlers.h"
#include "options/KwType.h"

namespace Quor {

class CWindow;
class CWindowRegistry;
struct stWindowRegEntry_t;

// A packed pair (x or width in the low 32 bits, y or height in the high 32), with kZoomUnset in a
// half meaning "not given".
constexpr int32_t kZoomUnset = INT32_MIN;
constexpr int64_t PackPair(int32_t a, int32_t b) {
  return (int64_t)(uint32_t)a | ((int64_t)(uint32_t)b << 32);
}
constexpr int32_t PairLow(int64_t p) { return (int32_t)(uint32_t)(p & 0xFFFFFFFF); }
constexpr int32_t PairHigh(int64_t p) { return (int32_t)(uint32_t)((uint64_t)p >> 32); }
constexpr int64_t kZoomUnsetPair = PackPair(kZoomUnset, kZoomUnset);

// What the zoom box copies from a zoomer, and hands back.
struct stZoomViewState_t {
  double zoomedWidth = 0, zoomedHeight = 0;
  double baseX = 0, baseY = 0;
  double zoom = 1.0;
  double offsetX = 0, offsetY = 0;
  int dragX = 0, dragY = 0;
  bool moving = false;
};

class CQuickZoomer {
 public:
  // position and size are packed pairs; a missing or invalid bitmap leaves the zoomer invalid.
  CQuickZoomer(const stBitmap24_t* bitmap, int64_t position, int64_t size,
               const kwType::ckw& options = kwType::kNoOptions)
      : CQuickZoomer(bitmap, position, size, options, true) {}
  virtual ~CQuickZoomer();
  CQuickZoomer(const CQuickZoomer&) = delete;
  CQuickZoomer& operator=(const CQuickZoomer&) = delete;

  // Hooks for what is built on the zoomer; the base ones do nothing.
  virtual void OnFocus() {}
  virtual bool OnEvent() { return false; }
  virtual bool OnClose() { return false; }
  virtual bool OnMenuItem(int id) { return (void)id, false; }

  // Takes the window's drag, wheel and right-click state and redraws when something changed
  // (always with force). False when nothing changed, except that a fit made by a resize since the
  // last poll is reported once.
  bool Poll(bool force);
  void Redraw(bool moving, bool force);
  // Zooms so that the bitmap pixel under the anchor (a packed client point) stays under it.
  void SetZoomAt(double zoom, int64_t anchor);
  // Back to the fitting zoom, centred.
  void Fit();
  void SetViewState(const stZoomViewState_t& state);
  stZoomViewState_t GetViewState() const;
  // The window while valid, else the shared unbound window.
  CWindow* GetWindow();
  bool isValid();

  double GetZoom() const { return m_zoom; }
  double GetFillZoom() const { return m_fillZoom; }
  // Where the image's top-left corner is drawn now.
  POINT GetImageOrigin() const;
  SIZE GetClientSize() const { return SIZE{m_clientWidth, m_clientHeight}; }
  const stBitmap24_t* GetBitmap() const { return m_bitmap; }
  // Read and cleared by the zoom box.
  bool TakeChanged();
  void SetHoldUpdates(bool hold) { m_holdUpdates = hold; }
  void SetSelfHandling(bool on) { m_selfHandling = on; }
  bool IsSelfHandling() const { return m_selfHandling; }
  void SetLabel(const char* text);

 protected:
  // With linkNow false the window's events reach the zoomer only after LinkHandler: a derived
  // zoomer links once it is whole, so the GUI thread never calls into a half-built object.
  CQuickZoomer(const stBitmap24_t* bitmap, int64_t position, int64_t size, const kwType::ckw& options,
               bool linkNow);
  void LinkHandler();
  // A pane: the zoomer shows the bitmap in a window it is given (a panel of another viewer's
  // window), draws neither title nor label, is polled by that viewer and never closes the window.
  struct stPaneTag_t {};
  CQuickZoomer(stPaneTag_t, CWindow* pane, const stBitmap24_t* bitmap);
  // A pane's set-up over its panel: sizes, the fitting zoom, the panel's settings, a first draw.
  void Init(CWindow* pane, const stBitmap24_t* bitmap);

  // The handler linked to the zoomer's window: routes the window's events to the zoomer.
  class WindowHandler : public CWindowHandler {
   public:
    CQuickZoomer* zoomer = nullptr;
    int OnClose() override;
    int OnMouseWheel(int steps, int x, int y) override;
    int OnWidgetMessage(void* sender, int message) override;
    int OnEvent() override;
    int OnSysMenuItem(int id) override;
    int OnSize(int width, int height) override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  };

  void Create(int64_t position, int64_t size, const kwType::ckw& options, bool linkNow);
  void ResizedTo(int width, int height);
  // Undoes the drag in progress when the image hits an edge: the other direction's part is kept.
  void StopDragAtEdge(bool horizontal);

  WindowHandler m_handler;
  CWindowRegistry* m_registry = nullptr;
  stWindowRegEntry_t* m_entry = nullptr;
  int m_key = 0;
  CString m_labelFont;
  RgbColor m_labelColor{255, 255, 255};
  bool m_changed = false, m_updatePending = false, m_holdUpdates = false, m_selfHandling = false;
  CWindow* m_window = nullptr;
  double m_minZoom = 0.1;
  double m_zoomedWidth = 0, m_zoomedHeight = 0;
  double m_baseX = 0, m_baseY = 0;
  double m_zoom = 1.0;
  double m_lastTitleZoom = -1000.0;
  int m_centerX = 0, m_centerY = 0;
  const stBitmap24_t* m_bitmap = nullptr;
  bool m_moving = false, m_dragging = false, m_fitDone = false, m_invalid = true, m_suppliedWindow = false;
  bool m_pane = false;
  int m_clientWidth = 0, m_clientHeight = 0;
  double m_bitmapWidth = 0, m_bitmapHeight = 0;
  double m_offsetX = 0, m_offsetY = 0;
  int m_dragX = 0, m_dragY = 0;
  CString m_label, m_title;
  double m_fillZoom = 1.0;
};

}  // namespace Quor
