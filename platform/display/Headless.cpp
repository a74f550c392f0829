// The headless display: windows live only in memory. With a snapshot folder it writes each
// visible top-level window as a PNG file when it changes (at most every kThrottleMs) and when it is
// hidden or closes.
// Invariants:
// - The slots only note what changed under this file's own lock; a writer thread composes and
//   writes later, taking the window manager's lock without holding this one. Only a window going
//   out of sight is composed at once, by the thread hiding it, before its pixels go.
// - Files are written one at a time in the order they were captured, each under a temporary name
//   of this process's own and then renamed: a folder never holds a half-written picture or an older
//   picture of a window written over a newer one, and processes that share a folder never write
//   into each other's temporary files.
// - A window pictures what the desktop shows of it as a window of its own: a layered window not yet
//   given its look shows nothing, and one whose picture carries its own alpha (a drop shadow) only
//   shades what lies under it; neither writes a file.
// - Once the process's exit flush has begun, only that flush writes: nothing is left half-written
//   when the process ends under a writer thread.
// - A forked child takes no lock of the writer's held, and writes no pictures.
#include <pthread.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <unistd.h>

#include "platform/base/Utf.h"
#include "platform/display/Display.h"
#include "platform/user/Rect.h"
#include "platform/user/UserInternal.h"

namespace Plat {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kThrottleMs = 250;

struct stPendingFile_t {
  std::string path;
  stImage_t image;
};

struct stSnapshots_t {
  std::mutex m;
  std::condition_variable cv;
  std::string dir;
  std::map<HWND, Clock::time_point> dirty;        // windows (any level) changed since, and when
  std::map<HWND, Clock::time_point> lastWritten;  // top-level windows
  std::deque<stPendingFile_t> files;
  std::mutex capturing;  // held from composing a picture to queueing it, so the queue keeps the order
                         // in which pictures were taken
  std::mutex writing;    // held while files are written, so they are written in order
  bool exiting = false;  // the exit flush has begun: the writer thread writes no more
};
stSnapshots_t* g_snapshots = nullptr;  // set once at Open when a folder is given

std::string FileName(const std::wstring& title, HWND hwnd) {
  std::string name;
  for (wchar_t c : title) {
    bool plain =
        (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-';
    name += plain ? (char)c : '_';
  }
  if (name.empty()) name = "window";
  char suffix[32];
  std::snprintf(suffix, sizeof(suffix), "-%llx.png", (unsigned long long)(uintptr_t)hwnd);
  return g_snapshots->dir + "/" + name + suffix;
}

// Whether a shown top-level window has a picture of its own to write.
bool HasOwnPicture(const CWindowObject* w) {
  if (IsRectEmpty(&w->window)) return false;
  if (!(w->exStyle & WS_EX_LAYERED)) return true;
  return w->layeredShown && !w->layeredPerPixel;
}

// The top-level window of hwnd when it is shown with a picture of its own, with its file name;
// false otherwise.
bool ShownTopLevel(HWND hwnd, HWND* top, std::string* path) {
  UserGuard guard(UserLock());
  CWindowObject* w = WindowUnlocked(hwnd);
  if (!w) return false;
  CWindowObject* root = RootOf(w);
  if (!root || !IsVisibleUnlocked(root) || !HasOwnPicture(root)) return false;
  *top = root->hwnd;
  *path = FileName(root->text, root->hwnd);
  return true;
}

void Capture(HWND hwnd) {
  std::lock_guard order(g_snapshots->capturing);
  HWND top;
  std::string path;
  if (!ShownTopLevel(hwnd, &top, &path)) return;
  stPendingFile_t file{path, {}};
  if (!ComposeWindow(top, false, &file.image)) return;
  std::lock_guard lock(g_snapshots->m);
  g_snapshots->lastWritten[top] = Clock::now();
  g_snapshots->files.push_back(std::move(file));
  g_snapshots->cv.notify_all();
}

// Writes the picture under a temporary name in the same folder, then gives it its name. The
// temporary name carries the process id: another process picturing a window of the same title and
// handle into the same folder writes a file of its own, and the last rename wins.
// The folder is made, with its parents, when it is missing (at the first picture, or again when it
// was removed while the script ran).
void WriteWhole(const stPendingFile_t& file) {
  std::error_code made;
  std::filesystem::create_directories(g_snapshots->dir, made);
  std::string part = file.path + "." + std::to_string((long)getpid()) + ".part";
  if (WritePng(part, file.image) && std::rename(part.c_str(), file.path.c_str()) == 0) return;
  std::remove(part.c_str());
  std::fprintf(stderr, "quorlet: could not write snapshot %s\n", file.path.c_str());
}

// Writes the pending files in order; the writer thread stops once the exit flush has begun.
void WriteFiles(bool exitFlush) {
  stSnapshots_t& s = *g_snapshots;
  std::lock_guard order(s.writing);
  for (;;) {
    stPendingFile_t file;
    {
      std::lock_guard lock(s.m);
      if (s.files.empty() || (s.exiting && !exitFlush)) return;
      file = std::move(s.files.front());
      s.files.pop_front();
    }
    WriteWhole(file);
  }
}

// Captures the due windows (with all, every changed one) and writes what is pending. Called
// without the lock.
void WriteDue(bool all, bool exitFlush) {
  stSnapshots_t& s = *g_snapshots;
  std::vector<HWND> due;
  {
    std::lock_guard lock(s.m);
    if (s.exiting && !exitFlush) return;
    Clock::time_point now = Clock::now();
    for (auto it = s.dirty.begin(); it != s.dirty.end();) {
      auto last = s.lastWritten.find(it->first);
      bool ready =
          all || last == s.lastWritten.end() || now - last->second >= std::chrono::milliseconds(kThrottleMs);
      if (ready) {
        due.push_back(it->first);
        it = s.dirty.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (HWND h : due) Capture(h);
  WriteFiles(exitFlush);
}

void WriterLoop() {
  stSnapshots_t& s = *g_snapshots;
  for (;;) {
    {
      std::unique_lock lock(s.m);
      s.cv.wait_for(lock, std::chrono::milliseconds(kThrottleMs),
                    [&] { return !s.dirty.empty() || !s.files.empty(); });
      if (s.exiting) return;
    }
    WriteDue(false, false);
  }
}

void NoteDirty(HWND hwnd) {
  if (!g_snapshots) return;
  std::lock_guard lock(g_snapshots->m);
  g_snapshots->dirty.emplace(hwnd, Clock::now());
  g_snapshots->cv.notify_all();
}

// At process exit: every changed window pictured now, after any file the writer thread is
// writing (the order lock waits for it).
void ExitFlush() {
  if (!g_snapshots) return;
  {
    std::lock_guard lock(g_snapshots->m);
    g_snapshots->exiting = true;
    g_snapshots->cv.notify_all();
  }
  WriteDue(true, true);
}

// A flush asked for while running: everything changed so far is on disk when it returns.
void FlushAll() {
  if (!g_snapshots) return;
  WriteDue(true, false);
}

// A process that forks while the writer thread holds a lock would hand the child a lock that no
// thread of the child ever lets go: the child's first window would wait for ever. So a fork waits
// until no file is being written, no picture is being taken and the window manager and the notes
// are free (taken in the order the writer takes them), and the child, which has no writer thread,
// writes no pictures.
void BeforeFork() {
  if (!g_snapshots) return;
  g_snapshots->writing.lock();
  g_snapshots->capturing.lock();
  UserLock().lock();
  g_snapshots->m.lock();
}
void AfterForkInParent() {
  if (!g_snapshots) return;
  g_snapshots->m.unlock();
  UserLock().unlock();
  g_snapshots->capturing.unlock();
  g_snapshots->writing.unlock();
}
void AfterForkInChild() {
  AfterForkInParent();
  g_snapshots = nullptr;
}

bool Open(stDisplayConfig_t& config) {
  if (config.snapshotDir && !g_snapshots) {
    g_snapshots = new stSnapshots_t;
    g_snapshots->dir = config.snapshotDir;
    std::thread(WriterLoop).detach();
    std::atexit(ExitFlush);
    pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild);
  }
  return true;
}

void Created(HWND hwnd) { NoteDirty(hwnd); }
void Changed(HWND hwnd, UINT changes) {
  // The capture changes nothing a picture shows.
  if (changes & ~(UINT)kWindowCapture) NoteDirty(hwnd);
}
void SurfaceChanged(HWND hwnd, const RECT*) { NoteDirty(hwnd); }

void ForgetNotes(HWND hwnd) {
  std::lock_guard lock(g_snapshots->m);
  g_snapshots->dirty.erase(hwnd);
  g_snapshots->lastWritten.erase(hwnd);
}

// The last picture of a window that goes out of sight (hidden, or closing: a shown window is hidden
// on its way to being destroyed), taken while its pixels are still there. Shown again, it is
// pictured at once.
void Hiding(HWND hwnd) {
  if (!g_snapshots) return;
  Capture(hwnd);
  ForgetNotes(hwnd);
}

void Destroying(HWND hwnd) {
  if (g_snapshots) ForgetNotes(hwnd);
}

}  // namespace

const stDisplayBackend_t g_headlessBackend = {
    "headless", Open,    nullptr,  Created, Destroying, Changed, SurfaceChanged,
    nullptr,    nullptr, FlushAll, Hiding,  nullptr,    nullptr,
};

}  // namespace Plat
