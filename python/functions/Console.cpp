// Module functions for the console and the process window: coloured text with colour tags, boxed
// lines, numbers typed at the console, the console's text colour, and debug text in the process
// window.
// Invariants:
// - A script's text is written as data, never used as a format: a "%" in it prints as it stands.
// - The console writes to the process's standard output descriptor itself; Python's buffered
//   output is flushed first so that the two keep their order.
//
// [SECTION] Console output   ConsoleWrite ConsoleBox ConsoleSetFgColor
// [SECTION] Console input    ConsoleGetNumber ConsoleGetFloat
// [SECTION] Process window   DebugWrite DebugShow
// [SECTION] Method table
#include "app/CQuorkit.h"
#include "app/ConsoleOutput.h"
#include "python/CallFrame.h"
#include "python/Convert.h"
#include "python/functions/FunctionFrame.h"
#include "python/functions/Tables.h"
#include "python/keywords/KeywordProcessor.h"
#include "window/Window.h"

namespace Quorbind {

using Quor::CConsole;
using Quor::CQuorkit;
using Quor::CString;

namespace {

// The UTF-8 text of a str; empty for anything else.
CString TextOf(PyObject* value) {
  if (value && PyUnicode_Check(value))
    if (auto text = Utils::GetPyString(value)) return *text;
  return CString();
}

// [SECTION] Console output

PyObject* ConsoleWrite(PyObject*, PyObject* arg) {
  if (!PyUnicode_Check(arg)) Py_RETURN_FALSE;
  CString text = TextOf(arg);
  if (*text.GetText()) {
    Utils::FlushPythonOutput();
    CConsole::Write(text.GetText());
  }
  Py_RETURN_TRUE;
}

PyObject* ConsoleBox(PyObject*, PyObject* args) {
  return Utils::CallGlobalFunc("ConsoleBox", "(text,[optional] fg string, [optional] bg string)", 1, args,
                               [](PyObject** s, PyObject** excType) {
                                 CString text = TextOf(s[0]), fg = TextOf(s[1]), bg = TextOf(s[2]);
                                 if (!*text.GetText()) {
                                   static constexpr char kNoText[] =
                                       "'text' parameter was not a valid string.";
                                   *excType = PyExc_AttributeError;
                                   Debug(kDebugFatal, Utils::FormatFuncMsg("%s", kNoText));
                                   throw kNoText;
                                 }
                                 Utils::FlushPythonOutput();
                                 CConsole::WriteBox(text.GetText(), fg.GetText(), bg.GetText());
                                 return true;
                               });
}

PyObject* ConsoleSetFgColor(PyObject*, PyObject* args) {
  return Utils::CallOwnFunc(
      "ConsoleSetFgColor", "ConsoleSetFgColor() - Parse returned fail. --> Need ConsoleSetFgColor(string)",
      "Not Enough Parameters. Quorlet::ConsoleSetFgColor(string).", 1, args, [](detail::stCall_t& call) {
        if (!PyUnicode_Check(call.slots[0]))
          detail::Fail(call, PyExc_AttributeError, "Did not find text string as color.", kDebugError);
        Utils::FlushPythonOutput();
        // An unknown name leaves the colour as it was; the call still succeeds.
        CConsole::SetFgColor(TextOf(call.slots[0]).GetText());
        return true;
      });
}

// [SECTION] Console input

// Asks until an acceptable number is typed (or the input ends). The options reach the question
// also when the prompt is empty: the question then runs without a prompt, never with the option
// words in the prompt's place.
template <class R, class Ask>
PyObject* AskNumber(const char* name, const char* parseText, PyObject* args, PyObject* keywords, Ask ask) {
  return Utils::CallOwnFunc(name, parseText, "", 0, args, [&](detail::stCall_t& call) {
    CString prompt = TextOf(call.slots[0]);
    KwList list;
    CString optionText;
    Quor::CWindow* withText = Utils::ProcessKeywords(call.slots, list, optionText, keywords);
    Utils::FlushPythonOutput();
    R value = ask(prompt.GetText(), list.Head());
    if (withText) withText->SetOptionText(nullptr);
    return value;
  });
}

PyObject* ConsoleGetNumber(PyObject*, PyObject* args, PyObject* keywords) {
  return AskNumber<int>(
      "ConsoleGetNumber",
      "ConsoleGetNumber() - Parse returned fail. --> Need ConsoleGetNumber([optional] string, "
      "[optional] opts, [optional] quorlet options)",
      args, keywords, [](const char* prompt, const Quor::kwType::ckw& options) {
        // The low 32 bits, as a signed value.
        return (int)(int32_t)(uint32_t)(uint64_t)CConsole::GetNumber(prompt, options);
      });
}

PyObject* ConsoleGetFloat(PyObject*, PyObject* args, PyObject* keywords) {
  return AskNumber<double>(
      "ConsoleGetFloat",
      "ConsoleGetFloat() - Parse returned fail. --> Need ConsoleGetFloat([optional] string, "
      "[optional] opts, [optional] quorlet options)",
      args, keywords, [](const char* prompt, const Quor::kwType::ckw& options) {
        return CConsole::GetFloat(prompt, options);
      });
}

// [SECTION] Process window

PyObject* DebugWrite(PyObject*, PyObject* args) {
  return Utils::CallGlobalFunc("DebugWrite", "(text string)", 1, args, [](PyObject** s) {
    CString text = TextOf(s[0]);
    if (*text.GetText()) CQuorkit::DebugWriteViaWindow(text.GetText());
    return true;
  });
}

PyObject* DebugShow(PyObject*, PyObject* args) {
  return Utils::CallGlobalFunc("DebugShow", "(bShow)", 1, args, [](PyObject** s) {
    CQuorkit::DebugShow(s[0] == Py_True, true);
    return true;
  });
}

// [SECTION] Method table

constexpr char kComment[] = "--comment--";

PyCFunction WithKeywords(PyCFunctionWithKeywords f) {
  return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f));
}

const PyMethodDef kMethods[] = {
    {"ConsoleWrite", ConsoleWrite, METH_O, kComment},
    {"ConsoleBox", ConsoleBox, METH_VARARGS, kComment},
    {"ConsoleGetNumber", WithKeywords(ConsoleGetNumber), METH_VARARGS | METH_KEYWORDS, kComment},
    {"ConsoleGetFloat", WithKeywords(ConsoleGetFloat), METH_VARARGS | METH_KEYWORDS, kComment},
    {"ConsoleSetFgColor", ConsoleSetFgColor, METH_VARARGS, kComment},
    {"DebugWrite", DebugWrite, METH_VARARGS, kComment},
    {"debugwrite", DebugWrite, METH_VARARGS, kComment},
    {"DebugShow", DebugShow, METH_VARARGS, kComment},
};

}  // namespace

std::span<const PyMethodDef> ConsoleMethods() { return kMethods; }

}  // namespace Quorbind
