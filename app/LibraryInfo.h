// The library's version as shown to a person: in the console banner and the information window.
#pragma once

#include "core/String.h"
#include "platform/Win32.h"

namespace Quor {

inline constexpr int kLibraryVersionMajor = 1;
inline constexpr int kLibraryVersionMinor = 24;

// "Quorkit Library version 1.24 (64-bit)", with the build's pointer width.
CString GetLibraryVersionText();

// The information window's class name and title.
inline constexpr wchar_t kLibInfoClassName[] = L"_QUORKIT_INFOWINDOW";
inline constexpr wchar_t kLibInfoTitle[] =
    L"Quorkit Windows C++ Tools  (Procedural and Pure Windows). Version 1.0 (Alpha)";

// Opens a new information window (the built-in picture with the version text in its corner) on the
// calling thread, which must run a message loop; each call opens another. Answers its handle, or
// null when no window opened (no memory, no module, or no picture: then it closes at once).
HWND OpenLibInfoWindow();

// The toolkit's own system-menu items that the engine hands up (16 and 48); runs on the GUI thread.
void RunToolkitSysCommand(int command);

}  // namespace Quor
