// Control records and the requests the caller's thread sends to the engine window: the create
// request, the engine window's procedure and sub-codes, and running functions on the GUI thread.
// Invariants:
// - A request that blocks the caller (kRequestCreate, kRequestRunFunction, kRequestWaitHandOver,
//   kRequestCallOnGui) is a send: the GUI thread reads what the caller wrote while the caller
//   waits in SendMessageW.
// - A request made on the GUI thread itself runs directly: a thread cannot park itself and still
//   serve its own request.
// Sections: Control records, Lookups, Create request, Engine window, Running on the GUI thread,
// Small requests
#include <algorithm>
#include <cstring>
#include <memory>

#include "core/Points.h"
#include "engine/CWinEngine.h"
#include "engine/GuiThread.h"

namespace Quor {

// [SECTION] Control records

bool stEngineControl_t::SetHoverCallback(CEngineHost* host, HoverCallback function) {
  hoverCallback = function;
  hoverHost = host;
  if (!function || !host) hoverTextSet = 0;
  return true;
}

stEngineControl_t* CWinEngine::NewControlRecord(stEngineWindow_t* window) {
  stEngineControl_t* record = new stEngineControl_t();
  createTemplate.self = record;
  *record = createTemplate;
  // The texts now belong to the record; the template lets go of them.
  createTemplate.name.Reset();
  if (createTemplate.kind == kKindWindow) {
    stWindowBlock_t& block = createTemplate.WindowBlock();
    block.title.Reset();
    block.optionText.Reset();
    block.fontText.Reset();
  }
  record->next = nullptr;
  record->prev = controlListTail;
  record->active = 1;
  record->index = recordCount.load();
  record->engine = this;
  record->callbackUser = nullptr;
  record->callback = nullptr;
  record->destroying = 0;
  if (window) record->window = window;
  {
    std::lock_guard<std::mutex> hold(lookupLock);
    recordsByIndex[record->index] = record;
    if (record->hWnd) recordsByHwnd[record->hWnd].push_back(record);
  }
  // Published last: a walker on the caller's thread sees the record complete or not at all.
  if (controlListTail)
    controlListTail->next = record;
  else
    controlList.store(record);
  controlListTail = record;
  recordCount++;
  recordTotal++;
  return record;
}

void CWinEngine::UnlinkControlRecord(stEngineControl_t* record) {
  // The head is the status window's record, made first: control placement compares against it.
  stEngineControl_t* head = controlList.load();
  if (!record || record == head) return;
  // Every listed record but the head has a previous one; an unlinked record has none.
  if (!record->prev) return;
  // Only the neighbours' links change: a walker standing on the record still finds its way on
  // through record->next, which is never written again (the record is no longer the tail).
  stEngineControl_t* after = record->next.load();
  record->prev->next.store(after, std::memory_order_release);
  if (after)
    after->prev = record->prev;
  else
    controlListTail = record->prev;
  record->prev = nullptr;
  if (record->kind == kKindMenu) {
    auto byOwner = menusByOwner.find(record->Block<stMenuData_t>().owner);
    if (byOwner != menusByOwner.end()) {
      std::erase(byOwner->second, record);
      if (byOwner->second.empty()) menusByOwner.erase(byOwner);
    }
  }
  {
    std::lock_guard<std::mutex> hold(lookupLock);
    auto byIndex = recordsByIndex.find(record->index);
    if (byIndex != recordsByIndex.end() && byIndex->second == record) recordsByIndex.erase(byIndex);
    auto byHwnd = recordsByHwnd.find(record->hWnd);
    if (byHwnd != recordsByHwnd.end()) {
      std::erase(byHwnd->second, record);
      if (byHwnd->second.empty()) recordsByHwnd.erase(byHwnd);
    }
  }
  // Records that name this one let go of it: it is freed once nothing holds it. Only the records
  // ever linked to it can name it, and those are kept beside it, so that closing a window does not
  // walk every record of every other window.
  ForgetLinks(record);
  retiredRecords.push_back(record);
}

void CWinEngine::NoteLink(stEngineControl_t* namer, stEngineControl_t* target) {
  if (!namer || !target) return;
  // A record out of the list is reached by no unlink (GUI thread: the links are its own).
  auto listed = [this](const stEngineControl_t* r) { return r == controlList.load() || r->prev; };
  if (!listed(namer) || !listed(target)) return;
  std::lock_guard<std::mutex> hold(lookupLock);
  std::vector<stEngineControl_t*>& namers = linkedFrom[target];
  if (std::find(namers.begin(), namers.end(), namer) == namers.end()) namers.push_back(namer);
  std::vector<stEngineControl_t*>& targets = linksOf[namer];
  if (std::find(targets.begin(), targets.end(), target) == targets.end()) targets.push_back(target);
}

void CWinEngine::ForgetLinks(stEngineControl_t* record) {
  std::vector<stEngineControl_t*> namers;
  {
    std::lock_guard<std::mutex> hold(lookupLock);
    // A record that leaves the list names nothing any more: the records it named forget it.
    if (auto own = linksOf.find(record); own != linksOf.end()) {
      for (stEngineControl_t* target : own->second) {
        auto from = linkedFrom.find(target);
        if (from == linkedFrom.end()) continue;
        std::erase(from->second, record);
        if (from->second.empty()) linkedFrom.erase(from);
      }
      linksOf.erase(own);
    }
    if (auto from = linkedFrom.find(record); from != linkedFrom.end()) {
      namers = std::move(from->second);
      linkedFrom.erase(from);
    }
    for (stEngineControl_t* r : namers) {
      auto targets = linksOf.find(r);
      if (targets == linksOf.end()) continue;
      std::erase(targets->second, record);
      if (targets->second.empty()) linksOf.erase(targets);
    }
  }
  for (stEngineControl_t* r : namers) {
    if (r->linkTarget == record) {
      r->linkTarget = nullptr;
      r->linkType = 0;
    }
    if (r->kind == kKindEditBox) {
      stEditBoxData_t& e = r->Block<stEditBoxData_t>();
      // The caller's thread reads the link when it takes a Return. The box keeps a link, to a record
      // that is never live, so that its Return presses no other button of the same name.
      static stEngineControl_t gone;
      if (std::atomic_ref<stEngineControl_t*>(e.linkedButton).load(std::memory_order_acquire) == record)
        std::atomic_ref<stEngineControl_t*>(e.linkedButton).store(&gone, std::memory_order_release);
    }
  }
}

void CWinEngine::ClearCreateTemplate() {
  stEngineControl_t& t = createTemplate;
  t.name.Free();
  if (t.kind == kKindWindow) {
    stWindowBlock_t& block = t.WindowBlock();
    block.title.Free();
    block.optionText.Free();
    block.fontText.Free();
  } else {
    FreeKindBlock(t);
  }
  t = stEngineControl_t();
  new (t.kindBlock) stWindowBlock_t();
}

// [SECTION] Lookups

bool CWinEngine::OnGuiThread() const {
  return GetCurrentThreadId() == g_guiThreadId.load(std::memory_order_acquire);
}

stEngineControl_t* CWinEngine::FindControl(int index) {
  if (index < 0) return nullptr;
  std::lock_guard<std::mutex> hold(lookupLock);
  auto found = recordsByIndex.find(index);
  if (found == recordsByIndex.end()) return nullptr;
  stEngineControl_t* r = found->second;
  return r->active && !r->destroying ? r : nullptr;
}

stEngineControl_t* CWinEngine::ListedControl(int index) {
  std::lock_guard<std::mutex> hold(lookupLock);
  auto found = recordsByIndex.find(index);
  return found == recordsByIndex.end() ? nullptr : found->second;
}

stEngineControl_t* CWinEngine::FindById(int id) {
  if (id < 1) return nullptr;
  return FindControl(id - 1);
}

stEngineWindow_t* CWinEngine::FindWindowById(int id) {
  stEngineControl_t* r = FindById(id);
  return r && r->kind == kKindWindow ? r->window : nullptr;
}

stEngineControl_t* CWinEngine::FindControlByHwnd(HWND hwnd) {
  if (!hwnd) return nullptr;
  std::lock_guard<std::mutex> hold(lookupLock);
  auto found = recordsByHwnd.find(hwnd);
  if (found == recordsByHwnd.end()) return nullptr;
  for (stEngineControl_t* r : found->second)
    if (r->IsLive() && !(r->kind & 0x8000)) return r;
  return nullptr;
}

stEngineControl_t* CWinEngine::ControlFromHwnd(stEngineWindow_t*, HWND hwnd, bool bIncludeDestroying) {
  if (!hwnd) return nullptr;
  // The handle's user data is not trusted: a handle that is no toolkit control may hold anything
  // there, so the record is found in the engine's own list.
  std::lock_guard<std::mutex> hold(lookupLock);
  auto found = recordsByHwnd.find(hwnd);
  if (found == recordsByHwnd.end()) return nullptr;
  for (stEngineControl_t* r : found->second) {
    if (r->kind & 0x8000) continue;
    if (r->active && !r->destroying) return r;
    if (bIncludeDestroying && r->destroying) return r;
  }
  return nullptr;
}

// [SECTION] Create request

int CWinEngine::ExecCreateRequest() {
  createTemplate.self = nullptr;
  // Places and sizes at the ends of the int range are held within the coordinate bound here as
  // well, for every kind (the creators hold what they are given; a template may be filled
  // otherwise), so that the frame and padding arithmetic on the GUI thread cannot overflow.
  createTemplate.x = ClampCoord(createTemplate.x);
  createTemplate.y = ClampCoord(createTemplate.y);
  createTemplate.width = ClampCoord(createTemplate.width);
  createTemplate.height = ClampCoord(createTemplate.height);
  switch (createTemplate.kind) {
    case kKindWindow:
      DoCreateWindow();
      if (createTemplate.createFailed || !createTemplate.self) return 0;
      return createTemplate.self->index + 1;
    default:
      break;
  }
  // A control larger than the size bound is refused: the window procedure would keep its pixels.
  // A slider's template carries its width as its height as well; the trackbar is made 25 pixels
  // high and grows only by its text, so only its width is held to the bound.
  if (createTemplate.kind == kKindSlider ? !WidthAccepted(createTemplate.width)
                                         : !SizeAccepted(createTemplate.width, createTemplate.height))
    return 0;
  // The kind's creator; null when the system refused the window (nothing is recorded then).
  using Creator = stEngineControl_t* (CWinEngine::*)();
  static const struct {
    int kind;
    Creator create;
  } kCreators[] = {
      {kKindButton, &CWinEngine::DoCreateButton},     {kKindListBox, &CWinEngine::DoCreateListBox},
      {kKindEditBox, &CWinEngine::DoCreateEditBox},   {kKindSlider, &CWinEngine::DoCreateTrackbar},
      {kKindComboBox, &CWinEngine::DoCreateComboBox},
  };
  for (const auto& c : kCreators) {
    if (c.kind != createTemplate.kind) continue;
    stEngineControl_t* record = (this->*c.create)();
    return record ? record->index + 1 : 0;
  }
  return 0;
}

int CWinEngine::SendCreateRequest() {
  if (OnGuiThread() || !hEngineWindow) return ExecCreateRequest();
  return (int)SendMessageW(hEngineWindow, kEngineMessage, kRequestCreate, 0);
}

// [SECTION] Engine window

// Creation can fail for a moment while the system is short of objects: it is retried briefly.
HDC RetryCompatibleDC(HDC dc) {
  long start = QuorClockMs();
  for (int attempt = 0; attempt < 10000; attempt++) {
    if (HDC made = CreateCompatibleDC(dc)) return made;
    Sleep(0);
    if (QuorClockMs() - start > 200) break;
  }
  return nullptr;
}

namespace {

HBITMAP MakeDibSection(const stBitmapRequest_t& request) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = request.width;
  info.bmiHeader.biHeight = request.topDown ? -request.height : request.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  int64_t bytes =
      (int64_t)request.width * (request.height < 0 ? -(int64_t)request.height : request.height) * 4;
  info.bmiHeader.biSizeImage = bytes > 0 && bytes <= 0x7FFFFFFF ? (DWORD)bytes : 0;
  info.bmiHeader.biXPelsPerMeter = 1000;
  info.bmiHeader.biYPelsPerMeter = 1000;
  void* bits = nullptr;
  return CreateDIBSection(request.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

}  // namespace

LRESULT CWinEngine::EngineWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (filterEnabled && msg == filterMessage && filterFunction) {
    LRESULT answer = filterFunction(filterUser, wParam, lParam);
    return answer != -1 ? answer : DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  switch (msg) {
    case WM_CREATE: {
      hEngineWindow = hwnd;
      HDC dc = GetDC(hwnd);
      GetClientRect(hwnd, &surface.clientRect);
      surface.memoryBitmap = CreateCompatibleBitmap(dc, 10, 10);
      surface.memoryDC = CreateCompatibleDC(dc);
      ReleaseDC(hwnd, dc);
      surface.memoryOldBitmap = (HBITMAP)SelectObject(surface.memoryDC, surface.memoryBitmap);
      surface.memoryOldFont = (HFONT)SelectObject(surface.memoryDC, surface.curFont);
      FillRect(surface.memoryDC, &surface.clientRect, hBlackBrush);
      SetTextColor(surface.memoryDC, surface.textColor);
      SetBkColor(surface.memoryDC, surface.bgColor);
      RefreshEngineTextMetrics(nullptr);
      surface.hasContent = 0;
      break;
    }
    case WM_PAINT: {
      RECT update{};
      if (!GetUpdateRect(hwnd, &update, FALSE)) return 0;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (surface.paintedOnce == 0) {
        FillRect(dc, &surface.clientRect, hBlackBrush);
        surface.paintedOnce++;
      } else if (surface.hasContent) {
        // Under the surface lock: a thread making a window may be copying into the memory DC.
        surface.lock.Lock();
        GetClientRect(hwnd, &surface.clientRect);
        BitBlt(dc, 0, 0, surface.clientRect.right, surface.clientRect.bottom, surface.memoryDC, 0, 0,
               SRCCOPY | CAPTUREBLT);
        surface.lock.Unlock();
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_TIMER:
      if (wParam == kSideTimerId) {
        OnSideTimer();
        return 0;
      }
      if (wParam != kUpdateTimerId) break;
      OnUpdateTimer();
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
      surface.mousePos = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (msg == WM_MOUSEMOVE)
        surface.mouseMoved = 1;
      else
        surface.mousePressed = 1;
      break;
    case kEngineMessage:
      switch (wParam) {
        case kRequestCreate:
          // The new control's id: the caller never mistakes an earlier control for the new one.
          return ExecCreateRequest();
        case kRequestRunFunction: {
          auto* record = reinterpret_cast<stEngineControl_t*>(lParam);
          SuspendThread(record->callThread);
          record->callFunction(record->callUser, record->callData);
          record->callDone = 1;
          ResumeThread(record->callThread);
          CloseHandle(record->callThread);
          break;
        }
        case kRequestWaitHandOver:
          HandOverWait(reinterpret_cast<stEngineControl_t*>(lParam));
          break;
        case kRequestDestroyWindow:
          DestroyWindow(reinterpret_cast<HWND>(lParam));
          break;
        case kRequestStartUpdateTimer:
          if (!timerRunning)
            timerRunning =
                SetTimer(hEngineWindow, kUpdateTimerId, (UINT)g_winUpdateTimerMs.load(), nullptr) != 0;
          break;
        case kRequestStartSideTimer:
          // Ticks at half the keeping time: pages go back between one and one and a half keeping
          // times after their last run.
          if (!SetTimer(hEngineWindow, kSideTimerId, (UINT)(kSideKeepMs / 2), nullptr))
            sideTimerRunning.store(0);
          break;
        case kRequestCompatibleDC:
          return (LRESULT)RetryCompatibleDC(reinterpret_cast<HDC>(lParam));
        case kRequestCompatibleBitmap: {
          auto* request = reinterpret_cast<const stBitmapRequest_t*>(lParam);
          return (LRESULT)CreateCompatibleBitmap(request->dc, request->width, request->height);
        }
        case kRequestHaltWaiter:
          HaltWaiter();
          break;
        case kRequestDcFunction: {
          auto* request = reinterpret_cast<const stDcFunctionRequest_t*>(lParam);
          if (request && request->function && request->dc) request->function(request->dc);
          return 1;
        }
        case kRequestDibSection:
          return (LRESULT)MakeDibSection(*reinterpret_cast<const stBitmapRequest_t*>(lParam));
        case kRequestCallOnGui: {
          auto* record = reinterpret_cast<stEngineControl_t*>(lParam);
          SuspendThread(record->callThread);
          int64_t result = 0;
          if (record->callPlain)
            result = record->callPlain(record->callData);
          else if (record->callObject)
            result = (*record->callObject)();
          else if (record->callObjectNoResult)
            (*record->callObjectNoResult)();
          record->callDone = 1;
          ResumeThread(record->callThread);
          CloseHandle(record->callThread);
          return (LRESULT)result;
        }
        case kRequestPostedCall: {
          std::unique_ptr<GuiCallable> call(reinterpret_cast<GuiCallable*>(lParam));
          if (call && *call) (*call)();
          return 0;
        }
        default:
          break;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// [SECTION] Running on the GUI thread

namespace {

// A real handle of the calling thread that the GUI thread can suspend, resume and close. Not
// inheritable: it must not leak into a child process started meanwhile.
HANDLE DuplicateCurrentThread() {
  HANDLE real = nullptr;
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &real, 0, FALSE,
                  DUPLICATE_SAME_ACCESS);
  return real;
}

void WaitCallDone(stEngineControl_t* record) {
  while (!record->callDone) Sleep(50);
}

}  // namespace

int CWinEngine::RunOnGuiThread(int index, GuiFunction function, void* user, void* data) {
  if (index < 0) return 0;
  stEngineControl_t* record = FindControl(index);
  if (!record || !record->IsLiveWindow() || !function) return 0;
  // On the GUI thread the request would suspend the thread that has to serve it.
  if (OnGuiThread()) {
    function(user, data);
    return 0;
  }
  record->callThread = DuplicateCurrentThread();
  record->callData = data;
  record->callFunction = function;
  record->callUser = user;
  record->callDone = 0;
  SendMessageW(hEngineWindow, kEngineMessage, kRequestRunFunction, (LPARAM)record);
  WaitCallDone(record);
  return 0;
}

namespace {

template <class Callable>
int64_t CallOn(CWinEngine* engine, const Callable* callable) {
  stEngineControl_t* status = engine->FindControl(0);
  if (!callable || !*callable || !status || !status->IsLiveWindow()) return 0;
  if (engine->OnGuiThread()) {
    if constexpr (std::is_same_v<Callable, GuiCallableResult>) return (*callable)();
    (*callable)();
    return 0;
  }
  status->callThread = DuplicateCurrentThread();
  status->callPlain = nullptr;
  status->callObject = nullptr;
  status->callObjectNoResult = nullptr;
  if constexpr (std::is_same_v<Callable, GuiCallableResult>)
    status->callObject = callable;
  else
    status->callObjectNoResult = callable;
  status->callData = nullptr;
  status->callDone = 0;
  int64_t result =
      (int64_t)SendMessageW(engine->hEngineWindow, kEngineMessage, kRequestCallOnGui, (LPARAM)status);
  WaitCallDone(status);
  return result;
}

}  // namespace

int64_t CWinEngine::CallOnGuiThread(const GuiCallable* callable) { return CallOn(this, callable); }

int64_t CWinEngine::CallOnGuiThread(const GuiCallableResult* callable) { return CallOn(this, callable); }

bool CWinEngine::PostToGuiThread(GuiCallable* callable) {
  std::unique_ptr<GuiCallable> call(callable);
  if (!call || !*call || !hEngineWindow) return false;
  if (!PostMessageW(hEngineWindow, kEngineMessage, kRequestPostedCall, (LPARAM)call.get())) return false;
  call.release();
  return true;
}

// [SECTION] Small requests

bool CWinEngine::NotifyAllWindows(int value) {
  stEngineControl_t* head = controlList.load();
  if (!head) return false;
  for (stEngineControl_t* r = head; r; r = r->next)
    if (r->IsLiveWindow() && r->hWnd) SendMessageW(r->hWnd, kEngineMessage, kRequestBroadcast, (LPARAM)value);
  return true;
}

bool CWinEngine::WakeWindow(HWND hwnd) {
  if (!hwnd) return false;
  SendMessageW(hwnd, kEngineMessage, kRequestRaiseEvent, 15);
  return true;
}

bool CWinEngine::QueryWindowClosed(bool peek) {
  bool closed = closeFlag.load();
  if (!peek) closeFlag = 0;
  return closed;
}

bool CWinEngine::SetBreakOverride(bool flag) {
  breakOverride = flag;
  return true;
}

}  // namespace Quor
