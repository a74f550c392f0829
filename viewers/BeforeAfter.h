// The before/after compare window: two bitmaps of one size side by side under a header, each in a
// zoomable pane; panning or zooming one pane does the same to the other, and a zoom box follows
// the left pane. ImgBeforeAfter is the handle a script keeps to wait for, query and close it.
// Invariants:
// - The viewer owns copies of both bitmaps, its panes, their zoom machinery and its window.
// - The viewer is freed only on the GUI thread, after the handler that asked for it has returned
//   (a posted call); its live entry is closed before that, at the moment it is asked to go.
// - The handle never touches the viewer: it reads the live entry and a small shared state record,
//   and reaches the viewer only by sending its window a message.
#pragma once

#include <atomic>
#include <memory>

#include "core/Bitmap.h"
#include "core/String.h"
#include "engine/Handlers.h"
#include "options/KwType.h"
#include "platform/Win32.h"
#include "viewers/QuickZoomer.h"
#include "viewers/ZoomBox.h"

namespace Quor {

class CWindow;
class CWindowRegistry;
struct stWindowRegEntry_t;

// One pane of the compare window: a zoomable view in a panel it is given.
struct stZoomView_t : public CQuickZoomer {
  stZoomView_t(CWindow* pane, const stBitmap24_t* bitmap) : CQuickZoomer(stPaneTag_t{}, pane, bitmap) {}
  // Takes the other pane's zoom and place (both panes show images of one size).
  void CopyViewFrom(const stZoomView_t& other) { SetViewState(other.GetViewState()); }
  // After the panel was resized: centred at the given zoom, which also becomes the fitting zoom.
  void ResetToZoom(double zoom);
};

// The left pane's zoom box controller: fixed on that pane, its box made for it and shown at once.
struct stPaneZoomer_t : public CImageZoomer {
  explicit stPaneZoomer_t(stZoomView_t* pane) : CImageZoomer(CImageZoomer::stPaneTag_t{}, pane) {}
};
using stPaneZoomBox_t = CImageZoomer::CSubZoomBox;

// What the viewer and its handles share; handles outlive the viewer through it.
struct stBeforeAfterState_t {
  std::atomic<bool> closed{false};
  std::atomic<bool> boxClosing{false};
  std::atomic<bool> deleteOnClose{false};
  std::atomic<bool> closeEventReported{false};
};

namespace Primerlets {

class ImageZoomerBeforeAfter {
 public:
  ImageZoomerBeforeAfter(const char* title, const stBitmap24_t* before, const stBitmap24_t* after,
                         const kwType::ckw& options);
  ~ImageZoomerBeforeAfter();
  ImageZoomerBeforeAfter(const ImageZoomerBeforeAfter&) = delete;
  ImageZoomerBeforeAfter& operator=(const ImageZoomerBeforeAfter&) = delete;

  // Keeps the panes in step, relays out after a resize and notices a close; true when a pane
  // changed. deleteRequest is set when the viewer should now be freed.
  bool Poll(bool force, bool& deleteRequest);
  void UpdateTitle();

  bool HasError() const { return m_error; }
  const char* GetErrorText() const { return m_errorText.GetText(); }
  CWindowRegistry* GetRegistry() const { return m_registry; }
  stWindowRegEntry_t* GetLiveEntry() const { return m_liveEntry; }
  std::shared_ptr<stBeforeAfterState_t> GetState() const { return m_state; }
  CWindow* GetWindow() const { return m_window; }
  HWND GetWindowHandle() const { return m_hwnd; }
  // For tests and the GUI thread only.
  stZoomView_t* GetLeftView() const { return m_leftView; }
  stZoomView_t* GetRightView() const { return m_rightView; }
  stPaneZoomer_t* GetController() const { return m_controller; }
  CWindow* GetLeftPane() const { return m_leftPane; }
  CWindow* GetRightPane() const { return m_rightPane; }
  // How many viewers exist (made and not yet freed).
  static int LiveCount();
  // True once per viewer, to the first asker after the viewer or its zoom box was closed; it reads
  // only the shared state, so a handle may ask after the viewer is gone.
  static bool TakeCloseEvent(stBeforeAfterState_t& state);

 private:
  // Routes the window's events (its panes' included) and those of the zoom box's windows to the
  // viewer.
  class WindowHandler : public CWindowHandler {
   public:
    ImageZoomerBeforeAfter* viewer = nullptr;
    int OnEvent() override;
    int OnWidgetMessage(void* sender, int message) override;
  };

  bool Create(const char* title, const stBitmap24_t* before, const stBitmap24_t* after,
              const kwType::ckw& options);
  void Fail(const char* text);
  void DrawHeader();
  void Relayout();
  bool BoxClosing();
  // Closes the live entry and hides the windows at once, and has the GUI thread free the viewer
  // once the running handler has returned.
  void DeleteLater();

  double m_lastTitleZoom = -1;
  CWindow* m_leftPane = nullptr;
  CWindow* m_rightPane = nullptr;
  stPaneZoomer_t* m_controller = nullptr;
  stZoomView_t* m_leftView = nullptr;
  stZoomView_t* m_rightView = nullptr;
  CBitmap m_watermark, m_background, m_before, m_after;
  CString m_errorText;
  double m_sizeFactor = 0.85;
  bool m_maximize = false, m_reversed = false, m_hideOnClose = true, m_watermarkOn = false;
  CWindow* m_window = nullptr;
  HWND m_hwnd = nullptr;
  bool m_error = false;
  WindowHandler m_handler, m_boxHandler, m_thumbHandler;
  bool m_handlersLinked = false;
  bool m_deletePosted = false;
  std::shared_ptr<stBeforeAfterState_t> m_state = std::make_shared<stBeforeAfterState_t>();
  CWindowRegistry* m_windowRegistry = nullptr;
  stWindowRegEntry_t* m_windowEntry = nullptr;
  CWindowRegistry* m_registry = nullptr;
  stWindowRegEntry_t* m_liveEntry = nullptr;
  int m_liveKey = 0;
  int m_headerWidth = 0, m_headerHeight = 0;
  bool m_headerPlaced = false;
  int m_windowKey = 0;
  CString m_header, m_title, m_headerFont;
  CString m_beforeLabel, m_afterLabel;
  int m_paneTop = 20;
};

}  // namespace Primerlets

class ImgBeforeAfter {
 public:
  ImgBeforeAfter() = default;
  ImgBeforeAfter(const char* title, const stBitmap24_t& before, const stBitmap24_t& after,
                 const kwType::ckw& options = kwType::kNoOptions) {
    Create(title, before, after, options);
  }
  ~ImgBeforeAfter() { Release(); }
  ImgBeforeAfter(const ImgBeforeAfter&) = delete;
  ImgBeforeAfter& operator=(const ImgBeforeAfter&) = delete;

  void Create(const char* title, const stBitmap24_t& before, const stBitmap24_t& after,
              const kwType::ckw& options = kwType::kNoOptions);
  // Asks an open viewer to close (and go); false when it was no longer open.
  bool CloseWindow();
  bool WaitforClose();
  bool WindowClosed();
  bool WindowCloseEvent();
  // Lets go of the handle's reference; an open viewer that no other handle holds goes once it is
  // closed.
  void Release();
  void Detach() { Release(); }
  // Why the viewer could not be made ("There were no errors." when it was).
  const char* GetErrorText() const { return m_errorText.GetText(); }
  // The viewer's window while it is open, else null.
  HWND GetWindowHandle() const { return IsOpen() ? m_hwnd : nullptr; }
  // The viewer while it is open; for tests, which read it while the GUI thread is idle.
  Primerlets::ImageZoomerBeforeAfter* GetViewerForTest() { return IsOpen() ? m_viewer : nullptr; }

  // A window handler made at load time that answers every call neutrally; it stands in where a
  // compare window's handler is wanted and there is no viewer.
  struct stHelpWindow_t {
    class WindowHandler : public CWindowHandler {};
  };
  static stHelpWindow_t::WindowHandler* FallbackHandler();

 private:
  bool IsOpen() const;
  bool Closing() const;
  void Wait();

  Primerlets::ImageZoomerBeforeAfter* m_viewer = nullptr;
  std::shared_ptr<stBeforeAfterState_t> m_state;
  CWindowRegistry* m_registry = nullptr;
  stWindowRegEntry_t* m_entry = nullptr;
  int m_entryId = 0;
  HWND m_hwnd = nullptr;
  bool m_closeEventReported = false;
  CString m_errorText;
};

// Builds the load-time handlers of the compare window and of the image views' instructions window.
void ViewerLoadTimeInit();

}  // namespace Quor
