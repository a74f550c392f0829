// The application's debug output services and the toolkit's own system-menu items: the process
// window's start and start modes through the application, debug text and formatted text reaching
// its ring, showing and hiding, line numbers, neutral answers, and the items 16, 32 and 48 chosen
// from a window's system menu.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "AppChild.h"
#include "app/CQuorkit.h"
#include "app/LibraryInfo.h"
#include "app/ProcessWindow.h"
#include "engine/CEngineHost.h"
#include "engine/CWinEngine.h"
#include "options/KwFactories.h"
#include "platform/testing/TestEntry.h"
#include "support/ChildProcess.h"
#include "support/DibCanvas.h"
#include "support/RefusedHost.h"
#include "support/WaitIdle.h"
#include "support/Watchdog.h"
#include "support/WindowFixture.h"
#include "window/Window.h"

using namespace Quor;
using QuorTest::WaitIdle;

namespace {

using QuorTest::RunAppChild;
using QuorTest::stAppChild_t;

constexpr char kAboutItem[] = "About Quorkit Alpha Version (personal)";
constexpr char kProcessItem[] = "Show Process Monitor/Debug Window";
constexpr char kTerminateItem[] = "Terminate Process (for non-responsive program)";

// A chosen menu item arrives as a posted command; waits (under the test's watchdog) until the GUI
// thread has carried it out and every window thread is quiet again.
void WaitUntil(const std::function<bool()>& done) {
  while (!done()) Sleep(1);
  WaitIdle();
}

CProcessWindow* ProcessWindow() {
  CQuorkit* app = CQuorkit::GetStaticQuorkit();
  return app ? app->GetProcessWindow() : nullptr;
}

// The characters of a ring line, its items left out.
std::string TextOf(const stProcessLine_t& line) {
  std::string out;
  int i = 0;
  while (i < stProcessLine_t::kLineCodeMax && line.code[i]) {
    unsigned char c = line.code[i];
    if (c == CProcessWindow::kItemColour)
      i += 4;
    else if (c == CProcessWindow::kItemX || c == CProcessWindow::kItemTabPos)
      i += 3;
    else if (c < 32)
      i++;
    else
      out += (char)line.code[i++];
  }
  return out;
}

std::string CurrentLineText() {
  CProcessWindow* w = ProcessWindow();
  int current = w->CurrentLine();
  return current < 0 ? std::string() : TextOf(w->Ring()[current % CProcessWindow::kRingLines]);
}

// What a child reports of the application's process window: running, visible, text area open,
// line numbers shown, Control+C termination on.
std::string State() {
  CProcessWindow* w = ProcessWindow();
  std::string s;
  s += w && w->IsRunning() ? 'R' : '-';
  s += CQuorkit::IsProcessWindowVisible() ? 'V' : '-';
  s += w && w->TextAreaShown() ? 'O' : '-';
  s += w && w->LineNumbersShown() ? 'N' : '-';
  s += CQuorkit::GetStaticQuorkit()->CtrlCTerminates() ? 'C' : '-';
  return s;
}

TEST(AppDebugOutput, ProcessWindowIsMadeAtStartUpButNotStarted) {
  QUOR_WATCHDOG(30);
  CProcessWindow* w = ProcessWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->IsRunning());
  EXPECT_EQ(w->GetHandle(), nullptr);
  // Before a start there is no window to answer.
  EXPECT_FALSE(CQuorkit::IsProcessWindowVisible());
  EXPECT_FALSE(CQuorkit::ShowProcessWindowLineNumbers(true));
  EXPECT_FALSE(w->IsRunning());
}

// Each row starts the window in a child of its own, as a program does once.
TEST(AppDebugOutput, ShowProcessWindowModes) {
  QUOR_NEEDS_FRESH_PROCESS();
  const struct {
    int mode;
    const char* state;
  } cases[] = {
      {0, "RV-N-"},  // shown, text area closed
      {1, "RVON-"},  // shown and open
      {2, "R--N-"},  // hidden
      {7, "RV-N-"},  // any other: as 0
  };
  for (const auto& c : cases) {
    stAppChild_t child = RunAppChild([&] {
      bool started = CQuorkit::ShowProcessWindow(c.mode);
      // A running window is not started again, whatever the mode.
      bool again = CQuorkit::ShowProcessWindow(c.mode == 2 ? 1 : 2);
      WaitIdle();
      std::printf("%d%d %s", started, again, State().c_str());
    });
    ASSERT_TRUE(child.exited) << c.mode;
    EXPECT_EQ(child.output, std::string("11 ") + c.state) << c.mode;
  }
}

TEST(AppDebugOutput, SetProcessWindowModes) {
  QUOR_NEEDS_FRESH_PROCESS();
  const struct {
    int mode;
    const char* state;
  } cases[] = {
      {1, "RV-NC"}, {2, "RVONC"}, {3, "RVONC"}, {0, "R--NC"}, {-4, "R--NC"},
  };
  for (const auto& c : cases) {
    stAppChild_t child = RunAppChild([&] {
      bool result = CQuorkit::SetProcessWindowMode(c.mode);
      WaitIdle();
      std::printf("%d %s", result, State().c_str());
    });
    ASSERT_TRUE(child.exited) << c.mode;
    EXPECT_EQ(child.output, std::string("1 ") + c.state) << c.mode;
  }
}

// A start left for the first use: nothing of the window runs before it (asking whether it is
// visible starts nothing), and every first use, from either thread, leaves the window as the start
// made at once and then that use do.
TEST(AppDebugOutput, StartLeftForTheFirstUseEndsAsAStartMadeAtOnce) {
  QUOR_NEEDS_FRESH_PROCESS();
  const struct {
    const char* name;
    std::function<bool()> use;
  } uses[] = {
      {"write", [] { return CQuorkit::DebugWrite("{r}first{/} line\n"); }},
      {"empty write", [] { return CQuorkit::DebugWrite(""); }},
      {"show", [] { return CQuorkit::DebugShow(true, false); }},
      {"show open", [] { return CQuorkit::DebugShow(true, true); }},
      {"hide", [] { return CQuorkit::DebugShow(false, false); }},
      {"line numbers off", [] { return CQuorkit::ShowProcessWindowLineNumbers(false); }},
      {"start shown", [] { return CQuorkit::ShowProcessWindow(0); }},
      {"system menu item",
       [] {
         CWindow* main = CQuorkit::GetStaticQuorkit()->GetMainWindow();
         bool chosen = quor_test_choose_system_menu_item((uintptr_t)main->GetWindowHandle(), kProcessItem);
         WaitUntil([] { return CQuorkit::IsProcessWindowVisible(); });
         return chosen;
       }},
  };
  for (const auto& u : uses) {
    std::string outputs[2];
    for (int onFirstUse = 0; onFirstUse < 2; onFirstUse++) {
      stAppChild_t child = RunAppChild([&] {
        if (onFirstUse) {
          bool left = CQuorkit::SetProcessWindowModeOnFirstUse(0);
          WaitIdle();
          bool visible = CQuorkit::IsProcessWindowVisible();
          std::printf("%d%d %s %d | ", left, visible, State().c_str(),
                      ProcessWindow()->GetHandle() != nullptr);
        } else {
          CQuorkit::SetProcessWindowMode(0);
        }
        bool result = u.use();
        WaitIdle();
        std::printf("%d %s %d %s", result, State().c_str(), ProcessWindow()->LinesWritten(),
                    CurrentLineText().c_str());
      });
      ASSERT_TRUE(child.exited) << u.name;
      outputs[onFirstUse] = child.output;
    }
    EXPECT_EQ(outputs[1], "10 ----C 0 | " + outputs[0]) << u.name;
  }
}

// Without its GUI thread the application cannot serve: every service answers its neutral value
// and no process window starts.
TEST(AppDebugOutput, NeutralAnswersWhenTheApplicationCannotServe) {
  QUOR_NEEDS_FRESH_PROCESS();
  QuorTest::stAppChildOptions_t options;
  options.stderrApart = true;
  stAppChild_t child = RunAppChild(
      [] {
        QuorTest::RefuseHostWindow();
        int marker = 0;
        std::printf("%d%d%d%d%d%d%d%d%d %d %d", CQuorkit::ShowProcessWindow(0),
                    CQuorkit::DebugShow(true, true), CQuorkit::DebugShow(false, false),
                    CQuorkit::DebugWrite("text\n"), CQuorkit::DebugWriteViaWindow("text\n"),
                    CQuorkit::DebugPrintf("%d\n", 5), CQuorkit::SetProcessWindowMode(1),
                    CQuorkit::ShowProcessWindowLineNumbers(true), CQuorkit::IsProcessWindowVisible(),
                    CQuorkit::DebugWriteTo(&marker, "text\n") == &marker, ProcessWindow()->IsRunning());
      },
      options);
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.output, "000000000 1 0");
}

TEST(AppDebugOutput, DebugWriteStartsTheWindowAndReachesTheRingInOrder) {
  QUOR_WATCHDOG(60);
  CProcessWindow* w = ProcessWindow();
  ASSERT_NE(w, nullptr);
  // An empty text only starts the window (shown, text area closed).
  EXPECT_TRUE(CQuorkit::DebugWrite(""));
  ASSERT_TRUE(w->IsRunning());
  EXPECT_EQ(w->LinesWritten(), 0);
  EXPECT_TRUE(CQuorkit::IsProcessWindowVisible());
  EXPECT_FALSE(w->TextAreaShown());
  EXPECT_TRUE(w->LineNumbersShown());
  // The first text opens the text area.
  EXPECT_TRUE(CQuorkit::DebugWrite("{r}first{/} line\n"));
  EXPECT_TRUE(CQuorkit::DebugWriteViaWindow("second\n"));
  int marker = 0;
  EXPECT_EQ(CQuorkit::DebugWriteTo(&marker, "third\n"), &marker);
  EXPECT_EQ(CQuorkit::DebugWriteTo(&marker, nullptr), &marker);
  EXPECT_TRUE(CQuorkit::DebugPrintf("%s %d %.1f\n", "fourth", 4, 4.5));
  WaitIdle();
  EXPECT_TRUE(w->TextAreaShown());
  ASSERT_EQ(w->LinesWritten(), 4);
  const std::vector<std::string> expected = {"first line", "second", "third", "fourth 4 4.5"};
  for (size_t i = 0; i < expected.size(); i++) EXPECT_EQ(TextOf(w->Ring()[i]), expected[i]) << i;
  // The colour is an item of the first line.
  EXPECT_EQ(w->Ring()[0].code[0], CProcessWindow::kItemColour);
}

TEST(AppDebugOutput, AWindowWritesDebugTextOnlyWhileItIsThere) {
  QUOR_WATCHDOG(60);
  CProcessWindow* w = ProcessWindow();
  ASSERT_NE(w, nullptr);
  CWindow* window = CQuorkit::NewWindow(kw::Hidden(true));
  ASSERT_TRUE(window->isValid());
  EXPECT_TRUE(window->DebugWrite("{g}from a window{/}\n"));
  EXPECT_FALSE(CWindow::Fallback().DebugWrite("from no window\n"));
  QuorTest::DestroyOnGuiThread(window->GetWindowHandle());
  WaitUntil([&] { return !window->isValid(); });
  EXPECT_FALSE(window->DebugWrite("after the close\n"));
  WaitIdle();
  ASSERT_EQ(w->LinesWritten(), 1);
  EXPECT_EQ(TextOf(w->Ring()[0]), "from a window");
}

TEST(AppDebugOutput, DebugShowHidesAndShowsWithTheTextArea) {
  QUOR_WATCHDOG(60);
  CProcessWindow* w = ProcessWindow();
  ASSERT_NE(w, nullptr);
  // A window never started is started hidden, then shown with its text area open.
  EXPECT_TRUE(CQuorkit::DebugShow(true, true));
  EXPECT_TRUE(w->IsRunning());
  EXPECT_TRUE(CQuorkit::IsProcessWindowVisible());
  EXPECT_TRUE(w->TextAreaShown());
  // Hiding answers that the window runs.
  EXPECT_TRUE(CQuorkit::DebugShow(false, true));
  EXPECT_FALSE(CQuorkit::IsProcessWindowVisible());
  EXPECT_TRUE(CQuorkit::DebugShow(true, false));
  EXPECT_TRUE(CQuorkit::IsProcessWindowVisible());
  EXPECT_TRUE(CQuorkit::ShowProcessWindowLineNumbers(false));
  EXPECT_FALSE(w->LineNumbersShown());
  EXPECT_TRUE(CQuorkit::ShowProcessWindowLineNumbers(true));
  EXPECT_TRUE(w->LineNumbersShown());
}

// The formatted text is cut at the scratch text's capacity less one; the cut lands inside a line,
// whose kept start is the last line written.
TEST(AppDebugOutput, DebugPrintfCutsLongOutputAtTheScratchTextsCapacity) {
  QUOR_WATCHDOG(60);
  CQuorkit* app = CQuorkit::GetStaticQuorkit();
  stEngineWindow_t* record = app->GetEngine()->FindWindowById(app->GetMainWindowId());
  ASSERT_NE(record, nullptr);
  int capacity = record->textBuffer2.GetCapacity();
  ASSERT_GE(capacity, 10241);
  std::string text;
  for (int i = 0; (int)text.size() < capacity + 500; i++)
    text += "line " + std::to_string(i) + " of the long text\n";
  ASSERT_TRUE(CQuorkit::DebugPrintf("%s", text.c_str()));
  std::string kept = text.substr(0, (size_t)capacity - 1);
  EXPECT_EQ(std::string(record->textBuffer2.GetText()), kept);
  ASSERT_NE(kept.back(), '\n');  // the fixture cuts inside a line
  EXPECT_EQ(CurrentLineText(), kept.substr(kept.rfind('\n') + 1));
  // Text given as an argument is never read as a format.
  ASSERT_TRUE(CQuorkit::DebugPrintf("\n%s\n", "100%s %n %x"));
  EXPECT_EQ(CurrentLineText(), "100%s %n %x");
  EXPECT_FALSE(CQuorkit::DebugPrintf(nullptr));
}

// [SECTION] The toolkit's system-menu items, chosen from a window's system menu

TEST(AppSystemMenu, ProcessItemShowsTheWindowOpenWhenItIsNotVisible) {
  QUOR_WATCHDOG(60);
  CWindow* main = CQuorkit::GetStaticQuorkit()->GetMainWindow();
  ASSERT_NE(main, nullptr);
  CProcessWindow* w = ProcessWindow();
  // Not started yet: the item starts it, shown with its text area open.
  ASSERT_FALSE(w->IsRunning());
  EXPECT_TRUE(quor_test_choose_system_menu_item((uintptr_t)main->GetWindowHandle(), kProcessItem));
  WaitUntil([] { return CQuorkit::IsProcessWindowVisible(); });
  EXPECT_TRUE(w->IsRunning());
  EXPECT_TRUE(w->TextAreaShown());
  // Hidden by the program: shown again.
  CQuorkit::DebugShow(false, false);
  ASSERT_FALSE(CQuorkit::IsProcessWindowVisible());
  EXPECT_TRUE(quor_test_choose_system_menu_item((uintptr_t)main->GetWindowHandle(), kProcessItem));
  WaitUntil([] { return CQuorkit::IsProcessWindowVisible(); });
  EXPECT_TRUE(ProcessWindow()->TextAreaShown());
}

TEST(AppSystemMenu, ProcessItemLeavesAVisibleWindowAsItIs) {
  QUOR_WATCHDOG(60);
  CWindow* main = CQuorkit::GetStaticQuorkit()->GetMainWindow();
  ASSERT_TRUE(CQuorkit::ShowProcessWindow(0));  // shown, text area closed
  ASSERT_TRUE(CQuorkit::IsProcessWindowVisible());
  EXPECT_TRUE(quor_test_choose_system_menu_item((uintptr_t)main->GetWindowHandle(), kProcessItem));
  WaitIdle();
  EXPECT_TRUE(CQuorkit::IsProcessWindowVisible());
  EXPECT_FALSE(ProcessWindow()->TextAreaShown());
}

BOOL CALLBACK CollectInfoWindows(HWND hwnd, LPARAM list) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  if (wcscmp(name, kLibInfoClassName) == 0) ((std::vector<HWND>*)list)->push_back(hwnd);
  return TRUE;
}

TEST(AppSystemMenu, AboutItemOpensAnInformationWindowPerPick) {
  QUOR_WATCHDOG(60);
  CEngineHost* host = CQuorkit::GetStaticQuorkit()->GetEngineHost();
  ASSERT_NE(host, nullptr);
  CWindow* window = host->NewHiddenWindow(40, 40, 200, 120, "picker", "");
  ASSERT_TRUE(window && window->isValid());
  HWND hwnd = window->GetWindowHandle();
  for (int pick = 1; pick <= 2; pick++) {
    EXPECT_TRUE(quor_test_choose_system_menu_item((uintptr_t)hwnd, kAboutItem));
    WaitIdle();
    std::vector<HWND> open;
    EnumWindows(CollectInfoWindows, (LPARAM)&open);
    EXPECT_EQ((int)open.size(), pick);
  }
  std::vector<HWND> open;
  EnumWindows(CollectInfoWindows, (LPARAM)&open);
  ASSERT_FALSE(open.empty());
  int width = 0, height = 0;
  long long bytes = quor_test_snapshot_window((uintptr_t)open[0], 1, nullptr, 0, &width, &height);
  ASSERT_GT(bytes, 0);
  std::vector<uint32_t> pixels((size_t)bytes / 4);
  quor_test_snapshot_window((uintptr_t)open[0], 1, pixels.data(), bytes, &width, &height);
  CDibCanvas canvas(width, height);
  std::memcpy(canvas.Bits(), pixels.data(), (size_t)bytes);
  canvas.SavePng("/tmp/app_about_window.png");
  // The version text's colour sits in the bottom-right corner.
  int n = 0;
  for (int y = height - 25; y < height - 5; y++)
    for (int x = width - 200; x < width - 10; x++) {
      uint32_t p = pixels[(size_t)y * width + x];
      if (abs((int)((p >> 16) & 0xFF) - 190) < 12 && abs((int)((p >> 8) & 0xFF) - 190) < 12 &&
          abs((int)(p & 0xFF) - 90) < 12)
        n++;
    }
  EXPECT_GT(n, 30);
  for (HWND w : open) SendMessageW(w, WM_CLOSE, 0, 0);
}

TEST(AppSystemMenu, TerminateItemEndsTheProcessWithStatus255) {
  QUOR_NEEDS_FRESH_PROCESS();
  QuorTest::stChildResult_t r = QuorTest::RunInChild(
      [] {
        CWindow* main = CQuorkit::GetStaticQuorkit()->GetMainWindow();
        if (!main) _exit(10);
        if (!quor_test_choose_system_menu_item((uintptr_t)main->GetWindowHandle(), kTerminateItem)) _exit(11);
        // The command is posted: the GUI thread ends the process when it gets to it; a child that
        // never ends is ended by the time limit, and the test fails.
        for (;;) Sleep(1000);
      },
      60);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 255);
}

// A screenful of coloured lines with line numbers, written through the application.
TEST(AppDebugOutput, ScreenfulOfColouredLinesWithNumbers) {
  QUOR_WATCHDOG(60);
  quor_test_mouse_move(10, 500);  // the cursor away from the window
  ASSERT_TRUE(CQuorkit::SetProcessWindowMode(3));
  const char* colours[] = {"r", "g", "c", "y", "m", "w"};
  for (int i = 1; i <= 40; i++)
    CQuorkit::DebugPrintf("{%s}line %d{/} plain text {b}bold{/} after\n", colours[i % 6], i);
  WaitIdle();
  CProcessWindow* w = ProcessWindow();
  ASSERT_TRUE(w->LineNumbersShown());
  auto snapshot = [w](const char* png) {
    int width = 0, height = 0;
    long long bytes = quor_test_snapshot_window((uintptr_t)w->GetHandle(), 1, nullptr, 0, &width, &height);
    std::vector<uint32_t> pixels(bytes > 0 ? (size_t)bytes / 4 : 0);
    if (bytes <= 0) return pixels;
    quor_test_snapshot_window((uintptr_t)w->GetHandle(), 1, pixels.data(), bytes, &width, &height);
    CDibCanvas canvas(width, height);
    std::memcpy(canvas.Bits(), pixels.data(), (size_t)bytes);
    canvas.SavePng(png);
    return pixels;
  };
  std::vector<uint32_t> numbered = snapshot("/tmp/app_process_window_lines.png");
  ASSERT_EQ(numbered.size(), (size_t)460 * 300);  // the open skin
  int red = 0;
  for (uint32_t p : numbered)
    if (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60) red++;
  EXPECT_GT(red, 100);
  // Without numbers the text moves left into their column: the column's pixels change.
  ASSERT_TRUE(CQuorkit::ShowProcessWindowLineNumbers(false));
  WaitIdle();
  std::vector<uint32_t> plain = snapshot("/tmp/app_process_window_plain.png");
  ASSERT_EQ(plain.size(), numbered.size());
  int changed = 0;
  for (int y = 40; y < 260; y++)
    for (int x = 4; x < 30; x++) changed += numbered[(size_t)y * 460 + x] != plain[(size_t)y * 460 + x];
  EXPECT_GT(changed, 1000);
}

}  // namespace
