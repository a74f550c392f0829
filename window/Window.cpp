// CWindow's object, binding and lifecycle: the shared fallback window, binding to the engine's
// window, closing, destruction, the plain accessors and the sync and busy locks.
// Invariants:
// - The binding (engine, record, control, valid) is written under m_bindLock: the GUI thread
//   clears it in the destroy callback while the caller's thread may be reading it.
// - The engine never frees window or control records, so pointers copied out of the binding stay
//   readable; engine calls through them simply find no live window any more.
// Sections: Fallback, Binding, Closing and destruction, Accessors, Sync and lock
#include "window/Window.h"

#include <cmath>
#include <new>

#include "app/CQuorkit.h"
#include "controls/QuickForm.h"
#include "controls/TextWidget.h"
#include "core/StringW.h"
#include "draw/MouseRegion.h"
#include "engine/CEngineHost.h"
#include "engine/CWinEngine.h"
#include "engine/Vsync.h"
#include "options/KwFactories.h"

namespace Quor {

// [SECTION] Fallback

namespace {
// Set while the fallback itself is being made, so that its constructor does not reset it.
std::atomic<bool> g_makingFallback{false};
// The process-wide lock that makes the test-and-set of a window's busy word atomic.
std::atomic<int32_t> g_windowLockWord{0};
}  // namespace

CWindow& CWindow::Fallback() {
  static CWindow* fallback = [] {
    g_makingFallback = true;
    CWindow* w = new CWindow();
    g_makingFallback = false;
    return w;
  }();
  return *fallback;
}

CWindow& CWindow::Closed() {
  static CWindow* closed = [] {
    g_makingFallback = true;
    CWindow* w = new CWindow();
    g_makingFallback = false;
    w->m_wasOpen = true;
    return w;
  }();
  return *closed;
}

CWindow::CWindow() {
  // Whatever a caller did to the shared fallback through a returned reference goes here.
  if (!g_makingFallback) Fallback().InitWindow(0, (CWinEngine*)nullptr, (CQuorkit*)nullptr, nullptr);
}

// [SECTION] Binding

void CWindow::InitWindow(int index, CWinEngine* engine, void* windowLink, CEngineHost* host) {
  (void)windowLink;
  InitWindow(index, engine, host ? static_cast<CQuorkit*>(host->application) : nullptr, host);
}

void CWindow::InitWindow(int index, CWinEngine* engine, CQuorkit* application, CEngineHost* host) {
  m_bindLock.Lock();
  m_host = host;
  m_application = application;
  m_engine = engine;
  m_syncHold = false;
  m_index = index;
  m_record = nullptr;
  m_control = nullptr;
  m_valid = false;
  m_hwnd = nullptr;
  m_bindLock.Unlock();
  if (!engine) return;
  stEngineControl_t* control = index > 0 ? engine->FindControl(index - 1) : nullptr;
  if (!control || control->kind != kKindWindow) {
    m_bindLock.Lock();
    m_engine = nullptr;
    m_bindLock.Unlock();
    return;
  }
  stEngineWindow_t* record = control->window;
  control->attachedFrontEnd = this;
  if (record) {
    m_hwnd = engine->GetControlHwnd(index - 1);
    record->TakeTextReserves();
    if (stEngineControl_t* parent = engine->FindControlByHwnd(GetParent(m_hwnd)))
      m_parentWindow = static_cast<CWindow*>(parent->attachedFrontEnd);

    FreeExtras();
    m_extras = new (std::nothrow) stWinExtras_t();
    if (m_extras) {
      RECT rc{};
      if (GetClientRect(GetDesktopWindow(), &rc)) {
        m_extras->desktopWidth = rc.right - rc.left;
        m_extras->desktopHeight = rc.bottom - rc.top;
      }
      m_extras->radialColors = new (std::nothrow)
          stColorGradient_t(stColorGradient_t::FromText("DefaultBgColor*1.1,DefaultBgColor*.7"));
      m_extras->radialCenter = new (std::nothrow) POINT{kUnsetCoord, kUnsetCoord};
      m_extras->lastRadialCenter = new (std::nothrow) POINT{kUnsetCoord, kUnsetCoord};
    }
    AddSystemMenuItems();
    m_savedStyle = (uint32_t)GetWindowLongPtrW(m_hwnd, GWL_STYLE);
    record->penSize = 1;
  }
  m_bindLock.Lock();
  m_control = control;
  m_record = record;
  m_valid = record != nullptr;
  m_wasOpen = m_wasOpen || m_valid;
  m_bindLock.Unlock();
  m_controlBlock = control->kindBlock;
  engineLink = engine;
  served = this;
  StoreNotedHandlerLink(&control->WindowBlock().primaryHandler, static_cast<CWindowHandler*>(this),
                        control->index);
  Init(this);
  // The engine calls back once when the window is destroyed; the object is unbound, never freed.
  engine->SetControlCallback(control, this, &CWindow::OnWindowDestroyed);
}

void CWindow::AddSystemMenuItems() {
  HMENU menu = GetSystemMenu(m_hwnd, FALSE);
  if (!menu) return;
  static const struct {
    UINT id;
    const char* text;
  } kItems[] = {
      {16, "About Quorkit Alpha Version (personal)"},
      {48, "Show Process Monitor/Debug Window"},
      {32, "Terminate Process (for non-responsive program)"},
  };
  for (const auto& item : kItems) {
    CStringW wide;
    wide.Append(item.text);
    InsertMenuW(menu, 0, MF_BYCOMMAND, item.id, wide.GetText());
  }
  if (m_extras && !m_extras->separatorAdded) {
    InsertMenuW(menu, 16, MF_BYCOMMAND | MF_SEPARATOR, 0, nullptr);
    m_extras->separatorAdded = 1;
  }
}

bool CWindow::Bound(stBinding_t& b) {
  m_bindLock.Lock();
  bool ok = m_engine && m_record && m_control && m_valid;
  if (ok) b = {m_engine, m_record, m_control};
  m_bindLock.Unlock();
  return ok;
}

bool CWindow::WasOpen() {
  m_bindLock.Lock();
  bool wasOpen = m_wasOpen;
  m_bindLock.Unlock();
  return wasOpen;
}

void CWindow::OnWindowDestroyed(void* user) { static_cast<CWindow*>(user)->Unbind(); }

void CWindow::Unbind() {
  m_bindLock.Lock();
  m_valid = false;
  m_engine = nullptr;
  m_record = nullptr;
  m_control = nullptr;
  m_controlBlock = nullptr;
  m_hwnd = nullptr;
  m_bindLock.Unlock();
}

// [SECTION] Closing and destruction

void CWindow::RemoveHandlers(stEngineControl_t* control) {
  stWindowBlock_t& block = control->WindowBlock();
  StoreHandlerLink(&block.secondaryHandler, (CWindowHandler*)nullptr);
  StoreHandlerLink(&block.primaryHandler, (CWindowHandler*)nullptr);
}

bool CWindow::CloseWindow() {
  stBinding_t b;
  if (!Bound(b)) return false;
  b.engine->ShowWindow(m_index - 1, false);
  m_bindLock.Lock();
  m_valid = false;
  m_bindLock.Unlock();
  if (m_linkedChild && m_linkedChild != this) m_linkedChild->CloseWindow();
  // The caption label lives in the parent, which stays: it closes with the window it names.
  if (m_extras && m_extras->attachedWidget) m_extras->attachedWidget->CloseWindow();
  RemoveHandlers(b.control);
  b.engine->CloseControl(b.control);
  return true;
}

bool CWindow::SetWindowClosing(bool closing) {
  stBinding_t b;
  if (!Bound(b)) return false;
  stEngineWindow_t* target = b.record;
  if (m_extras && m_extras->windowType == 2) {
    if (!m_parentWindow || !m_parentWindow->Bound(b)) return false;
    target = b.record;
  }
  if (closing) {
    target->closeButtonPressed = 1;
    target->closeRequested = 1;
  } else {
    target->closeRequested = 0;
  }
  return true;
}

void CWindow::LetGoOfShownState() {
  if (GetEngineRecord()) return;
  // Out of the list the event pump updates regions from, before the region goes.
  CQuorkit::ForgetMouseRegionWindow(this);
  if (m_extras) {
    delete m_extras->mouseRegion;
    m_extras->mouseRegion = nullptr;
  }
  FreeGraphics();
  m_clsBitmap.Free();
}

void CWindow::FreeExtras() {
  if (!m_extras) return;
  // The caption label belongs to this window: it leaves the parent's client area with it.
  if (CTextWidget* label = m_extras->attachedWidget) {
    m_extras->attachedWidget = nullptr;
    label->Hide(true);
    delete label;
  }
  delete m_extras->mouseRegion;
  // A window of type 1 owns its form engine; a wrapper (type 2) only names the form it serves.
  if (m_extras->windowType == 1) delete static_cast<QuickFormEngine*>(m_extras->ownedObject);
  m_extras->ownedObject = nullptr;
  delete m_extras->radialColors;
  delete m_extras->radialCenter;
  delete m_extras->lastRadialCenter;
  delete m_extras;
  m_extras = nullptr;
}

CWindow::~CWindow() {
  ForgetMadeWindow(this);
  CQuorkit::ForgetMouseRegionWindow(this);
  m_bindLock.Lock();
  m_valid = false;
  CWinEngine* engine = m_engine;
  stEngineControl_t* control = m_control;
  m_bindLock.Unlock();
  // The thread must not report to this object once it is gone; Stop waits for a report in flight.
  if (CVsync::Owner() == this) CVsync::Stop();
  if (engine) {
    if (m_host) m_host->RemoveWindowWidgets(this);
    if (control && engine->IsControlOwnedBy(m_index - 1, this)) {
      engine->windowRegistry.MarkClosed(m_index - 1);
      RemoveHandlers(control);
      if (m_linkedChild && m_linkedChild != this) m_linkedChild->CloseWindow();
      // Withdraws the destroy callback, so the engine no longer calls back into this object.
      engine->ReleaseControl(m_index - 1, this);
    }
  }
  FreeExtras();
  Unbind();
  FreeGraphics();
}

// [SECTION] Accessors

bool CWindow::isValid() {
  m_bindLock.Lock();
  bool ok = m_index > 0 && m_engine && m_record;
  m_bindLock.Unlock();
  return ok;
}

bool CWindow::isVisible() {
  stBinding_t b;
  return Bound(b) && b.engine->IsControlVisible(m_index - 1);
}

HWND CWindow::GetWindowHandle() {
  stBinding_t b;
  return Bound(b) ? b.engine->GetControlHwnd(m_index - 1) : nullptr;
}

HDC CWindow::GetWindowDC() {
  stBinding_t b;
  return Bound(b) ? b.record->hDrawDC.load() : nullptr;
}

CEngineHost* CWindow::GetEngineHost() {
  stBinding_t b;
  return Bound(b) ? m_host : nullptr;
}

CWindowRegistry* CWindow::GetLiveWindowRegistry() {
  stBinding_t b;
  return Bound(b) ? &b.engine->windowRegistry : nullptr;
}

int CWindow::GetControlID() {
  stBinding_t b;
  if (!Bound(b)) return -1;
  return b.control->userIdGiven ? b.control->userId : -1;
}

const char* CWindow::GetName() {
  stBinding_t b;
  if (!Bound(b)) return "";
  const char* name = b.control->name.GetText();
  return name ? name : "";
}

SIZE CWindow::GetDesktopSize() {
  stBinding_t b;
  if (!Bound(b)) return {0, 0};
  RECT rc{};
  if (!GetClientRect(GetDesktopWindow(), &rc)) return {0, 0};
  return {rc.right - rc.left, rc.bottom - rc.top};
}

int CWindow::GetDrawOpacity() {
  stBinding_t b;
  return Bound(b) ? b.record->drawOpacity : 0;
}

bool CWindow::SetDrawOpacity(int opacity) {
  stBinding_t b;
  if (!Bound(b) || opacity < 0) return false;
  b.record->drawOpacity = opacity > 255 ? 255 : opacity;
  return true;
}

bool CWindow::SetDrawOpacity(float opacity) {
  // NaN compares false with everything, so it is refused here, and large values are cut before
  // the conversion, which is undefined past the int range.
  if (!(opacity >= 0.0f)) return false;
  return SetDrawOpacity(opacity > 255.0f ? 255 : (int)opacity);
}

namespace {
RgbColor NamedColor(CWinEngine* engine, const char* name) {
  bool found = false;
  unsigned c = engine->GetColor(name, &found);
  return found ? RgbColor(GetRValue(c), GetGValue(c), GetBValue(c)) : RgbColor(0, 0, 0);
}
}  // namespace

RgbColor CWindow::GetDefaultBgColor() {
  stBinding_t b;
  return Bound(b) ? NamedColor(b.engine, "DefaultBgColor") : RgbColor(0, 0, 0);
}

RgbColor CWindow::GetDefaultFgColor() {
  stBinding_t b;
  return Bound(b) ? NamedColor(b.engine, "DefaultFgColor") : RgbColor(0, 0, 0);
}

bool CWindow::SetDrawnFlag(bool drawn) {
  stBinding_t b;
  if (!Bound(b)) return false;
  b.record->dirty = drawn ? 1 : 0;
  return true;
}

bool CWindow::SetWinControlValue(int value) {
  stBinding_t b;
  return Bound(b) && b.engine->SetWindowControlValue(m_index - 1, value);
}

void CWindow::SetEngineMode(bool mode1) {
  stBinding_t b;
  if (!Bound(b)) return;
  if (mode1)
    b.engine->SetEngineMode1(m_index);
  else
    b.engine->SetEngineMode2(m_index);
}

bool CWindow::SetTransparentParent(CWindow* other) {
  stBinding_t b;
  if (!Bound(b)) return false;
  stEngineWindow_t* target = nullptr;
  if (other) {
    stBinding_t o;
    if (other->m_index <= 0 || !other->Bound(o)) return false;
    target = o.record;
  }
  // The link is read by the GUI thread as it raises events, so it changes there; the engine's
  // operation also sets the link's kind, without which events are not passed on.
  GuiCallable link = [&] { stEngineWindow_t::SetTransparentParent(b.record, target); };
  b.engine->CallOnGuiThread(&link);
  return true;
}

bool CWindow::SetSecondaryMessageHandler(CWindowHandler* handler, void* user) {
  stBinding_t b;
  if (!Bound(b) || !handler) return false;
  handler->ownerObject = this;
  return b.engine->SetSecondaryHandler(m_index - 1, handler, user);
}

CWindowRegistry* CWindow::AcquireLinkedWindowEntry(int* key, stWindowRegEntry_t** entry) {
  if (key) *key = 0;
  if (entry) *entry = nullptr;
  stBinding_t b;
  if (!Bound(b)) return nullptr;
  stWindowRegEntry_t* e = b.engine->windowRegistry.Add(m_index - 1);
  if (!e || !b.engine->windowRegistry.AddRefEntry(e)) return nullptr;
  if (key) *key = m_index - 1;
  if (entry) *entry = e;
  return &b.engine->windowRegistry;
}

void CWindow::RegisterWidget(void* object, void* data) {
  stBinding_t b;
  if (!Bound(b) || !m_host) return;
  m_host->AddWidget(this, object, reinterpret_cast<CEngineHost::WidgetCallback>(data));
}

bool CWindow::AddHostStyle(const char* name, const stBitmapSet_t* set) {
  stBinding_t b;
  if (!Bound(b) || !m_host || !name || !*name || !set) return false;
  // The host keeps a style already registered under the name and answers success for it.
  return !m_host->AddBitmapButtonStyle(name, set);
}

stKwList_t<3> CWindow::BuildIdAndNameKeywords(const stKwTable_t& options) {
  stKwList_t<3> list;
  if (const kwType::ckw* id = options.Get(kwId::ID)) list.Add(kw::ID(id->Get<int32_t>()));
  if (const kwType::ckw* name = options.Get(kwId::Name)) {
    const char* text = name->Get<const char*>();
    if (text && *text) list.Add(kw::Name(text));
  }
  return list;
}

void CWindow::UnregisterWidget(void* object) {
  if (m_host) m_host->RemoveWidget(object);
}

// [SECTION] Sync and lock

bool CWindow::BeginSync() {
  stBinding_t b;
  if (!Bound(b)) return false;
  if (!m_syncHold && !b.engine->HoldWindow(m_index, true)) return false;
  m_syncHold = true;
  return true;
}

bool CWindow::EndSync() {
  stBinding_t b;
  if (!Bound(b)) return false;
  b.engine->HoldWindow(m_index, false);
  m_syncHold = false;
  return true;
}

bool CWindow::LockWindow() {
  for (;;) {
    while (m_busy.load(std::memory_order_acquire)) Sleep(0);
    int32_t expected = 0;
    while (!g_windowLockWord.compare_exchange_weak(expected, 1, std::memory_order_acq_rel)) {
      expected = 0;
      Sleep(0);
    }
    bool free = m_busy.load(std::memory_order_acquire) == 0;
    if (free) m_busy.store(1, std::memory_order_release);
    g_windowLockWord.store(0, std::memory_order_release);
    if (free) return true;
  }
}

bool CWindow::TryLockWindow() {
  int32_t expected = 0;
  while (!g_windowLockWord.compare_exchange_weak(expected, 1, std::memory_order_acq_rel)) {
    expected = 0;
    Sleep(0);
  }
  bool free = m_busy.load(std::memory_order_acquire) == 0;
  if (free) m_busy.store(1, std::memory_order_release);
  g_windowLockWord.store(0, std::memory_order_release);
  return free;
}

bool CWindow::UnlockWindow() {
  m_busy.store(0, std::memory_order_release);
  return true;
}

void CWindow::SetRealTime() {
  stBinding_t b;
  if (!Bound(b)) return;
  b.record->realTime = 1;
  SetAutoUpdate(0);
}

bool CWindow::SetEngineOption340(bool on) {
  stBinding_t b;
  if (!Bound(b)) return false;
  b.record->option340 = on ? 1 : 0;
  return true;
}

bool CWindow::QueryWinFlag() {
  stBinding_t b;
  return Bound(b) && b.record->realTime;
}

bool CWindow::SetPrimaryWindow(bool primary) {
  stBinding_t b;
  if (!Bound(b) || !b.record->hWnd) return false;
  b.record->isPrimary = primary ? 1 : 0;
  if (!primary) b.record->isPrimary2 = 0;
  b.engine->CountVisibleWindows(false);
  return true;
}

bool CWindow::StopVsync() { return CVsync::Stop(); }

}  // namespace Quor
