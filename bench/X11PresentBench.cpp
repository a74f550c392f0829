// Presenting a whole 1200x800 window on the x11 display, against XShmPutImage of a buffer of the
// same size alone, in the same run: a frameless window and one with the layer's frame and caption
// around a 1200x800 client area. Pixels of a client area without children go to the server straight
// from the window's surface, frame or not; "composing" shows what a window that has to be composed
// (a change of its frame, children over its pixels) would pay on top. The contenders take turns in
// many short batches on the same server; the median and the best time per frame of each are
// compared, so that a busy machine shows as noise around the median rather than as a ratio.
// Target: within 1.2x, both.
// Uses DISPLAY when it names a server that answers, else starts an Xvfb; says so and ends when
// neither is there.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Win32.h"
#include "platform/display/Display.h"
#include "platform/user/Surface.h"

#if QUOR_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#endif

namespace {

constexpr int kWidth = 1200, kHeight = 800, kFrames = 25;
// More batches (QUOR_BENCH_BATCHES) give steadier medians on a busy machine.
const int kBatches =
    std::getenv("QUOR_BENCH_BATCHES") ? std::max(std::atoi(std::getenv("QUOR_BENCH_BATCHES")), 4) : 80;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}
double Best(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

#if QUOR_HAVE_X11

// An Xvfb on a display number it picks itself; false when there is none to start. A watcher
// process stops it when this process has ended: the display keeps its connection to the end, and
// a server gone before that would end the process early.
bool StartXvfb() {
  int number[2], life[2];
  if (pipe(number) != 0 || pipe(life) != 0) return false;
  pid_t watcher = fork();
  if (watcher < 0) return false;
  if (watcher == 0) {
    close(number[0]);
    close(life[1]);
    std::string fd = std::to_string(number[1]);
    pid_t server = fork();
    if (server == 0) {
      close(life[0]);
      // Its own lines would mix with the results.
      int null = open("/dev/null", O_RDWR);
      if (null >= 0) {
        dup2(null, 1);
        dup2(null, 2);
      }
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             "-noreset", "-ac", (char*)nullptr);
      _exit(127);
    }
    close(number[1]);
    char byte;
    while (read(life[0], &byte, 1) > 0) {
    }
    if (server > 0) {
      kill(server, SIGTERM);
      waitpid(server, nullptr, 0);
    }
    _exit(0);
  }
  close(number[1]);
  close(life[0]);  // life[1] stays open, unread, until this process ends
  // The number comes once the server listens, in as many pieces as the pipe gives.
  std::string said;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (said.find('\n') == std::string::npos) {
    int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now())
                   .count();
    pollfd p{number[0], POLLIN, 0};
    if (left <= 0) break;
    int ready = poll(&p, 1, left);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buf[32];
    ssize_t n = read(number[0], buf, sizeof(buf));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    said.append(buf, (size_t)n);
  }
  close(number[0]);
  if (said.find('\n') == std::string::npos) return false;
  setenv("DISPLAY", (":" + said.substr(0, said.find('\n'))).c_str(), 1);
  return true;
}

bool ServerAnswers() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return false;
  Display* dpy = XOpenDisplay(name);
  if (!dpy) return false;
  XCloseDisplay(dpy);
  return true;
}

// The floor: the same picture sent with XShmPutImage by a client of its own, waiting for the
// server each time. Its window is shown only while it is measured, so that it covers nothing.
class CShmFloor {
 public:
  bool Open() {
    dpy = XOpenDisplay(nullptr);
    if (!dpy || !XShmQueryExtension(dpy)) return false;
    int screen = DefaultScreen(dpy);
    window = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, kWidth, kHeight, 0, 0, 0);
    XSetWindowAttributes a{};
    a.override_redirect = True;
    XChangeWindowAttributes(dpy, window, CWOverrideRedirect, &a);
    gc = XCreateGC(dpy, window, 0, nullptr);
    image = XShmCreateImage(dpy, DefaultVisual(dpy, screen), DefaultDepth(dpy, screen), ZPixmap, nullptr,
                            &shm, kWidth, kHeight);
    shm.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * kHeight, IPC_CREAT | 0600);
    shm.shmaddr = image->data = (char*)shmat(shm.shmid, nullptr, 0);
    XShmAttach(dpy, &shm);
    XSync(dpy, False);
    shmctl(shm.shmid, IPC_RMID, nullptr);
    std::memset(image->data, 0x5A, (size_t)image->bytes_per_line * kHeight);
    return true;
  }
  double Seconds(int rounds) {
    XMapRaised(dpy, window);
    XShmPutImage(dpy, window, gc, image, 0, 0, 0, 0, kWidth, kHeight, False);
    XSync(dpy, False);
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; i++) {
      XShmPutImage(dpy, window, gc, image, 0, 0, 0, 0, kWidth, kHeight, False);
      XSync(dpy, False);
    }
    double s = ::Seconds(std::chrono::steady_clock::now() - t0);
    XUnmapWindow(dpy, window);
    XSync(dpy, False);
    return s;
  }
  ~CShmFloor() {
    if (!dpy) return;
    if (image) {
      XShmDetach(dpy, &shm);
      shmdt(shm.shmaddr);
      image->data = nullptr;  // the segment's, gone with it
      XDestroyImage(image);
    }
    if (gc) XFreeGC(dpy, gc);
    XCloseDisplay(dpy);
  }

 private:
  Display* dpy = nullptr;
  Window window = 0;
  GC gc = nullptr;
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
};

#endif

}  // namespace

int main() {
#if !QUOR_HAVE_X11
  std::printf("X11PresentBench: this build has no x11 display; nothing to measure\n");
  return 0;
#else
  if (ServerAnswers()) {
    std::printf("X11PresentBench: on the X display %s\n", std::getenv("DISPLAY"));
  } else if (StartXvfb()) {
    if (!ServerAnswers()) {
      std::printf("X11PresentBench: the Xvfb started (%s) but does not answer; nothing to measure\n",
                  std::getenv("DISPLAY"));
      return 1;
    }
    std::printf("X11PresentBench: on an Xvfb of its own (%s)\n", std::getenv("DISPLAY"));
  } else {
    std::printf(
        "X11PresentBench: no X display (DISPLAY unset or not answering) and no Xvfb to start; nothing to "
        "measure\n");
    return 0;
  }
  setenv("QUORLET_DISPLAY", "x11", 1);
  if (std::strcmp(Plat::DisplayName(), "x11") != 0) {
    std::printf("X11PresentBench: the x11 display did not open\n");
    return 1;
  }
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = L"QuorX11PresentBench";
  RegisterClassW(&wc);
  struct stKind_t {
    const char* name;
    DWORD style, exStyle;
    HWND hwnd;
    std::shared_ptr<Plat::CWindowSurface> surface;
  };
  stKind_t kinds[] = {
      {"frameless", WS_POPUP, WS_EX_TOOLWINDOW, nullptr, nullptr},
      {"framed", WS_OVERLAPPEDWINDOW, 0, nullptr, nullptr},
  };
  for (stKind_t& k : kinds) {
    RECT outer{0, 0, kWidth, kHeight};
    AdjustWindowRectEx(&outer, k.style, FALSE, k.exStyle);
    k.hwnd = CreateWindowExW(k.exStyle, L"QuorX11PresentBench", L"Present", k.style, 0, 0,
                             outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, nullptr,
                             nullptr);
    k.surface = Plat::GetWindowSurface(k.hwnd);
  }
  CShmFloor shm;
  bool haveFloor = shm.Open();
  // Many short batches, the contenders taking turns and the one to start rotating, so that a busy
  // moment of the machine falls on each alike; each batch gives one time per frame, and the median
  // and the best of those are compared (the best is what the machine can do when nothing else runs).
  int contenders = haveFloor ? 3 : 2;
  std::vector<double> perFrame[3];
  for (int batch = 0; batch < kBatches; batch++) {
    for (int turn = 0; turn < contenders; turn++) {
      int who = (batch + turn) % contenders;
      if (who == 2) {
        perFrame[2].push_back(shm.Seconds(kFrames) / kFrames);
        continue;
      }
      stKind_t& k = kinds[who];
      ShowWindow(k.hwnd, SW_SHOWNA);
      {
        Plat::CSurfaceLock lock(*k.surface);
        std::memset(k.surface->Pixels(), 0x5A + batch % 64,
                    (size_t)k.surface->Stride() * k.surface->Height());
      }
      k.surface->Changed(nullptr);
      Plat::DisplayFlush();
      auto t0 = std::chrono::steady_clock::now();
      for (int i = 0; i < kFrames; i++) {
        // Every pixel of the client area changed, and the server has them.
        k.surface->Changed(nullptr);
        Plat::DisplayFlush();
      }
      perFrame[who].push_back(Seconds(std::chrono::steady_clock::now() - t0) / kFrames);
      ShowWindow(k.hwnd, SW_HIDE);
      Plat::DisplayFlush();
    }
  }
  // Composing the whole framed window alone, into memory of our own: what a change of its frame
  // or a child over its pixels adds.
  ShowWindow(kinds[1].hwnd, SW_SHOWNA);
  RECT r;
  GetWindowRect(kinds[1].hwnd, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  std::vector<uint32_t> picture((size_t)w * h);
  std::vector<double> compose;
  for (int batch = 0; batch < kBatches / 4; batch++) {
    auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; i++)
      Plat::ComposeWindowPart(kinds[1].hwnd, RECT{0, 0, w, h}, picture.data(), w, h, w);
    compose.push_back(Seconds(std::chrono::steady_clock::now() - t1) / kFrames);
  }
  std::printf("%d batches of %d frames each, interleaved; microseconds per frame\n", kBatches, kFrames);
  std::printf("%-28s %9s %9s\n", "", "median", "best");
  for (int who = 0; who < 2; who++) {
    std::string name = std::string("present ") + kinds[who].name + " " + std::to_string(kWidth) + "x" +
                       std::to_string(kHeight) + ":";
    std::printf("%-28s %9.1f %9.1f\n", name.c_str(), Median(perFrame[who]) * 1e6, Best(perFrame[who]) * 1e6);
  }
  std::printf("%-28s %9.1f %9.1f\n", "composing the framed window:", Median(compose) * 1e6,
              Best(compose) * 1e6);
  if (haveFloor) {
    std::printf("%-28s %9.1f %9.1f\n", "XShmPutImage alone:", Median(perFrame[2]) * 1e6,
                Best(perFrame[2]) * 1e6);
    for (int who = 0; who < 2; who++)
      std::printf("ratio %-9s: median %.2fx, best %.2fx (target: within 1.2x)\n", kinds[who].name,
                  Median(perFrame[who]) / Median(perFrame[2]), Best(perFrame[who]) / Best(perFrame[2]));
  } else {
    std::printf("XShmPutImage alone: the server offers no MIT-SHM\n");
  }
  for (const stKind_t& k : kinds) DestroyWindow(k.hwnd);
  return 0;
#endif
}
