// Image views: a copy of a bitmap in a self-handling zoomable window with extra system-menu items,
// the shared zoom box, and the handle (CImageWin) a script keeps to wait for, query and close it.
// Invariants:
// - A view is open while its live-window entry is open; the handle holds its own reference to
//   that entry and never touches the view record once the entry is closed.
// - A view is freed only on the GUI thread and only after the handler that closed it has
//   returned (a posted call), never while its zoomer's handler is still on the stack.
// - The list of open views (at most kMaxImageViews) is guarded by one lock for every walk and
//   change; it is tested before anything is registered, so a refused view leaves nothing behind.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/Bitmap.h"
#include "options/KwType.h"
#include "platform/Win32.h"
#include "viewers/QuickZoomer.h"

namespace Quor {

class CWindowRegistry;
struct stWindowRegEntry_t;
struct stImageView_t;

constexpr int kMaxImageViews = 1000;

// The zoomer of one image view.
class CGenZoomer : public CQuickZoomer {
 public:
  // Made unlinked: the view links it once its menu ids and close callback are set.
  CGenZoomer(const stBitmap24_t* bitmap, int64_t position, int64_t size, const kwType::ckw& options)
      : CQuickZoomer(bitmap, position, size, options, false) {}
  using CQuickZoomer::LinkHandler;
  void OnFocus() override;
  bool OnEvent() override;
  bool OnClose() override;
  bool OnMenuItem(int id) override;

  int menuInstructions = 0, menuActualSize = 0, menuFit = 0, menuShowBox = 0, menuCloseAll = 0;
  stImageView_t* view = nullptr;
  void (*closeCallback)(stImageView_t*) = nullptr;
  int reserved1 = 25, reserved2 = 25;
  std::atomic<bool> deleteOnClose{true};
};

struct stImageView_t {
  int failed = 0;
  CBitmap bitmap;
  CGenZoomer* zoomer = nullptr;
  int key = 0;
  stWindowRegEntry_t* entry = nullptr;
  CWindowRegistry* registry = nullptr;
  bool zoomBox = false;

  // Takes the view off the list, closes its entry and hides its window at once, and has the GUI
  // thread free it once the current handler has returned. When the GUI thread cannot be handed the
  // free, the view waits for the next free that can.
  static void Delete(stImageView_t* view);
};

// Closed views still waiting for their free to reach the GUI thread (for tests).
int ImageViewsAwaitingFree();

class CImageWin {
 public:
  CImageWin() = default;
  CImageWin(const stBitmap24_t& bitmap, const kwType::ckw& options = kwType::kNoOptions);
  ~CImageWin() { Release(); }
  CImageWin(const CImageWin&) = delete;
  CImageWin& operator=(const CImageWin&) = delete;

  void Create(const stBitmap24_t& bitmap, int64_t position, int64_t size,
              const kwType::ckw& options = kwType::kNoOptions);
  bool CloseWindow();
  // Lets go of the handle's reference; an open view stays until its window closes.
  void Release();
  bool WaitforClose();
  bool WindowClosed();
  bool WindowCloseEvent();
  // The view's window while it is open, else the shared unbound window.
  CWindow* GetWindow();
  CGenZoomer* GetZoomerForTest() { return IsOpen() ? m_view->zoomer : nullptr; }

 private:
  bool IsOpen() const;
  // Fills the view record: the bitmap copy, the live-window entry, the zoomer with its menu items
  // on the list of views, and the shared zoom box. False when the view cannot be made; what was
  // registered is closed again, and the caller frees the record.
  static bool SetupView(stImageView_t* view, const stBitmap24_t& bitmap, int64_t position, int64_t size,
                        const kwType::ckw& options);

  int m_closed = 0;
  stImageView_t* m_view = nullptr;
  CWindowRegistry* m_registry = nullptr;
  stWindowRegEntry_t* m_entry = nullptr;
  int m_entryId = 0;
  int m_key = 0;
  HWND m_hwnd = nullptr;
};

bool ImgViewCloseAll();
bool ImgViewWaitforCloseAll();
bool ImgViewWaitforCloseAny();
int ImgViewWindowWindowCount();
// Views on the list whose entry is open, visible or not.
int ImgViewOpenCount();
// The zoom box controller the views share, made (its box hidden) with the first view, null
// before; GUI thread only.
class CImageZoomer;
CImageZoomer* ImgViewZoomController();
// The instructions window (made on first use, centred on the desktop each time) and showing it;
// its close box and Ok button only hide it.
CWindow* BuildInstructionsWindow();
void ShowImgViewInstructions();

}  // namespace Quor
