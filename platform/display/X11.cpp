// The x11 display: every shown top-level window of the layer is an undecorated X window showing
// the composed window (frame, caption and menu bar drawn by the layer), and X input goes back in
// through the Inject* functions.
// Invariants:
// - One thread owns the X connection. The slots only note what changed, under g_notes.m, and
//   wake that thread through an eventfd polled beside the connection; it reads the windows later
//   under the window manager's lock. Nothing in the layer waits for X (Flush excepted, which a
//   test or the exit path calls without any lock).
// - The connection's state (g_x) is used only inside a pass, under g_pass: the thread's passes, and
//   a Flush, which makes its pass on the calling thread (no hand-off to the thread and back: the
//   caller waits for the server alone).
// - Pixels sent straight from a surface go down a second connection (g_x.presenter), so that the
//   server's answer to a present never wakes the thread; whatever the main connection asked before
//   them (a window made, shown, sized) is handled by the server first, and a pass waits for them
//   before it lets the surface be drawn again. Requests of each connection keep pass order.
// - The thread never calls a window procedure and never waits for a window's thread: what the
//   layer must do because of X (a move by the window manager, a close from the task bar) is
//   handed to the window's thread without waiting.
// - A lost connection ends the process with one line and status 1, whatever the other threads do.
// - Once the process has begun to exit, no thread of ours makes a request of the server: the
//   libraries' finalizers run while detached threads still live (see StopAtExit).
// Sections: State, Notes from the layer, Connection, Presentation, Windows, Pointer, Events, Loop,
//           Slots
#if QUOR_HAVE_X11

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Utf.h"
#include "platform/display/Display.h"
#include "platform/display/X11Internal.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/Thread.h"
#include "platform/user/Input.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Rect.h"
#include "platform/user/UserInternal.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

#include <X11/Xatom.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>

namespace Plat {
namespace {

// [SECTION] State

// The picture an X window shows, in client memory (shared with the server when it can).
struct stImageBuffer_t {
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
  bool shared = false;
  int width = 0, height = 0;
};

struct stXWindow_t {
  HWND hwnd = nullptr;
  Window xid = 0;
  XIC ic = nullptr;
  bool icTried = false;  // the input context was asked for (with the window's first key)
  bool focused = false;  // the keyboard is the window's (FocusIn seen, FocusOut not since)
  long eventMask = 0;
  bool overrideRedirect = false;
  bool argb = false;                  // a 32-bit visual: a compositor blends the window's alpha
  bool layered = false;               // blended by us over the screen's pixels beneath (no compositor)
  bool mapped = false;                // asked to be shown
  bool viewable = false;              // the server says it is shown
  RECT rect{};                        // where the window was last asked to be (screen)
  RECT layerRect{};                   // the layer's window rectangle when last brought in line
  unsigned long configureSerial = 0;  // the request that asked for rect
  unsigned long hideSerial = 0;       // the request that last hid or iconified the window
  std::wstring title;
  Window transientFor = 0;
  stImageBuffer_t buffer;
  std::vector<uint32_t> backdrop;  // the screen beneath a layered window, read when shown or moved
  RECT damage{};                   // window coordinates; empty: nothing to show again
  // While partsExact: the damage is these rectangles of the client area (window coordinates)
  // and nothing else, so that they may be sent one by one. Anything that adds damage otherwise
  // clears partsExact; the next note after the damage was shown starts a list afresh.
  std::vector<RECT> parts;
  bool partsExact = false;
};

struct stConnection_t {
  Display* dpy = nullptr;
  int screen = 0;
  Window root = 0;
  Visual* visual = nullptr;
  int depth = 0;
  Visual* argbVisual = nullptr;
  Colormap argbColormap = 0;
  bool compositor = false;
  bool shm = false;
  GC gc = nullptr;      // for windows of the default depth
  GC argbGc = nullptr;  // for 32-bit windows (a GC serves one depth only)
  int wakeFd = -1;
  Atom wmProtocols = 0, wmDeleteWindow = 0, netWmName = 0, utf8String = 0, motifHints = 0, netWorkarea = 0,
       netCurrentDesktop = 0;
  std::map<HWND, stXWindow_t> windows;  // in a pass only
  std::map<Window, HWND> byXid;
  std::map<int, Cursor> cursors;  // by cursor id
  Cursor blankCursor = 0;
  Cursor current = 0;
  Window grabbed = 0;  // the window holding an active pointer grab of ours
  // The connection that sends surfaces' pixels from shared memory, beside the main one: the
  // server's answers there wake only the thread presenting, never the connection's thread (which
  // listens on the main one). The main one itself when a second could not be opened.
  Display* presenter = nullptr;
  GC presenterGc = nullptr;
  // The code of the last X error of each connection (protocol errors are ours to ignore); set by
  // whichever thread reads it from the connection.
  std::atomic<int> lastError{0};
  std::atomic<int> presenterError{0};
};
// Never destroyed: the connection's thread runs until the process ends, past static destructors.
stConnection_t& g_x = *new stConnection_t;
std::string& g_displayName = *new std::string;  // DISPLAY as opened

// [SECTION] Notes from the layer

struct stNotes_t {
  std::mutex m;
  std::condition_variable cv;
  std::map<HWND, UINT> changes;  // windows of any level, what changed
  std::map<HWND, RECT> damage;   // windows of any level, client coordinates
  // For a window in damage: the rectangles its damage is made of, while there are few enough to
  // send one by one; absent once one note was of everything or there were too many.
  std::map<HWND, std::vector<RECT>> parts;
  std::set<HWND> destroyed;  // top-level windows closing
  bool cursorChanged = false;
  HCURSOR cursor = nullptr;
  bool captureChanged = false;

  // Whether a pass has anything to do (under m).
  bool Waiting() const {
    return !changes.empty() || !damage.empty() || !destroyed.empty() || cursorChanged || captureChanged;
  }
};
stNotes_t& g_notes = *new stNotes_t;  // never destroyed, as g_x

// Held for a whole pass over the connection's state, whichever thread makes it (and, a lock of its
// own, for each read of the screen). A flag under a mutex rather than a timed mutex, whose timed
// wait the thread sanitizer does not follow. Closed for good once the process has begun to exit:
// a thread that takes it afterwards parks in lock() and never makes another request, and
// try_lock_for answers false at once.
class CPassLock {
 public:
  // Parks the caller for good once the lock is closed: callers hold nothing another thread needs.
  void lock() {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return !busy && !closed; });
    busy = true;
  }
  bool try_lock_for(std::chrono::milliseconds wait) {
    std::unique_lock lock(m);
    if (!cv.wait_for(lock, wait, [&] { return !busy || closed; }) || closed) return false;
    busy = true;
    return true;
  }
  void unlock() {
    {
      std::lock_guard lock(m);
      busy = false;
    }
    // All: a thread parked in lock() must not take the wake meant for Close.
    cv.notify_all();
  }
  // Lets nobody take the lock again, then waits for the holder to let go (until the deadline at
  // most: a holder stuck behind a lock must not hang the exit).
  void Close(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(m);
    closed = true;
    cv.wait_until(lock, deadline, [&] { return !busy; });
  }

 private:
  std::mutex m;
  std::condition_variable cv;
  bool busy = false;
  bool closed = false;
};
CPassLock& g_pass = *new CPassLock;
// Held while the screen is read down a connection of its own (see ReadServerScreen).
CPassLock& g_readerLock = *new CPassLock;  // never destroyed, as g_pass
Display* g_reader = nullptr;               // guarded by g_readerLock; opened on first need, kept

constexpr UINT kWindowCreated = 0x80000000;
constexpr RECT kEverything{-(1 << 20), -(1 << 20), 1 << 20, 1 << 20};

void Wake() {
  uint64_t one = 1;
  ssize_t ignored = write(g_x.wakeFd, &one, sizeof(one));
  (void)ignored;
}

// [SECTION] Shared pixel store

// Top-level surfaces keep their pixels in shared memory segments, so that a window whose picture
// is its surface alone goes to the server without being copied first.
struct stShmBlock_t {
  XShmSegmentInfo info{};
  XImage* image = nullptr;    // the block as a picture (in a pass), made at its first sending
  int width = 0, height = 0;  // of that picture
  bool attached = false;      // the server maps it (in a pass, under the surface's lock)
};

class CShmPixelStore final : public CPixelStore {
 public:
  std::atomic<bool> enabled{false};  // off for good once the server cannot map our memory

  stPixelBlock_t Allocate(size_t count) override {
    stPixelBlock_t b;
    if (!enabled.load() || count > SIZE_MAX / 4) return b;
    int id = shmget(IPC_PRIVATE, count * 4, IPC_CREAT | 0600);
    if (id < 0) return b;
    void* at = shmat(id, nullptr, 0);
    // Marked for removal at once: the segment goes when the last of us and the server let go,
    // even when the process dies first. Linux lets the server attach it until then.
    shmctl(id, IPC_RMID, nullptr);
    if (at == (void*)-1) return b;
    auto* block = new (std::nothrow) stShmBlock_t;
    if (!block) {
      shmdt(at);
      return b;
    }
    block->info.shmid = id;
    block->info.shmaddr = (char*)at;
    block->info.readOnly = True;
    b.pixels = (uint32_t*)at;
    b.handle = block;
    return b;
  }

  void Release(stPixelBlock_t& b) override {
    auto* block = (stShmBlock_t*)b.handle;
    if (!block) return;
    shmdt(block->info.shmaddr);
    {
      std::lock_guard lock(m);
      retired.push_back(block);  // a pass detaches it from the server and frees the record
    }
    Wake();
  }

  bool Waiting() {
    std::lock_guard lock(m);
    return !retired.empty();
  }

  // In a pass: lets the server go of the blocks surfaces gave back.
  void DetachRetired() {
    std::vector<stShmBlock_t*> list;
    {
      std::lock_guard lock(m);
      list.swap(retired);
    }
    for (stShmBlock_t* block : list) {
      if (block->attached) XShmDetach(g_x.presenter, &block->info);
      if (block->image) {
        block->image->data = nullptr;
        XDestroyImage(block->image);
      }
      delete block;
    }
  }

 private:
  std::mutex m;
  std::vector<stShmBlock_t*> retired;
};
CShmPixelStore& g_store = *new CShmPixelStore;  // never destroyed: surfaces may outlive everything

RECT Union(const RECT& a, const RECT& b) {
  if (IsRectEmpty(&a)) return b;
  if (IsRectEmpty(&b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

// Damage not made of the window's listed parts (an expose, a change of frame or size).
void DamageAlso(stXWindow_t& x, const RECT& r) {
  x.damage = Union(x.damage, r);
  x.partsExact = false;
}

// More rectangles than this, noted before a window's damage is shown, are sent as the one around
// them (many frames' notes piling up while the server is slow).
constexpr size_t kMaxParts = 256;
// What a request to send a rectangle costs the server beside its pixels, in pixels: rectangles
// that lie close together go as the one around them when its extra pixels cost less than the
// requests they spare.
constexpr uint64_t kRequestPixels = 4096;

uint64_t Area(const RECT& r) { return (uint64_t)(r.right - r.left) * (uint64_t)(r.bottom - r.top); }

// [SECTION] Connection

std::atomic<int>& ErrorOf(Display* dpy) {
  return dpy == g_x.presenter && dpy != g_x.dpy ? g_x.presenterError : g_x.lastError;
}

int OnXError(Display* dpy, XErrorEvent* error) {
  // Requests race with windows going away (a window destroyed while its picture was on the way,
  // focus given to a window the window manager has not shown yet): nothing to do about them.
  ErrorOf(dpy) = error->error_code;
  return 0;
}

int OnIoError(Display*) {
  static const char kLine[] = "quorlet: the X display closed; ending\n";
  ssize_t ignored = write(2, kLine, sizeof(kLine) - 1);
  (void)ignored;
  // Through the layer's own exit path: another thread may hold any lock, even the interpreter's
  // while it waits, so nothing here waits for anybody.
  TerminateProcess(GetCurrentProcess(), 1);
  _exit(1);
}

Atom Intern(const char* name) { return XInternAtom(g_x.dpy, name, False); }

// _NET_WORKAREA of the current desktop, or the whole screen when the desktop keeps none.
RECT ReadWorkArea(int width, int height) {
  RECT whole{0, 0, width, height};
  long desktop = 0;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(g_x.dpy, g_x.root, g_x.netCurrentDesktop, 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) == Success &&
      data) {
    if (format == 32 && count == 1) desktop = ((long*)data)[0];
    XFree(data);
    data = nullptr;
  }
  RECT work = whole;
  if (XGetWindowProperty(g_x.dpy, g_x.root, g_x.netWorkarea, 0, 4 * (desktop + 1), False, XA_CARDINAL, &type,
                         &format, &count, &after, &data) == Success &&
      data) {
    const long* v = (const long*)data;
    if (format == 32 && count >= 4) {
      size_t at = count >= (unsigned long)(4 * (desktop + 1)) ? (size_t)(4 * desktop) : 0;
      work = RECT{(LONG)v[at], (LONG)v[at + 1], (LONG)(v[at] + v[at + 2]), (LONG)(v[at + 1] + v[at + 3])};
    }
    XFree(data);
  }
  return work;
}

// A compositing manager owns _NET_WM_CM_S<screen>: then 32-bit windows blend on the screen.
void FindCompositor() {
  char name[32];
  std::snprintf(name, sizeof(name), "_NET_WM_CM_S%d", g_x.screen);
  g_x.compositor = XGetSelectionOwner(g_x.dpy, Intern(name)) != 0;
  XVisualInfo info;
  if (g_x.compositor && XMatchVisualInfo(g_x.dpy, g_x.screen, 32, TrueColor, &info)) {
    g_x.argbVisual = info.visual;
    g_x.argbColormap = XCreateColormap(g_x.dpy, g_x.root, info.visual, AllocNone);
  }
}

// The refresh rate of the screen's current mode, from the RandR extension; 0 when the server gives
// none (a virtual server's mode has no timing) or an implausible one.
int ReadRefreshRate() {
  int event = 0, error = 0;
  if (!XRRQueryExtension(g_x.dpy, &event, &error)) return 0;
  XRRScreenConfiguration* info = XRRGetScreenInfo(g_x.dpy, g_x.root);
  if (!info) return 0;
  int rate = XRRConfigCurrentRate(info);
  XRRFreeScreenConfigInfo(info);
  return rate > 0 && rate <= 1000 ? rate : 0;
}

// A busy server now and then refuses a connection it would take a moment later: the display is
// tried again for a while, at growing intervals, before the program gives up on it and runs
// headless (where its questions would answer themselves with nobody asked).
constexpr auto kOpenPatience = std::chrono::milliseconds(2000);

Display* OpenDisplayPatiently(const char* name) {
  auto start = std::chrono::steady_clock::now();
  auto pause = std::chrono::milliseconds(20);
  int tries = 0;
  for (;;) {
    tries++;
    if (Display* dpy = XOpenDisplay(name)) return dpy;
    auto spent = std::chrono::steady_clock::now() - start;
    if (spent >= kOpenPatience) break;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, kOpenPatience - spent));
    pause = std::min(pause * 2, std::chrono::milliseconds(250));
  }
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  std::fprintf(stderr, "quorlet: cannot open X display \"%s\" (tried %d times over %.1f s); using headless\n",
               name, tries, ms.count() / 1000.0);
  return nullptr;
}

// SIGPIPE's action before the display ignored it, given back when no connection is kept.
struct sigaction g_pipeBefore{};
bool g_pipeIgnored = false;

void GiveBackPipeAction() {
  if (g_pipeIgnored) sigaction(SIGPIPE, &g_pipeBefore, nullptr);
  g_pipeIgnored = false;
}

bool OpenConnection(stDisplayConfig_t& config) {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) {
    std::fprintf(stderr, "quorlet: no X display (DISPLAY is not set); using headless\n");
    return false;
  }
  // A write to a server that has gone raises SIGPIPE, whose default action ends the process
  // silently before Xlib can report the lost connection; ignored, the write fails and the I/O
  // error handler ends the process with its line. (The interpreter ignores it already.) It is
  // ignored before the first connection too: a busy server that closes a connection as it is
  // being set up would otherwise end the program before it could try again.
  // A program that ends up headless finds its action as it was (GiveBackPipeAction).
  g_pipeIgnored = sigaction(SIGPIPE, nullptr, &g_pipeBefore) == 0 && g_pipeBefore.sa_handler == SIG_DFL;
  if (g_pipeIgnored) signal(SIGPIPE, SIG_IGN);
  XInitThreads();
  Display* dpy = OpenDisplayPatiently(name);
  if (!dpy) {
    GiveBackPipeAction();
    return false;
  }
  g_x.dpy = dpy;
  g_displayName = name;
  g_x.screen = DefaultScreen(dpy);
  g_x.root = RootWindow(dpy, g_x.screen);
  g_x.visual = DefaultVisual(dpy, g_x.screen);
  g_x.depth = DefaultDepth(dpy, g_x.screen);
  if (g_x.visual->c_class != TrueColor || (g_x.depth != 24 && g_x.depth != 32) ||
      g_x.visual->red_mask != 0xFF0000 || g_x.visual->blue_mask != 0xFF) {
    std::fprintf(stderr, "quorlet: X display \"%s\" has no 24-bit colour; using headless\n", name);
    XCloseDisplay(dpy);
    g_x.dpy = nullptr;
    GiveBackPipeAction();
    return false;
  }
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnIoError);
  g_x.wmProtocols = Intern("WM_PROTOCOLS");
  g_x.wmDeleteWindow = Intern("WM_DELETE_WINDOW");
  g_x.netWmName = Intern("_NET_WM_NAME");
  g_x.utf8String = Intern("UTF8_STRING");
  g_x.motifHints = Intern("_MOTIF_WM_HINTS");
  g_x.netWorkarea = Intern("_NET_WORKAREA");
  g_x.netCurrentDesktop = Intern("_NET_CURRENT_DESKTOP");
  int major, minor;
  Bool pixmaps;
  // Shared memory is only for a server on this machine; attaching proves it (see MakeBuffer).
  g_x.shm = XShmQueryVersion(dpy, &major, &minor, &pixmaps);
  if (g_x.shm && g_x.depth == 24) {
    g_store.enabled = true;
    SetPixelStore(&g_store);
  }
  FindCompositor();
  g_x.gc = XCreateGC(dpy, g_x.root, 0, nullptr);
  g_x.presenter = g_store.enabled.load() ? XOpenDisplay(name) : nullptr;
  if (g_x.presenter)
    g_x.presenterGc = XCreateGC(g_x.presenter, RootWindow(g_x.presenter, g_x.screen), 0, nullptr);
  if (!g_x.presenterGc) {
    if (g_x.presenter) XCloseDisplay(g_x.presenter);
    g_x.presenter = dpy;
    g_x.presenterGc = g_x.gc;
  }
  X11::OpenKeyboard(dpy);
  config.screenWidth = DisplayWidth(dpy, g_x.screen);
  config.screenHeight = DisplayHeight(dpy, g_x.screen);
  if (int rate = ReadRefreshRate()) config.refreshRate = rate;
  config.workArea = ReadWorkArea(config.screenWidth, config.screenHeight);
  return true;
}

// [SECTION] Presentation

void FreeBuffer(stImageBuffer_t& b) {
  if (!b.image) return;
  if (b.shared) {
    XShmDetach(g_x.dpy, &b.shm);
    XSync(g_x.dpy, False);
    shmdt(b.shm.shmaddr);
    b.image->data = nullptr;
  }
  XDestroyImage(b.image);  // frees the memory of an unshared picture
  b = stImageBuffer_t{};
}

// A picture of width x height for the visual, shared with the server when it can be.
bool MakeBuffer(stImageBuffer_t& b, int width, int height, Visual* visual, int depth) {
  FreeBuffer(b);
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (g_x.shm) {
    b.image = XShmCreateImage(g_x.dpy, visual, depth, ZPixmap, nullptr, &b.shm, width, height);
    if (b.image) {
      b.shm.shmid = shmget(IPC_PRIVATE, (size_t)b.image->bytes_per_line * height, IPC_CREAT | 0600);
      void* at = b.shm.shmid >= 0 ? shmat(b.shm.shmid, nullptr, 0) : (void*)-1;
      if (at != (void*)-1) {
        b.shm.shmaddr = b.image->data = (char*)at;
        b.shm.readOnly = False;
        g_x.lastError = 0;
        XShmAttach(g_x.dpy, &b.shm);
        XSync(g_x.dpy, False);
        shmctl(b.shm.shmid, IPC_RMID, nullptr);  // gone once both sides let go
        if (g_x.lastError == 0) {
          b.shared = true;
          b.width = width;
          b.height = height;
          return true;
        }
        // A server elsewhere cannot see our memory: plain pictures from now on.
        shmdt(at);
        g_x.shm = false;
        g_store.enabled = false;
      } else if (b.shm.shmid >= 0) {
        shmctl(b.shm.shmid, IPC_RMID, nullptr);
      }
      b.image->data = nullptr;
      XDestroyImage(b.image);
      b.image = nullptr;
    }
  }
  char* data = (char*)std::calloc((size_t)width * height, 4);
  if (!data) return false;
  b.image = XCreateImage(g_x.dpy, visual, depth, ZPixmap, 0, data, width, height, 32, width * 4);
  if (!b.image) {
    std::free(data);
    return false;
  }
  b.width = width;
  b.height = height;
  return true;
}

void PutArea(stXWindow_t& x, RECT r) {
  RECT all{0, 0, x.buffer.width, x.buffer.height};
  if (!x.buffer.image || !IntersectRect(&r, &r, &all)) return;
  unsigned w = (unsigned)(r.right - r.left), h = (unsigned)(r.bottom - r.top);
  if (x.argb && !g_x.argbGc) g_x.argbGc = XCreateGC(g_x.dpy, x.xid, 0, nullptr);
  GC gc = x.argb ? g_x.argbGc : g_x.gc;
  if (x.buffer.shared)
    XShmPutImage(g_x.dpy, x.xid, gc, x.buffer.image, r.left, r.top, r.left, r.top, w, h, False);
  else
    XPutImage(g_x.dpy, x.xid, gc, x.buffer.image, r.left, r.top, r.left, r.top, w, h);
}

// A layered window's pixels straight from its surface, with their alpha, premultiplied (for a
// 32-bit visual under a compositor).
void FillWithAlpha(stXWindow_t& x, const RECT& area) {
  UserGuard guard(UserLock());
  CWindowObject* w = WindowUnlocked(x.hwnd);
  if (!w || !w->surface) return;
  RECT outer = WindowRectOnScreen(w), client = ClientRectOnScreen(w);
  int dx = client.left - outer.left, dy = client.top - outer.top;
  bool perPixel = w->layeredPerPixel, keyed = !perPixel && (w->layeredFlags & LWA_COLORKEY);
  unsigned constant = perPixel || (w->layeredFlags & LWA_ALPHA) ? w->layeredAlpha : 255;
  uint32_t key = ((uint32_t)GetRValue(w->layeredKey) << 16) | ((uint32_t)GetGValue(w->layeredKey) << 8) |
                 GetBValue(w->layeredKey);
  uint32_t* out = (uint32_t*)x.buffer.image->data;
  int stride = x.buffer.image->bytes_per_line / 4;
  CWindowSurface& s = *w->surface;
  CSurfaceLock lock(s);
  const uint32_t* px = s.Pixels();
  for (int y = std::max((int)area.top, 0); y < std::min((int)area.bottom, x.buffer.height); y++)
    for (int xx = std::max((int)area.left, 0); xx < std::min((int)area.right, x.buffer.width); xx++) {
      int sx = xx - dx, sy = y - dy;
      uint32_t v = 0;
      if (px && sx >= 0 && sy >= 0 && sx < s.Width() && sy < s.Height()) {
        uint32_t p = px[(size_t)sy * s.Width() + sx];
        // Per-pixel surfaces hold premultiplied colour with alpha in the fourth byte.
        unsigned a = perPixel ? (p >> 24) : 255;
        if (keyed && (p & 0xFFFFFF) == key) a = 0;
        uint32_t rgb = perPixel ? p : p & 0xFFFFFF;
        unsigned total = a * constant / 255;
        uint32_t c = 0;
        for (int shift = 0; shift < 24; shift += 8) {
          unsigned ch = (rgb >> shift) & 0xFF;
          ch = perPixel ? ch * constant / 255 : ch * total / 255;
          c |= std::min(ch, total) << shift;
        }
        v = c | (total << 24);
      }
      out[(size_t)y * stride + xx] = v;
    }
}

// The surface of a window whose client area shows that surface alone (no child shown, not
// blended), when it lives in a block the server can map and part of what is to be shown again lies
// in the client area: that part is sent without being composed (see PresentFrame for the rest).
// Null when the window has to be composed; *client is the client area in window coordinates.
std::shared_ptr<CWindowSurface> DirectSurface(const stXWindow_t& x, RECT* client) {
  if (x.argb || x.layered || !g_store.enabled.load()) return nullptr;
  UserGuard guard(UserLock());
  CWindowObject* w = WindowUnlocked(x.hwnd);
  if (!w || !w->surface || (w->exStyle & WS_EX_LAYERED)) return nullptr;
  RECT outer = WindowRectOnScreen(w);
  *client = ClientRectOnScreen(w);
  OffsetRect(client, -outer.left, -outer.top);
  RECT inside;
  if (!IntersectRect(&inside, &x.damage, client)) return nullptr;
  for (const CWindowObject* c : w->children)
    if (c->style & WS_VISIBLE) return nullptr;
  return w->surface;
}

// Sends the damaged area of the window's client area (client, in window coordinates) from its
// locked surface. False, with nothing sent, when the surface cannot be sent directly after all
// (another size than the client area, not in a shared block, or a server that cannot map it).
bool PutDirect(stXWindow_t& x, CWindowSurface& surface, const RECT& client) {
  int width = client.right - client.left, height = client.bottom - client.top;
  RECT area;
  auto* block = (stShmBlock_t*)surface.StoreHandle();
  if (!block || surface.Width() != width || surface.Height() != height ||
      !IntersectRect(&area, &x.damage, &client))
    return false;
  if (!block->attached) {
    std::atomic<int>& error = ErrorOf(g_x.presenter);
    error = 0;
    XShmAttach(g_x.presenter, &block->info);
    XSync(g_x.presenter, False);
    if (error != 0) {
      // A server elsewhere cannot see our memory: every window is composed from now on.
      g_store.enabled = false;
      return false;
    }
    block->attached = true;
  }
  if (!block->image || block->width != width || block->height != height) {
    if (block->image) {
      block->image->data = nullptr;
      XDestroyImage(block->image);
    }
    block->image = XShmCreateImage(g_x.presenter, g_x.visual, (unsigned)g_x.depth, ZPixmap,
                                   block->info.shmaddr, &block->info, (unsigned)width, (unsigned)height);
    block->width = width;
    block->height = height;
    if (block->image && block->image->bytes_per_line != width * 4) {
      block->image->data = nullptr;
      XDestroyImage(block->image);
      block->image = nullptr;
    }
    if (!block->image) return false;
  }
  auto put = [&](const RECT& r) {
    XShmPutImage(g_x.presenter, x.xid, g_x.presenterGc, block->image, r.left - client.left,
                 r.top - client.top, r.left, r.top, (unsigned)(r.right - r.left),
                 (unsigned)(r.bottom - r.top), False);
  };
  // The listed parts one by one where that costs the server less than the rectangle around them.
  uint64_t partsCost = 0;
  if (x.partsExact && x.parts.size() > 1)
    for (const RECT& r : x.parts) partsCost += Area(r) + kRequestPixels;
  if (partsCost && partsCost < Area(area) + kRequestPixels) {
    for (const RECT& r : x.parts) {
      RECT part;
      if (IntersectRect(&part, &r, &area)) put(part);
    }
  } else {
    put(area);
  }
  x.damage = RECT{};
  x.parts.clear();
  // A frameless window's composed picture is made again when the window needs one; a framed one
  // keeps it for its frame (only damaged parts of it are ever sent, so its stale client area is not).
  if (client.left == 0 && client.top == 0 && client.right == x.rect.right - x.rect.left &&
      client.bottom == x.rect.bottom - x.rect.top)
    FreeBuffer(x.buffer);
  return true;
}

// The parts of a window's damage outside its client area (client, in window coordinates): its
// frame, composed into its picture and sent, leaving the client area's part in x.damage for the
// surface to be sent directly. *shared: a picture the server reads from our memory was sent.
// False, with nothing sent, when the window has no picture and none can be made.
bool PresentFrame(stXWindow_t& x, const RECT& client, bool* shared) {
  int width = x.rect.right - x.rect.left, height = x.rect.bottom - x.rect.top;
  RECT all{0, 0, std::max(width, 1), std::max(height, 1)}, d;
  if (!IntersectRect(&d, &x.damage, &all)) return true;
  RECT outside[4] = {
      {d.left, d.top, d.right, std::min(d.bottom, client.top)},
      {d.left, std::max(d.top, client.bottom), d.right, d.bottom},
      {d.left, std::max(d.top, client.top), std::min(d.right, client.left),
       std::min(d.bottom, client.bottom)},
      {std::max(d.left, client.right), std::max(d.top, client.top), d.right,
       std::min(d.bottom, client.bottom)},
  };
  for (RECT& band : outside) {
    if (IsRectEmpty(&band)) continue;
    if (!x.buffer.image || x.buffer.width != all.right || x.buffer.height != all.bottom) {
      if (!MakeBuffer(x.buffer, width, height, g_x.visual, g_x.depth)) return false;
    }
    ComposeWindowPart(x.hwnd, band, (uint32_t*)x.buffer.image->data, x.buffer.width, x.buffer.height,
                      x.buffer.image->bytes_per_line / 4);
    PutArea(x, band);
    *shared |= x.buffer.shared;
  }
  IntersectRect(&x.damage, &d, &client);
  return true;
}

// Shows the damaged part of a window again: composed into its picture, then sent.
void Present(stXWindow_t& x) {
  if (IsRectEmpty(&x.damage) || !x.mapped) return;
  int width = x.rect.right - x.rect.left, height = x.rect.bottom - x.rect.top;
  Visual* visual = x.argb ? g_x.argbVisual : g_x.visual;
  int depth = x.argb ? 32 : g_x.depth;
  if (!x.buffer.image || x.buffer.width != std::max(width, 1) || x.buffer.height != std::max(height, 1)) {
    if (!MakeBuffer(x.buffer, width, height, visual, depth)) return;
    DamageAlso(x, RECT{0, 0, width, height});
  }
  RECT all{0, 0, x.buffer.width, x.buffer.height}, area;
  if (!IntersectRect(&area, &x.damage, &all)) {
    x.damage = RECT{};
    return;
  }
  x.damage = RECT{};
  uint32_t* pixels = (uint32_t*)x.buffer.image->data;
  int stride = x.buffer.image->bytes_per_line / 4;
  if (x.argb) {
    FillWithAlpha(x, area);
  } else {
    if (x.layered && x.backdrop.size() == (size_t)x.buffer.width * x.buffer.height)
      for (int y = area.top; y < area.bottom; y++)
        std::memcpy(pixels + (size_t)y * stride + area.left,
                    x.backdrop.data() + (size_t)y * x.buffer.width + area.left,
                    (size_t)(area.right - area.left) * 4);
    ComposeWindowPart(x.hwnd, area, pixels, x.buffer.width, x.buffer.height, stride);
  }
  PutArea(x, area);
}

// The screen beneath a layered window at x.rect, for blending it without a compositor: the
// server's pixels, except where the window itself covered them (there its last backdrop, when it
// had one) and where our own windows lie beneath it (there they are composed afresh, so that the
// window's own old picture never shows through).
// FIXME: foreign windows that change beneath a layered window show their old pixels until it moves.
void ReadBackdrop(stXWindow_t& x, const RECT& oldRect) {
  int width = std::max((int)(x.rect.right - x.rect.left), 1),
      height = std::max((int)(x.rect.bottom - x.rect.top), 1);
  std::vector<uint32_t> old;
  old.swap(x.backdrop);
  x.backdrop.assign((size_t)width * height, kDesktopColour);
  int sw = DisplayWidth(g_x.dpy, g_x.screen), sh = DisplayHeight(g_x.dpy, g_x.screen);
  RECT screen{0, 0, sw, sh}, part;
  if (IntersectRect(&part, &x.rect, &screen)) {
    if (XImage* image = XGetImage(g_x.dpy, g_x.root, part.left, part.top, (unsigned)(part.right - part.left),
                                  (unsigned)(part.bottom - part.top), AllPlanes, ZPixmap)) {
      for (int y = part.top; y < part.bottom; y++)
        for (int xx = part.left; xx < part.right; xx++)
          x.backdrop[(size_t)(y - x.rect.top) * width + (xx - x.rect.left)] =
              (uint32_t)XGetPixel(image, xx - part.left, y - part.top) & 0xFFFFFF;
      XDestroyImage(image);
    }
  }
  int oldWidth = oldRect.right - oldRect.left;
  RECT overlap;
  if (x.viewable && old.size() == (size_t)oldWidth * (oldRect.bottom - oldRect.top) &&
      IntersectRect(&overlap, &oldRect, &x.rect))
    for (int y = overlap.top; y < overlap.bottom; y++)
      for (int xx = overlap.left; xx < overlap.right; xx++)
        x.backdrop[(size_t)(y - x.rect.top) * width + (xx - x.rect.left)] =
            old[(size_t)(y - oldRect.top) * oldWidth + (xx - oldRect.left)];
  // Our windows beneath it, bottom first.
  std::vector<HWND> beneath;
  {
    UserGuard guard(UserLock());
    bool below = false;
    for (CWindowObject* c : Desktop()->children) {
      if (c->hwnd == x.hwnd)
        below = true;
      else if (below)
        beneath.push_back(c->hwnd);
    }
  }
  for (auto it = beneath.rbegin(); it != beneath.rend(); ++it) {
    auto w = g_x.windows.find(*it);
    if (w == g_x.windows.end() || !w->second.mapped || w->second.layered || w->second.argb) continue;
    ComposeWindowAt(*it, POINT{x.rect.left, x.rect.top}, x.backdrop.data(), width, height, width);
  }
}

// [SECTION] Windows

// What a pass reads of a top-level window under the window manager's lock.
struct stLayerWindow_t {
  bool exists = false;
  bool topLevel = false;
  bool shown = false;
  bool minimized = false;
  bool enabled = true;
  DWORD style = 0, exStyle = 0;
  RECT rect{};
  std::wstring title;
  HWND owner = nullptr;
  MINMAXINFO limits{};
};

stLayerWindow_t ReadLayerWindow(HWND hwnd) {
  stLayerWindow_t l;
  UserGuard guard(UserLock());
  CWindowObject* w = WindowUnlocked(hwnd);
  if (!w || w->dead || w->destroying) return l;
  l.exists = true;
  l.topLevel = w->parent == Desktop();
  l.style = w->style;
  l.exStyle = w->exStyle;
  bool layeredReady = !(w->exStyle & WS_EX_LAYERED) || w->layeredShown;
  l.minimized = w->style & WS_MINIMIZE;
  l.shown = (w->style & WS_VISIBLE) && layeredReady && !l.minimized;
  l.enabled = !(w->style & WS_DISABLED);
  l.rect = w->window;
  l.title = w->text;
  l.owner = w->owner ? w->owner->hwnd : nullptr;
  l.limits = DefaultMinMaxInfo(w);
  return l;
}

// Popups that only live while the layer needs them (menus, drop-down lists, hover and shadow
// windows) are placed and stacked by us alone; the rest the window manager knows.
bool WantsOverrideRedirect(const stLayerWindow_t& l) {
  if (l.exStyle & WS_EX_LAYERED) return true;
  bool popup = (l.style & WS_POPUP) && (l.style & WS_CAPTION) != WS_CAPTION;
  return popup && (l.exStyle & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE));
}

void SetTitle(stXWindow_t& x, const std::wstring& title) {
  x.title = title;
  std::string utf8 = Utf::ToUtf8(title.c_str());
  XChangeProperty(g_x.dpy, x.xid, g_x.netWmName, g_x.utf8String, 8, PropModeReplace,
                  (const unsigned char*)utf8.data(), (int)utf8.size());
  Xutf8SetWMProperties(g_x.dpy, x.xid, utf8.c_str(), nullptr, nullptr, 0, nullptr, nullptr, nullptr);
}

void SetSizeHints(stXWindow_t& x, const stLayerWindow_t& l) {
  XSizeHints* hints = XAllocSizeHints();
  if (!hints) return;
  int width = l.rect.right - l.rect.left, height = l.rect.bottom - l.rect.top;
  // The layer placed the window: the window manager should leave it there.
  hints->flags = USPosition | USSize | PMinSize | PMaxSize;
  hints->x = l.rect.left;
  hints->y = l.rect.top;
  hints->width = width;
  hints->height = height;
  if (l.style & WS_THICKFRAME) {
    hints->min_width = l.limits.ptMinTrackSize.x;
    hints->min_height = l.limits.ptMinTrackSize.y;
    hints->max_width = std::max(l.limits.ptMaxTrackSize.x, l.limits.ptMinTrackSize.x);
    hints->max_height = std::max(l.limits.ptMaxTrackSize.y, l.limits.ptMinTrackSize.y);
  } else {
    // Only the layer sizes a window without a sizing frame.
    hints->min_width = hints->max_width = std::max(width, 1);
    hints->min_height = hints->max_height = std::max(height, 1);
  }
  XSetWMNormalHints(g_x.dpy, x.xid, hints);
  XFree(hints);
}

// The input context of a window that takes keys, made once, when its first key arrives: the
// events it needs join the window's, and it has the focus when the window has. False without one.
bool MakeInputContext(stXWindow_t& x) {
  x.icTried = true;
  if (x.overrideRedirect) return false;
  long mask = x.eventMask;
  x.ic = X11::MakeInputContext(x.xid, &mask);
  if (!x.ic) return false;
  if (mask != x.eventMask) {
    x.eventMask = mask;
    XSelectInput(g_x.dpy, x.xid, mask);
  }
  if (x.focused) XSetICFocus(x.ic);
  return true;
}

stXWindow_t& CreateXWindow(HWND hwnd, const stLayerWindow_t& l) {
  stXWindow_t& x = g_x.windows[hwnd];
  x.hwnd = hwnd;
  x.rect = l.rect;
  x.overrideRedirect = WantsOverrideRedirect(l);
  bool layered = l.exStyle & WS_EX_LAYERED;
  x.argb = layered && g_x.argbVisual;
  x.layered = layered && !x.argb;
  XSetWindowAttributes a{};
  unsigned long mask = CWEventMask | CWOverrideRedirect | CWBackPixmap | CWBorderPixel;
  a.background_pixmap = None;  // no flash of a background colour before the picture
  a.border_pixel = 0;
  a.override_redirect = x.overrideRedirect;
  a.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                 PointerMotionMask | KeyPressMask | KeyReleaseMask | FocusChangeMask;
  Visual* visual = g_x.visual;
  int depth = CopyFromParent;
  if (x.argb) {
    visual = g_x.argbVisual;
    depth = 32;
    a.colormap = g_x.argbColormap;
    mask |= CWColormap;
  }
  int width = std::max((int)(l.rect.right - l.rect.left), 1),
      height = std::max((int)(l.rect.bottom - l.rect.top), 1);
  x.xid = XCreateWindow(g_x.dpy, g_x.root, l.rect.left, l.rect.top, (unsigned)width, (unsigned)height, 0,
                        depth, InputOutput, visual, mask, &a);
  g_x.byXid[x.xid] = hwnd;
  if (g_x.current) XDefineCursor(g_x.dpy, x.xid, g_x.current);
  x.eventMask = a.event_mask;
  if (!x.overrideRedirect) {
    XClassHint cls{(char*)"quorlet", (char*)"Quorlet"};
    XWMHints wm{};
    wm.flags = InputHint | StateHint;
    wm.input = True;
    wm.initial_state = NormalState;
    Xutf8SetWMProperties(g_x.dpy, x.xid, nullptr, nullptr, nullptr, 0, nullptr, &wm, &cls);
    XSetWMProtocols(g_x.dpy, x.xid, &g_x.wmDeleteWindow, 1);
    // The layer draws the frame: flags = decorations given, decorations = none.
    long motif[5] = {2, 0, 0, 0, 0};
    XChangeProperty(g_x.dpy, x.xid, g_x.motifHints, g_x.motifHints, 32, PropModeReplace,
                    (unsigned char*)motif, 5);
    SetSizeHints(x, l);
  }
  SetTitle(x, l.title);
  x.configureSerial = NextRequest(g_x.dpy);
  return x;
}

void DestroyXWindow(HWND hwnd) {
  auto it = g_x.windows.find(hwnd);
  if (it == g_x.windows.end()) return;
  stXWindow_t& x = it->second;
  if (g_x.grabbed == x.xid) {
    XUngrabPointer(g_x.dpy, CurrentTime);
    g_x.grabbed = 0;
  }
  FreeBuffer(x.buffer);
  if (x.ic) XDestroyIC(x.ic);
  g_x.byXid.erase(x.xid);
  XDestroyWindow(g_x.dpy, x.xid);
  g_x.windows.erase(it);
}

// Our X windows in the layer's z-order, topmost first, the window manager's frames aside.
void Restack() {
  std::vector<Window> order;
  {
    UserGuard guard(UserLock());
    for (CWindowObject* c : Desktop()->children) {
      auto it = g_x.windows.find(c->hwnd);
      if (it != g_x.windows.end() && it->second.mapped) order.push_back(it->second.xid);
    }
  }
  if (order.size() > 1) XRestackWindows(g_x.dpy, order.data(), (int)order.size());
}

HWND ActiveWindowNow() {
  UserGuard guard(UserLock());
  return ActiveUnlocked();
}

// An EWMH window manager says it runs through _NET_SUPPORTING_WM_CHECK on the root window.
bool WindowManagerRuns() {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  bool runs = XGetWindowProperty(g_x.dpy, g_x.root, Intern("_NET_SUPPORTING_WM_CHECK"), 0, 1, False,
                                 XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
              data && count == 1;
  if (data) XFree(data);
  return runs;
}

void GiveFocus(stXWindow_t& x) {
  if (x.overrideRedirect || !x.viewable) return;
  XSetInputFocus(g_x.dpy, x.xid, RevertToParent, CurrentTime);
}

// Brings one top-level window's X window in line with the layer's window.
void SyncWindow(HWND hwnd, UINT changes, bool& restack) {
  stLayerWindow_t l = ReadLayerWindow(hwnd);
  auto it = g_x.windows.find(hwnd);
  if (!l.exists || !l.topLevel) {
    if (!l.exists) DestroyXWindow(hwnd);
    return;
  }
  if (it == g_x.windows.end() && !l.shown) return;  // an X window is made when first shown
  stXWindow_t& x = it != g_x.windows.end() ? it->second : CreateXWindow(hwnd, l);
  if (l.title != x.title) SetTitle(x, l.title);
  x.layerRect = l.rect;
  bool moved = l.rect.left != x.rect.left || l.rect.top != x.rect.top;
  bool sized = l.rect.right - l.rect.left != x.rect.right - x.rect.left ||
               l.rect.bottom - l.rect.top != x.rect.bottom - x.rect.top;
  if (moved || sized) {
    RECT oldRect = x.rect;
    x.rect = l.rect;
    x.configureSerial = NextRequest(g_x.dpy);
    XMoveResizeWindow(g_x.dpy, x.xid, l.rect.left, l.rect.top,
                      (unsigned)std::max((int)(l.rect.right - l.rect.left), 1),
                      (unsigned)std::max((int)(l.rect.bottom - l.rect.top), 1));
    if (!x.overrideRedirect && (sized || (changes & kWindowStyle))) SetSizeHints(x, l);
    if (x.layered && x.mapped) ReadBackdrop(x, oldRect);
  }
  if (!x.overrideRedirect) {
    Window owner = 0;
    auto o = g_x.windows.find(l.owner);
    if (o != g_x.windows.end()) owner = o->second.xid;
    if (owner != x.transientFor) {
      x.transientFor = owner;
      if (owner)
        XSetTransientForHint(g_x.dpy, x.xid, owner);
      else
        XDeleteProperty(g_x.dpy, x.xid, XA_WM_TRANSIENT_FOR);
    }
  }
  if (l.shown && !x.mapped) {
    if (x.layered) ReadBackdrop(x, RECT{});
    x.mapped = true;
    XMapWindow(g_x.dpy, x.xid);
    restack = true;
  } else if (!l.shown && x.mapped) {
    x.mapped = false;
    x.viewable = false;
    x.hideSerial = NextRequest(g_x.dpy);
    if (x.overrideRedirect) XUnmapWindow(g_x.dpy, x.xid);
    // Iconifying is the window manager's to do; without one the window just leaves the screen.
    else if (l.minimized && WindowManagerRuns())
      XIconifyWindow(g_x.dpy, x.xid, g_x.screen);
    else if (l.minimized)
      XUnmapWindow(g_x.dpy, x.xid);
    else
      XWithdrawWindow(g_x.dpy, x.xid, g_x.screen);
    // Off the screen, the window needs no picture: a hidden window may stay so for good (one its
    // user closed and the script never shows again), and its picture, shared with the server, is
    // as large as the window. Shown again, it gets one made afresh and drawn whole.
    FreeBuffer(x.buffer);
    std::vector<uint32_t>().swap(x.backdrop);
  }
  if (changes & kWindowZOrder) restack = true;
  // Anything but a plain move changes what the window shows (frame colours, caption, children).
  if ((changes & ~(UINT)kWindowMoved) || sized || (x.layered && moved))
    DamageAlso(x, RECT{0, 0, 1 << 20, 1 << 20});
  if ((changes & kWindowActivation) && x.mapped && ActiveWindowNow() == hwnd) GiveFocus(x);
}

// [SECTION] Pointer

// The built-in cursors and the X font cursors that look like them.
struct stCursorLook_t {
  LPCWSTR id;
  unsigned shape;
};
const stCursorLook_t kCursorLooks[] = {
    {IDC_ARROW, XC_left_ptr},
    {IDC_IBEAM, XC_xterm},
    {IDC_WAIT, XC_watch},
    {IDC_CROSS, XC_crosshair},
    {IDC_UPARROW, XC_sb_up_arrow},
    {IDC_SIZENWSE, XC_bottom_right_corner},
    {IDC_SIZENESW, XC_bottom_left_corner},
    {IDC_SIZEWE, XC_sb_h_double_arrow},
    {IDC_SIZENS, XC_sb_v_double_arrow},
    {IDC_SIZEALL, XC_fleur},
    {IDC_NO, XC_X_cursor},
    {IDC_HAND, XC_hand2},
    {IDC_APPSTARTING, XC_watch},
    {IDC_HELP, XC_question_arrow},
};

Cursor XCursorOf(HCURSOR cursor) {
  if (!cursor) {
    // No cursor: the pointer is hidden over our windows.
    if (!g_x.blankCursor) {
      static const char bits[1] = {0};
      Pixmap p = XCreateBitmapFromData(g_x.dpy, g_x.root, bits, 1, 1);
      XColor black{};
      g_x.blankCursor = XCreatePixmapCursor(g_x.dpy, p, p, &black, &black, 0, 0);
      XFreePixmap(g_x.dpy, p);
    }
    return g_x.blankCursor;
  }
  unsigned shape = XC_left_ptr;
  for (const auto& look : kCursorLooks)
    if (LoadCursorW(nullptr, look.id) == cursor) shape = look.shape;
  Cursor& c = g_x.cursors[(int)shape];
  if (!c) c = XCreateFontCursor(g_x.dpy, shape);
  return c;
}

void SetCursorOnAll(HCURSOR cursor) {
  g_x.current = XCursorOf(cursor);
  for (auto& [hwnd, x] : g_x.windows) XDefineCursor(g_x.dpy, x.xid, g_x.current);
}

// While a window of ours has the capture (buttons held, move and size loops, menus), its X
// window holds the pointer, so motion and releases outside it still come to us.
void SyncGrab() {
  HWND root = nullptr;
  {
    UserGuard guard(UserLock());
    if (CWindowObject* w = WindowUnlocked(CaptureUnlocked())) root = RootOf(w)->hwnd;
  }
  Window want = 0;
  auto it = g_x.windows.find(root);
  if (it != g_x.windows.end() && it->second.viewable) want = it->second.xid;
  if (want == g_x.grabbed) return;
  if (!want) {
    XUngrabPointer(g_x.dpy, CurrentTime);
    g_x.grabbed = 0;
    return;
  }
  int r = XGrabPointer(g_x.dpy, want, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                       GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  g_x.grabbed = r == GrabSuccess ? want : 0;
}

// Hands work for a window to its own thread without waiting for it (a notify).
void RunOnOwnerLater(HWND hwnd, std::function<void()> work) {
  std::shared_ptr<CWindowObject> w = FindWindowObject(hwnd);
  if (!w || !w->thread) return;
  auto s = std::make_shared<stSentMessage_t>();
  s->window = w;
  s->call = [work = std::move(work)]() -> LRESULT {
    work();
    return 0;
  };
  AddToQueue(*w->thread, [&](CMessageQueue& q) { q.sentIn.push_back(s); });
}

// [SECTION] Events

stXWindow_t* WindowOfXid(Window xid) {
  auto it = g_x.byXid.find(xid);
  if (it == g_x.byXid.end()) return nullptr;
  auto w = g_x.windows.find(it->second);
  return w == g_x.windows.end() ? nullptr : &w->second;
}

void OnButton(const XButtonEvent& e) {
  POINT pt{e.x_root, e.y_root};
  bool down = e.type == ButtonPress;
  switch (e.button) {
    case Button1:
      InjectMouseButton(eMouseButton::Left, down, pt);
      break;
    case Button2:
      InjectMouseButton(eMouseButton::Middle, down, pt);
      break;
    case Button3:
      InjectMouseButton(eMouseButton::Right, down, pt);
      break;
    case Button4:
      if (down) InjectMouseWheel(pt, 120);
      break;
    case Button5:
      if (down) InjectMouseWheel(pt, -120);
      break;
  }
}

// The window manager put a window elsewhere than asked: the layer's window follows, as after a
// move by the user.
void OnConfigure(stXWindow_t& x, const XConfigureEvent& e) {
  // A later request of ours is still on its way: this one says nothing new.
  if (e.serial < x.configureSerial) return;
  int left = e.x, top = e.y;
  if (!e.send_event && !x.overrideRedirect) {
    Window child;
    XTranslateCoordinates(g_x.dpy, x.xid, g_x.root, 0, 0, &left, &top, &child);
  }
  RECT now{left, top, left + e.width, top + e.height};
  if (EqualRect(&now, &x.rect)) return;
  x.rect = now;
  DamageAlso(x, RECT{0, 0, 1 << 20, 1 << 20});
  HWND hwnd = x.hwnd;
  RunOnOwnerLater(hwnd, [hwnd, now] {
    SetWindowPos(hwnd, nullptr, now.left, now.top, now.right - now.left, now.bottom - now.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  });
}

void OnClientMessage(stXWindow_t& x, const XClientMessageEvent& e) {
  if (e.message_type != g_x.wmProtocols || (Atom)e.data.l[0] != g_x.wmDeleteWindow) return;
  // A close from outside goes the way of the close box; a window that takes no input (a modal
  // question is open over it) is not closed behind the question's back.
  if (!IsWindowEnabled(x.hwnd)) return;
  PostMessageW(x.hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// A key of an X window destroyed since it was typed. The window took its input context along, so
// the key goes through the input context of the window the keyboard is in now, as if typed there:
// the input method types what it would have typed (its own characters, a dead key with its letter).
void HandleKeyOfGoneWindow(XEvent& e) {
  auto it = g_x.windows.find(ActiveWindowNow());
  if (it == g_x.windows.end()) {
    X11::HandleKeyEvent(e.xkey, nullptr);
    return;
  }
  stXWindow_t& now = it->second;
  if (!now.icTried) MakeInputContext(now);
  if (now.ic) {
    e.xkey.window = now.xid;
    // The server gives that window the keyboard only after these keys: its input context takes
    // keys only while it has the focus, so it has it for this one.
    if (!now.focused) XSetICFocus(now.ic);
    bool taken = XFilterEvent(&e, None);
    if (!now.focused) XUnsetICFocus(now.ic);
    if (taken) return;
  }
  X11::HandleKeyEvent(e.xkey, now.ic);
}

void HandleEvent(XEvent& e) {
  if (e.type == MappingNotify) {
    XRefreshKeyboardMapping(&e.xmapping);
    return;
  }
  stXWindow_t* x = WindowOfXid(e.xany.window);
  if (!x) {
    // Keys typed ahead into a window that was destroyed since (a message box closed by the Return
    // before them) are still the user's: they go where the keyboard is now, as every key does.
    if (e.type == KeyPress || e.type == KeyRelease) HandleKeyOfGoneWindow(e);
    return;
  }
  switch (e.type) {
    case Expose:
      DamageAlso(
          *x, RECT{e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width, e.xexpose.y + e.xexpose.height});
      break;
    case MapNotify:
      x->viewable = true;
      if (!x->mapped && e.xmap.serial >= x->hideSerial) {
        // Shown from outside: an iconified window restored from the task bar comes back as after
        // a restore by the user; a window the layer hid stays hidden.
        HWND hwnd = x->hwnd;
        if (ReadLayerWindow(hwnd).minimized) {
          x->mapped = true;
          DamageAlso(*x, RECT{0, 0, 1 << 20, 1 << 20});
          RunOnOwnerLater(hwnd, [hwnd] {
            if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
          });
        } else {
          x->hideSerial = NextRequest(g_x.dpy);
          XWithdrawWindow(g_x.dpy, x->xid, g_x.screen);
          x->viewable = false;
          break;
        }
      }
      if (ActiveWindowNow() == x->hwnd) GiveFocus(*x);
      SyncGrab();
      break;
    case UnmapNotify:
      x->viewable = false;
      break;
    case ConfigureNotify:
      OnConfigure(*x, e.xconfigure);
      break;
    case ClientMessage:
      OnClientMessage(*x, e.xclient);
      break;
    case ButtonPress:
    case ButtonRelease:
      OnButton(e.xbutton);
      break;
    case MotionNotify:
      InjectMouseMove(POINT{e.xmotion.x_root, e.xmotion.y_root});
      break;
    case KeyPress:
    case KeyRelease:
      // The window's input context is made with its first key, which the loop could not yet give
      // to an input method: it is given now.
      if (!x->icTried && MakeInputContext(*x) && XFilterEvent(&e, None)) break;
      X11::HandleKeyEvent(e.xkey, x->ic);
      break;
    case FocusIn:
      x->focused = true;
      if (x->ic) XSetICFocus(x->ic);
      break;
    case FocusOut:
      x->focused = false;
      if (x->ic) XUnsetICFocus(x->ic);
      // Keys held when the keyboard went elsewhere will not be released to us.
      if (e.xfocus.mode == NotifyNormal && e.xfocus.detail != NotifyInferior) X11::ReleaseHeldKeys();
      break;
  }
}

// [SECTION] Loop

// The top-level window of a window of any level, or null; *clientInRoot: the window's client area
// in the top-level window's coordinates, *rootRect: the top-level window's rectangle (screen).
HWND RootWindowOf(HWND hwnd, RECT* clientInRoot, RECT* rootRect) {
  UserGuard guard(UserLock());
  CWindowObject* w = WindowUnlocked(hwnd);
  if (!w) return nullptr;
  CWindowObject* root = RootOf(w);
  if (!root || root->parent != Desktop()) return nullptr;
  if (clientInRoot) {
    RECT client = ClientRectOnScreen(w), outer = WindowRectOnScreen(root);
    OffsetRect(&client, -outer.left, -outer.top);
    *clientInRoot = client;
    *rootRect = outer;
  }
  return root->hwnd;
}

// Whether the layer's window is where the pass last found it. A move or resize changes the
// window's rectangle first and its client area a moment later, then notes the change: in between,
// the two do not agree and nothing is shown from them (the note brings the next pass).
bool LayerSettled(const stXWindow_t& x) {
  UserGuard guard(UserLock());
  CWindowObject* w = WindowUnlocked(x.hwnd);
  if (!w) return false;
  RECT outer = WindowRectOnScreen(w);
  return EqualRect(&outer, &x.layerRect);
}

void ApplyNotes() {
  std::map<HWND, UINT> changes;
  std::map<HWND, RECT> damage;
  std::map<HWND, std::vector<RECT>> parts;
  std::set<HWND> destroyed;
  bool cursorChanged, captureChanged;
  HCURSOR cursor;
  {
    std::lock_guard lock(g_notes.m);
    changes.swap(g_notes.changes);
    damage.swap(g_notes.damage);
    parts.swap(g_notes.parts);
    destroyed.swap(g_notes.destroyed);
    cursorChanged = g_notes.cursorChanged;
    captureChanged = g_notes.captureChanged;
    cursor = g_notes.cursor;
    g_notes.cursorChanged = g_notes.captureChanged = false;
  }
  for (HWND h : destroyed) DestroyXWindow(h);
  // Changes of any window become changes of its top-level window.
  std::map<HWND, UINT> tops;
  for (const auto& [hwnd, what] : changes) {
    HWND root = RootWindowOf(hwnd, nullptr, nullptr);
    if (!root) {
      DestroyXWindow(hwnd);  // gone, or no longer top-level
      continue;
    }
    if (destroyed.count(root)) continue;
    // Whatever happens to a child shows in its top-level window's picture.
    tops[root] |= root == hwnd ? what : (UINT)kWindowStyle;
  }
  bool restack = false;
  for (const auto& [hwnd, what] : tops) SyncWindow(hwnd, what, restack);
  for (const auto& [hwnd, rect] : damage) {
    RECT client, outer;
    HWND root = RootWindowOf(hwnd, &client, &outer);
    auto it = g_x.windows.find(root);
    if (it == g_x.windows.end()) continue;
    stXWindow_t& x = it->second;
    if (!EqualRect(&outer, &x.layerRect)) {
      // Read while the window moves or changes size (see LayerSettled): where it lies is not known.
      DamageAlso(x, RECT{0, 0, 1 << 20, 1 << 20});
      continue;
    }
    if (IsRectEmpty(&x.damage)) {
      x.parts.clear();
      x.partsExact = true;
    }
    auto listed = parts.find(hwnd);
    // A child's surface shows through its top-level window's picture, composed whole.
    if (root != hwnd || listed == parts.end() || x.parts.size() + listed->second.size() > kMaxParts)
      x.partsExact = false;
    RECT visible;
    if (x.partsExact) {
      for (RECT r : listed->second) {
        OffsetRect(&r, client.left, client.top);
        if (!IntersectRect(&visible, &r, &client)) continue;
        x.parts.push_back(visible);
        x.damage = Union(x.damage, visible);
      }
      continue;
    }
    RECT r = rect;
    OffsetRect(&r, client.left, client.top);
    if (IntersectRect(&visible, &r, &client)) x.damage = Union(x.damage, visible);
  }
  if (restack) Restack();
  if (cursorChanged) SetCursorOnAll(cursor);
  if (captureChanged || !changes.empty()) SyncGrab();
}

// Whether the server may not have handled every request sent on dpy yet (the connection's thread
// may be reading dpy meanwhile: read under its lock).
bool Unhandled(Display* dpy) {
  XLockDisplay(dpy);
  bool unhandled = XNextRequest(dpy) - 1 != XLastKnownRequestProcessed(dpy);
  XUnlockDisplay(dpy);
  return unhandled;
}

// Waits until the server has handled every request sent on dpy so far, or only sends them on
// when nothing waits for them; no round trip when the server has handled them all already.
void SendRequests(Display* dpy, bool wait) {
  if (wait && Unhandled(dpy))
    XSync(dpy, False);
  else
    XFlush(dpy);
  // The presenting connection selects no events, but every client hears of keyboard mapping
  // changes: dropped, since the main connection hears of them too.
  if (dpy != g_x.dpy)
    while (XEventsQueued(dpy, QueuedAlready) > 0) {
      XEvent e;
      XNextEvent(dpy, &e);
    }
}

// Shows every window's damage, and with a wait for the server when asked or when it reads our
// memory. Composed windows go first: composing takes the window manager's lock and surface locks,
// which may not be taken while the surfaces of the direct windows are held. Those stay locked
// until the server has read them, then windows that could not be sent directly are composed.
void PresentAll(bool wait) {
  bool shared = false;
  // What the main connection asked (a window made, shown or sized) reaches the server before the
  // pixels sent beside it.
  bool mainUnhandled = g_x.presenter != g_x.dpy && Unhandled(g_x.dpy);
  struct stDirect_t {
    stXWindow_t* x;
    std::shared_ptr<CWindowSurface> surface;
    RECT client;
  };
  std::vector<stDirect_t> direct;
  for (auto& [hwnd, x] : g_x.windows) {
    if (IsRectEmpty(&x.damage) || !x.mapped || !LayerSettled(x)) continue;
    RECT client{};
    if (std::shared_ptr<CWindowSurface> surface = DirectSurface(x, &client)) {
      if (PresentFrame(x, client, &shared)) {
        direct.push_back({&x, std::move(surface), client});
        continue;
      }
    }
    shared |= x.buffer.shared;
    Present(x);
  }
  std::vector<CWindowSurface*> held;
  std::vector<stXWindow_t*> later;
  if (!direct.empty() && mainUnhandled) XSync(g_x.dpy, False);
  for (auto& [x, surface, client] : direct) {
    surface->Lock();
    if (PutDirect(*x, *surface, client)) {
      held.push_back(surface.get());
    } else {
      surface->Unlock();
      later.push_back(x);
    }
  }
  // A shared picture may be drawn again only after the server has read it.
  SendRequests(g_x.presenter, wait || !held.empty());
  SendRequests(g_x.dpy, shared || wait);
  for (CWindowSurface* surface : held) surface->Unlock();
  if (later.empty()) return;
  shared = false;
  for (stXWindow_t* x : later) {
    shared |= x->buffer.shared;
    Present(*x);
  }
  SendRequests(g_x.dpy, shared || wait);
}

// One pass over the connections (under g_pass): what the server said, then what the layer noted,
// then the windows' pictures; wait: until the server has handled every request of the pass.
void Pass(bool wait) {
  while (XPending(g_x.dpy)) {
    XEvent e;
    XNextEvent(g_x.dpy, &e);
    // The input method takes what it needs first (dead keys, compose sequences).
    if (XFilterEvent(&e, None)) continue;
    HandleEvent(e);
  }
  ApplyNotes();
  g_store.DetachRetired();
  PresentAll(wait);
}

bool WorkWaiting() {
  {
    std::lock_guard lock(g_notes.m);
    if (g_notes.Waiting()) return true;
  }
  return g_store.Waiting() || XPending(g_x.dpy);
}

void Loop() {
  int fd = ConnectionNumber(g_x.dpy);
  for (;;) {
    {
      // Every use of the connection is under g_pass, where the thread parks for good once the
      // process has begun to exit.
      std::lock_guard pass(g_pass);
      // Woken for what a Flush has done meanwhile, the thread finds nothing left and sleeps again.
      if (WorkWaiting()) Pass(false);
      if (XPending(g_x.dpy)) continue;
    }
    pollfd fds[2] = {{fd, POLLIN, 0}, {g_x.wakeFd, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents & POLLIN) {
      uint64_t count;
      ssize_t ignored = read(g_x.wakeFd, &count, sizeof(count));
      (void)ignored;
    }
    // A closed connection shows as readable; XPending then meets the end and ends the process.
  }
}

// At process exit, before the libraries' own finalizers (Xlib's frees its locks, and any request
// made after it ends in a crash): no thread of ours talks to the server again. A pass or a screen
// read under way is waited for; then the connection's thread parks at its next pass, and a Flush
// or a screen read does nothing. Registered when the display opens, so it runs before the exit
// handlers registered earlier and before every finalizer of the libraries loaded by then.
void StopAtExit() {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  g_pass.Close(deadline);
  g_readerLock.Close(deadline);
}

// [SECTION] Slots

bool Open(stDisplayConfig_t& config) {
  if (!OpenConnection(config)) return false;
  g_x.wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (g_x.wakeFd < 0) {
    std::fprintf(stderr, "quorlet: the x11 display could not start; using headless\n");
    XCloseDisplay(g_x.dpy);
    g_x.dpy = nullptr;
    GiveBackPipeAction();
    return false;
  }
  std::atexit(StopAtExit);
  std::thread(Loop).detach();
  return true;
}

void NoteChange(HWND hwnd, UINT what) {
  {
    std::lock_guard lock(g_notes.m);
    g_notes.changes[hwnd] |= what;
    if (what & kWindowCapture) g_notes.captureChanged = true;
  }
  Wake();
}

void Created(HWND hwnd) { NoteChange(hwnd, kWindowCreated); }
void Changed(HWND hwnd, UINT what) { NoteChange(hwnd, what); }

void Destroying(HWND hwnd) {
  {
    std::lock_guard lock(g_notes.m);
    g_notes.destroyed.insert(hwnd);
    g_notes.changes.erase(hwnd);
    g_notes.damage.erase(hwnd);
    g_notes.parts.erase(hwnd);
  }
  Wake();
}

void SurfaceChanged(HWND hwnd, const RECT* rect) {
  {
    std::lock_guard lock(g_notes.m);
    auto [at, fresh] = g_notes.damage.try_emplace(hwnd, RECT{});
    RECT& r = at->second;
    r = Union(r, rect ? *rect : kEverything);
    // A rectangle joins the window's list (one that has none yet starts it); everything ends it.
    auto listed = g_notes.parts.find(hwnd);
    if (!rect) {
      if (listed != g_notes.parts.end()) g_notes.parts.erase(listed);
    } else if (fresh) {
      g_notes.parts[hwnd].assign(1, *rect);
    } else if (listed != g_notes.parts.end()) {
      if (listed->second.size() < kMaxParts)
        listed->second.push_back(*rect);
      else
        g_notes.parts.erase(listed);
    }
  }
  Wake();
}

void SurfaceParts(HWND hwnd, const RECT* rects, size_t count) {
  {
    std::lock_guard lock(g_notes.m);
    auto [at, fresh] = g_notes.damage.try_emplace(hwnd, RECT{});
    for (size_t i = 0; i < count; i++) at->second = Union(at->second, rects[i]);
    auto listed = g_notes.parts.find(hwnd);
    if (fresh) listed = g_notes.parts.try_emplace(hwnd).first;
    if (listed != g_notes.parts.end()) {
      if (listed->second.size() + count <= kMaxParts)
        listed->second.insert(listed->second.end(), rects, rects + count);
      else
        g_notes.parts.erase(listed);
    }
  }
  Wake();
}

void CursorChanged(HCURSOR cursor) {
  {
    std::lock_guard lock(g_notes.m);
    g_notes.cursorChanged = true;
    g_notes.cursor = cursor;
  }
  Wake();
}

// Puts what was noted so far on the server and waits until the server has it, on the calling
// thread (bounded: a pass of the connection's thread stuck behind a lock must never hang an exit).
void Flush() {
  if (!g_pass.try_lock_for(std::chrono::seconds(5))) return;
  // The pass's own requests may bring events before the server's answer (a window moved or shown
  // has parts exposed): those are taken in and shown too, a few passes at most.
  for (int round = 0; round < 4; round++) {
    Pass(true);
    if (XEventsQueued(g_x.dpy, QueuedAlready) == 0) break;
  }
  // Events still unread here are out of the thread's sight.
  bool unread = XEventsQueued(g_x.dpy, QueuedAlready) > 0;
  g_pass.unlock();
  if (unread) Wake();
}

// Per-pixel alpha shows only through a compositing manager and a 32-bit visual; without them a
// layered window is blended here over a picture of the screen taken beneath it, which goes stale
// as the windows beneath change.
bool BlendsAlpha() { return g_x.argbVisual != nullptr; }

// The screen as the server shows it, other programs' windows included, read down a connection of
// its own: the main one belongs to the passes, and a pass may be waiting for a lock the reader
// holds. The area is the whole screen, so the server never refuses it.
bool ReadServerScreen(uint32_t* pixels, int width, int height, int stride) {
  // Bounded as Flush; false once the process has begun to exit.
  if (!g_readerLock.try_lock_for(std::chrono::seconds(5))) return false;
  std::lock_guard lock(g_readerLock, std::adopt_lock);
  if (!g_reader) g_reader = XOpenDisplay(g_displayName.c_str());
  if (!g_reader) return false;
  int screen = DefaultScreen(g_reader);
  width = std::min(width, DisplayWidth(g_reader, screen));
  height = std::min(height, DisplayHeight(g_reader, screen));
  if (width < 1 || height < 1) return false;
  XImage* image = XGetImage(g_reader, RootWindow(g_reader, screen), 0, 0, (unsigned)width, (unsigned)height,
                            AllPlanes, ZPixmap);
  if (!image) return false;
  for (int y = 0; y < height; y++) {
    uint32_t* row = pixels + (size_t)y * stride;
    if (image->bits_per_pixel == 32 && image->byte_order == LSBFirst)
      std::memcpy(row, image->data + (size_t)y * image->bytes_per_line, (size_t)width * 4);
    else
      for (int x = 0; x < width; x++) row[x] = (uint32_t)XGetPixel(image, x, y);
    for (int x = 0; x < width; x++) row[x] &= 0xFFFFFF;
  }
  XDestroyImage(image);
  return true;
}

}  // namespace

const stDisplayBackend_t g_x11Backend = {
    "x11",        Open,          nullptr, Created, Destroying,  Changed,          SurfaceChanged,
    SurfaceParts, CursorChanged, Flush,   nullptr, BlendsAlpha, ReadServerScreen,
};

}  // namespace Plat

#endif
