// Run-time loaded system libraries: the compositor ("dwmapi.dll"), visual themes ("uxtheme.dll"),
// alpha blending ("msimg32.dll") and the window functions looked up at run time ("user32.dll") are
// presented as present, with the layer's own functions as their exports; any other name does not
// load.
// Invariants:
// - Module names compare without regard to ASCII case; loading a module twice gives the same
//   handle, and FreeLibrary never unloads anything (the functions are part of the layer).
// - GetProcAddress answers exactly the exports the layer implements; a missing export answers null
//   with ERROR_PROC_NOT_FOUND, so callers take their path for a missing function.
#pragma once

#include "platform/base/Types.h"

#define ERROR_PROC_NOT_FOUND 127L

// The generic function pointer: callers cast it to the export's true type. (void (*)() is the type
// a cast to and from any function pointer type is accepted for without a warning.)
typedef void(WINAPI* FARPROC)();

HMODULE LoadLibraryA(LPCSTR name);
HMODULE LoadLibraryW(LPCWSTR name);
BOOL FreeLibrary(HMODULE module);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);

namespace Plat {

struct stLibraryExport_t {
  const char* name;
  FARPROC proc;
};

// The export tables of the four modules, filled once by the layer's export list.
void EnsureLibraryExports();
// Adds a module's exports; moduleName is matched without case. Called by EnsureLibraryExports.
void AddLibraryExports(const char* moduleName, const stLibraryExport_t* exports, int count);

}  // namespace Plat
