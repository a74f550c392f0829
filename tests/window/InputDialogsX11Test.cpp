// The input dialogs on the x11 display, on an X server of the test's own, typed into with real
// (XTest) keys: the default stands selected as the dialog opens, so typing replaces it. The
// display opens once per process, so the case runs the toolkit in a child.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "options/KwFactories.h"
#include "platform/display/Display.h"
#include "support/ChildProcess.h"
#include "support/DialogDriver.h"
#include "support/HostWindow.h"
#include "support/OnX.h"
#include "support/Xvfb.h"

#if QUOR_HAVE_X11 && QUOR_HAVE_XTEST

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace Quor;
using namespace QuorTest;

namespace {

// Presses and releases the key of each keysym in turn on the server.
void PressKeys(Display* dpy, std::initializer_list<KeySym> keys) {
  for (KeySym sym : keys) {
    KeyCode code = XKeysymToKeycode(dpy, sym);
    ASSERT_NE(code, 0) << "the server's layout has no key for keysym " << sym;
    XTestFakeKeyEvent(dpy, code, True, 0);
    XTestFakeKeyEvent(dpy, code, False, 0);
    XSync(dpy, False);
  }
}

TEST(InputDialogsX11Test, TypingReplacesTheDefault) {
  CXvfb server(1024, 768);
  QUOR_REQUIRE_XVFB(server);
  RunOnX(server, [&](Display* dpy) {
    CWindow* owner = NewHostWindow(100, 100, 500, 360, "x11 input owner");
    int answer = -1;
    CDialogThread run([&] { return answer = owner->GetInteger("Width?", nullptr, kw::Default(1280)); });
    HWND ok = WaitForButtonCaption(L"Ok");
    HWND edit = EditBoxIn(GetParent(ok));
    if (!edit) {
      std::printf("the dialog shows no edit box\n");
      std::fflush(nullptr);
      _exit(1);
    }
    WaitWholeTextSelected(edit);
    // Keys go where the pointer is while no window manager gives the focus: over the dialog, once
    // the server shows it (the layer's connection thread maps it in its own time; keys typed over
    // the bare root are lost).
    RECT box{};
    GetWindowRect(edit, &box);
    POINT over{(box.left + box.right) / 2, box.top - 20};
    if (!WaitOnServer(dpy, [&] { return ServerShowsWindowAt(dpy, over); })) {
      std::printf("the server never showed the dialog\n");
      std::fflush(nullptr);
      _exit(1);
    }
    XTestFakeMotionEvent(dpy, -1, over.x, over.y, 0);
    XSync(dpy, False);
    PressKeys(dpy, {XK_8, XK_0, XK_0, XK_Return});
    run.Join();
    EXPECT_EQ(answer, 800);
  });
}

}  // namespace

#endif
