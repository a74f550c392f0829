// A question that waits keeps the keyboard while the script's other windows come and go: a second
// window, an image view or a before/after viewer closed by its close box, a window of another
// thread shown or hidden. What is typed next goes into the question, which answers with it. Each
// question kind is answered with the keys it takes: the number and text dialogs typing and Return,
// the file dialog a typed name and Return, the layer's message box Tab and Return; the toolkit's
// message dialogs take no keys and keep the focus until a click answers them. Where the keys go
// astray, a click answers what the dialog then holds (its default), so a lost keyboard shows as a
// wrong answer instead of a dialog left waiting.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "app/CQuorkit.h"
#include "options/KwFactories.h"
#include "support/ControlInput.h"
#include "support/DialogDriver.h"
#include "support/EngineFixture.h"
#include "support/HostWindow.h"
#include "support/Watchdog.h"
#include "viewers/BeforeAfter.h"
#include "viewers/ImageView.h"
#include "window/Window.h"

using namespace Quor;
using namespace QuorTest;

namespace {

CBitmap Grey(int width, int height) {
  CBitmap b(stBitmap24_t::Make(width, height));
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width * 3; x++) b.pixels[(size_t)b.stride * y + x] = 128;
  return b;
}

// The window of the question the script's thread shows: a visible top-level window that was not
// shown before it, and that holds a control with the caption.
HWND WaitForQuestion(const wchar_t* caption) { return GetAncestor(WaitForControl(caption), GA_ROOT); }

HWND ControlIn(HWND parent, const wchar_t* caption) {
  dialogs::stFind_t f{caption, nullptr, nullptr};
  EnumChildWindows(parent, dialogs::FindChild, (LPARAM)&f);
  return f.found;
}

// Where the keys go now: the top-level window of the focus.
HWND KeyboardRoot() {
  HWND focus = GetFocus();
  return focus ? GetAncestor(focus, GA_ROOT) : nullptr;
}

std::string TitleOf(HWND h) {
  char text[128] = {};
  if (h) GetWindowTextA(h, text, sizeof text);
  return h ? "\"" + std::string(text) + "\"" : "none";
}

// A plain window of the test's own thread (not the toolkit's), for shows and hides from a thread
// other than the question's.
HWND PlainWindow() {
  static ATOM registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"QuestionKeyboardPlain";
    return RegisterClassW(&wc);
  }();
  EXPECT_NE(registered, 0);
  return CreateWindowExW(0, L"QuestionKeyboardPlain", L"plain", WS_OVERLAPPEDWINDOW, 600, 500, 240, 160,
                         nullptr, nullptr, nullptr, nullptr);
}

// What else the script has open while the question waits, and what happens to it then.
struct stOther_t {
  const char* name;
  std::function<HWND()> open;              // before the question, on the test's thread
  std::function<void(HWND)> whileWaiting;  // once the question shows
  std::function<void(HWND)> after;         // once the question has answered
};

// A question, asked on the script's thread, with the keys that answer it and its answer.
struct stQuestion_t {
  const char* name;
  const wchar_t* control;  // a caption in its window, to find it
  std::function<std::string()> ask;
  std::function<void(HWND)> keys;      // given once the other window came or went
  std::function<void(HWND)> fallback;  // a click that ends it, when the keys went astray
  std::string expected;
};

void ClickCaption(HWND question, const wchar_t* caption) {
  if (HWND b = ControlIn(question, caption)) ClickControl(b);
}

TEST(QuestionKeyboard, AQuestionKeepsTheKeysWhileOtherWindowsComeAndGo) {
  QUOR_WATCHDOG(120);
  StartApp();
  CQuestionsWait waits;
  // The script's own window, which keeps its event loop going: the other windows' closes leave the
  // program's questions up.
  CWindow* main = NewHostWindow(40, 40, 400, 300, "Main");
  main->SetPrimaryWindow(true);
  main->NewInputBox(10, 10, 200, 0);
  WaitIdle();
  CBitmap picture = Grey(300, 200);
  const std::string existing = std::string(QUOR_TEST_SOURCE_DIR) + "/QuestionKeyboardTest.cpp";
  CImageWin* view = nullptr;
  ImgBeforeAfter* pair = nullptr;
  stOther_t others[] = {
      {"a second window closed",
       [] {
         CWindow* w = NewHostWindow(500, 60, 300, 200, "Second");
         w->SetHideOnClosePress(1);
         return w->GetWindowHandle();
       },
       [](HWND h) { quor_test_click_close_box((uintptr_t)h); }, [](HWND) {}},
      {"an image view closed",
       [&] {
         view = new CImageWin(picture);
         return view->GetWindow()->GetWindowHandle();
       },
       [](HWND h) { quor_test_click_close_box((uintptr_t)h); },
       [&](HWND) {
         delete view;
         view = nullptr;
       }},
      {"a before/after viewer closed",
       [&] {
         pair = new ImgBeforeAfter();
         CQuorkit::ImgBeforeAfter(*pair, picture, picture, kw::Percent(40));
         return pair->GetViewerForTest()->GetWindowHandle();
       },
       [](HWND h) { quor_test_click_close_box((uintptr_t)h); },
       [&](HWND) {
         delete pair;
         pair = nullptr;
       }},
      {"another thread's window shown", [] { return PlainWindow(); }, [](HWND h) { ShowWindow(h, SW_SHOW); },
       [](HWND h) { DestroyWindow(h); }},
      {"another thread's window hidden",
       [] {
         HWND h = PlainWindow();
         ShowWindow(h, SW_SHOW);
         return h;
       },
       [](HWND h) {
         // Its user's click makes it the active window first, as a close box's click would.
         SetActiveWindow(h);
         ShowWindow(h, SW_HIDE);
       },
       [](HWND h) { DestroyWindow(h); }},
  };
  auto typeAndReturn = [](const char* text) {
    return [text](HWND) {
      Type(text);
      Key(VK_RETURN);
    };
  };
  auto clickOk = [](HWND q) { ClickCaption(q, L"Ok"); };
  // The toolkit's message dialogs take no keys: Tab and Return change nothing, the focus stays.
  auto noKeys = [](HWND q) {
    EXPECT_EQ(GetActiveWindow(), q);
    EXPECT_EQ(KeyboardRoot(), q);
    Key(VK_TAB);
    Key(VK_RETURN);
    EXPECT_EQ(KeyboardRoot(), q);
  };
  stQuestion_t questions[] = {
      {"GetInteger", L"Ok",
       [] { return std::to_string(CQuorkit::GetInteger("How many?", nullptr, kw::Default(5))); },
       typeAndReturn("7"), clickOk, "7"},
      {"GetFloat", L"Ok",
       [] {
         char text[32];
         std::snprintf(text, sizeof text, "%g", CQuorkit::GetFloat("How much?", nullptr, kw::Default(2.5f)));
         return std::string(text);
       },
       typeAndReturn("7"), clickOk, "7"},
      {"GetString (Escape empties the box)", L"Ok",
       [] {
         CString out;
         return std::string(CQuorkit::GetString(out, "Your name?", nullptr, kw::Default("Ada")).GetText());
       },
       [](HWND) {
         Key(VK_ESCAPE);
         Type("Bob");
         Key(VK_RETURN);
       },
       clickOk, "Bob"},
      {"WindowGetInteger", L"Ok",
       [main] { return std::to_string(main->GetInteger("How many?", nullptr, kw::Default(5))); },
       typeAndReturn("7"), clickOk, "7"},
      {"WindowGetFloat", L"Ok",
       [main] {
         char text[32];
         std::snprintf(text, sizeof text, "%g", main->GetFloat("How much?", nullptr, kw::Default(2.5f)));
         return std::string(text);
       },
       typeAndReturn("7"), clickOk, "7"},
      {"YesNoWindow", L"No", [] { return std::to_string(CQuorkit::YesNoWindow("Go on?")); }, noKeys,
       [](HWND q) { ClickCaption(q, L"No"); }, "0"},
      {"YesNoCancelWindow", L"Cancel", [] { return std::to_string(CQuorkit::YesNoCancelWindow("Go on?")); },
       noKeys, [](HWND q) { ClickCaption(q, L"No"); }, "0"},
      {"OkCancelWindow", L"Cancel", [] { return std::to_string(CQuorkit::OkCancelWindow("Go on?")); }, noKeys,
       [](HWND q) { ClickCaption(q, L"Ok"); }, "1"},
      {"the file dialog (a typed name and Return)", L"Cancel",
       [main] { return std::string(main->GetOpenFile(nullptr).GetText()); },
       [&existing](HWND) {
         Type(existing.c_str());
         Key(VK_RETURN);
       },
       [](HWND q) { ClickCaption(q, L"Cancel"); }, existing},
      {"the layer's message box (Tab and Return)", L"Cancel",
       [] { return std::to_string(MessageBoxA(nullptr, "Keep it?", "Question", MB_YESNOCANCEL)); },
       [](HWND) {
         Key(VK_TAB);
         Key(VK_RETURN);
       },
       [](HWND q) { ClickCaption(q, L"Cancel"); }, std::to_string(IDNO)},
  };
  for (const stOther_t& other : others) {
    for (const stQuestion_t& question : questions) {
      SCOPED_TRACE(std::string(question.name) + ", " + other.name);
      HWND h = other.open();
      ASSERT_NE(h, nullptr);
      WaitIdle();
      std::string answer;
      CDialogThread run([&] {
        answer = question.ask();
        return 0;
      });
      HWND q = WaitForQuestion(question.control);
      WaitIdle();
      other.whileWaiting(h);
      WaitIdle();
      EXPECT_EQ(KeyboardRoot(), q) << "the keys go elsewhere: " << TitleOf(KeyboardRoot()) << " focus "
                                   << TitleOf(GetFocus()) << " active " << TitleOf(GetActiveWindow());
      question.keys(q);
      if (!run.done.load()) question.fallback(q);
      run.Join();
      EXPECT_EQ(answer, question.expected);
      WaitHidden(q);
      other.after(h);
      WaitIdle();
    }
  }
  DestroyHostWindow(main);
}

}  // namespace
