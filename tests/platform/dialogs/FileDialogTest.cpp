// File dialogs: a name typed or a file clicked, answers given by the test entry points, the checks
// of a chosen name, and the caller's buffer taken whole or not at all.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

#include "platform/Win32.h"
#include "platform/testing/TestEntry.h"
#include "support/GuiThread.h"
#include "support/Watchdog.h"

using namespace QuorTest;

namespace {

// Runs the open and save dialogs over a fresh temporary folder and checks the returned path,
// offsets and error codes. Tests that need a visible dialog call Start, which runs it on a second
// thread, then Shown, then inject input, then Finish. The others queue their answers first and
// call the dialog directly on the test's thread. The runner writes result and error before it sets
// done, and Finish joins it, so a test reads them only after Finish.
struct FileDialogTest : ::testing::Test {
  void SetUp() override {
    // mkdtemp writes the real name over the Xs, so this must be a writable array and not a pointer
    // to a literal.
    char tmpl[] = "/tmp/quorfiledialogXXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    dir = tmpl;
    for (const char* f : {"notes.txt", "Report.txt", "picture.png", "docs/inside.txt"}) {
      std::string name = f;
      // The folder has to exist before the stream opens a file inside it.
      if (name.find('/') != std::string::npos) mkdir((dir + "/docs").c_str(), 0700);
      std::ofstream(dir + "/" + name) << "x";
    }
    wdir = Utf::ToWide(dir.c_str());
    ofn.lStructSize = sizeof(ofn);
    ofn.lpstrFilter = L"Text files\0*.txt\0All Files\0*.*\0\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof(file) / sizeof(file[0]);
    // ofn keeps pointers to wdir and file, so wdir must not be changed after this line.
    ofn.lpstrInitialDir = wdir.c_str();
    ofn.lpstrTitle = L"Pick";
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
  }
  void TearDown() override {
    // Some tests switch this setting on. It is not part of the fixture object, so it is switched
    // off here before the next test.
    quor_test_questions_wait(0);
    ASSERT_EQ(std::system(("rm -rf " + dir).c_str()), 0);
  }
  // Runs the dialog on its own thread; the test answers it meanwhile.
  void Start(bool save) {
    done = false;
    runner = std::thread([this, save] {
      result = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
      // The error code is read on the thread that ran the dialog, straight after it returns.
      error = CommDlgExtendedError();
      done = true;
    });
  }
  HWND Shown() {
    HWND h = nullptr;
    // The window is found by the title set in SetUp. The wait for idle that follows keeps a test
    // from sending input to a dialog that is still being built.
    PumpUntil([&] { return (h = (HWND)quor_test_find_window("Pick")) != nullptr; });
    EXPECT_TRUE(quor_test_wait_idle(20000));
    return h;
  }
  void Finish() {
    ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
    runner.join();
  }
  std::wstring In(const wchar_t* name) { return wdir + L"/" + name; }
  void ClickOn(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    // The click takes screen coordinates, which is what GetWindowRect gives, so the centre needs
    // no conversion.
    quor_test_click(0, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }

  std::string dir;
  std::wstring wdir;
  wchar_t file[260] = L"";
  OPENFILENAMEW ofn{};
  std::thread runner;
  std::atomic<bool> done{false};
  BOOL result = -1;
  DWORD error = 99;
};

TEST_F(FileDialogTest, ATypedNameIsChosen) {
  QUOR_WATCHDOG(30);
  quor_test_questions_wait(1);
  ofn.lpstrDefExt = L"txt";
  Start(true);
  ASSERT_TRUE(Shown());
  quor_test_type_text("summary");
  quor_test_key_down(VK_RETURN);
  quor_test_key_up(VK_RETURN);
  Finish();
  EXPECT_TRUE(result);
  EXPECT_EQ(file, In(L"summary.txt"));
  EXPECT_EQ(ofn.nFileOffset, wdir.size() + 1);
  // The name starts one past the slash. "summary." is 8 characters, so the extension begins 8
  // further on, although the user typed none and it came from lpstrDefExt.
  EXPECT_EQ(ofn.nFileExtension, wdir.size() + 1 + 8);
  // Filters count from 1. SetUp leaves the index at 0 and the dialog reports the filter it used.
  EXPECT_EQ(ofn.nFilterIndex, 1u);
  EXPECT_EQ(quor_test_find_window("Pick"), 0u);
}

TEST_F(FileDialogTest, AClickedFileAndItsFolder) {
  QUOR_WATCHDOG(30);
  quor_test_questions_wait(1);
  Start(false);
  HWND dialog = Shown();
  ASSERT_TRUE(dialog);
  HWND list = nullptr;
  // The list is found by its class name among the dialog's direct children, and the walk stops at
  // the first match.
  for (HWND c = GetWindow(dialog, GW_CHILD); c && !list; c = GetWindow(c, GW_HWNDNEXT)) {
    wchar_t cls[16];
    GetClassNameW(c, cls, 16);
    if (std::wstring(cls) == L"ListBox") list = c;
  }
  ASSERT_TRUE(list);
  // The text filter lists the parent, the folder, then the text files.
  std::vector<std::wstring> items;
  for (int i = 0; i < (int)SendMessageW(list, LB_GETCOUNT, 0, 0); i++) {
    wchar_t text[64];
    SendMessageW(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
    items.push_back(text);
  }
  // picture.png is left out by the filter. notes.txt comes before Report.txt because case is
  // ignored; by character code the capital R would come first.
  EXPECT_EQ(items, (std::vector<std::wstring>{L"..", L"docs/", L"notes.txt", L"Report.txt"}));
  // A double click opens the folder; a click on a file names it; OK chooses it.
  RECT item;
  SendMessageW(list, LB_GETITEMRECT, 1, (LPARAM)&item);
  POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  // The item's rectangle is in the list's client coordinates, while the injected clicks need
  // screen coordinates.
  ClientToScreen(list, &p);
  quor_test_double_click(0, p.x, p.y);
  ASSERT_TRUE(quor_test_wait_idle(20000));
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 2);  // "..", "inside.txt"
  // The same point now names another file: row 1 was "docs/" and, with the folder open, is
  // "inside.txt".
  quor_test_click(0, p.x, p.y);
  ASSERT_TRUE(quor_test_wait_idle(20000));
  ClickOn(GetDlgItem(dialog, IDOK));
  Finish();
  EXPECT_TRUE(result);
  EXPECT_EQ(file, In(L"docs/inside.txt"));
}

TEST_F(FileDialogTest, AnswersFromTheEntryPoint) {
  QUOR_WATCHDOG(60);
  struct {
    const char* what;
    bool save;
    std::vector<const char*> answers;  // null: Cancel
    std::vector<int> boxes;            // answers for the message boxes the dialog asks
    const wchar_t* chosen;             // null: cancelled
  } cases[] = {
      {"a name in the folder shown", false, {"notes.txt"}, {}, L"notes.txt"},
      {"cancel", false, {nullptr}, {}, nullptr},
      {"a folder, then a name in it", false, {"docs", "inside.txt"}, {}, L"docs/inside.txt"},
      {"a missing folder is refused", false, {"missing/x.txt"}, {IDOK}, nullptr},
      {"replacing a file: yes", true, {"Report.txt"}, {IDYES}, L"Report.txt"},
      {"replacing a file: no", true, {"Report.txt"}, {IDNO}, nullptr},
      {"no replacing without the flag's question", false, {"Report.txt"}, {}, L"Report.txt"},
      {"the home folder", false, {"~/docs/inside.txt"}, {}, L"docs/inside.txt"},
  };
  // A leading ~ in a name stands for HOME, so pointing it at the temporary folder lets the last
  // row find its file.
  setenv("HOME", dir.c_str(), 1);
  for (const auto& c : cases) {
    // The dialog also reads this buffer as the name to start with, so the last row's result must
    // be cleared.
    file[0] = 0;
    for (int b : c.boxes) quor_test_answer_message_box(b);
    for (const char* a : c.answers) quor_test_answer_file_dialog(a);
    testing::internal::CaptureStderr();
    BOOL ok = c.save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ok, c.chosen != nullptr) << c.what;
    EXPECT_EQ(CommDlgExtendedError(), 0u) << c.what;
    EXPECT_EQ(std::wstring(file), c.chosen ? In(c.chosen) : L"") << c.what;
    // A refused name has to be explained on standard error. The plain Cancel row, whose answer is
    // null, is not held to that.
    if (!c.chosen && c.answers[0]) {
      EXPECT_NE(said.find("chose no file"), std::string::npos) << c.what;
    }
  }
  // Nothing left over for later questions.
  quor_test_answer_file_dialog(nullptr);
  EXPECT_FALSE(GetOpenFileNameW(&ofn));
}

TEST_F(FileDialogTest, UnseenDialogsAnswerCancel) {
  QUOR_WATCHDOG(30);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[Pick] a file dialog (answered Cancel: no one can answer on the headless display)\n");
  // Cancel and a failure both return FALSE; an error code of 0 is what marks a cancel.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(file[0], 0);
}

TEST_F(FileDialogTest, APathThatDoesNotFitIsAnErrorNeverACut) {
  QUOR_WATCHDOG(30);
  std::wstring path = In(L"\u00e9t\u00e9.txt");
  // Room for the wide path and its zero, but not for its UTF-8 bytes.
  ofn.nMaxFile = (DWORD)path.size() + 1;
  quor_test_answer_file_dialog("\xc3\xa9t\xc3\xa9.txt");
  EXPECT_TRUE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(file, path);
  char narrow[260] = "untouched";
  OPENFILENAMEA a{};
  a.lStructSize = sizeof(a);
  a.lpstrFile = narrow;
  // The size is counted in bytes here. Each é takes two bytes in UTF-8, so the same number that
  // was enough for the wide path is two short.
  a.nMaxFile = (DWORD)path.size() + 1;
  std::string dir8 = dir;
  a.lpstrInitialDir = dir8.c_str();
  quor_test_answer_file_dialog("\xc3\xa9t\xc3\xa9.txt");
  EXPECT_FALSE(GetOpenFileNameA(&a));
  EXPECT_EQ(CommDlgExtendedError(), (DWORD)FNERR_BUFFERTOOSMALL);
  // The old text is gone and no part of the path is left in its place, so a caller that ignores
  // the result reads an empty name.
  EXPECT_EQ(narrow[0], 0);
  a.nMaxFile = (DWORD)Utf::ToUtf8(path.c_str()).size() + 1;
  char title[10];
  a.lpstrFileTitle = title;
  a.nMaxFileTitle = 9;  // "été.txt" is 10 bytes with its zero
  quor_test_answer_file_dialog("\xc3\xa9t\xc3\xa9.txt");
  // The path now fits, but the title buffer is one byte short, and that alone fails the whole
  // call.
  EXPECT_FALSE(GetOpenFileNameA(&a));
  EXPECT_EQ(CommDlgExtendedError(), (DWORD)FNERR_BUFFERTOOSMALL);
  a.nMaxFileTitle = 10;
  quor_test_answer_file_dialog("\xc3\xa9t\xc3\xa9.txt");
  EXPECT_TRUE(GetOpenFileNameA(&a));
  EXPECT_EQ(std::string(narrow), Utf::ToUtf8(path.c_str()));
  EXPECT_STREQ(title, "\xc3\xa9t\xc3\xa9.txt");
  EXPECT_EQ(a.nFileOffset, dir8.size() + 1);
  // Offsets count bytes in the narrow version: "été." is 4 characters but 6 bytes.
  EXPECT_EQ(a.nFileExtension, dir8.size() + 1 + 6);

  ofn.lStructSize = 100;
  EXPECT_FALSE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), (DWORD)CDERR_STRUCTSIZE);
}

}  // namespace
