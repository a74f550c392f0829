// Toolkit dialogs on the x11 display, on an X server of the test's own: the server shows a dialog
// over its window pixel for pixel, and the dialog's drop shadow never lies over anything, while the
// dialog is shown, moved and raised and after it closes. Without a compositing manager the server
// cannot blend the shadow, so it is not shown at all; with one (the test owns the manager's
// selection) the shadow's 32-bit window lies directly beneath the dialog's. The display opens once
// per process, so each case runs the toolkit in a child.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "support/ChildProcess.h"
#include "support/DialogDriver.h"
#include "support/EngineFixture.h"
#include "support/HostWindow.h"
#include "support/OnX.h"
#include "support/Xvfb.h"
#include "window/Window.h"

#if QUOR_HAVE_X11

#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace Quor;
using namespace QuorTest;

namespace {

constexpr int kScreenWidth = 1024, kScreenHeight = 768;

struct stXWindow_t {
  Window xid;
  RECT rect;
  int depth;
};

// The shown X windows on the root, the bottom one first.
std::vector<stXWindow_t> Stack(Display* dpy) {
  std::vector<stXWindow_t> out;
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) return out;
  for (unsigned i = 0; i < count; i++) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, children[i], &a) || a.map_state != IsViewable) continue;
    out.push_back({children[i], RECT{a.x, a.y, a.x + a.width, a.y + a.height}, a.depth});
  }
  if (children) XFree(children);
  return out;
}

// Where the X window of the layer's window hwnd lies in the stack (-1: not shown).
int StackIndex(const std::vector<stXWindow_t>& stack, HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  for (size_t i = 0; i < stack.size(); i++)
    if (EqualRect(&stack[i].rect, &r)) return (int)i;
  return -1;
}

// How many pixels of hwnd's rectangle the server shows otherwise than the layer composes hwnd.
// Waits for drawing still under way: the composition must be the same before and after the
// server has everything.
size_t DifferingOnScreen(Display* dpy, HWND hwnd) {
  for (int attempt = 0;; attempt++) {
    WaitIdle();
    Plat::stImage_t before, after;
    Plat::ComposeWindow(hwnd, false, &before);
    Plat::DisplayFlush();
    RECT r{};
    GetWindowRect(hwnd, &r);
    std::vector<uint32_t> shown = ScreenPixels(dpy, r);
    Plat::ComposeWindow(hwnd, false, &after);
    if (before.pixels != after.pixels && attempt < 50) continue;
    if (shown.size() != after.pixels.size()) return (size_t)-1;
    size_t differing = 0;
    for (size_t i = 0; i < shown.size(); i++) differing += shown[i] != (after.pixels[i] & 0xFFFFFF);
    return differing;
  }
}

// A kind of toolkit dialog: how it is run, the button that answers it and what that answer gives,
// and whether it stays on top of other windows (the information dialog does; the yes/no and input
// dialogs are ordinary windows).
struct stDialogKind_t {
  const char* name;
  std::function<int(CWindow*)> run;
  const wchar_t* answer;
  int result;
  bool topmost;
};

const stDialogKind_t kDialogs[] = {
    {"yes/no",
     [](CWindow* w) { return w->GetDialog().YesNoWindow("Can you see this question?\nAnswer it.") ? 1 : 0; },
     L"Yes", 1, false},
    {"information",
     [](CWindow* w) {
       w->GetDialog().QuickButton("The copy is done.\nEvery file was written.");
       return 7;
     },
     L"Ok", 7, true},
    {"integer input",
     [](CWindow* w) {
       bool canceled = false;
       w->GetDialog().GetInteger("How many copies?", &canceled);
       return canceled ? 3 : 4;
     },
     L"Cancel", 3, false},
};

// A dialog and what the server must show of it and its shadow, step by step.
void CheckDialog(Display* dpy, bool compositor, const stDialogKind_t& kind) {
  SCOPED_TRACE(kind.name);
  CWindow* owner = NewHostWindow(80, 60, 640, 480, "Dialog owner");
  ASSERT_TRUE(owner);
  CDialogThread run([&] { return kind.run(owner); });
  HWND button = WaitForButtonCaption(kind.answer);
  HWND dialog = GetAncestor(button, GA_ROOT);
  // A dialog that stays on top is made so once it shows; the child's time limit bounds the wait.
  while (kind.topmost && !(GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST)) Sleep(1);
  WaitIdle();
  EXPECT_EQ((GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, kind.topmost);
  HWND shadow = GetWindow(dialog, GW_HWNDNEXT);
  ASSERT_TRUE(shadow);
  EXPECT_EQ(GetWindowLongW(shadow, GWL_EXSTYLE) & (WS_EX_LAYERED | WS_EX_TRANSPARENT),
            (LONG)(WS_EX_LAYERED | WS_EX_TRANSPARENT));
  struct stStep_t {
    const char* what;
    std::function<void()> act;
  };
  const UINT kPlace = SWP_NOMOVE | SWP_NOSIZE;
  const stStep_t steps[] = {
      {"shown", [] {}},
      {"moved",
       [&] { SetWindowPos(dialog, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); }},
      {"its owner raised", [&] { SetWindowPos(owner->GetWindowHandle(), HWND_TOP, 0, 0, 0, 0, kPlace); }},
      {"raised", [&] { SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, kPlace); }},
      {"moved back", [&] { SetWindowPos(dialog, nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }},
  };
  for (const stStep_t& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    WaitIdle();
    // Whichever window is on top shows exactly as the layer composes it: a dialog on top shows its
    // caption, text and buttons, never a shadow over them.
    bool dialogOnTop = true;
    for (HWND at = GetTopWindow(nullptr); at && at != dialog; at = GetWindow(at, GW_HWNDNEXT))
      dialogOnTop &= at != owner->GetWindowHandle();
    HWND top = dialogOnTop ? dialog : owner->GetWindowHandle();
    EXPECT_EQ(DifferingOnScreen(dpy, top), 0u);
    std::vector<stXWindow_t> stack = Stack(dpy);
    int d = StackIndex(stack, dialog), s = StackIndex(stack, shadow);
    ASSERT_GE(d, 0);
    if (compositor) {
      // Blended by the compositor, directly beneath the dialog.
      EXPECT_TRUE(IsWindowVisible(shadow));
      EXPECT_EQ(s, d - 1);
      if (s >= 0) {
        EXPECT_EQ(stack[(size_t)s].depth, 32);
      }
    } else {
      EXPECT_FALSE(IsWindowVisible(shadow));
      EXPECT_EQ(s, -1);
    }
    if (dialogOnTop && !compositor && std::strcmp(step.what, "shown") == 0 && &kind == &kDialogs[0]) {
      if (const char* dir = std::getenv("QUOR_SCREENSHOT_DIR")) {
        Plat::stImage_t screen{kScreenWidth, kScreenHeight,
                               ScreenPixels(dpy, RECT{0, 0, kScreenWidth, kScreenHeight})};
        Plat::WritePng(std::string(dir) + "/x11-yesno-dialog-test.png", screen);
      }
    }
  }
  // Answered with a click, it goes with its shadow; its owner shows whole where they were.
  SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, kPlace);
  WaitIdle();
  ClickControl(button);
  EXPECT_EQ(run.Join(), kind.result);
  WaitHidden(dialog);
  WaitIdle();
  EXPECT_FALSE(IsWindowVisible(shadow));
  EXPECT_EQ(DifferingOnScreen(dpy, owner->GetWindowHandle()), 0u);
  std::vector<stXWindow_t> stack = Stack(dpy);
  for (const stXWindow_t& x : stack) EXPECT_NE(x.depth, 32) << "a layered window is still shown";
  DestroyHostWindow(owner);
}

// Every kind of dialog on one server, with or without a compositing manager.
void CheckDialogs(Display* dpy, bool compositor) {
  BOOL shadows = !compositor;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETDROPSHADOW, 0, &shadows, 0));
  EXPECT_EQ(shadows != FALSE, compositor);
  for (const stDialogKind_t& kind : kDialogs) CheckDialog(dpy, compositor, kind);
}

TEST(DialogOnX, WithoutACompositorTheDialogShowsWholeAndItsShadowNotAtAll) {
  CXvfb server(kScreenWidth, kScreenHeight);
  QUOR_REQUIRE_XVFB(server);
  RunOnX(server, [](Display* dpy) { CheckDialogs(dpy, false); }, {.timeoutSeconds = 120});
}

TEST(DialogOnX, UnderACompositorTheShadowLiesDirectlyBeneathTheDialog) {
  CXvfb server(kScreenWidth, kScreenHeight);
  QUOR_REQUIRE_XVFB(server);
  Display* manager = XOpenDisplay(server.Name().c_str());
  ASSERT_TRUE(manager);
  XVisualInfo info;
  if (!XMatchVisualInfo(manager, DefaultScreen(manager), 32, TrueColor, &info)) {
    XCloseDisplay(manager);
    GTEST_SKIP() << "this X server offers no 32-bit visual";
  }
  Window selectionOwner = XCreateSimpleWindow(manager, DefaultRootWindow(manager), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(manager, XInternAtom(manager, "_NET_WM_CM_S0", False), selectionOwner, CurrentTime);
  XSync(manager, False);
  RunOnX(server, [](Display* dpy) { CheckDialogs(dpy, true); }, {.timeoutSeconds = 120});
  XCloseDisplay(manager);
}

}  // namespace

#endif
