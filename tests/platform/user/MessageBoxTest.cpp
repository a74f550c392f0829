// Message boxes: answers given in advance, boxes that wait for keys, clicks or a later answer, and
// boxes that answer by themselves when nobody can see them.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/Win32.h"
#include "platform/testing/TestEntry.h"
#include "support/GuiThread.h"
#include "support/Watchdog.h"

using namespace QuorTest;

namespace {

// Questions wait for the scope of a test.
struct stWaiting_t {
  stWaiting_t() { quor_test_questions_wait(1); }
  ~stWaiting_t() { quor_test_questions_wait(0); }
};

TEST(MessageBoxTest, UnseenBoxesAnswerWithTheirDefaultButton) {
  QUOR_WATCHDOG(30);
  struct {
    UINT type;
    int expected;
  } cases[] = {
      {MB_OK | MB_ICONERROR, IDOK},
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_RETRYCANCEL, IDRETRY},
      // A default button past the last one falls back to the first.
      {MB_OK | MB_DEFBUTTON3, IDOK},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MessageBoxA(nullptr, "text", "title", c.type), c.expected) << std::hex << c.type;
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxW(nullptr, L"Save the changes?", nullptr, MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[Error] Save the changes? (answered No: no one can answer on the headless display)\n");
  EXPECT_EQ(GetLastMessageBoxForTest().caption, "Error");
}

// The toolkit's own questions take the same rule: they answer themselves (saying so in the boxes'
// form) unless questions wait or a test is about to answer one by input.
TEST(MessageBoxTest, TheToolkitsQuestionsFollowTheSameRule) {
  testing::internal::CaptureStderr();
  EXPECT_TRUE(QuestionAnswersItself("Get Integer Dialog", "Width?", "Ok with \"1280\""));
  EXPECT_TRUE(QuestionAnswersItself("Owner", "", "Return with \"\""));
  EXPECT_EQ(
      testing::internal::GetCapturedStderr(),
      "[Get Integer Dialog] Width? (answered Ok with \"1280\": no one can answer on the headless display)\n"
      "[Owner] (answered Return with \"\": no one can answer on the headless display)\n");
  testing::internal::CaptureStderr();
  {
    stWaiting_t waiting;
    EXPECT_FALSE(QuestionAnswersItself("T", "waits", "Ok"));
  }
  EXPECT_EQ(quor_test_expect_input_answer(1), 1);
  EXPECT_FALSE(QuestionAnswersItself("T", "an answer is coming", "Ok"));
  EXPECT_EQ(quor_test_expect_input_answer(-1), 0);
  EXPECT_EQ(quor_test_expect_input_answer(-1), 0);  // never below none
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(QuestionAnswersItself("T", "alone again", "Ok"));
}

// The line written to standard error shows a script's title, text and answer as text: no control
// character reaches the terminal, and the title's line breaks are shown as the text's are.
TEST(MessageBoxTest, TheAnswerLineShowsControlCharactersEscaped) {
  const struct {
    const char* title;
    const char* text;
    const char* answer;
    const char* line;
  } cases[] = {
      {"T\x1b]0;retitled\x07\r\nsecond line", "a\x07\x08\x1b[31mred\r\n\tb", "Ok",
       "[T\\x1b]0;retitled\\x07 / second line] a\\x07\\x08\\x1b[31mred / \\tb (answered Ok"},
      {"one\ntwo\rthree\r\n",
       "del\x7f, C1 csi \xc2\x9b"
       "2J, \xc3\xa9t\xc3\xa9\n\n",
       "Ok with \"\x1b[2J\"",
       "[one / two / three] del\\x7f, C1 csi \\u009b2J, \xc3\xa9t\xc3\xa9 (answered Ok with \"\\x1b[2J\""},
      {"\x1b", "\r\n", "Cancel", "[\\x1b] (answered Cancel"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_TRUE(QuestionAnswersItself(c.title, c.text, c.answer));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string(c.line) + ": no one can answer on the headless display)\n");
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, "beep\a", "bell\a", MB_OK), IDOK);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[bell\\x07] beep\\x07 (answered OK: no one can answer on the headless display)\n");
}

TEST(MessageBoxTest, AnswersGivenInAdvanceComeInOrder) {
  QUOR_WATCHDOG(30);
  int before = GetLastMessageBoxForTest().count;
  quor_test_answer_message_box(IDNO);
  quor_test_answer_message_box(IDCANCEL);
  quor_test_answer_message_box(IDRETRY);  // no button of an OK box
  EXPECT_EQ(MessageBoxA(nullptr, "first", "T", MB_YESNOCANCEL), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "second", "T", MB_OKCANCEL), IDCANCEL);
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, "third", "T", MB_OK), IDOK);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("none of its buttons"), std::string::npos);
  EXPECT_EQ(GetLastMessageBoxForTest().count, before + 3);
  EXPECT_EQ(GetLastMessageBoxForTest().text, "third");
  EXPECT_EQ(quor_test_find_window("T"), 0u);  // the boxes are gone
}

struct WaitingBoxTest : ::testing::Test {
  void SetUp() override {
    Log().Clear();
    RecordingClass(L"QuorBoxOwner");
    owner = (HWND)gui.Run([] {
      return (LRESULT)CreateWindowExW(0, L"QuorBoxOwner", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                                      100, 500, 400, nullptr, nullptr, nullptr, nullptr);
    });
  }
  void TearDown() override {
    gui.Run([&] { return (LRESULT)DestroyWindow(owner); });
  }
  // Opens a box on the GUI thread and waits until it shows.
  HWND Open(UINT type, const char* caption = "Question") {
    answer = -1;
    gui.Post([this, type, caption] { answer = MessageBoxA(owner, "Do you want to go on?", caption, type); });
    HWND box = 0;
    PumpUntil([&] { return (box = (HWND)quor_test_find_window(caption)) != nullptr; });
    EXPECT_TRUE(quor_test_wait_idle(20000));
    return box;
  }
  int Answer() {
    EXPECT_TRUE(PumpUntil([&] { return answer != -1; }));
    return answer;
  }
  void Key(int vk) {
    quor_test_key_down(vk);
    quor_test_key_up(vk);
  }

  stWaiting_t waiting;
  CGuiThread gui;
  HWND owner;
  std::atomic<int> answer{-1};
};

TEST_F(WaitingBoxTest, KeysAnswerTheBox) {
  QUOR_WATCHDOG(60);
  struct {
    UINT type;
    std::vector<int> keys;  // Shift is held until its negative
    int expected;
  } cases[] = {
      {MB_YESNO | MB_DEFBUTTON2, {VK_RETURN}, IDNO},
      {MB_OKCANCEL, {VK_RETURN}, IDOK},
      {MB_OKCANCEL, {VK_ESCAPE}, IDCANCEL},
      {MB_OK, {VK_ESCAPE}, IDOK},
      {MB_YESNO, {VK_ESCAPE, 'N'}, IDNO},  // Escape does nothing without Cancel; N presses No
      {MB_ABORTRETRYIGNORE, {'I'}, IDIGNORE},
      // The focus moves among the buttons; Return presses the focused one.
      {MB_YESNOCANCEL, {VK_RIGHT, VK_RETURN}, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, {VK_LEFT, VK_RETURN}, IDNO},
      {MB_YESNOCANCEL, {VK_TAB, VK_TAB, VK_RETURN}, IDCANCEL},
      {MB_YESNOCANCEL, {VK_SHIFT, VK_TAB, -VK_SHIFT, VK_RETURN}, IDCANCEL},
  };
  for (const auto& c : cases) {
    HWND box = Open(c.type);
    ASSERT_TRUE(box);
    EXPECT_FALSE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), box);
    for (int vk : c.keys) {
      if (vk == VK_SHIFT)
        quor_test_key_down(vk);
      else if (vk < 0)
        quor_test_key_up(-vk);
      else
        Key(vk);
    }
    EXPECT_EQ(Answer(), c.expected) << std::hex << c.type;
    EXPECT_FALSE(IsWindow(box));
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
  }
}

TEST_F(WaitingBoxTest, AClickOnAButtonAnswersIt) {
  QUOR_WATCHDOG(30);
  HWND box = Open(MB_YESNOCANCEL | MB_ICONQUESTION);
  ASSERT_TRUE(box);
  HWND no = GetDlgItem(box, IDNO);
  ASSERT_TRUE(no);
  RECT r;
  GetWindowRect(no, &r);
  quor_test_click(0, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  EXPECT_EQ(Answer(), IDNO);
  EXPECT_FALSE(IsWindow(box));
}

TEST_F(WaitingBoxTest, AnAnswerGivenWhileItWaitsEndsIt) {
  QUOR_WATCHDOG(30);
  HWND box = Open(MB_YESNOCANCEL | MB_ICONQUESTION);
  ASSERT_TRUE(box);
  EXPECT_EQ(answer, -1);
  quor_test_answer_message_box(IDNO);
  EXPECT_EQ(Answer(), IDNO);
  EXPECT_FALSE(IsWindow(box));
}

TEST_F(WaitingBoxTest, TheBoxTakesTheMouseFromACapture) {
  QUOR_WATCHDOG(30);
  gui.Run([&] { return (LRESULT)SetCapture(owner); });
  HWND box = Open(MB_OK);
  ASSERT_TRUE(box);
  EXPECT_EQ(Log().Count(owner, WM_CANCELMODE), 1);
  EXPECT_EQ(GetCapture(), nullptr);
  quor_test_answer_message_box(IDOK);
  EXPECT_EQ(Answer(), IDOK);
}

TEST_F(WaitingBoxTest, TheCloseBoxAnswersLikeEscape) {
  QUOR_WATCHDOG(30);
  HWND box = Open(MB_RETRYCANCEL | MB_ICONWARNING);
  quor_test_click_close_box((uintptr_t)box);
  EXPECT_EQ(Answer(), IDCANCEL);
  // A Yes/No box cannot be closed: it waits for its answer.
  box = Open(MB_YESNO);
  quor_test_click_close_box((uintptr_t)box);
  ASSERT_TRUE(quor_test_wait_idle(20000));
  EXPECT_TRUE(IsWindow(box));
  EXPECT_EQ(answer, -1);
  quor_test_answer_message_box(IDYES);
  EXPECT_EQ(Answer(), IDYES);
}

}  // namespace
