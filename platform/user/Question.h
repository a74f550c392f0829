// Questions the toolkit asks in windows of its own (its dialogs, a window's input line and button)
// follow the rule of message boxes and file dialogs (platform/user/Modal.h): where nobody can answer
// them, they answer themselves at once, saying so on standard error, instead of waiting for ever.
#pragma once

// Whether the question titled title must answer itself with answer. When it must, the question
// (its title in brackets, its text when there is one, and the answer taken) has been written to
// standard error and the caller gives that answer without waiting. False when the question waits
// for clicks and keys: on a display a person sees, when a test asked questions to wait, or while a
// test is about to answer one by injected input.
bool QuestionAnswersItself(const char* title, const char* text, const char* answer);

// A question that waits holds the keyboard, as a desktop keeps it on a modal dialog: while it is up,
// a window that hides or closes hands the activation to it, a window shown does not take it, and
// when it is activated again the keys go to the control that last had the focus in it. The newest
// question up holds it; questions asked inside one another give it back in turn.
// QuestionUp notes dialog (a top-level window) as up, keyboard being the control that takes its
// keys (null: the dialog itself), and gives that the focus unless it is in the dialog already;
// QuestionDown takes it off again before the dialog goes.
void QuestionUp(HWND dialog, HWND keyboard);
void QuestionDown(HWND dialog);
// Gives the activation and the focus to the newest question up that is shown, at its control that
// last had the focus; false when no question is up (the caller settles the focus as usual).
bool GiveKeyboardToQuestion();
