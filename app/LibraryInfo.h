// The library's version as shown to a person: in the console banner and the information window.
#pragma once

#include "core/String.h"

namespace Quor {

inline constexpr int kLibraryVersionMajor = 1;
inline constexpr int kLibraryVersionMinor = 24;

// "Quorkit Library version 1.24 (64-bit)", with the build's pointer width.
CString GetLibraryVersionText();

}  // namespace Quor
