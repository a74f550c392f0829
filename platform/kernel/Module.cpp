// Module path and instance, and the end of the process.
#include "platform/kernel/Module.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/base/Fail.h"
#include "platform/base/Utf.h"
#include "platform/kernel/Thread.h"

namespace {

// The executable's instance token: any fixed non-null value serves; this is Windows' usual one.
const HMODULE kExeInstance = (HMODULE)(ULONG_PTR)0x400000;

std::string ExePath() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (n < 0) return std::string();
  return std::string(path, (size_t)n);
}

template <class CharT>
DWORD CopyTruncated(const std::basic_string<CharT>& text, CharT* buffer, DWORD size) {
  if (!buffer || size == 0) return Plat::Fail(ERROR_INSUFFICIENT_BUFFER, (DWORD)0);
  if (text.size() < size) {
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(CharT));
    return (DWORD)text.size();
  }
  std::memcpy(buffer, text.c_str(), (size - 1) * sizeof(CharT));
  buffer[size - 1] = 0;
  return Plat::Fail(ERROR_INSUFFICIENT_BUFFER, size);
}

bool NamesExecutable(const std::string& name) {
  std::string exe = ExePath();
  if (name == exe) return true;
  size_t slash = exe.rfind('/');
  return slash != std::string::npos && name == exe.substr(slash + 1);
}

constexpr int kMaxCleanups = 16;
std::atomic<void (*)()> g_cleanups[kMaxCleanups];
std::atomic<int> g_cleanupCount{0};

// The signals that end a process by default and that a handler can catch. SIGINT is not among
// them: the break path owns it while a keyboard hook is installed, and Python's own handler
// otherwise (its KeyboardInterrupt ends the process through the exit handlers). Nor is SIGPIPE:
// the x11 display ignores it when it finds it at its default, to learn of a closed connection
// from the write that failed.
constexpr int kEndingSignals[] = {SIGHUP,  SIGQUIT, SIGILL,  SIGABRT, SIGBUS,  SIGFPE,  SIGSEGV,
                                  SIGALRM, SIGTERM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGSYS};

void OnEndingSignal(int signal) {
  // Only async-signal-safe calls: the interrupted thread may hold any lock.
  int savedErrno = errno;
  Plat::RunTerminateCleanups();
  // Ended as the signal ends it, so the parent sees the same status: the default action comes
  // back, and the signal raised again is delivered as this handler returns (a fault's
  // instruction faults again).
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  raise(signal);
  errno = savedErrno;
}

// The cleanups also run when one of the ending signals arrives, for each that is at its default
// action: a handler the program or a tool (a sanitizer, a crash reporter) installed is left as it
// is, and one installed later replaces ours.
void CatchEndingSignals() {
  for (int signal : kEndingSignals) {
    struct sigaction current;
    if (sigaction(signal, nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) continue;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
  }
}

}  // namespace

namespace Plat {

void AddTerminateCleanup(void (*cleanup)()) {
  static std::once_flag s_signals;
  std::call_once(s_signals, CatchEndingSignals);
  for (int i = 0; i < g_cleanupCount.load(); i++)
    if (g_cleanups[i].load() == cleanup) return;
  int slot = g_cleanupCount.fetch_add(1);
  if (slot < kMaxCleanups) g_cleanups[slot].store(cleanup);
}

void RunTerminateCleanups() {
  int n = g_cleanupCount.load();
  for (int i = 0; i < n && i < kMaxCleanups; i++)
    if (void (*f)() = g_cleanups[i].load()) f();
}

}  // namespace Plat

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
  if (module && module != kExeInstance) return Plat::Fail(ERROR_MOD_NOT_FOUND, (DWORD)0);
  return CopyTruncated(ExePath(), buffer, size);
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
  if (module && module != kExeInstance) return Plat::Fail(ERROR_MOD_NOT_FOUND, (DWORD)0);
  return CopyTruncated(Utf::ToWide(ExePath().c_str()), buffer, size);
}

DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer) {
  std::string path(256, '\0');
  while (!getcwd(path.data(), path.size())) {
    if (errno != ERANGE || path.size() > (1u << 20)) return Plat::Fail(ERROR_FILE_NOT_FOUND, (DWORD)0);
    path.resize(path.size() * 2);
  }
  path.resize(std::strlen(path.c_str()));
  std::wstring wide = Utf::ToWide(path.c_str());
  if (!buffer || wide.size() >= size) return (DWORD)(wide.size() + 1);
  std::memcpy(buffer, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
  return (DWORD)wide.size();
}

HMODULE GetModuleHandleA(LPCSTR name) {
  if (!name || NamesExecutable(name)) return kExeInstance;
  return Plat::Fail(ERROR_MOD_NOT_FOUND, (HMODULE) nullptr);
}

HMODULE GetModuleHandleW(LPCWSTR name) {
  if (!name) return kExeInstance;
  return GetModuleHandleA(Utf::ToUtf8(name).c_str());
}

BOOL TerminateProcess(HANDLE process, UINT code) {
  if (process != GetCurrentProcess()) return Plat::Fail(ERROR_ACCESS_DENIED, FALSE);
  std::fflush(nullptr);
  Plat::RunTerminateCleanups();
  _exit((int)(code & 0xFF));
}

void ExitProcess(UINT code) { std::exit((int)(code & 0xFF)); }
