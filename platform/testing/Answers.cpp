// The test entry points that answer questions: message boxes and file dialogs.
#include "platform/base/Utf.h"
#include "platform/testing/TestEntry.h"
#include "platform/user/Modal.h"

using namespace Plat;

int quor_test_answer_message_box(int button) {
  stAnswer_t answer;
  answer.button = button;
  QueueAnswer(eQuestion::MessageBox, answer);
  return 1;
}

int quor_test_answer_file_dialog(const char* utf8_path) {
  stAnswer_t answer;
  answer.cancel = utf8_path == nullptr;
  if (utf8_path) answer.path = Utf::ToWide(utf8_path);
  QueueAnswer(eQuestion::FileDialog, answer);
  return 1;
}

int quor_test_questions_wait(int wait) { return SetQuestionsWait(wait != 0) ? 1 : 0; }

int quor_test_expect_input_answer(int delta) { return ExpectInputAnswer(delta); }
