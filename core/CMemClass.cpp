// The failure path of Mem's bounds check, kept out of line so the check itself stays three compares.
#include "core/CMemClass.h"

namespace Quor {

void MemBoundsFailure(int index, int count, const char* file, int line) {
  CString text("Mem::[] Value out of range.\n\nValue = ");
  text.AppendInt(index);
  text.Append("\nMax Size = ");
  text.AppendInt(count);
  CString shown;
  throw std::runtime_error(ExceptionMsgBox(shown, "Mem Object Error", text.GetText(), file, line));
}

}  // namespace Quor
