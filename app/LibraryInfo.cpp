// The library's version text.
#include "app/LibraryInfo.h"

namespace Quor {

CString GetLibraryVersionText() {
  CString text;
  text.Printf("Quorkit Library version %d.%d (%s-bit)", kLibraryVersionMajor, kLibraryVersionMinor,
              sizeof(void*) == 8 ? "64" : "32");
  return text;
}

}  // namespace Quor
