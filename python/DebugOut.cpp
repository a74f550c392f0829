// Debug output: the record, the level words, the print rule, and the module functions SetDebug and
// SetDebugStr.
#include "python/DebugOut.h"

#include <cstring>
#include <map>
#include <string>

#include "app/ConsoleOutput.h"
#include "python/CallFrame.h"
#include "python/Module.h"
#include "python/functions/Tables.h"

namespace Quorbind {

namespace {

// Holds one debug record, g_debug, and decides which messages reach the console. Messages go
// through g_installed, which is null until InstallDebugRecord points it at g_debug; until then
// Debug prints every line with a warning. Afterwards Debug hands the text to DebugPrint, which
// filters it by LevelPrints, and DebugWanted applies the same filter without printing. SetDebug
// and SetDebugStr write the level straight into g_debug and report the change through Debug.
stPyDebug_t g_debug{
    {"Off", "Info", "Verbose", "Debug", "Warning", "Error", "Fatal", "_debug", "*Info", "Undefined"},
    kDebugOff,
    false};
stPyDebug_t* g_installed = nullptr;

struct stLevelWord_t {
  const char* word;
  int level;
};
// Matched exactly by strcmp, so words stay lower case and without spaces, the form SetDebugStr
// reduces its text to.
constexpr stLevelWord_t kLevelWords[] = {
    {"off", kDebugOff},      {"info", kDebugInfo},       {"verbose", kDebugVerbose},
    {"debug", kDebugDebug},  {"warning", kDebugWarning}, {"warnings", kDebugWarning},
    {"warn", kDebugWarning}, {"error", kDebugError},     {"errors", kDebugError},
    {"fatal", kDebugFatal},  {"_debug", kDebugInternal},
};

// Whether a message of level L is printed while the level is C.
bool LevelPrints(int C, int L) {
  if (C == kDebugOff) return L == kDebugAlways;
  // A higher level lets more through: at kDebugWarning (4), levels 1 to 4 print, 5 does not, and 6
  // and 8 still do.
  return L <= C || L == kDebugFatal || L == kDebugAlways;
}

}  // namespace

stPyDebug_t& DebugRecord() { return g_debug; }
stPyDebug_t* InstalledDebugRecord() { return g_installed; }
void InstallDebugRecord() {
  g_installed = &g_debug;
  g_debug.started = true;
}

int DebugLevelOfWord(const char* word) {
  if (!word) return -1;
  for (const stLevelWord_t& row : kLevelWords)
    if (std::strcmp(row.word, word) == 0) return row.level;
  return -1;
}

bool Utils::DebugPrint(stPyDebug_t* record, const char* moduleName, const char* text, int level) {
  // Tested before the text, so while output is off even an empty message returns true. True
  // therefore does not mean that a line was printed.
  if (record->level == kDebugOff && level != kDebugAlways) return true;
  if (!text || !*text) return false;
  if (level < 0 || level > kDebugAlways) return true;
  if (!LevelPrints(record->level, level)) return true;
  // The range check above keeps level within 0 to 8, inside the ten labels.
  Quor::CConsole::printf("{w}quorlet debug: {cyan}%s{/}[{r}%s{/}]{/} {g}%s\n", moduleName,
                         record->labels[level], text);
  return true;
}

bool DebugWanted(int level) {
  // Debug prints everything without a record, so callers must not skip formatting here.
  if (!g_installed) return true;
  if (g_installed->level == kDebugOff) return level == kDebugAlways;
  return level >= 0 && level <= kDebugAlways && LevelPrints(g_installed->level, level);
}

void Debug(int level, const char* text) {
  if (!g_installed) {
    Quor::CConsole::printf(
        "{y}!!!{/}{r}Warning{/}{y}!!! {/}{c}Debug empty{/} - {w}Message Was: {/}{g}%s{/}\n",
        text ? text : "<nullptr message>");
    return;
  }
  Utils::DebugPrint(g_installed, Utils::GetModuleName(), text, level);
}

// [SECTION] Module functions

namespace {

const char* Label(int level) { return g_debug.labels[level]; }

PyObject* SetDebug(PyObject*, PyObject* arg) {
  if (!Utils::CheckArgument("SetDebug", 1, arg)) return nullptr;
  if (!PyLong_Check(arg)) Py_RETURN_FALSE;
  int overflow = 0;
  long n = PyLong_AsLongAndOverflow(arg, &overflow);
  // A number outside every level (however large) turns the output off, like any other n.
  if (n == -1 && PyErr_Occurred()) PyErr_Clear();
  if (overflow) n = 0;
  // 1, 2 and 3 become levels 4, 5 and 7.
  static const int kLevels[] = {kDebugWarning, kDebugError, kDebugInternal};
  std::string line;
  if (n >= 1 && n <= 3) {
    g_debug.level = kLevels[n - 1];
    line = std::string("Debug level set to {r}") + Label(g_debug.level) + "{/}\n";
    Debug(kDebugInfo, line.c_str());
  } else {
    // Announced before the level changes, because an info line no longer prints once output is
    // off.
    if (g_debug.level != kDebugOff) {
      line = std::string("Debug level set to {r}") + Label(kDebugOff) + "{/}\n";
      Debug(kDebugInfo, line.c_str());
    }
    g_debug.level = kDebugOff;
  }
  Py_RETURN_TRUE;
}

PyObject* SetDebugStr(PyObject*, PyObject* arg) {
  Utils::SetCurrentFunction("SetDebugStr");
  std::string text;
  if (PyUnicode_Check(arg)) {
    Py_ssize_t length = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(arg, &length);
    if (utf8)
      text.assign(utf8, (size_t)length);
    else
      PyErr_Clear();  // a text that cannot be encoded counts as empty
  }
  if (text.empty()) Py_RETURN_FALSE;
  std::string word;
  for (char c : text) {
    // The unsigned cast keeps UTF-8 bytes above 127, which a signed char would make negative and
    // drop. " War N" becomes "warn".
    if ((unsigned char)c <= 32) continue;
    word += (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
  }
  int level = DebugLevelOfWord(word.c_str());
  if (level < 0) {
    std::string message = "Could not set debug type: \"{r}" + word + "{}\".";
    Debug(kDebugAlways, Utils::FormatFuncMsg("%s", message.c_str()));
    Py_RETURN_FALSE;
  }
  // Naming the current level again returns False silently, as "warn" does at kDebugWarning.
  if (level == g_debug.level) Py_RETURN_FALSE;
  g_debug.level = level;
  std::string message = "Set Debug Output to {y}\"" + word + "\"{}.";
  // Sent as kDebugAlways so that even a switch to "off" is confirmed.
  Debug(kDebugAlways, Utils::FormatFuncMsg("%s", message.c_str()));
  Py_RETURN_TRUE;
}

const PyMethodDef kMethods[] = {
    {"SetDebug", SetDebug, METH_O, nullptr},
    {"SetDebugStr", SetDebugStr, METH_O, nullptr},
};

}  // namespace

// Has no null end row; MethodTable appends one after joining all slices.
std::span<const PyMethodDef> DebugOutMethods() { return kMethods; }

}  // namespace Quorbind
