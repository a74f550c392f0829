// The report of a program exception: a message box with the message and its source position.
// The box does not end the program, whatever its last line says: the caller decides (Mem throws).
#pragma once

#include "core/String.h"

namespace Quor {

// Shows the box (title null = "Program Exception Error") and answers the text it showed. With both
// message and file null it shows nothing and answers "Empty Except Msg.".
CString ShowExceptionBox(const char* title, const char* message, const char* file, int line);

// Shows the box, stores its text in result and answers result's text.
const char* ExceptionMsgBox(CString& result, const char* title, const char* message, const char* file,
                            int line);

}  // namespace Quor
