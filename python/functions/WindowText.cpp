// Window functions that write text and choose the font: WindowWrite and WindowWriteln (one body),
// WindowWriteXY and WindowSetFont. The text goes to the window's markup writer with the call's
// keyword options (font, colours, justification, position).
//
// [SECTION] Writing   WindowWrite WindowWriteln WindowWriteXY
// [SECTION] Font      WindowSetFont
// [SECTION] Method table
#include "options/KwFactories.h"
#include "python/CallFrame.h"
#include "python/Convert.h"
#include "python/functions/FunctionFrame.h"
#include "python/functions/Tables.h"
#include "python/functions/WindowArgs.h"
#include "python/keywords/KeywordProcessor.h"
#include "window/Window.h"

namespace Quorbind {

using Quor::CWindow;

namespace {

// [SECTION] Writing

// A str's UTF-8 text; fails the call (AttributeError) for anything else.
Quor::CString TextArgument(detail::stCall_t& call, PyObject* value) {
  if (!value || !PyUnicode_Check(value))
    detail::Fail(call, PyExc_AttributeError, "Incoming Parameter was not a string.", kDebugError);
  auto text = Utils::GetPyString(value);
  if (!text)
    detail::Fail(call, PyExc_AttributeError, "Incoming Parameter was not a UTF8 compatible string.",
                 kDebugError);
  return Quor::CString(text->GetText());
}

PyObject* LocalWrite(PyObject* args, PyObject* keywords, bool newLine) {
  return Utils::CallOwnFunc(
      "LocalWrite", "Window::Write() - Parse returned fail. --> Need Window::Writeid,string",
      "Not Enough Parameters. Quorlet::Window::Writeid,string.", 2, args, [&](detail::stCall_t& call) {
        CWindow& window = detail::LookupWindow(call, call.slots[0]);
        KwList list;
        Quor::CString optionText;
        Utils::ProcessKeywords(call.slots, list, optionText, keywords);
        Quor::stKwTable_t table{};
        Quor::kwType::BuildKwTable(&list.Head(), &table);
        Quor::CString text = TextArgument(call, call.slots[1]);
        if (*text.GetText()) {
          if (const auto* pos = table.Get(Quor::kwId::Pos)) {
            Quor::stKwIntPair_t p = pos->Get<Quor::stKwIntPair_t>();
            if (newLine)
              window.WritelnXY(POINT{p.x, p.y}, text.GetText(), list.Head());
            else
              window.WriteXY(p.x, p.y, text.GetText(), list.Head());
          } else if (newLine) {
            window.Writeln(text.GetText(), list.Head());
          } else {
            window.Write(text.GetText(), list.Head());
          }
        }
        return true;
      });
}

PyObject* WindowWrite(PyObject*, PyObject* args, PyObject* keywords) {
  return LocalWrite(args, keywords, false);
}
PyObject* WindowWriteln(PyObject*, PyObject* args, PyObject* keywords) {
  return LocalWrite(args, keywords, true);
}

using WindowArgs::IntOrTruncated;

// A str's UTF-8 text as the str keeps it, without a copy (the str outlives the call, held by its
// arguments); null for anything else.
const char* Utf8Argument(PyObject* value) {
  if (!value || !PyUnicode_Check(value)) return nullptr;
  Py_ssize_t length = 0;
  const char* utf8 = PyUnicode_AsUTF8AndSize(value, &length);
  if (!utf8) {
    PyErr_Clear();
    return nullptr;
  }
  return length <= INT32_MAX ? utf8 : "";
}

PyObject* WindowWriteXY(PyObject*, PyObject* args, PyObject* keywords) {
  return Utils::CallObjectFunc<ControlType::Window, CWindow>(
      "WriteXY", "(id,x,y,text,options)", 4, args, kNotWindowText,
      [&](CWindow& window, PyObject** slots, PyObject** excType) -> PyObject* {
        auto x = IntOrTruncated(slots[1]);
        auto y = IntOrTruncated(slots[2]);
        const char* text = Utf8Argument(slots[3]);
        auto write = [&](const Quor::kwType::ckw& options) -> PyObject* {
          if (x && y && text) {
            window.WriteXY(*x, *y, text, options);
            Py_RETURN_TRUE;
          }
          *excType = PyExc_AttributeError;
          const char* message = !x || !y ? "(x,y) values must be valid integer or float values."
                                         : "text value must be a valid string.";
          Debug(kDebugFatal, Utils::FormatFuncMsg("%s", message));
          throw message;
        };
        // Most writes bring no options: they skip the keyword list, set up and torn down per call.
        if (Utils::WithoutOptions(slots, keywords)) return write(Quor::kwType::kNoOptions);
        KwList list;
        Quor::CString optionText;
        Utils::ProcessKeywords(slots, list, optionText, keywords);
        return write(list.Head());
      });
}

// [SECTION] Font

PyObject* WindowSetFont(PyObject*, PyObject* args) {
  return Utils::CallOwnFunc(
      "SetFont", "Window::SetFont() - Parse returned fail. --> Need Window::SetFontid,opt",
      "Not Enough Parameters. Quorlet::Window::SetFontid,opt.", 2, args, [&](detail::stCall_t& call) {
        CWindow& window = detail::LookupWindow(call, call.slots[0]);
        Quor::CString collected;
        Quor::CString font;
        if (CWindow* holder = Utils::GetOptsWindow(call.slots, collected)) {
          font = holder->OptionString("Font").GetText();
          holder->SetOptionText(nullptr);
        }
        if (!*font.GetText()) {
          Debug(kDebugWarning, Utils::FormatFuncMsg("Input font was an empty string."));
          // The call answers True all the same; a font given as a plain value is dropped, so say
          // what it takes rather than let the script believe the font changed.
          Utils::WarnFuncMsg(PyExc_AttributeError, "%s",
                             "no font was given, the font stays as it was: the font comes in an option "
                             "object whose _opt__text holds a text such as \"font=Arial,28\".");
        }
        Debug(kDebugInternal, Utils::FormatFuncMsg("Font String = %s", font.GetText()));
        if (*font.GetText()) window.SetFont(font.GetText());
        return true;
      });
}

// [SECTION] Method table

PyCFunction WithKeywords(PyObject* (*f)(PyObject*, PyObject*, PyObject*)) {
  return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f));
}

const PyMethodDef kMethods[] = {
    {"WindowWrite", WithKeywords(Utils::KeepsNothing<WindowWrite>), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"WindowWriteln", WithKeywords(Utils::KeepsNothing<WindowWriteln>), METH_VARARGS | METH_KEYWORDS,
     nullptr},
    {"WindowWriteXY", WithKeywords(Utils::KeepsNothing<WindowWriteXY>), METH_VARARGS | METH_KEYWORDS,
     nullptr},
    {"WindowSetFont", Utils::KeepsNothing<WindowSetFont>, METH_VARARGS, nullptr},
};

}  // namespace

std::span<const PyMethodDef> WindowTextMethods() { return kMethods; }

}  // namespace Quorbind
