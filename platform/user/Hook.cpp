// The low-level keyboard hook, the SIGINT break path and accelerator tables.
// Sections: Hooks, Break path, Accelerators
#include "platform/user/Hook.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/base/Fail.h"
#include "platform/kernel/Module.h"
#include "platform/user/Input.h"
#include "platform/user/SendMessage.h"
#include "platform/user/UserInternal.h"

namespace Plat {
namespace {

// [SECTION] Hooks

class CHookObject : public CHandleObject {
 public:
  CHookObject() : CHandleObject(eObjectKind::Hook) {}
  HHOOK handle = nullptr;
  HOOKPROC proc = nullptr;
  std::shared_ptr<CThreadRecord> thread;
};

std::mutex g_hookLock;
// Most recent first. Never destroyed: the GUI thread may still take keys while the process runs its
// exit handlers.
std::vector<std::shared_ptr<CHookObject>>& g_keyboardHooks = *new std::vector<std::shared_ptr<CHookObject>>;

// How long a hook may take before the key goes on without it.
constexpr DWORD kHookTimeoutMs = 1000;

// The position in the chain of the hook running on this thread, for CallNextHookEx(null, ...).
thread_local int t_hookIndex = -1;

std::vector<std::shared_ptr<CHookObject>> HookChain() {
  std::lock_guard lock(g_hookLock);
  return g_keyboardHooks;
}

LRESULT RunHookAt(size_t index, int code, WPARAM wParam, LPARAM lParam) {
  std::vector<std::shared_ptr<CHookObject>> chain = HookChain();
  if (index >= chain.size()) return 0;
  std::shared_ptr<CHookObject> hook = chain[index];
  // The event record must live until the hook has run, also when it runs on another thread.
  auto event = std::make_shared<KBDLLHOOKSTRUCT>(*(const KBDLLHOOKSTRUCT*)lParam);
  return RunOnThread(
      hook->thread,
      [hook, index, code, wParam, event] {
        int saved = t_hookIndex;
        t_hookIndex = (int)index;
        LRESULT r = hook->proc(code, wParam, (LPARAM)event.get());
        t_hookIndex = saved;
        return r;
      },
      kHookTimeoutMs, nullptr);
}

// [SECTION] Break path

const char kBreakMessage[] = "\nProgram Break (Control-C Pressed).  Program Terminated.\n";
struct sigaction g_previousSigint;
bool g_sigintInstalled = false;  // guarded by g_hookLock

void OnBreakSignal(int) {
  // Only async-signal-safe calls: the interrupted thread may hold any lock.
  ssize_t ignored = write(1, kBreakMessage, sizeof(kBreakMessage) - 1);
  (void)ignored;
  RunTerminateCleanups();
  _exit(255);
}

void InstallBreakSignal() {
  if (g_sigintInstalled) return;
  struct sigaction sa;
  std::memset(&sa, 0, sizeof(sa));
  sa.sa_handler = OnBreakSignal;
  sigemptyset(&sa.sa_mask);
  if (sigaction(SIGINT, &sa, &g_previousSigint) == 0) g_sigintInstalled = true;
}

void RemoveBreakSignal() {
  if (!g_sigintInstalled) return;
  sigaction(SIGINT, &g_previousSigint, nullptr);
  g_sigintInstalled = false;
}

// [SECTION] Accelerators

class CAcceleratorObject : public CHandleObject {
 public:
  CAcceleratorObject() : CHandleObject(eObjectKind::Accelerator) {}
  std::vector<ACCEL> entries;
};

}  // namespace

bool RunKeyboardHooks(WPARAM message, const KBDLLHOOKSTRUCT& event) {
  return RunHookAt(0, HC_ACTION, message, (LPARAM)&event) != 0;
}

}  // namespace Plat

using namespace Plat;

namespace {

HHOOK InstallHook(int idHook, HOOKPROC proc) {
  if (idHook != WH_KEYBOARD_LL) return Fail(ERROR_INVALID_HOOK_FILTER, (HHOOK) nullptr);
  if (!proc) return Fail(ERROR_INVALID_PARAMETER, (HHOOK) nullptr);
  CurrentQueue();  // the hook runs through this thread's message retrieval
  auto hook = std::make_shared<CHookObject>();
  hook->proc = proc;
  hook->thread = CurrentThreadRecord();
  hook->handle = (HHOOK)AddHandle(hook);
  std::lock_guard lock(g_hookLock);
  g_keyboardHooks.insert(g_keyboardHooks.begin(), hook);
  InstallBreakSignal();
  return hook->handle;
}

}  // namespace

HHOOK SetWindowsHookExA(int idHook, HOOKPROC proc, HINSTANCE, DWORD) { return InstallHook(idHook, proc); }
HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE, DWORD) { return InstallHook(idHook, proc); }

BOOL UnhookWindowsHookEx(HHOOK hook) {
  std::lock_guard lock(g_hookLock);
  auto it = std::find_if(g_keyboardHooks.begin(), g_keyboardHooks.end(),
                         [&](const std::shared_ptr<CHookObject>& h) { return h->handle == hook; });
  if (it == g_keyboardHooks.end()) return Fail(ERROR_INVALID_HOOK_HANDLE, FALSE);
  g_keyboardHooks.erase(it);
  RemoveHandle((uintptr_t)hook);
  if (g_keyboardHooks.empty()) RemoveBreakSignal();
  return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  int index = t_hookIndex;
  if (hook) {
    std::vector<std::shared_ptr<CHookObject>> chain = HookChain();
    for (size_t i = 0; i < chain.size(); i++)
      if (chain[i]->handle == hook) index = (int)i;
  }
  if (index < 0 || !lParam) return 0;
  return RunHookAt((size_t)index + 1, code, wParam, lParam);
}

HACCEL CreateAcceleratorTableW(LPACCEL entries, int count) {
  if (!entries || count <= 0) return Fail(ERROR_INVALID_PARAMETER, (HACCEL) nullptr);
  auto table = std::make_shared<CAcceleratorObject>();
  table->entries.assign(entries, entries + count);
  return (HACCEL)AddHandle(table);
}

HACCEL CreateAcceleratorTableA(LPACCEL entries, int count) { return CreateAcceleratorTableW(entries, count); }

BOOL DestroyAcceleratorTable(HACCEL table) {
  if (!FindHandleOf<CAcceleratorObject>((uintptr_t)table, eObjectKind::Accelerator))
    return Fail(ERROR_INVALID_ACCEL_HANDLE, FALSE);
  return RemoveHandle((uintptr_t)table);
}

namespace {

bool Matches(const ACCEL& a, const MSG& m) {
  if (a.fVirt & FVIRTKEY) {
    if ((m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) || a.key != (WORD)m.wParam) return false;
    bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0,
         alt = GetKeyState(VK_MENU) < 0;
    return shift == ((a.fVirt & FSHIFT) != 0) && control == ((a.fVirt & FCONTROL) != 0) &&
           alt == ((a.fVirt & FALT) != 0);
  }
  // A character entry: the character itself carries Shift and Control; only Alt is told apart.
  if ((m.message != WM_CHAR && m.message != WM_SYSCHAR) || a.key != (WORD)m.wParam) return false;
  return ((a.fVirt & FALT) != 0) == (m.message == WM_SYSCHAR);
}

int Translate(HWND hwnd, HACCEL table, LPMSG msg) {
  auto t = FindHandleOf<CAcceleratorObject>((uintptr_t)table, eObjectKind::Accelerator);
  if (!t) return Fail(ERROR_INVALID_ACCEL_HANDLE, 0);
  if (!msg || !hwnd) return 0;
  for (const ACCEL& a : t->entries) {
    if (!Matches(a, *msg)) continue;
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}

}  // namespace

int TranslateAcceleratorW(HWND hwnd, HACCEL table, LPMSG msg) { return Translate(hwnd, table, msg); }
int TranslateAcceleratorA(HWND hwnd, HACCEL table, LPMSG msg) { return Translate(hwnd, table, msg); }
