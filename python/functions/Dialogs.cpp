// Module functions that open the toolkit's ready-made dialogs on the hidden main window: message
// boxes, the continue and exit buttons, the Please Wait window, number and text input, and the
// file-open and file-save dialogs.
// Invariants:
// - The modal dialogs return only once answered; the calling thread keeps the interpreter lock
//   meanwhile, so a script sees nothing else happen until it has its answer.
// - The canceled flag (asked by Canceled) is written by the dialogs that can be canceled, and left
//   as it was by those that cannot.
// - PleaseWaitSetProgress answers False even after it has drawn the bar; scripts rely on it.
//
// [SECTION] Message dialogs   InfoWindow YesNoWindow YesNoCancelWindow OkCancelWindow QuickButton
//                             ExitButton
// [SECTION] Please Wait       PleaseWaitWindow ClosePleaseWait PleaseWaitSetProgress PleaseWaitCanceled
// [SECTION] Input dialogs     GetInteger GetFloat GetString GetOpenFile GetSaveFile
// [SECTION] Method table
#include <string>

#include "app/CQuorkit.h"
#include "options/KwFactories.h"
#include "python/CallFrame.h"
#include "python/Convert.h"
#include "python/functions/FunctionFrame.h"
#include "python/functions/Tables.h"
#include "python/keywords/KeywordProcessor.h"
#include "window/Window.h"

namespace Quorbind {

using Quor::CQuorkit;
using Quor::CString;
using Quor::CWindow;

namespace {

// Puts up toolkit dialogs for scripts and turns their answers into Python objects. Each entry
// point hands its argument tuple to CallOwnFunc or CallGlobalFunc with a usage text and a minimum
// argument count, and its body then reads the argument slots, gathers options where it takes them,
// and calls the toolkit. The four message boxes share MessageDialog and the two number prompts
// share NumberDialog, while the others have bodies of their own. The state they share is
// Utils::CanceledFlag: a later cancelable dialog overwrites it, so a script has to ask for it
// right after the call it cares about.
constexpr char kNoTextText[] = "Did not find text string as first parameter.";

// The text of slot 0 when it is a non-empty str; empty otherwise.
CString SlotText(PyObject* value) {
  // Stays empty for a null slot, a value that is not a str, and a str whose conversion fails, so
  // callers cannot tell these apart. They test the first character of GetText(), which relies on
  // an empty CString giving a readable "" and not null.
  CString text;
  if (value && PyUnicode_Check(value))
    if (auto t = Utils::GetPyString(value)) text = t->GetText();
  return text;
}

// Makes a new Python str from toolkit text, up to its first NUL. Bytes that are not valid UTF-8
// become U+FFFD through "replace", so an odd file name or typed text gives a str and not a
// UnicodeDecodeError.
PyObject* Str(const CString& text) {
  const char* t = text.GetText();
  return PyUnicode_DecodeUTF8(t, (Py_ssize_t)std::char_traits<char>::length(t), "replace");
}

// [SECTION] Message dialogs

enum class eMessage { Info, YesNo, YesNoCancel, OkCancel };

// Runs all four message boxes; kind picks the toolkit call, the type of the answer and how the
// canceled flag is treated. InfoWindow answers True, YesNo and OkCancel a bool, and YesNoCancel
// the toolkit's int.
PyObject* MessageDialog(const char* name, eMessage kind, PyObject* args, PyObject* keywords) {
  // Cleared before the arguments are parsed, so a call that fails there does not keep the cancel
  // of an earlier dialog. Info and YesNo leave the flag alone, so a 1 set earlier is still there
  // after them.
  if (kind == eMessage::YesNoCancel || kind == eMessage::OkCancel) Utils::CanceledFlag = 0;
  // Both messages are built from name and passed on as c_str(), so the strings have to live in
  // this function until CallOwnFunc returns.
  std::string parseText = std::string(name) + "() - Parse returned fail. --> Need " + name +
                          "(text string, [optional] Quorlet Options)";
  std::string fewText =
      std::string("Not Enough Parameters. Quorlet::") + name + "(text string, [optional] Quorlet Options).";
  return Utils::CallOwnFunc(name, parseText.c_str(), fewText.c_str(), 1, args,
                            [&](detail::stCall_t& call) -> PyObject* {
                              PyObject** s = call.slots;
                              CString text = SlotText(s[0]);
                              // A missing, non-str or empty text is refused before anything is
                              // shown.
                              if (!*text.GetText()) {
                                // Set ahead of Fail, so a script that looks only at the canceled
                                // flag does not take a refused OkCancel for an OK. A refused
                                // YesNoCancel leaves the flag at 0.
                                if (kind == eMessage::OkCancel) Utils::CanceledFlag = 1;
                                detail::Fail(call, PyExc_AttributeError, kNoTextText, kDebugError);
                              }
                              CString title;
                              // Only InfoWindow takes its second argument as a title; for the
                              // other kinds title stays empty and the Title option below is not
                              // added.
                              if (kind == eMessage::Info) title = SlotText(s[1]);
                              KwList list;
                              CString optionText;
                              Utils::ProcessKeywords(s, list, optionText, keywords);
                              // Added after the keywords have filled the list, and only while it
                              // holds fewer than 50 options; with 50 already there the title is
                              // dropped and the box still opens.
                              if (*title.GetText() && list.count < 50)
                                list.Add(Quor::kw::Title(title.GetText()));
                              switch (kind) {
                                case eMessage::Info:
                                  CQuorkit::InfoWindow(text.GetText(), list.Head());
                                  return PyBool_FromLong(1);
                                case eMessage::YesNo:
                                  return PyBool_FromLong(CQuorkit::YesNoWindow(text.GetText(), list.Head()));
                                case eMessage::YesNoCancel: {
                                  int result = CQuorkit::YesNoCancelWindow(text.GetText(), list.Head());
                                  Debug(kDebugInternal, Utils::FormatFuncMsg("returning %d", result));
                                  // 2 is the cancel answer. The number goes back to the script
                                  // unchanged in every case, so the flag only repeats what the
                                  // script can also see in the result.
                                  if (result == 2) Utils::CanceledFlag = 1;
                                  return PyLong_FromLong(result);
                                }
                                case eMessage::OkCancel: {
                                  bool ok = CQuorkit::OkCancelWindow(text.GetText(), list.Head());
                                  if (!ok) Utils::CanceledFlag = 1;
                                  return PyBool_FromLong(ok);
                                }
                              }
                              // Every eMessage value returns inside the switch, so this is not
                              // reached. A new kind needs its own case: a null result with no
                              // Python exception set makes the interpreter raise SystemError.
                              return nullptr;
                            });
}

PyObject* InfoWindow(PyObject*, PyObject* args, PyObject* keywords) {
  return MessageDialog("InfoWindow", eMessage::Info, args, keywords);
}
PyObject* YesNoWindow(PyObject*, PyObject* args, PyObject* keywords) {
  return MessageDialog("YesNoWindow", eMessage::YesNo, args, keywords);
}
PyObject* YesNoCancelWindow(PyObject*, PyObject* args, PyObject* keywords) {
  return MessageDialog("YesNoCancelWindow", eMessage::YesNoCancel, args, keywords);
}
PyObject* OkCancelWindow(PyObject*, PyObject* args, PyObject* keywords) {
  return MessageDialog("OkCancelWindow", eMessage::OkCancel, args, keywords);
}

// Shows a message with one button. The flag is 1 only after a refused text: it is cleared before
// parsing, set when slot 0 has no text, and cleared again once the dialog has returned.
PyObject* QuickButton(PyObject*, PyObject* args) {
  Utils::CanceledFlag = 0;
  return Utils::CallOwnFunc(
      "QuickButton",
      "QuickButton() - Parse returned fail. --> Need QuickButton(text string, [optional] Quorlet Options)",
      "Not Enough Parameters. Quorlet::QuickButton(text string, [optional] Quorlet Options).", 1, args,
      [](detail::stCall_t& call) -> PyObject* {
        PyObject** s = call.slots;
        CString text = SlotText(s[0]);
        if (!*text.GetText()) {
          Utils::CanceledFlag = 1;
          detail::Fail(call, PyExc_AttributeError, kNoTextText, kDebugError);
        }
        CString title = SlotText(s[1]);
        // A missing or empty title becomes a single space, so the toolkit is not handed an empty
        // one.
        if (!*title.GetText()) title = " ";
        CString optionText;
        Utils::GetOptsWindow(s, optionText);
        CQuorkit::QuickButton(text.GetText(), title.GetText());
        Utils::CanceledFlag = 0;
        return PyBool_FromLong(1);
      });
}

PyObject* ExitButton(PyObject*, PyObject* args) {
  return Utils::CallOwnFunc(
      "Global::ExitButton",
      "Global::ExitButton() - Parse returned fail. --> Global::ExitButton([optional] msg)", "", 0, args,
      [](detail::stCall_t& call) -> PyObject* {
        CString text = SlotText(call.slots[0]);
        // Without a message the toolkit gets null and not "", which keeps "no text given" distinct
        // from a text. The message is optional, hence the minimum of 0 and the empty
        // too-few-arguments text above.
        CQuorkit::ExitButton(*text.GetText() ? text.GetText() : nullptr);
        return PyLong_FromLong(0);
      });
}

// [SECTION] Please Wait

PyObject* PleaseWaitWindow(PyObject*, PyObject* args, PyObject* keywords) {
  // Opens the window without keeping a handle here; the progress, cancel and close functions below
  // name no window either and leave finding it to the toolkit.
  return Utils::CallOwnFunc("PleaseWaitWindow",
                            "PleaseWaitWindow() - Parse returned fail. --> Need PleaseWaitWindow(text "
                            "string, [optional] Quorlet Options)",
                            "", 0, args, [&](detail::stCall_t& call) -> PyObject* {
                              PyObject** s = call.slots;
                              CString text = SlotText(s[0]);
                              KwList list;
                              CString optionText;
                              Utils::ProcessKeywords(s, list, optionText, keywords);
                              // The two overloads separate a given text from none, so an empty
                              // string counts as no text. A C++ exception from the toolkit becomes
                              // the answer False; one from the option handling above is outside
                              // this try and goes on to CallOwnFunc.
                              try {
                                if (*text.GetText())
                                  CQuorkit::PleaseWaitWindow(text.GetText(), list.Head());
                                else
                                  CQuorkit::PleaseWaitWindow(list.Head());
                              } catch (...) {
                                return PyBool_FromLong(0);
                              }
                              return PyBool_FromLong(1);
                            });
}

PyObject* ClosePleaseWait(PyObject*, PyObject* args) {
  return Utils::CallOwnFunc("ClosePleaseWait",
                            "ClosePleaseWait() - Parse returned fail. --> Need ClosePleaseWait()", "", 0,
                            args, [](detail::stCall_t&) -> PyObject* {
                              // A toolkit exception is answered with False, so a script's clean-up
                              // code can call this without being interrupted by it.
                              try {
                                CQuorkit::ClosePleaseWait();
                              } catch (...) {
                                return PyBool_FromLong(0);
                              }
                              return PyBool_FromLong(1);
                            });
}

PyObject* PleaseWaitSetProgress(PyObject*, PyObject* args) {
  return Utils::CallOwnFunc(
      "PleaseWaitSetProgress",
      "PleaseWaitSetProgress() - Parse returned fail. --> Need PleaseWaitSetProgress(percent)",
      "Not Enough Parameters. Quorlet::PleaseWaitSetProgress(percent).", 1, args,
      [](detail::stCall_t& call) -> PyObject* {
        // Read without a null check because the minimum count of 1 above guarantees this slot.
        PyObject* v = call.slots[0];
        // Read wide and clamped before narrowing, so a huge value means 100, not a wrapped one.
        double percent = 0;
        // Python's bool is a kind of int, so True takes the int branch and means 1 percent.
        if (PyFloat_Check(v)) {
          percent = PyFloat_AsDouble(v);
        } else if (PyLong_Check(v)) {
          int overflow = 0;
          // An int beyond long long sets overflow to its sign and raises nothing. So 10**30 gives
          // 100 and -10**30 gives 0, while 250 is read as it is and cut to 100 below.
          long long n = PyLong_AsLongLongAndOverflow(v, &overflow);
          percent = overflow > 0 ? 100 : overflow < 0 ? 0 : (double)n;
        } else {
          // percent keeps its 0 here, so a value that is no number sets the bar to the start.
          Utils::SayNotReadAsNumber(v);
        }
        // Written as a negated test because every comparison with NaN is false: "percent <= 0"
        // would let NaN through to the int cast, where the result is undefined.
        if (!(percent > 0)) percent = 0;  // NaN too
        if (percent > 100) percent = 100;
        try {
          // The cast drops the fraction, so 99.9 shows as 99 and the bar reaches 100 only at a
          // full 100.
          CQuorkit::PleaseWaitSetProgress((int)percent);
        } catch (...) {
        }
        return PyBool_FromLong(0);
      });
}

PyObject* PleaseWaitCanceled(PyObject*, PyObject* args) {
  return Utils::CallOwnFunc("PleaseWaitCanceled",
                            "PleaseWaitCanceled() - Parse returned fail. --> Need PleaseWaitCanceled()", "",
                            0, args, [](detail::stCall_t&) -> PyObject* {
                              bool canceled = false;
                              try {
                                canceled = CQuorkit::PleaseWaitCanceled(false);
                              } catch (...) {
                                canceled = false;
                              }
                              // The flag follows the answer both ways: a poll that finds no
                              // cancel, or a toolkit exception, also clears a cancel left by an
                              // earlier dialog.
                              Utils::CanceledFlag = canceled;
                              return PyBool_FromLong(canceled);
                            });
}

// [SECTION] Input dialogs

constexpr char kInputUsage[] = "([optional] msg,[optional] quorlet.Opt options)";

// A number asked for in a dialog; the canceled flag tells whether the dialog was left.
template <typename Ask>
PyObject* NumberDialog(const char* name, PyObject* args, PyObject* keywords, Ask ask) {
  // The body returns whatever type ask returns, an int or a floating-point number, and
  // CallGlobalFunc makes the Python object from it.
  return Utils::CallGlobalFunc(name, kInputUsage, 0, args, [&](PyObject** s) {
    CString prompt = SlotText(s[0]);
    KwList list;
    CString optionText;
    Utils::ProcessKeywords(s, list, optionText, keywords);
    // Cleared after the options are read and before the dialog opens, so if ask throws, the flag
    // reads as not canceled.
    Utils::CanceledFlag = 0;
    bool canceled = false;
    // The toolkit reports a cancel through a bool pointer, so a local receives it and is copied to
    // the flag afterwards. The number is returned even then, and a script needs the flag to tell a
    // typed 0 from a canceled dialog.
    auto result = ask(prompt.GetText(), &canceled, list.Head());
    Utils::CanceledFlag = canceled;
    return result;
  });
}

PyObject* GetInteger(PyObject*, PyObject* args, PyObject* keywords) {
  return NumberDialog("GetInteger", args, keywords, [](const char* p, bool* c, const Quor::kwType::ckw& o) {
    return CQuorkit::GetInteger(p, c, o);
  });
}

PyObject* GetFloat(PyObject*, PyObject* args, PyObject* keywords) {
  return NumberDialog("GetFloat", args, keywords, [](const char* p, bool* c, const Quor::kwType::ckw& o) {
    return CQuorkit::GetFloat(p, c, o);
  });
}

PyObject* GetString(PyObject*, PyObject* args, PyObject* keywords) {
  return Utils::CallGlobalFunc("GetString", kInputUsage, 0, args, [&](PyObject** s) -> PyObject* {
    CString prompt = SlotText(s[0]);
    KwList list;
    CString optionText;
    Utils::ProcessKeywords(s, list, optionText, keywords);
    Utils::CanceledFlag = 0;
    bool canceled = false;
    CString out;
    // An empty prompt is replaced here, while the number dialogs pass theirs on as "".
    CQuorkit::GetString(out, *prompt.GetText() ? prompt.GetText() : "Enter a text string", &canceled,
                        list.Head());
    Utils::CanceledFlag = canceled;
    // Returned after a cancel too; the flag, not an empty str, says whether the user left the
    // dialog.
    return Str(out);
  });
}

PyObject* GetOpenFile(PyObject*, PyObject* args) {
  return Utils::CallGlobalFunc("GetOpenFile", "([optional] filetypes)", 0, args,
                               [](PyObject** s) -> PyObject* {
                                 CString filter = SlotText(s[0]);
                                 CString path;
                                 CQuorkit::GetOpenFile(path, filter.GetText());
                                 // This call has no cancel output, so the flag is worked out from
                                 // the path: empty sets 1, anything else 0. Whatever leaves the
                                 // path empty therefore counts as a cancel.
                                 Utils::CanceledFlag = !*path.GetText();
                                 return Str(path);
                               });
}

PyObject* GetSaveFile(PyObject*, PyObject* args) {
  return Utils::CallGlobalFunc("GetSaveFile", "([optional] filetypes)", 0, args,
                               [](PyObject** s) -> PyObject* {
                                 CString filter = SlotText(s[0]);
                                 CString path;
                                 CQuorkit* app = CQuorkit::GetStaticQuorkit();
                                 // Goes through the main window's own method. With no application
                                 // object or no main window, no dialog opens, path stays empty,
                                 // and the script gets "" with the canceled flag set.
                                 if (CWindow* main = app ? app->GetMainWindow() : nullptr)
                                   path = main->GetSaveFile(filter.GetText());
                                 Utils::CanceledFlag = !*path.GetText();
                                 return Str(path);
                               });
}

// [SECTION] Method table

#define KW(fn) reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(fn))

// The flags must match each function's signature: METH_KEYWORDS makes Python pass a third
// argument, so those rows need three parameters and the KW cast, and the others take two. There is
// no closing null row, because the table is handed out as a span that carries its length.
const PyMethodDef kMethods[] = {
    {"InfoWindow", KW(InfoWindow), METH_VARARGS | METH_KEYWORDS, "--comment--"},
    {"YesNoWindow", KW(YesNoWindow), METH_VARARGS | METH_KEYWORDS, "--comment--"},
    {"YesNoCancelWindow", KW(YesNoCancelWindow), METH_VARARGS | METH_KEYWORDS, "--comment--"},
    {"OkCancelWindow", KW(OkCancelWindow), METH_VARARGS | METH_KEYWORDS, "--comment--"},
    {"QuickButton", QuickButton, METH_VARARGS, "--comment--"},
    {"ExitButton", ExitButton, METH_VARARGS, nullptr},
    {"PleaseWaitWindow", KW(PleaseWaitWindow), METH_VARARGS | METH_KEYWORDS, "--comment--"},
    {"ClosePleaseWait", ClosePleaseWait, METH_VARARGS, "--comment--"},
    {"PleaseWaitSetProgress", PleaseWaitSetProgress, METH_VARARGS, "--comment--"},
    {"PleaseWaitCanceled", PleaseWaitCanceled, METH_VARARGS, "--comment--"},
    {"GetInteger", KW(GetInteger), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"GetFloat", KW(GetFloat), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"GetString", KW(GetString), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"GetOpenFile", GetOpenFile, METH_VARARGS, nullptr},
    {"GetSaveFile", GetSaveFile, METH_VARARGS, nullptr},
};

}  // namespace

// The span points into the static table, so it stays valid for as long as the module is loaded.
std::span<const PyMethodDef> DialogsMethods() { return kMethods; }

}  // namespace Quorbind
