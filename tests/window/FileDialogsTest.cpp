// A window's file dialogs: the path chosen comes back as UTF-8, whole also past 255 characters;
// Cancel gives ""; the save flag lasts one dialog; the request's filter list.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "options/KwFactories.h"
#include "support/EngineFixture.h"
#include "support/Watchdog.h"
#include "window/FileDialogs.h"
#include "window/Window.h"

using namespace Quor;
using namespace QuorTest;

namespace {

class CWindowFileDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine();
    quor_test_questions_wait(0);
    char pattern[] = "/tmp/quor_filedlg_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    kwType::ckw text = kw::Options("");
    w = CQuorkit::GetStaticQuorkit()->GetEngineHost()->NewWindow(60, 60, 200, 120, "files", &text);
    WaitIdle();
  }
  void TearDown() override {
    SendMessageW(Engine()->hEngineWindow, kEngineMessage, kRequestDestroyWindow,
                 (LPARAM)w->GetWindowHandle());
    WaitIdle();
    ASSERT_EQ(std::system(("rm -rf " + dir).c_str()), 0);
  }
  std::string dir;
  CWindow* w = nullptr;
};

TEST_F(CWindowFileDialogs, TheChosenPathComesBack) {
  QUOR_WATCHDOG(60);
  const struct {
    bool save;
    const char* name;
  } cases[] = {
      {false, "plain.txt"},
      {true, "new file.txt"},
      {false, "caf\xC3\xA9 \xE2\x82\xAC.dat"},
      {true, "\xE6\x97\xA5\xE6\x9C\xAC.txt"},
  };
  for (const auto& c : cases) {
    std::string path = dir + "/" + c.name;
    ASSERT_EQ(quor_test_answer_file_dialog(path.c_str()), 1);
    bool failed = true;
    CString got = c.save ? w->GetSaveFile(nullptr, &failed) : w->GetOpenFile(nullptr, &failed);
    EXPECT_STREQ(got.GetText(), path.c_str()) << c.name;
    EXPECT_FALSE(failed);
  }
}

TEST_F(CWindowFileDialogs, CancelGivesEmptyTextAndSaveLastsOneDialog) {
  QUOR_WATCHDOG(60);
  ASSERT_EQ(quor_test_answer_file_dialog(nullptr), 1);
  bool failed = true;
  EXPECT_STREQ(w->GetSaveFile("*.txt", &failed).GetText(), "");
  EXPECT_FALSE(failed);
  // Unanswered, a headless dialog cancels by itself.
  EXPECT_STREQ(w->GetOpenFile("*.txt").GetText(), "");
  // After a save dialog the next one is an open dialog again: an open dialog takes a missing
  // file without asking, a save dialog asks before taking an existing one (No by default here).
  std::string existing = dir + "/there.txt";
  FILE* f = std::fopen(existing.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  ASSERT_EQ(quor_test_answer_file_dialog(existing.c_str()), 1);
  EXPECT_STREQ(w->GetOpenFile(nullptr).GetText(), existing.c_str());
}

TEST_F(CWindowFileDialogs, PathsLongerThan255CharactersComeBackWhole) {
  QUOR_WATCHDOG(60);
  std::string path = dir;
  while (path.size() < 400) {
    path += "/" + std::string(60, 'd');
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
  }
  path += "/" + std::string(100, 'f') + ".txt";
  for (bool save : {false, true}) {
    ASSERT_EQ(quor_test_answer_file_dialog(path.c_str()), 1);
    bool failed = true;
    CString got = save ? w->GetSaveFile(nullptr, &failed) : w->GetOpenFile(nullptr, &failed);
    EXPECT_EQ(std::string(got.GetText()), path);
    EXPECT_FALSE(failed);
  }
}

TEST(CWindowFileDialogsUnbound, AnswerEmpty) {
  CWindow never;
  bool failed = true;
  EXPECT_STREQ(never.GetOpenFile(nullptr, &failed).GetText(), "");
  EXPECT_FALSE(failed);
  EXPECT_STREQ(never.GetSaveFile(nullptr).GetText(), "");
}

TEST(FileDialogRequest, FiltersNeedANameAndAPattern) {
  stFileDialogRequest_t r;
  r.AddFilter("Text", "*.txt");
  r.AddFilter("", "*.x");
  r.AddFilter("Name", nullptr);
  r.AddFilter(nullptr, "*.y");
  ASSERT_EQ(r.filters.size(), 1u);
  EXPECT_EQ(std::wstring(r.filters[0].pattern.GetText()), L"*.txt");
}

}  // namespace
