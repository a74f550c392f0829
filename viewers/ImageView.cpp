// Image views: making a view, the list of open views, closing from the window, the handle and
// the script's thread, the shared zoom box, and the wait and count functions.
// Sections: The list, Zoomer slots, Making a view, Closing, Handle queries, Module functions
#include "viewers/ImageView.h"

#include <vector>

#include "app/CQuorkit.h"
#include "core/SpinLock.h"
#include "engine/CWinEngine.h"
#include "engine/LiveWindows.h"
#include "options/KwFactories.h"
#include "viewers/ZoomBox.h"
#include "window/Window.h"

namespace Quor {

namespace {

// [SECTION] The list

struct stViewListEntry_t {
  stImageView_t* view;
  HWND hwnd;  // for sends that must not touch a view the GUI thread may be freeing
};

CSpinLock g_listLock;
// The open views in the order they were made.
std::vector<stViewListEntry_t> ImgViewList;
// Closed views whose free the GUI thread could not be handed (its queue refused the call). The
// handler that closed each may still be on the stack, so they are not freed on the spot: the next
// free that does reach the GUI thread takes them along. Under g_listLock.
std::vector<stImageView_t*> g_unfreed;
// The zoom box all views share; made, hidden, with the first view; used on the GUI thread.
CImageZoomer* g_controller = nullptr;

bool ViewOpen(const stImageView_t* v) {
  return v && v->registry && v->entry && v->entry->active && v->entry->open;
}

void RemoveFromList(stImageView_t* view) {
  g_listLock.Lock();
  for (auto it = ImgViewList.begin(); it != ImgViewList.end(); ++it)
    if (it->view == view) {
      ImgViewList.erase(it);
      break;
    }
  g_listLock.Unlock();
}

CWinEngine* Engine() {
  CQuorkit* app = CQuorkit::GetStaticQuorkit();
  return app ? app->GetEngine() : nullptr;
}

// Moves the shared box off a view that is going (GUI thread): to the first visible view left,
// else the first open one, else nowhere (hidden).
void UpdateZoomBoxTarget(stImageView_t* going) {
  if (!g_controller || !g_controller->GetTarget() || g_controller->GetTarget() != going->zoomer) return;
  CGenZoomer* next = nullptr;
  CGenZoomer* firstOpen = nullptr;
  g_listLock.Lock();
  for (const stViewListEntry_t& e : ImgViewList) {
    if (e.view == going || !ViewOpen(e.view)) continue;
    if (!firstOpen) firstOpen = e.view->zoomer;
    if (!next && IsWindowVisible(e.hwnd)) next = e.view->zoomer;
  }
  g_listLock.Unlock();
  if (!next) next = firstOpen;
  g_controller->Follow(next, true);
}

// Points the shared box at the zoomer and shows it (GUI thread); the box is made on first use. A
// controller left without a target (its last view closed) is given one directly, as following
// only switches between targets.
void ShowZoomBoxFor(CGenZoomer* zoomer) {
  if (!g_controller) {
    g_controller = new CImageZoomer(zoomer);
    g_controller->InstallBoxHandler();
  } else if (!g_controller->GetTarget()) {
    g_controller->SetTarget(zoomer);
    g_controller->UpdateTitle();
  } else {
    g_controller->Follow(zoomer, true);
  }
  if (g_controller->GetBox()) g_controller->GetBox()->Show(true);
}

// Makes the shared box, hidden and following this zoomer, when no view made it yet; then shows it
// for the zoomer when the view asked for it (GUI thread).
void SetUpZoomBox(CGenZoomer* zoomer, bool show) {
  if (!g_controller) {
    const kwType::ckw hidden = kw::Hidden(true);
    g_controller = new CImageZoomer(zoomer, hidden);
    g_controller->InstallBoxHandler();
    // The box is named for its controller and the zoom it shows from the start.
    g_controller->UpdateTitle();
  }
  if (show) ShowZoomBoxFor(zoomer);
}

void WakeWaiters() {
  if (CWindow* main = CWindow::GetMainWindow()) main->SendWidgetEvent(nullptr);
}

}  // namespace

// [SECTION] Zoomer slots

void CGenZoomer::OnFocus() {
  if (g_controller && g_controller->GetTarget() && g_controller->GetTarget() != this)
    g_controller->Follow(this, false);
}

bool CGenZoomer::OnEvent() {
  if (!g_controller || g_controller->GetTarget() != this) return false;
  g_controller->Poll(false);
  return true;
}

bool CGenZoomer::OnClose() {
  if (!deleteOnClose.load()) return true;
  // Taken once: a close box press and a close request may both arrive.
  stImageView_t* v = view;
  view = nullptr;
  if (v && closeCallback) closeCallback(v);
  WakeWaiters();
  return true;
}

bool CGenZoomer::OnMenuItem(int id) {
  if (id <= 0) return false;
  if (id == menuActualSize || id == menuFit) {
    SetZoomAt(id == menuFit ? GetFillZoom() : 1.0, PackPair(GetClientSize().cx / 2, GetClientSize().cy / 2));
    SetHoldUpdates(false);
    Redraw(m_dragging, true);
    if (g_controller && g_controller->GetTarget() == this) g_controller->Poll(true);
  } else if (id == menuShowBox) {
    ShowZoomBoxFor(this);
  } else if (id == menuInstructions) {
    ShowImgViewInstructions();
  } else if (id == menuCloseAll) {
    ImgViewCloseAll();
  }
  return true;
}

// [SECTION] Making a view

CImageWin::CImageWin(const stBitmap24_t& bitmap, const kwType::ckw& options) {
  Create(bitmap, kZoomUnsetPair, kZoomUnsetPair, options);
}

void CImageWin::Create(const stBitmap24_t& bitmap, int64_t position, int64_t size,
                       const kwType::ckw& options) {
  Release();
  m_closed = 0;
  stKwTable_t table;
  kwType::BuildKwTable(&options, &table);
  auto flag = [&](int id) { return table.Flag(id); };
  CWinEngine* engine = Engine();
  if (!engine || !bitmap.pixels || bitmap.IsInvalid() || bitmap.width <= 0 || bitmap.height == 0) return;

  // The list is tested before anything is registered, so a refused view leaves no entry behind.
  g_listLock.Lock();
  const bool full = (int)ImgViewList.size() >= kMaxImageViews;
  g_listLock.Unlock();
  if (full) return;

  auto* view = new stImageView_t();
  kwType::ckw self = kw::Option232(true);
  if (options.id >= 0) self + options;
  if (!SetupView(view, bitmap, position, size, self)) {
    delete view;
    return;
  }
  CWindowRegistry* registry = view->registry;
  const HWND hwnd = view->zoomer->GetWindow()->GetWindowHandle();
  m_view = view;
  m_registry = registry;
  m_entry = view->entry;
  m_entryId = view->entry->id;
  m_key = view->key;
  m_hwnd = hwnd;
  // The handle's own reference keeps the entry from being reused while the handle may look at it.
  if (!registry->AddRefEntry(m_entry)) {
    m_entry = nullptr;
    m_registry = nullptr;
  }
  if (flag(kwId::WaitforClose)) WaitforClose();
}

bool CImageWin::SetupView(stImageView_t* view, const stBitmap24_t& bitmap, int64_t position, int64_t size,
                          const kwType::ckw& options) {
  CWinEngine* engine = Engine();
  if (!engine || !bitmap.pixels || bitmap.IsInvalid() || bitmap.width <= 0 || bitmap.height == 0)
    return false;
  stKwTable_t table;
  kwType::BuildKwTable(&options, &table);
  view->bitmap = CBitmap(stBitmap24_t::Make(bitmap.width, std::abs(bitmap.height)));
  view->bitmap.CopyFrom(bitmap, POINT{0, 0}, POINT{0, 0}, SIZE{bitmap.width, std::abs(bitmap.height)});
  view->zoomBox = table.Flag(kwId::ZoomBox);
  if (table.Flag(kwId::Reversed)) view->bitmap.FlipVertical();

  CWindowRegistry* registry = CQuorkit::GetLiveWindowRegistry();
  if (registry) {
    view->key = registry->NewTempKey();
    view->entry = registry->Add(view->key);
    view->registry = view->entry ? registry : nullptr;
  }
  if (!view->entry) return false;

  kwType::ckw sysMenu = kw::UsingSysMenu(true);
  if (options.id >= 0) sysMenu + options;
  auto* zoomer = new CGenZoomer(&view->bitmap, position, size, sysMenu);
  view->zoomer = zoomer;
  if (!zoomer->isValid()) {
    delete zoomer;
    view->zoomer = nullptr;
    registry->CloseEntry(view->entry);
    return false;
  }
  CWindow* w = zoomer->GetWindow();
  zoomer->menuInstructions = w->AddSysMenuItem("Show Image Window Instructions");
  zoomer->menuActualSize = w->AddSysMenuItem("Set 100% (1:1) Zoom");
  zoomer->menuFit = w->AddSysMenuItem("Fit Image in Window (also right-click)");
  zoomer->menuShowBox = w->AddSysMenuItem("Show Zoom Box");
  zoomer->menuCloseAll = w->AddSysMenuItem("Close All Open Image View Windows");
  w->AddSysMenuSeparator(0);
  zoomer->view = view;
  zoomer->closeCallback = &stImageView_t::Delete;
  zoomer->SetSelfHandling(true);
  zoomer->LinkHandler();
  g_listLock.Lock();
  ImgViewList.push_back(stViewListEntry_t{view, w->GetWindowHandle()});
  g_listLock.Unlock();
  w->SetPrimaryWindow(true);

  // The shared box and the zoomers' handlers live on the GUI thread: it is set up there.
  GuiCallable box = [zoomer, show = view->zoomBox] { SetUpZoomBox(zoomer, show); };
  engine->CallOnGuiThread(&box);
  return true;
}

// [SECTION] Closing

void stImageView_t::Delete(stImageView_t* view) {
  if (!view) return;
  RemoveFromList(view);
  if (view->zoomer) {
    if (CWindow* w = view->zoomer->GetWindow()) w->Show(false);
  }
  UpdateZoomBoxTarget(view);
  // Closed for every handle at once; the memory goes once the running handler has returned.
  if (view->registry && view->entry) view->registry->CloseEntry(view->entry);
  std::vector<stImageView_t*> batch;
  g_listLock.Lock();
  batch.swap(g_unfreed);
  g_listLock.Unlock();
  batch.push_back(view);
  CWinEngine* engine = Engine();
  // PostToGuiThread owns the call either way: it frees it when the post is refused.
  if (engine && engine->PostToGuiThread(new GuiCallable([batch] {
        for (stImageView_t* v : batch) {
          delete v->zoomer;
          delete v;
        }
      })))
    return;
  g_listLock.Lock();
  g_unfreed.insert(g_unfreed.end(), batch.begin(), batch.end());
  g_listLock.Unlock();
}

int ImageViewsAwaitingFree() {
  g_listLock.Lock();
  int n = (int)g_unfreed.size();
  g_listLock.Unlock();
  return n;
}

bool CImageWin::CloseWindow() {
  if (IsOpen()) {
    // The GUI thread closes it, as the close box would: its handler may be running there now.
    CWindow* main = CWindow::GetMainWindow();
    if (main) main->SendWidgetMessage(m_hwnd, nullptr, 101);
  }
  m_view = nullptr;
  m_closed = 1;
  return true;
}

void CImageWin::Release() {
  if (m_registry && m_entry) m_registry->ReleaseEntry(m_entry);
  m_registry = nullptr;
  m_entry = nullptr;
  m_view = nullptr;
}

// [SECTION] Handle queries

bool CImageWin::IsOpen() const {
  return m_registry && m_entry && m_entry->active && m_entry->id == m_entryId && m_entry->open;
}

bool CImageWin::WaitforClose() {
  while (IsOpen() && CQuorkit::GetEvent(false)) {
  }
  return true;
}

bool CImageWin::WindowClosed() { return !IsOpen(); }

bool CImageWin::WindowCloseEvent() {
  if (m_closed || IsOpen()) return false;
  m_closed = 1;
  return true;
}

CWindow* CImageWin::GetWindow() {
  if (!IsOpen() || !m_view || !m_view->zoomer) return &CWindow::Fallback();
  return m_view->zoomer->GetWindow();
}

// [SECTION] Module functions

bool ImgViewCloseAll() {
  for (;;) {
    HWND hwnd = nullptr;
    g_listLock.Lock();
    for (auto it = ImgViewList.begin(); it != ImgViewList.end(); ++it)
      if (ViewOpen(it->view)) {
        hwnd = it->hwnd;
        it->view->zoomer->deleteOnClose = true;
        ImgViewList.erase(it);
        break;
      }
    g_listLock.Unlock();
    if (!hwnd) return true;
    ShowWindow(hwnd, SW_HIDE);
    CWindow* main = CWindow::GetMainWindow();
    if (main) main->SendWidgetMessage(hwnd, nullptr, 101);
  }
}

int ImgViewWindowWindowCount() {
  int n = 0;
  g_listLock.Lock();
  for (const stViewListEntry_t& e : ImgViewList)
    if (ViewOpen(e.view) && IsWindowVisible(e.hwnd)) n++;
  g_listLock.Unlock();
  return n;
}

CImageZoomer* ImgViewZoomController() { return g_controller; }

int ImgViewOpenCount() {
  int n = 0;
  g_listLock.Lock();
  for (const stViewListEntry_t& e : ImgViewList)
    if (ViewOpen(e.view)) n++;
  g_listLock.Unlock();
  return n;
}

bool ImgViewWaitforCloseAll() {
  while (ImgViewWindowWindowCount() > 0) Sleep(100);
  return true;
}

bool ImgViewWaitforCloseAny() {
  const int n = ImgViewWindowWindowCount();
  if (n == 0) return true;
  for (;;) {
    const int now = ImgViewWindowWindowCount();
    if (now < 1 || now < n) return true;
    Sleep(100);
  }
}

}  // namespace Quor
