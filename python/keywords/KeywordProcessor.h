// The keyword processors: turn a module call's Python options (keyword arguments, and positional
// option objects carrying ready-made option text) into the toolkit's two forms of options, typed
// keyword entries chained in a list and option text, and leave that text with the hidden main
// window, where the toolkit's option-text readers find it. The general processor reads the general
// name table and fills a KwList; the vector processor reads the vector-drawing table and fills a
// VkwList.
// Invariants:
// - Runs on the Python thread with the interpreter lock held; never raises: a bad keyword is
//   reported (console at Warning, a Python warning of category AttributeError) and the call goes on;
//   a warning that a filter turns into an error is cleared the same way.
// - Every text and colour record an entry points at lives in the list's own pool, so it stays valid
//   as long as the list, and Python code run during a call (an option object's attribute, a number
//   callable) may make keyword calls of its own without touching this call's values.
// - The list is used in place; a copy (as its base list type) owns copies of what it points at.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <array>
#include <string>

#include "core/Color.h"
#include "core/Points.h"
#include "core/String.h"
#include "options/KwType.h"
#include "options/VectorKw.h"
#include "platform/Win32.h"

namespace Quor {
class CWindow;
}

namespace Quorbind {

// The slots that a call's text-valued entries point into: 20 of them, further text values make no
// entry.
struct KeywordTextPool {
  static constexpr int kSlots = 20;
  std::array<std::string, kSlots> slots;
  int used = 0;

  bool Full() const { return used >= kSlots; }
  // The next slot holding a copy of text; null when every slot is taken.
  const char* Keep(const char* text);
};

// The values one call's entries point at: its texts and one colour record per entry at most.
struct stKeywordPool_t {
  static constexpr int kColors = 50;
  KeywordTextPool texts;
  std::array<Quor::stColorGradient_t, kColors> colors;
  int colorsUsed = 0;

  bool TextsFull() const { return texts.Full(); }
  const char* KeepText(const char* text) { return texts.Keep(text); }
  // A copy of the record living as long as the pool; null when every slot is taken.
  const Quor::stColorGradient_t* KeepColor(const Quor::stColorGradient_t& color);
};

// A call's general keyword list and the values its entries point at.
struct KwList : Quor::stKwList_t<50> {
  stKeywordPool_t pool;
};

// A vector drawing call's keyword list and the values its entries point at.
struct VkwList : Quor::stVkwList_t {
  stKeywordPool_t pool;
};

namespace Utils {

// [SECTION] Option objects and macros (python/keywords/OptionText.cpp)

// Removes '_' outside quoted sections (single or double quotes; an unclosed quote runs to the end).
Quor::CString RemoveUnderscores(const char* text);
// The joined "_opt__text" str attributes of the positional option objects (up to the first empty
// slot), underscores outside quotes removed and macros expanded.
Quor::CString GetOptsText(PyObject** slots, int count = 20);
// Expands the option-text macros ("Font(12)" -> "Font=12", "range(0, 9)" -> "MinValue=0,MaxValue= 9")
// into out; macros are found at the start of the text or after a separator, never inside a quoted
// value. False (out emptied) for a null or empty text.
bool ExpandOptsMacros(const char* text, std::string& out);
// The main window holding the positional option text as its pending text when there is any; null
// (text empty) without a main window, null (pending text cleared) when there is no option text.
Quor::CWindow* GetOptsWindow(PyObject** slots, Quor::CString& text);
// Calls visit(index, key as written, value) for each keyword whose name, underscores removed,
// equals a name of the null-terminated list case-insensitively (once per matching name).
using KeywordVisitor = Quor::CFunctionRef<void(int, const char*, PyObject*)>;
void ForEachKeyword(PyObject* keywords, const char* const* names, KeywordVisitor visit);

// True for a call with no keyword dictionary and no positional option objects (up to the first empty slot
// of `count`), having done what the keyword pass does for such a call (the main window's pending
// option text cleared): the caller may then skip the pass and its list. False, having done
// nothing, otherwise.
bool WithoutOptions(PyObject** slots, PyObject* keywords, int count = 20);

// [SECTION] Processors (python/keywords/KeywordProcessor.cpp)

// See the file comment. Answers the main window when it exists and the final option text is not
// empty. A problem it says is a warning; one the script made an error stays pending, and the
// processor throws an empty text (as a body does to end its call) instead of answering: the body
// that asked ends before it makes anything, and its frame raises the error.
Quor::CWindow* ProcessKeywords(PyObject** slots, KwList& list, Quor::CString& text, PyObject* keywords);
Quor::CWindow* ProcessVectorKeywords(PyObject** slots, VkwList& list, Quor::CString& text,
                                     PyObject* keywords);

// [SECTION] Keyword-adding functions (python/keywords/KeywordAdders.cpp)
// One per value type and list family, selecting the factory by the name table's id; an id without
// a factory of that value type adds nothing (a line at the internal debug level says so).

void AddBoolKeyword(bool value, const int* id, KwList& list, const char* name);
void AddIntKeyword(int value, const int* id, KwList& list, const char* name);
void AddFloatKeyword(double value, const int* id, KwList& list, const char* name);
void AddStrKeyword(const char* value, const int* id, KwList& list, const char* name);
void AddColorKeyword(Quor::RgbColor value, const int* id, KwList& list, const char* name);
void AddSizeRectKeyword(RECT value, const int* id, KwList& list, const char* name);
void AddCPointKeyword(POINT value, const int* id, KwList& list, const char* name);
// The range form: both values narrowed to float.
void AddCfPointfKeyword(Quor::CfPoint value, const int* id, KwList& list, const char* name);
// The plain form.
void AddCfPointKeyword(Quor::CfPoint value, const int* id, KwList& list, const char* name);

void AddBoolKeyword(bool value, const int* id, VkwList& list, const char* name);
void AddIntKeyword(int value, const int* id, VkwList& list, const char* name);
void AddFloatKeyword(double value, const int* id, VkwList& list, const char* name);
void AddStrKeyword(const char* value, const int* id, VkwList& list, const char* name);
void AddColorKeyword(Quor::RgbColor value, const int* id, VkwList& list, const char* name);
void AddSizeRectKeyword(RECT value, const int* id, VkwList& list, const char* name);
void AddCPointKeyword(POINT value, const int* id, VkwList& list, const char* name);
void AddCfPointKeyword(Quor::CfPoint value, const int* id, VkwList& list, const char* name);

}  // namespace Utils

}  // namespace Quorbind
