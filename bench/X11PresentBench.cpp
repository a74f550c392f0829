// Presenting a whole 1200x800 window on the x11 display, against XShmPutImage of a buffer of the
// same size alone, in the same run. The window has no frame and no children, so its pixels go to
// the server straight from its surface; "of which composing" shows what a window that has to be
// composed would pay on top. Target: within 1.2x.
// Uses DISPLAY when it names a server that answers, else starts an Xvfb; says so and ends when
// neither is there.
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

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

constexpr int kWidth = 1200, kHeight = 800, kRounds = 1000;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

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
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
             "-ac", (char*)nullptr);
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
  char buf[32] = {};
  ssize_t n = read(number[0], buf, sizeof(buf) - 1);
  close(number[0]);
  if (n <= 0) return false;
  buf[std::strcspn(buf, "\n")] = 0;
  setenv("DISPLAY", (std::string(":") + buf).c_str(), 1);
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

// The floor: the same picture sent with XShmPutImage, waiting for the server each time.
double ShmPutSeconds() {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy || !XShmQueryExtension(dpy)) return 0;
  int screen = DefaultScreen(dpy);
  Window w = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, kWidth, kHeight, 0, 0, 0);
  XSetWindowAttributes a{};
  a.override_redirect = True;
  XChangeWindowAttributes(dpy, w, CWOverrideRedirect, &a);
  XMapWindow(dpy, w);
  GC gc = XCreateGC(dpy, w, 0, nullptr);
  XShmSegmentInfo shm{};
  XImage* image = XShmCreateImage(dpy, DefaultVisual(dpy, screen), DefaultDepth(dpy, screen), ZPixmap, nullptr, &shm,
                                  kWidth, kHeight);
  shm.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * kHeight, IPC_CREAT | 0600);
  shm.shmaddr = image->data = (char*)shmat(shm.shmid, nullptr, 0);
  XShmAttach(dpy, &shm);
  XSync(dpy, False);
  shmctl(shm.shmid, IPC_RMID, nullptr);
  std::memset(image->data, 0x5A, (size_t)image->bytes_per_line * kHeight);
  XShmPutImage(dpy, w, gc, image, 0, 0, 0, 0, kWidth, kHeight, False);
  XSync(dpy, False);
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; i++) {
    XShmPutImage(dpy, w, gc, image, 0, 0, 0, 0, kWidth, kHeight, False);
    XSync(dpy, False);
  }
  double s = Seconds(std::chrono::steady_clock::now() - t0);
  XShmDetach(dpy, &shm);
  shmdt(shm.shmaddr);
  XCloseDisplay(dpy);
  return s;
}

#endif

}  // namespace

int main() {
#if !QUOR_HAVE_X11
  std::printf("X11PresentBench: this build has no x11 display; nothing to measure\n");
  return 0;
#else
  if (ServerAnswers()) {
    std::printf("X11PresentBench: on the X display %s\n", std::getenv("DISPLAY"));
  } else if (StartXvfb() && ServerAnswers()) {
    std::printf("X11PresentBench: on an Xvfb of its own (%s)\n", std::getenv("DISPLAY"));
  } else {
    std::printf("X11PresentBench: no X display (DISPLAY unset or not answering) and no Xvfb to start; nothing to "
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
  HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW, L"QuorX11PresentBench", L"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth,
                              kHeight, nullptr, nullptr, nullptr, nullptr);
  std::shared_ptr<Plat::CWindowSurface> surface = Plat::GetWindowSurface(hwnd);
  {
    Plat::CSurfaceLock lock(*surface);
    std::memset(surface->Pixels(), 0x5A, (size_t)surface->Stride() * surface->Height());
  }
  surface->Changed(nullptr);
  Plat::DisplayFlush();

  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; i++) {
    // Every pixel changed: the whole window is composed and sent, and the server has it.
    surface->Changed(nullptr);
    Plat::DisplayFlush();
  }
  double present = Seconds(std::chrono::steady_clock::now() - t0);
  // The composing part alone, into memory of our own.
  std::vector<uint32_t> picture((size_t)kWidth * kHeight);
  auto t1 = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; i++)
    Plat::ComposeWindowPart(hwnd, RECT{0, 0, kWidth, kHeight}, picture.data(), kWidth, kHeight, kWidth);
  double compose = Seconds(std::chrono::steady_clock::now() - t1);
  double floor = ShmPutSeconds();
  std::printf("present whole window %dx%d: %8.1f frames/s\n", kWidth, kHeight, kRounds / present);
  std::printf("of which composing:          %8.1f frames/s\n", kRounds / compose);
  if (floor > 0) {
    std::printf("XShmPutImage alone:          %8.1f frames/s\n", kRounds / floor);
    std::printf("ratio: %.2fx (target: within 1.2x)\n", present / floor);
  } else {
    std::printf("XShmPutImage alone: the server offers no MIT-SHM\n");
  }
  DestroyWindow(hwnd);
  return 0;
#endif
}
