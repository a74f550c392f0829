// A question keeps the keyboard on the x11 display, on an X server of the test's own, with real
// (XTest) pointer and keys: a second window of the script closed by its close box while a number
// dialog or a message box waits, the keys typed next answer the question. The display opens once
// per process, so each case runs the toolkit in a child.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "options/KwFactories.h"
#include "platform/display/Display.h"
#include "support/DialogDriver.h"
#include "support/HostWindow.h"
#include "support/OnX.h"
#include "support/Xvfb.h"

#if QUOR_HAVE_X11 && QUOR_HAVE_XTEST

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <X11/keysym.h>

#include "support/XTestInput.h"

using namespace Quor;
using namespace QuorTest;

namespace {

// A keycode of the server's keyboard that types sym at every level: the layout's own when it has
// one, else a keycode with no keysyms, given sym (the toolkit hears of the new mapping first).
KeyCode KeycodeFor(Display* dpy, KeySym sym) {
  if (KeyCode code = XKeysymToKeycode(dpy, sym)) return code;
  int minCode = 0, maxCode = 0, perCode = 0;
  XDisplayKeycodes(dpy, &minCode, &maxCode);
  KeySym* map = XGetKeyboardMapping(dpy, (KeyCode)minCode, maxCode - minCode + 1, &perCode);
  int spare = 0;
  for (int code = maxCode; code >= minCode && !spare; code--) {
    bool empty = true;
    for (int i = 0; i < perCode; i++) empty &= map[(code - minCode) * perCode + i] == NoSymbol;
    if (empty) spare = code;
  }
  XFree(map);
  Require(spare != 0, "the server's keyboard has no spare keycode");
  std::vector<KeySym> syms((size_t)perCode, sym);
  XChangeKeyboardMapping(dpy, spare, perCode, syms.data(), 1);
  XSync(dpy, False);
  return (KeyCode)spare;
}

void PressKeys(Display* dpy, std::initializer_list<KeySym> keys) {
  for (KeySym sym : keys) {
    KeyCode code = XKeysymToKeycode(dpy, sym);
    Require(code != 0, "the server's layout has no key for a keysym the test types");
    XTestFakeKeyEvent(dpy, code, True, 0);
    XTestFakeKeyEvent(dpy, code, False, 0);
    XSync(dpy, False);
  }
}

// The title of the window that has the server's keyboard focus (empty when none has it).
std::string FocusedTitle(Display* dpy) {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(dpy, &focus, &revert);
  if (focus == None || focus == PointerRoot) return "";
  char* name = nullptr;
  std::string title;
  if (XFetchName(dpy, focus, &name) && name) title = name;
  if (name) XFree(name);
  return title;
}

struct stCase_t {
  const char* name;
  const wchar_t* control;  // a caption in the question's window
  std::function<int(CWindow*)> ask;
  std::initializer_list<KeySym> keys;
  int expected;
};

}  // namespace

TEST(QuestionKeyboardX11Test, TheKeysTypedAfterAnotherWindowClosedAnswerTheQuestion) {
  CXvfb server(1024, 768);
  QUOR_REQUIRE_XVFB(server);
  const stCase_t cases[] = {
      {"a number dialog",
       L"Ok",
       [](CWindow* owner) { return owner->GetInteger("How many?", nullptr, kw::Default(5)); },
       {XK_7, XK_Return},
       7},
      {"the layer's message box",
       L"Cancel",
       [](CWindow*) { return MessageBoxA(nullptr, "Keep it?", "Question", MB_YESNOCANCEL); },
       {XK_Tab, XK_Return},
       IDNO},
  };
  for (const stCase_t& c : cases) {
    SCOPED_TRACE(c.name);
    stOnX_t how;
    how.timeoutSeconds = 30;
    RunOnX(
        server,
        [&](Display* dpy) {
          CWindow* owner = NewHostWindow(60, 60, 400, 300, "x11 question owner");
          CWindow* second = NewHostWindow(560, 80, 300, 200, "x11 second");
          second->SetHideOnClosePress(1);
          WaitIdle();
          POINT box = CloseBoxOf(second->GetWindowHandle());
          Require(box.x >= 0, "the second window shows no close box");
          CQuestionsWait waits;
          int answer = -1;
          CDialogThread run([&] { return answer = c.ask(owner); });
          HWND question = GetAncestor(WaitForControl(c.control), GA_ROOT);
          WaitIdle();
          Plat::DisplayFlush();
          ClickOnServer(dpy, box);
          WaitHidden(second->GetWindowHandle());
          WaitIdle();
          Plat::DisplayFlush();
          // The pointer rests away from every window: the keys follow the focus, not the pointer. They are
          // typed once the server gives the keyboard to the question (or after a while, to fail).
          XTestFakeMotionEvent(dpy, -1, 1000, 740, 0);
          XSync(dpy, False);
          char title[128] = {};
          GetWindowTextA(question, title, sizeof title);
          for (int tries = 0; tries < 5000 && FocusedTitle(dpy) != title; tries++) Sleep(1);
          PressKeys(dpy, c.keys);
          // The keys alone answer: where they go astray the question waits, and the child's time limit
          // ends the case as failed.
          WaitIdle();
          run.Join();
          EXPECT_EQ(answer, c.expected);
        },
        how);
  }
}

// Keys typed ahead, as a quick typist types them: the Return that closes a refusal box and the
// answer after it all reach the server while the box still has the keyboard, so the answer's keys
// come to the toolkit as keys of an X window it has since let go, input context and all. They are
// the user's all the same, and type what they type in a window that has one (with the locale's
// input method: characters of the layout's own keysyms, a dead key and its letter). The test holds
// the server (a grab) from the box's Return until the answer is typed: the toolkit destroys the box
// meanwhile, but the server, handling none of its requests, keeps giving the keys to the box.
TEST(QuestionKeyboardX11Test, KeysTypedAheadOfAClosingRefusalAnswerTheDialog) {
  CXvfb server(1024, 768);
  QUOR_REQUIRE_XVFB(server);
  struct stTypedCase_t {
    const char* name;
    const char* locale;  // null: the child's own
    std::vector<KeySym> keys;
    const char* expected;  // UTF-8
  };
  const stTypedCase_t cases[] = {
      {"plain letters", nullptr, {XK_a, XK_b}, "ab"},
      {"letters of a Cyrillic layout, input method in use",
       "C.UTF-8",
       {XK_Cyrillic_zhe, XK_Cyrillic_a},
       "\u0436\u0430"},
      {"a dead key and its letter, input method in use", "C.UTF-8", {XK_dead_acute, XK_e}, "\u00e9"},
  };
  for (const stTypedCase_t& c : cases) {
    SCOPED_TRACE(c.name);
    stOnX_t how;
    how.timeoutSeconds = 30;
    how.locale = c.locale;
    RunOnX(
        server,
        [&](Display* dpy) {
          // The keys get their keycodes before anything is asked: the toolkit hears of the new
          // mapping long before they are typed.
          std::vector<KeyCode> codes;
          for (KeySym sym : c.keys) codes.push_back(KeycodeFor(dpy, sym));
          CWindow* owner = NewHostWindow(60, 60, 400, 300, "x11 text owner");
          WaitIdle();
          std::string answer = "(none)";
          bool canceled = true;
          CDialogThread run([&] {
            CString text;
            owner->GetString(text, "Name?", &canceled);
            answer = text.GetText() ? text.GetText() : "";
            return 0;
          });
          HWND dialog = GetAncestor(WaitForControl(L"Ok"), GA_ROOT);
          WaitIdle();
          Plat::DisplayFlush();
          XTestFakeMotionEvent(dpy, -1, 1000, 740, 0);
          XSync(dpy, False);
          char title[128] = {};
          GetWindowTextA(dialog, title, sizeof title);
          for (int tries = 0; tries < 5000 && FocusedTitle(dpy) != title; tries++) Sleep(1);
          // Return on the empty box: the refusal comes up and takes the keyboard.
          PressKeys(dpy, {XK_Return});
          for (int tries = 0; tries < 5000 && FocusedTitle(dpy) != "Entry Blank"; tries++) Sleep(1);
          Require(FocusedTitle(dpy) == "Entry Blank", "the refusal never took the keyboard");
          HWND refusal = FindWindowA(nullptr, "Entry Blank");
          Require(refusal != nullptr, "the refusal is not a window of the layer");
          // A first key (Shift, typing nothing) gives the refusal its input context before the grab:
          // making one may wait on the server. The layer has it once it reports the Shift pressed.
          GetAsyncKeyState(VK_SHIFT);
          PressKeys(dpy, {XK_Shift_L});
          for (int tries = 0; tries < 5000 && !(GetAsyncKeyState(VK_SHIFT) & 1); tries++) Sleep(1);
          // Everything shown first: a connection thread waiting on the server for a picture once
          // the grab is on would read no key before it ends.
          WaitIdle();
          Plat::DisplayFlush();
          XGrabServer(dpy);
          PressKeys(dpy, {XK_Return});
          for (int tries = 0; tries < 20000 && IsWindow(refusal); tries++) Sleep(1);
          Require(!IsWindow(refusal), "the refusal's Return did not close it");
          for (KeyCode code : codes) {
            XTestFakeKeyEvent(dpy, code, True, 0);
            XTestFakeKeyEvent(dpy, code, False, 0);
          }
          PressKeys(dpy, {XK_Return});
          XUngrabServer(dpy);
          XSync(dpy, False);
          // Keys gone astray leave the dialog waiting: the child's time limit then fails the case.
          run.Join();
          EXPECT_EQ(answer, c.expected);
          EXPECT_FALSE(canceled);
        },
        how);
  }
}

#endif
