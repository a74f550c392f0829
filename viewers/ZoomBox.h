// The zoom box, a small tool window with a thumbnail of an image, a rectangle round the part that
// the image's window shows and a "Zoom" slider; and CImageZoomer, which ties one box to the
// zoomable window it follows and keeps the two in step.
// Invariants:
// - The box never owns the bitmap it shows a thumbnail of; the controller owns its box.
// - A box is built once and re-targeted; closing it hides it, it is never destroyed by the user.
// - With its handler installed, the box and its target are driven from the GUI thread only.
#pragma once

#include "core/Bitmap.h"
#include "core/Color.h"
#include "core/String.h"
#include "engine/Handlers.h"
#include "options/KwType.h"
#include "platform/Win32.h"

namespace Quor {

class CWindow;
class CSlider;
class CQuickZoomer;

class CZoomBox {
 public:
  CZoomBox(const stBitmap24_t* bitmap, const kwType::ckw& options = kwType::kNoOptions);
  virtual ~CZoomBox();
  CZoomBox(const CZoomBox&) = delete;
  CZoomBox& operator=(const CZoomBox&) = delete;

  // Polls the box's windows for the user's actions; true when something happened.
  virtual bool Update();
  bool UpdateBox();
  // Follows another bitmap; the rectangle becomes the whole image.
  bool SetBitmap(CWindow* window, const stBitmap24_t* bitmap);
  bool RedrawThumb(bool update);
  // Stores the rectangle when given, and draws it.
  bool DrawViewRect(const RECT* rect);
  bool SetSliderPos(int position);
  bool SetTitle(const char* text);
  bool Show(bool show);
  bool Hide(bool hide) { return Show(!hide); }
  bool TakeWheel(int& value, bool peek);
  bool TakeDrag(POINT& at, bool peek);
  bool TakeSlider(int& position, bool peek);
  bool TakeDoubleClick(bool peek);
  void InstallHandler(bool on);
  // A box that belongs to one viewer: its close box is left to that viewer (which closes as a
  // whole), and its window goes with the box.
  void SetOwnedByViewer() { m_ownedByViewer = true; }

  bool isValid() const { return !m_invalid; }
  bool IsHiddenByUser() const { return m_hidden; }
  CWindow* GetBoxWindow() const { return m_box; }
  CWindow* GetThumbWindow() const { return m_thumb; }
  CSlider* GetSlider() const { return m_slider; }
  SIZE GetThumbSize() const { return SIZE{m_thumbWidth, m_thumbHeight}; }
  SIZE GetBoxClientSize() const { return SIZE{m_boxWidth, m_boxHeight}; }
  RECT GetViewRect() const { return RECT{m_viewX, m_viewY, m_viewWidth, m_viewHeight}; }
  double GetThumbScale() const { return m_thumbScale; }

 protected:
  class WindowHandler : public CWindowHandler {
   public:
    CZoomBox* box = nullptr;
    int OnEvent() override;
  };

  void Rebuild(const kwType::ckw& options);
  void DrawRectLines(int x, int y, int w, int h, RgbColor color);

  WindowHandler m_handler, m_thumbHandler;
  CString m_title;
  RgbColor m_frameColor{0, 255, 0};
  int m_maxThumbWidth = 150, m_maxThumbHeight = 200;
  int m_marginWidth = 50, m_marginHeight = 80;
  int m_thumbX = 23, m_thumbY = 23;
  int m_boxWidth = 0, m_boxHeight = 0;
  CSlider* m_slider = nullptr;
  int m_viewX = 0, m_viewY = 0, m_viewWidth = 0, m_viewHeight = 0;
  int m_thumbWidth = 0, m_thumbHeight = 0;
  double m_thumbScale = 1.0;
  CBitmap m_thumbBitmap;
  CWindow* m_box = nullptr;
  CWindow* m_thumb = nullptr;
  const stBitmap24_t* m_bitmap = nullptr;
  bool m_invalid = true, m_hidden = true, m_createdHidden = false;
  bool m_wheelPending = false;
  int m_wheelValue = 0;
  bool m_dragPending = false;
  POINT m_dragAt{0, 0};
  bool m_sliderPending = false;
  int m_sliderValue = 0;
  bool m_doubleClickPending = false;
  bool m_closingPending = false;
  bool m_handlerInstalled = false;
  bool m_ownedByViewer = false;
};

class CImageZoomer {
 public:
  // The box that forwards its polling to the controller that owns it.
  class CSubZoomBox : public CZoomBox {
   public:
    using CZoomBox::CZoomBox;
    bool Update() override;
    // True while the box's window is being closed by its user (a compare viewer then closes).
    bool TakeClosing();
    // Has the box's and its thumbnail's window events go to the handlers, as the viewer's own do.
    void LinkToWindow(CWindowHandler* boxHandler, CWindowHandler* thumbHandler, void* user);
    CImageZoomer* owner = nullptr;
  };

  CImageZoomer(CQuickZoomer* first, const kwType::ckw& options = kwType::kNoOptions);
  // A controller bound for good to one pane of a compare viewer: its box is its own, shown at
  // once, and closed with the controller.
  struct stPaneTag_t {};
  CImageZoomer(stPaneTag_t, CQuickZoomer* pane);
  ~CImageZoomer();
  CImageZoomer(const CImageZoomer&) = delete;
  CImageZoomer& operator=(const CImageZoomer&) = delete;

  bool SetTarget(CQuickZoomer* zoomer, const kwType::ckw& options = kwType::kNoOptions);
  // Switches to another zoomer (kept while the current one has the focus, unless forced), or
  // hides the box when given none.
  void Follow(CQuickZoomer* zoomer, bool force);
  bool Poll(bool force);
  bool UpdateViewRect();
  bool UpdateTitle();
  void InstallBoxHandler();

  CSubZoomBox* GetBox() const { return m_box; }
  CQuickZoomer* GetTarget() const { return m_noTarget ? nullptr : m_target; }

 private:
  CSubZoomBox* m_box = nullptr;
  CString m_title;
  int m_viewX = 0, m_viewY = 0, m_viewWidth = 0, m_viewHeight = 0;
  const stBitmap24_t* m_bitmap = nullptr;
  bool m_noTarget = true;
  bool m_pane = false;
  CQuickZoomer* m_target = nullptr;
};

}  // namespace Quor
