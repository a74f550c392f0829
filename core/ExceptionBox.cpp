// Exception boxes, shown with the platform's narrow message box.
#include "core/ExceptionBox.h"

#include <utility>

#include "platform/Win32.h"

namespace Quor {

CString ShowExceptionBox(const char* title, const char* message, const char* file, int line) {
  if (!message && !file) return CString("Empty Except Msg.");
  CString text;
  text.Append(message);
  text.Append("\n\nFile: ");
  text.Append(file);
  text.Append("\nLine: ");
  text.AppendInt(line);
  text.Append("\n\nProgram execution will discontinue");
  MessageBoxA(nullptr, text.GetText(), title ? title : "Program Exception Error", MB_ICONERROR | MB_OK);
  return text;
}

const char* ExceptionMsgBox(CString& result, const char* title, const char* message, const char* file,
                            int line) {
  result = ShowExceptionBox(title, message, file, line);
  return result.GetText();
}

}  // namespace Quor
