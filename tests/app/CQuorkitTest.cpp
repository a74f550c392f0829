/*
 * Checks how the application object starts, what it shares and how it shuts down. Tests on a
 * running application use the one object of the test process, so what they change stays visible to
 * later tests. Those that need a first start, a refused start or an exit run a lambda in a child
 * process through RunAppChild. The child prints its state as text, and the parent compares that
 * text with the expected output, since the checks are made in the parent. The child's options
 * decide whether it writes to a terminal and whether standard error is kept apart, and both affect
 * what is captured.
 */
#include "app/CQuorkit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "AppChild.h"
#include "app/AppLoadTime.h"
#include "app/ConsoleOutput.h"
#include "app/LibraryInfo.h"
#include "engine/CEngineHost.h"
#include "engine/CWinEngine.h"
#include "engine/GuiThread.h"
#include "engine/Vsync.h"
#include "platform/testing/TestEntry.h"
#include "platform/user/MessageBox.h"
#include "support/RefusedHost.h"
#include "support/Watchdog.h"

using Quor::stEngineWindow_t;

using namespace Quor;

// The application may already be running when this test begins, so it does not look at the start
// itself. It requires that repeated calls return the same object and that the engine, its host and
// the main window exist by then.
TEST(CQuorkit, StartsOnce) {
  QUOR_WATCHDOG(30);
  CQuorkit* app = CQuorkit::GetStaticQuorkit();
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(CQuorkit::GetStaticQuorkit(), app);
  ASSERT_NE(app->GetEngineHost(), nullptr);
  ASSERT_NE(app->GetEngine(), nullptr);
  EXPECT_NE(app->GetMainWindowHandle(), nullptr);
}

TEST(CQuorkit, ControlCSwitchMakesOneAcceleratorTable) {
  QUOR_WATCHDOG(30);
  ASSERT_NE(CQuorkit::GetStaticQuorkit(), nullptr);
  EXPECT_TRUE(CQuorkit::SetCtrlCTerminate(true));
  // The handle is kept to show that switching on again reuses the table instead of making a second
  // one. The test ends with the switch off, so later tests in this process do not inherit it.
  HACCEL table = g_accelerators.load();
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(CQuorkit::GetStaticQuorkit()->CtrlCTerminates());
  EXPECT_TRUE(CQuorkit::SetCtrlCTerminate(true));
  EXPECT_EQ(g_accelerators.load(), table);
  // Switching off keeps the table: the engine then ignores the command.
  EXPECT_TRUE(CQuorkit::SetCtrlCTerminate(false));
  EXPECT_EQ(g_accelerators.load(), table);
  EXPECT_FALSE(CQuorkit::GetStaticQuorkit()->CtrlCTerminates());
}

TEST(CQuorkit, MainWindowIsHiddenAndKnownToTheEngine) {
  QUOR_WATCHDOG(30);
  CQuorkit* app = CQuorkit::GetStaticQuorkit();
  HWND main = app->GetMainWindowHandle();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(app->GetEngine()->mainWindow, main);
  EXPECT_FALSE(IsWindowVisible(main));
  // Eight bytes hold up to seven characters, so a title longer than the two underscores would
  // still show as a difference and not be cut down to a match.
  char title[8] = {};
  GetWindowTextA(main, title, sizeof(title));
  EXPECT_STREQ(title, "__");
  stEngineWindow_t* record = app->GetEngine()->FindWindowById(app->GetMainWindowId());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->autoUpdate.load(), 0);  // "noautoupdate"
}

TEST(CQuorkit, RunOnGuiThreadRunsThere) {
  QUOR_WATCHDOG(30);
  DWORD ranOn = 0;
  // The lambda writes to a local by reference and the value is read on the next line, so
  // RunOnGuiThread has to return after the lambda has run, not just queue it.
  CQuorkit::RunOnGuiThread([&ranOn] { ranOn = GetCurrentThreadId(); });
  EXPECT_EQ(ranOn, g_guiThreadId.load());
}

// [SECTION] Start-up in child processes: each starts the application from nothing.

namespace {

using QuorTest::RunAppChild;
using QuorTest::stAppChild_t;
using QuorTest::stAppChildOptions_t;

// Standard error stays the test's own (a sanitizer's exit report lands there).
stAppChildOptions_t Apart() {
  stAppChildOptions_t options;
  options.stderrApart = true;
  return options;
}

// For tests of the banner, the title and the console window, which depend on standard output being
// a terminal. The escape sequences then become part of the captured output.
stAppChildOptions_t OnTerminal() {
  stAppChildOptions_t options;
  options.terminal = true;
  return options;
}

}  // namespace

TEST(CQuorkitStartup, SecondConstructionWarnsAndSharesTheState) {
  QUOR_NEEDS_FRESH_PROCESS();
  stAppChild_t child = RunAppChild([] {
    CQuorkit* first = CQuorkit::GetStaticQuorkit();
    // The answer is arranged before the constructor runs, because the constructor shows a modal
    // box and would otherwise wait there for a user.
    quor_test_answer_message_box(IDOK);
    CQuorkit* second = new CQuorkit(nullptr);
    stMessageBoxRecord_t box = GetLastMessageBoxForTest();
    std::printf("boxes=%d type=%u\ncaption=%s\ntext=%s\n", box.count, box.type, box.caption.c_str(),
                box.text.c_str());
    // The four digits compare the main window's id and handle, the engine and the host, so "1111"
    // means that the second object shares them all. Current() must still be the first object.
    std::printf("same=%d%d%d%d current=%d\n", second->GetMainWindowId() == first->GetMainWindowId(),
                second->GetMainWindowHandle() == first->GetMainWindowHandle(),
                second->GetEngine() == first->GetEngine(), second->GetEngineHost() == first->GetEngineHost(),
                CQuorkit::Current() == first);
  });
  ASSERT_TRUE(child.exited) << child.output;
  EXPECT_EQ(
      child.output,
      "boxes=1 type=" + std::to_string(MB_ICONWARNING | MB_OK) +
          "\ncaption=Multiple Quorkit Instantiations\n"
          "text=Quorkit has already been instantiated.  This may result in unpredictable behavior.\n\nPlease "
          "change your code to create only one instance of Quorkit\n\nIf you used CQuorkit::AutoWindow() to "
          "create Quorkit, use CQuorkit::GetStaticQuorkit() to get the Quorkit object rather than creating a "
          "new one.\n"
          "same=1111 current=1\n");
}

TEST(CQuorkitStartup, FailedStartIsReportedOnceAndServicesAnswerNeutrally) {
  QUOR_NEEDS_FRESH_PROCESS();
  stAppChild_t child = RunAppChild([] {
    // The refusal has to be in place before the first GetStaticQuorkit(), which is the call that
    // tries to start. The second call must not report again: the whole output is compared, so a
    // repeated message would fail the test.
    QuorTest::RefuseHostWindow();
    CQuorkit* app = CQuorkit::GetStaticQuorkit();
    CQuorkit::GetStaticQuorkit();
    bool ctrlC = CQuorkit::SetCtrlCTerminate(true);
    // The hand-over record exists even after a failed start. It names the application and has a
    // null engine, which gives "11".
    stDllPackage_t* record = GetQuorDLLControl();
    std::printf("app=%d engine=%d ctrlc=%d record=%d%d\n", app != nullptr, app->GetEngine() != nullptr, ctrlC,
                record->pQuorkit == app, record->pTovWindow == nullptr);
  });
  ASSERT_TRUE(child.exited) << child.output;
  const std::string message =
      "Quorkit could not start its GUI thread: windows, dialogs and events are not available.\n";
  EXPECT_EQ(child.output, message + "app=1 engine=0 ctrlc=0 record=11\n");
}

TEST(CQuorkitStartup, ModeFlagsStartClearedAndPythonModeIsReported) {
  QUOR_NEEDS_FRESH_PROCESS();
  stAppChild_t child = RunAppChild([] {
    std::printf("%d%d%d%d ", g_pythonMode.load(), g_noneIsAbsent.load(), g_breakHookEnabled.load(),
                CQuorkit::IsPythonMode());
    // IsPythonMode() follows this global directly. The change is made in the child, so it does not
    // reach other tests.
    g_pythonMode = true;
    std::printf("%d", CQuorkit::IsPythonMode());
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.output, "0000 1");
}

TEST(CQuorkitStartup, HandOverRecordIsOneRecordAndRefusesOtherVersions) {
  QUOR_WATCHDOG(30);
  CQuorkit* app = CQuorkit::GetStaticQuorkit();
  stDllPackage_t* record = GetQuorDLLControl();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(GetQuorDLLControl(), record);
  EXPECT_EQ(record->version, 1);
  EXPECT_EQ(record->padding, 0);
  EXPECT_EQ(record->pQuorkit, app);
  EXPECT_EQ(record->pTovWindow, app->GetEngine());
  EXPECT_EQ(record->pEngineHost, app->GetEngineHost());

  // Records that are refused adopt nothing.
  CWinEngine* otherEngine = reinterpret_cast<CWinEngine*>(0x1000);
  // The first record has the wrong version. The other three have version 1 and one null pointer
  // each: the engine, the application and the host in turn.
  stDllPackage_t refused[] = {
      {2, 0, app, otherEngine, app->GetEngineHost()},
      {1, 0, app, nullptr, app->GetEngineHost()},
      {1, 0, nullptr, otherEngine, app->GetEngineHost()},
      {1, 0, app, otherEngine, nullptr},
  };
  for (stDllPackage_t& r : refused) {
    EXPECT_EQ(GetQuorDLLControl(&r), nullptr);
    EXPECT_EQ(CQuorkit::Current(), app);
    EXPECT_NE(app->GetEngine(), otherEngine);
  }
  // The process's own record is accepted as it stands.
  stDllPackage_t copy = *record;
  // Acceptance returns the caller's own pointer, not the address of the process's record, even
  // though the contents are equal.
  EXPECT_EQ(GetQuorDLLControl(&copy), &copy);
  EXPECT_EQ(CQuorkit::Current(), app);
  EXPECT_EQ(app->GetEngine(), record->pTovWindow);
}

TEST(CQuorkitStartup, EngineHostKnowsTheApplication) {
  QUOR_WATCHDOG(30);
  CQuorkit* app = CQuorkit::GetStaticQuorkit();
  EXPECT_EQ(app->GetEngineHost()->application, app);
}

TEST(CQuorkitStartup, BannerAndTitleOnATerminal) {
  QUOR_NEEDS_FRESH_PROCESS();
  stAppChild_t child = RunAppChild(
      [] {
        CQuorkit::GetStaticQuorkit();
        CONSOLE_SCREEN_BUFFER_INFO info{};
        GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info);
        char title[64] = {};
        GetConsoleTitleA(title, sizeof(title));
        // The bar separates what the application wrote at start-up from the child's own report.
        std::printf("|attribute=%d title=%s", info.wAttributes, title);
      },
      OnTerminal());
  ASSERT_TRUE(child.exited) << child.output;
  // ESC ]0; sets the title and BEL ends it; 0;92 selects bright green and 0 resets. Attribute 7 is
  // the red, green and blue foreground bits, 1 + 2 + 4, so the banner's colour must not outlast
  // the banner.
  EXPECT_EQ(child.output,
            "\x1b]0;Quorkit Console Mode Program.\x07"
            "\x1b[0;92mQuorkit Console Mode Started. "
            "\x1b[0mQuorkit Library version 1.24 (64-bit).\n\n"
            "\x1b[0;92m\x1b[0m"  // the writer's start attribute, then the one from before the banner
            "|attribute=7 title=Quorkit Console Mode Program.");
}

TEST(CQuorkitStartup, NoBannerOnAPipe) {
  QUOR_NEEDS_FRESH_PROCESS();
  stAppChild_t child = RunAppChild([] {
    CQuorkit* app = CQuorkit::GetStaticQuorkit();
    std::printf("|console=%d", app->GetConsoleWindowHandle() != nullptr);
  });
  ASSERT_TRUE(child.exited) << child.output;
  // Nothing may come before the bar, so a pipe receives neither the banner nor the title sequence,
  // and no console window handle is reported.
  EXPECT_EQ(child.output, "|console=0");
}

TEST(CQuorkitStartup, NoBannerAfterTheProgramWroteFirst) {
  QUOR_NEEDS_FRESH_PROCESS();
  stAppChild_t child = RunAppChild(
      [] {
        // The first toolkit call is a console write: the application starts inside it.
        CConsole::printf("value %d\n", 42);
        CConsole::printf("again\n");
      },
      OnTerminal());
  ASSERT_TRUE(child.exited) << child.output;
  // The title sequence comes first because the application starts before the first text is
  // written. The banner is left out, so the program's two lines follow unbroken.
  EXPECT_EQ(child.output, "\x1b]0;Quorkit Console Mode Program.\x07value 42\nagain\n");
}

TEST(CQuorkitStartup, LibraryVersionText) {
  EXPECT_STREQ(GetLibraryVersionText().GetText(), "Quorkit Library version 1.24 (64-bit)");
}

// [SECTION] Exit hook

namespace {

// Counted on the vsync thread and read by the thread that waits for frames, hence atomic.
std::atomic<int> g_vsyncFrames{0};
struct stCountingVsync_t : CVsyncHandler {
  void OnVsync(int, void*) override { g_vsyncFrames++; }
};

}  // namespace

TEST(CQuorkitExit, ExitIsCleanWithTheVsyncThreadRunning) {
  QUOR_NEEDS_FRESH_PROCESS();
  stAppChild_t child = RunAppChild(
      [] {
        AppLoadTimeInit();
        CQuorkit* app = CQuorkit::GetStaticQuorkit();
        // Like the handlers a script registers, it lives as long as the process.
        CVsync::SetHandler(new stCountingVsync_t);
        CVsync::Start(nullptr);
        while (g_vsyncFrames.load() < 2) Sleep(1);  // the thread is reporting frames
        app->GetEngine()->SetEventCallback([](void*, void*) {}, nullptr);
        std::printf("running=%d\n", CVsync::Running());
        // Ends the process from inside the lambda, so exit handlers and static destructors run
        // while the vsync thread is still active. Status 0 shows that they got through; the
        // printed line is flushed on the way out.
        std::exit(0);
      },
      Apart());
  ASSERT_TRUE(child.exited) << child.output;
  EXPECT_EQ(child.status, 0) << child.output;
  EXPECT_EQ(child.output, "running=1\n");
}

TEST(CQuorkitExit, HookClearsTheEventCallbackAndStopsTheVsyncThread) {
  QUOR_NEEDS_FRESH_PROCESS();
  stAppChild_t child = RunAppChild(
      [] {
        CQuorkit* app = CQuorkit::GetStaticQuorkit();
        CWinEngine* engine = app->GetEngine();
        engine->SetEventCallback([](void*, void*) {}, nullptr);
        CVsync::Start(nullptr);
        // The hook is called directly, not through a process exit, so that its effects can still
        // be read and printed afterwards.
        AppObjectExitHook();
        std::printf("|callback=%d vsync=%d shown=%d", engine->eventFunction != nullptr, CVsync::Running(),
                    ConsoleShownAtExitCount());
        // The second run finds the callback cleared and the thread stopped already. The count
        // stays at 1 because Python mode leaves the console window as it is.
        g_pythonMode = true;
        AppObjectExitHook();
        std::printf(" python-shown=%d", ConsoleShownAtExitCount());
      },
      OnTerminal());
  ASSERT_TRUE(child.exited) << child.output;
  // Drops the title and banner written at start-up, which contain no bar, and keeps the child's
  // report.
  std::string tail = child.output.substr(child.output.find('|'));
  // On a terminal the process has a console window: shown again outside Python mode only.
  EXPECT_EQ(tail, "|callback=0 vsync=0 shown=1 python-shown=1");
}
