// The keyword processor: turns a module call's Python options (keyword arguments, and positional
// option objects carrying ready-made option text) into the toolkit's two forms of options, typed
// keyword entries chained in a list and option text, and leaves that text with the hidden main
// window, where the toolkit's option-text readers find it.
// This is the least form that the window, text and shape functions need: keywords are looked up in
// the general name table, and the value kinds of windows and text (flags, texts, fonts, colours,
// numbers, locations, sizes, x and y, option text) are converted; the other kinds are reported as not
// handled yet.
// Invariants:
// - Runs on the Python thread with the interpreter lock held; never raises: a bad keyword is
//   reported (console at Warning, a Python warning of category AttributeError) and the call goes on.
// - Text values live in a process-wide pool of 20 slots that the next processor call reuses: the
//   entries of one call are consumed before that call returns.
// - Colour records that entries point at are kept in a pool beside the texts, with the same life.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "core/Color.h"
#include "core/String.h"
#include "options/KwType.h"
#include "platform/Win32.h"

namespace Quor {
class CWindow;
}

namespace Quorbind {

using KwList = Quor::stKwList_t<50>;

namespace Utils {

// The joined "_opt__text" str attributes of the positional arguments (up to the first empty slot),
// underscores outside quotes removed.
Quor::CString GetOptsText(PyObject** slots, int count = 20);
// The main window holding the positional option text as its pending text when there is any; null
// (and the pending text cleared) when there is none.
Quor::CWindow* GetOptsWindow(PyObject** slots, Quor::CString& text);
// See the file comment. Answers the main window when the final option text is not empty.
Quor::CWindow* ProcessKeywords(PyObject** slots, KwList& list, Quor::CString& text, PyObject* keywords);

// The keyword-adding functions: one per value type, selecting the factory by the name table's id.
void AddBoolKeyword(bool value, const int* id, KwList& list, const char* name);
void AddIntKeyword(int value, const int* id, KwList& list, const char* name);
void AddFloatKeyword(double value, const int* id, KwList& list, const char* name);
void AddStrKeyword(const char* value, const int* id, KwList& list, const char* name);
void AddColorKeyword(Quor::RgbColor value, const int* id, KwList& list, const char* name);
void AddCPointKeyword(POINT value, const int* id, KwList& list, const char* name);

// Removes underscores that are not inside double quotes.
Quor::CString RemoveUnderscores(const char* text);

}  // namespace Utils

}  // namespace Quorbind
