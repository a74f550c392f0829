// The test entry points over the layer's own input injection, composition and queues, and its
// choice of stores for fills.
// Sections: Input, Menus, Snapshots, Windows and quiet, Fills
#include "platform/testing/TestEntry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Utf.h"
#include "platform/display/Display.h"
#include "platform/gdi/DibChanges.h"
#include "platform/gdi/FillKind.h"
#include "platform/gdi/FontCache.h"
#include "platform/gdi/Packing.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Wait.h"
#include "platform/user/Input.h"
#include "platform/user/Keyboard.h"
#include "platform/user/MenuInternal.h"
#include "platform/user/UserInternal.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

using namespace Plat;

namespace {

bool ButtonOf(int button, eMouseButton* out) {
  if (button < 0 || button > 2) return false;
  *out = (eMouseButton)button;
  return true;
}

int Button(int button, bool down, int x, int y) {
  eMouseButton b;
  if (!ButtonOf(button, &b)) return 0;
  return InjectMouseButton(b, down, POINT{x, y}) ? 1 : 0;
}

int TypeCharacter(wchar_t c) {
  UINT vk;
  bool shift;
  if (!KeyOfCharacter(c, &vk, &shift)) return InjectKey(VK_PACKET, true, c) && InjectKey(VK_PACKET, false, c);
  if (shift) InjectKey(VK_SHIFT, true);
  bool ok = InjectKey(vk, true) && InjectKey(vk, false);
  if (shift) InjectKey(VK_SHIFT, false);
  return ok;
}

long long CopyOut(const stImage_t& image, void* buffer, long long capacity, int* width, int* height) {
  if (width) *width = image.width;
  if (height) *height = image.height;
  long long bytes = (long long)image.pixels.size() * 4;
  if (buffer && capacity >= bytes) std::memcpy(buffer, image.pixels.data(), (size_t)bytes);
  return bytes;
}

// A thread is quiet when it waits for messages (or is suspended) and nothing waits for it.
bool IsQuiet(const std::shared_ptr<CThreadRecord>& t) {
  CMessageQueue* q;
  {
    std::lock_guard lock(t->m);
    q = QueueOf(*t);
    if (!q || t->finished) return true;
    if (!q->sentIn.empty() || !q->posted.empty() || !q->input.empty() || !q->inputReady.empty() || q->quit)
      return false;
    if (!t->idleWait && t->suspendCount == 0) return false;
  }
  // A window waiting to be painted is work to do (looked up without the thread's mutex).
  return FindWindowToPaint(*q, nullptr) == nullptr;
}

// How long an injected action may take to be handled before the entry point gives up waiting.
constexpr int kHandledWithinMs = 20000;

// Quiet twice in a row, a moment apart, so that a thread between two messages is not taken for idle.
bool WaitThreadQuiet(const std::shared_ptr<CThreadRecord>& t, int timeoutMs) {
  DWORD start = GetTickCount();
  for (int quietRounds = 0;;) {
    quietRounds = IsQuiet(t) ? quietRounds + 1 : 0;
    if (quietRounds == 2) return true;
    if ((int)(GetTickCount() - start) > timeoutMs) return false;
    Sleep(2);
  }
}

bool AllQuiet() {
  // The threads that own windows are found among the threads (a handful), not by a walk of the
  // window tree, which holds every hidden window too.
  std::vector<std::shared_ptr<CThreadRecord>> threads;
  ForEachThread([&threads](const std::shared_ptr<CThreadRecord>& t) { threads.push_back(t); });
  const std::shared_ptr<CThreadRecord> self = CurrentThreadRecord();
  std::vector<std::shared_ptr<CThreadRecord>> owners;
  {
    UserGuard guard(UserLock());
    for (const auto& t : threads) {
      if (t == self) continue;
      std::lock_guard lock(t->m);
      CMessageQueue* q = QueueOf(*t);
      if (q && !q->windows.empty()) owners.push_back(t);
    }
  }
  for (const auto& t : owners)
    if (!IsQuiet(t)) return false;
  return true;
}

}  // namespace

// [SECTION] Input

int quor_test_mouse_move(int x, int y) { return InjectMouseMove(POINT{x, y}) ? 1 : 0; }
int quor_test_button_down(int button, int x, int y) { return Button(button, true, x, y); }
int quor_test_button_up(int button, int x, int y) { return Button(button, false, x, y); }

int quor_test_click(int button, int x, int y) {
  quor_test_mouse_move(x, y);
  int down = Button(button, true, x, y);
  int up = Button(button, false, x, y);
  return down && up;
}

int quor_test_double_click(int button, int x, int y) {
  int first = quor_test_click(button, x, y);
  return quor_test_click(button, x, y) && first;
}

int quor_test_wheel(int x, int y, int delta) { return InjectMouseWheel(POINT{x, y}, delta) ? 1 : 0; }
int quor_test_key_down(int vk) { return InjectKey((UINT)vk, true) ? 1 : 0; }
int quor_test_key_up(int vk) { return InjectKey((UINT)vk, false) ? 1 : 0; }

int quor_test_type_text(const char* utf8) {
  if (!utf8) return 0;
  int ok = 1;
  for (wchar_t c : Utf::ToWide(utf8)) ok &= TypeCharacter(c);
  return ok;
}

// The click is handled before this answers: the window's thread has taken it and waits for work
// again, so that a call made right after (a show) comes after the close. A window of the caller's
// own thread takes the click at the caller's next message loop.
int quor_test_click_close_box(uintptr_t hwnd) {
  POINT p;
  std::shared_ptr<CThreadRecord> owner;
  {
    UserGuard guard(UserLock());
    CWindowObject* w = WindowUnlocked((HWND)hwnd);
    if (!w) return 0;
    stCaptionLayout_t l = CaptionLayout(w);
    if (l.close.right <= l.close.left) return 0;
    RECT outer = WindowRectOnScreen(w);
    p = POINT{outer.left + (l.close.left + l.close.right) / 2,
              outer.top + (l.close.top + l.close.bottom) / 2};
    owner = w->thread;
  }
  int clicked = quor_test_click(0, p.x, p.y);
  if (clicked && owner && owner != CurrentThreadRecord()) WaitThreadQuiet(owner, kHandledWithinMs);
  return clicked;
}

// [SECTION] Menus

namespace {

int ChooseMenu(uintptr_t hwnd, bool system, const char* utf8_path) {
  std::shared_ptr<CWindowObject> w = FindWindowObject((HWND)hwnd);
  if (!w || !utf8_path) return 0;
  std::wstring path = Utf::ToWide(utf8_path);
  return (int)RunOnOwner(w, [&] { return (LRESULT)ChooseMenuPath((HWND)hwnd, system, path); });
}

}  // namespace

int quor_test_choose_menu_item(uintptr_t hwnd, const char* utf8_path) {
  return ChooseMenu(hwnd, false, utf8_path);
}
int quor_test_choose_system_menu_item(uintptr_t hwnd, const char* utf8_path) {
  return ChooseMenu(hwnd, true, utf8_path);
}

// [SECTION] Snapshots

long long quor_test_snapshot_window(uintptr_t hwnd, int client_only, void* buffer, long long capacity,
                                    int* width, int* height) {
  stImage_t image;
  if (!ComposeWindow((HWND)hwnd, client_only != 0, &image)) return -1;
  return CopyOut(image, buffer, capacity, width, height);
}

long long quor_test_snapshot_desktop(void* buffer, long long capacity, int* width, int* height) {
  stImage_t image;
  ComposeDesktop(&image);
  return CopyOut(image, buffer, capacity, width, height);
}

// [SECTION] Windows and quiet

uintptr_t quor_test_find_window(const char* utf8_title) {
  if (!utf8_title) return 0;
  std::wstring title = Utf::ToWide(utf8_title);
  UserGuard guard(UserLock());
  for (CWindowObject* w : Desktop()->children)
    if (w->text == title) return (uintptr_t)w->hwnd;
  return 0;
}

int quor_test_shown_windows(uintptr_t* out, int capacity) {
  UserGuard guard(UserLock());
  int count = 0;
  for (CWindowObject* w : Desktop()->children) {
    if (!(w->style & WS_VISIBLE)) continue;
    if (out && count < capacity) out[count] = (uintptr_t)w->hwnd;
    count++;
  }
  return count;
}

int quor_test_hide_window(uintptr_t hwnd) {
  HWND window = (HWND)hwnd;
  if (!window || !IsWindow(window)) return 0;
  ShowWindow(window, SW_HIDE);
  return 1;
}

int quor_test_bring_to_top(uintptr_t hwnd) {
  HWND window = (HWND)hwnd;
  if (!window || !IsWindow(window)) return 0;
  HWND top = GetAncestor(window, GA_ROOT);
  if (!top) top = window;
  SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return 1;
}

int quor_test_client_origin(uintptr_t hwnd, int* x, int* y) {
  HWND window = (HWND)hwnd;
  if (!window || !IsWindow(window)) return 0;
  POINT origin{0, 0};
  if (!ClientToScreen(window, &origin)) return 0;
  if (x) *x = origin.x;
  if (y) *y = origin.y;
  return 1;
}

int quor_test_wait_idle(int timeout_ms) {
  DWORD start = GetTickCount();
  int quietRounds = 0;
  // Quiet twice in a row, a moment apart, so that a thread between two messages is not taken for idle.
  while (quietRounds < 2) {
    quietRounds = AllQuiet() ? quietRounds + 1 : 0;
    if (quietRounds == 2) break;
    if ((int)(GetTickCount() - start) > timeout_ms) return 0;
    Sleep(2);
  }
  // Canvases set aside while the threads worked are packed by then too.
  return Gdi::WaitPacksDone(timeout_ms - (int)(GetTickCount() - start)) ? 1 : 0;
}

int quor_test_hold_packs(int slices) {
  Gdi::HoldPacksAfter(slices);
  return 1;
}

int quor_test_packs_held(int timeout_ms) { return Gdi::WaitPacksHeld(timeout_ms) ? 1 : 0; }

int quor_test_packs_under_way(void) { return Gdi::PacksUnderWay(); }

int quor_test_check_copies(int on) { return Gdi::CheckChangedCopies(on); }

int quor_test_flush_snapshots(void) {
  DisplayFlush();
  return 1;
}

long long quor_test_idle_font_bytes(long long* budget) {
  if (budget) *budget = (long long)Gdi::IdleFontBudget();
  return (long long)Gdi::IdleFontBytes();
}

// [SECTION] Fills

int quor_test_fill_processor(char* buffer, int capacity) {
  const Gdi::stFillProcessor_t cpu = Gdi::FillProcessor();
  std::string text;
  for (auto [has, name] :
       {std::pair{cpu.intel, "intel"}, std::pair{cpu.avx2, "avx2"}, std::pair{cpu.avx512f, "avx512f"},
        std::pair{cpu.erms, "erms"}, std::pair{cpu.fsrm, "fsrm"}})
    if (has) text += text.empty() ? name : std::string(" ") + name;
  if (text.empty()) text = "none of intel avx2 avx512f erms fsrm";
  char caches[96];
  std::snprintf(caches, sizeof caches, "; L2 %llu KiB a core, L3 %llu KiB",
                (unsigned long long)(cpu.l2Bytes >> 10), (unsigned long long)(cpu.l3Bytes >> 10));
  text += caches;
  if (buffer && capacity > 0) {
    const size_t n = std::min(text.size(), (size_t)capacity - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
  }
  return (int)text.size();
}

const char* quor_test_fill_kind(long long bytes) {
  return Gdi::FillKindName(Gdi::ChooseFillKind(Gdi::FillProcessor(), bytes < 0 ? 0 : (uint64_t)bytes));
}
