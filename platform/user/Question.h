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
