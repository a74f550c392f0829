// The binding's debug output: levelled lines on the console for what goes wrong inside module calls,
// off by default, set from Python with SetDebug (by number) or SetDebugStr (by word).
// Invariants:
// - Only the Python thread prints or changes the level, holding the interpreter lock.
// - Before the module's start-up installs the record, every line is printed whatever its level,
//   marked as coming from an uninstalled record, so that nothing said during start-up is lost.
#pragma once

#include <cstdint>

namespace Quorbind {

enum eDebugLevel : int32_t {
  kDebugOff = 0,
  kDebugInfo = 1,
  kDebugVerbose = 2,
  kDebugDebug = 3,
  kDebugWarning = 4,
  kDebugError = 5,
  kDebugFatal = 6,
  kDebugInternal = 7,  // "_debug"
  kDebugAlways = 8,    // "*Info": printed at every level
};

struct stPyDebug_t {
  const char* labels[10];
  int32_t level;
  bool started;
};

// The process's record; the pointer the binding prints through is null until start-up installs it.
stPyDebug_t& DebugRecord();
stPyDebug_t* InstalledDebugRecord();
void InstallDebugRecord();

// The level of a level word ("warn", "errors", ...), or -1.
int DebugLevelOfWord(const char* word);

namespace Utils {
// Prints text as a line of the given level when the record's level lets it through; false for a
// missing or empty text (when the level would print anything at all).
bool DebugPrint(stPyDebug_t* record, const char* moduleName, const char* text, int level);
}  // namespace Utils

// Prints through the installed record, or says the record is missing and prints the text anyway.
void Debug(int level, const char* text);
// Whether Debug would print a line of this level; lets a hot path skip formatting a line nobody sees.
bool DebugWanted(int level);

}  // namespace Quorbind
