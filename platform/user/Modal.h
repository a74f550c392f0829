// Questions the layer asks a person (message boxes and file dialogs): who answers them, and the
// modal loop that holds the asking thread until one is answered. Layer-internal.
// Invariants:
// - Answers given in advance (by the test entry points) come first, in the order they were given:
//   the next box takes the next box answer, the next file dialog the next dialog answer. An answer
//   given while a question is open reaches it at once.
// - A question without an answer in advance waits for one (a click, a key, or an answer given
//   while it is open) when a person can see it, or when a test asked questions to wait. On the
//   headless display nobody else can answer: unless a test asked, the question is written to
//   standard error and answered at once (a box with its default button, a file dialog with
//   Cancel), so an unattended program never hangs on it. The toolkit's own questions follow the
//   same rule (platform/user/Question.h); a test about to answer one of them by injected input
//   holds them waiting meanwhile, as it has no answer to give in advance.
// - While a question is open its owner's top-level window is disabled; the owner gets the
//   activation back when the question closes. A window holding the mouse capture gets
//   WM_CANCELMODE when a question opens.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/user/WindowTypes.h"

namespace Plat {

enum class eQuestion { MessageBox, FileDialog };

struct stAnswer_t {
  int button = 0;       // a message box's button id
  bool cancel = false;  // a file dialog cancelled
  std::wstring path;    // a file dialog's chosen name
};

void QueueAnswer(eQuestion kind, const stAnswer_t& answer);
// The next answer given in advance for kind; false when there is none.
bool TakeAnswer(eQuestion kind, stAnswer_t* out);
// Whether a question without an answer in advance waits for one (see above).
bool QuestionsWait();
// Makes questions wait (or not) on the headless display; answers the previous setting.
bool SetQuestionsWait(bool wait);
// Counts the answers a test is about to give the toolkit's questions by injected input (+1 when
// it arms one, -1 once given or given up); answers how many are coming.
int ExpectInputAnswer(int delta);
// Writes a question that answers itself to standard error as one line: "[title]", its text when
// there is one, and the answer taken, each as OneSafeLine shows it.
void SayAnsweredAlone(const char* title, const char* text, const char* answer);
// A script's text as one line that a terminal shows as written: line breaks (CR LF, LF or CR) as
// " / ", none at the end, and every control character (C0, DEL, C1) as an escape ("\x1b", "\t",
// "\u009b").
std::string OneSafeLine(const char* text);

// The questions up (QuestionUp in platform/user/Question.h), newest first.
std::vector<HWND> QuestionsUp();
// The control that last had the focus in dialog when it is a question up (the dialog itself when
// none did); null when dialog is not up.
HWND QuestionFocus(HWND dialog);
// Notes focus as the control that last had the focus in the question it lies in, if any.
void NoteQuestionFocus(HWND focus);
// The newest question up that keeps the activation from a window being shown, shown; null when
// none does, or when shown is a question up itself or is owned by one (a question asked inside
// a question).
HWND QuestionHoldingKeyboard(HWND shown);

// Runs the calling thread's messages until done() answers true, the dialog is gone or the thread
// is asked to quit (the quit is posted again for the outer loop). keys sees each message first and
// answers true for those it handled; answers given while the dialog is open wake the loop.
void RunModal(HWND dialog, HWND owner, const std::function<bool(MSG&)>& keys,
              const std::function<bool()>& done);

// The keyboard of a dialog, for keys: Return presses the focused push button or else defaultId,
// Escape presses cancelId (0: none), Tab and Shift+Tab move the focus among the tab stops, arrows
// move it among the push buttons of a group, and a button's '&' letter presses it (typed into a
// text field, only with Alt). Pressing sends WM_COMMAND (id, BN_CLICKED) to the dialog. True when
// m was such a key for a window of the dialog.
bool DialogKey(HWND dialog, const MSG& m, int defaultId, int cancelId);

// The window a question centres on: the owner's top-level window, else the screen.
POINT CentredOn(HWND owner, SIZE size);

}  // namespace Plat
