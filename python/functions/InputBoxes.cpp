// Input box functions: the text as text, float or integer, showing and enabling, the Return and
// wheel flags, the accepted range and the wheel stepping.
// Invariants:
// - A number argument is a float or an int inside 32 bits; any other int is not a number here, so
//   a value never reaches the box truncated.
// - In integer stepping the step down is the negative of the step up; a step up whose negative does
//   not fit an int is refused like a missing one, leaving the box as it was.
//
// [SECTION] Numbers
// [SECTION] Text and state    InputBoxReturnPressed InputBoxGetText InputBoxGetFloat InputBoxGetInteger
//                             InputBoxSetText InputBoxClearText InputBoxShow InputBoxHide InputBoxEnable
//                             InputBoxDisable InputBoxMouseWheelMoved InputBoxGetMouseWheelValue
//                             InputBoxAddArrowBox
// [SECTION] Range and wheel   InputBoxSetMin InputBoxSetMax InputBoxSetRange InputBoxSetMouseWheel
// [SECTION] Method table
#include <climits>
#include <limits>
#include <string>

#include "controls/EditBox.h"
#include "python/CallFrame.h"
#include "python/Convert.h"
#include "python/functions/FunctionFrame.h"
#include "python/functions/Tables.h"
#include "python/functions/WindowArgs.h"

namespace Quorbind {

using Quor::CEditBox;

namespace {

// Turns script calls on an input box into calls on the box object. A wrapper passes the Box helper
// its name, usage text, least argument count and a small body; the shared call frame finds the
// control by its id and runs the body with the argument slots and the box. Number arguments first
// go through BoxNumber, which records whether a value was usable and whether it was a float, and
// the range and wheel functions then choose between double and int calls from that record. The
// wrappers keep no state between calls: what they change lives in the box. The method table at the
// end publishes them.
constexpr char kNoControlText[] = "Could not find Control Object.";

// Fixes the control kind, the box class and the failure text, so a wrapper supplies just what
// differs. minArgs counts the id too: GetText, which takes the id alone, passes 1, and SetText
// passes 2. Script arguments after the id start at s[1].
template <class Body>
PyObject* Box(const char* name, const char* usage, int minArgs, PyObject* args, Body&& body) {
  // The frame takes bodies of two shapes: slots and box, or slots, exception type and box. A body
  // needs the second shape when it reports a refusal through WindowArgs::Fail, as SetRange does.
  return Utils::CallControlFunc<ControlType::InputBox, CEditBox>(name, usage, minArgs, args, kNoControlText,
                                                                 std::forward<Body>(body));
}

// [SECTION] Numbers

struct stBoxNum_t {
  // Stays false for a missing argument as well as for one that could not be used, so a caller
  // cannot tell these two apart from the record.
  bool given = false;
  // Decides which field is authoritative; meaningful only when given is true.
  bool isFloat = false;
  // Filled for int arguments alone. For a float it stays 0, so it must not be read when isFloat is
  // true.
  int i = 0;
  // Filled for floats and ints alike, which lets an int argument take part in a float call without
  // another conversion.
  double f = 0;
};

// Reads one slot without failing the call; the caller decides what an unusable value means. For
// example 2.5 gives isFloat true, f 2.5 and i 0, while 7 gives isFloat false, i 7 and f 7.0. A
// Python bool is a subclass of int, so True reads as 1.
stBoxNum_t BoxNumber(PyObject* value) {
  stBoxNum_t n;
  if (!value) return n;
  if (PyFloat_Check(value)) {
    n.given = n.isFloat = true;
    n.f = PyFloat_AS_DOUBLE(value);
  } else if (PyLong_Check(value)) {
    int32_t i;
    // An int such as 3000000000 does not fit here, so given stays false and the caller treats the
    // argument as absent.
    if (Utils::ReadInt32(value, i)) {
      n.given = true;
      n.i = i;
      n.f = i;
    }
  } else {
    // Reached by objects that are neither float nor int, None and strings among them. A null slot
    // has already returned above without this notice.
    Utils::SayNotReadAsNumber(value);
  }
  return n;
}

// The flag of Show, Hide, Enable and Disable: only a bool can make it false.
bool FlagOr(PyObject* value) { return !(value && PyBool_Check(value)) || value == Py_True; }

// [SECTION] Text and state

PyObject* InputBoxReturnPressed(PyObject*, PyObject* args) {
  // The peek marker is accepted in either of the two slots after the id, and one match is enough.
  return Box("ReturnPressed", "(Input Box ID, Peek)", 1, args, [](PyObject** s, CEditBox& box) {
    bool peek1 = false, peek2 = false;
    Utils::IsPeekMarker(s[1], peek1);
    Utils::IsPeekMarker(s[2], peek2);
    return box.ReturnPressed(peek1 || peek2);
  });
}

PyObject* InputBoxGetText(PyObject*, PyObject* args) {
  return Box("GetText", "(Input Box ID)", 1, args, [](PyObject**, CEditBox& box) -> PyObject* {
    // The local string owns the bytes while Python decodes them into a new str object.
    std::string text = box.GetText();
    // With "replace", bytes that are not valid UTF-8 become replacement characters instead of
    // raising UnicodeDecodeError in the script. Passing the length means the decoder does not
    // depend on a terminator.
    return PyUnicode_DecodeUTF8(text.data(), (Py_ssize_t)text.size(), "replace");
  });
}

PyObject* InputBoxGetFloat(PyObject*, PyObject* args) {
  return Box("GetFloat", "(Input Box ID)", 1, args,
             [](PyObject**, CEditBox& box) { return box.GetFloat(nullptr); });
}

PyObject* InputBoxGetInteger(PyObject*, PyObject* args) {
  return Box("GetInteger", "(Input Box ID)", 1, args,
             [](PyObject**, CEditBox& box) { return box.GetInteger(nullptr); });
}

PyObject* InputBoxSetText(PyObject*, PyObject* args) {
  return Box("SetText", "(Input Box ID,text)", 2, args, [](PyObject** s, CEditBox& box) {
    // Both the converted string and its text pointer are tested, so the box gets the literal
    // instead of a null pointer when either is missing.
    auto text = Utils::GetPyString(s[1]);
    return box.SetText(text && text->GetText() ? text->GetText() : "");
  });
}

PyObject* InputBoxClearText(PyObject*, PyObject* args) {
  return Box("ClearText", "(Input Box ID)", 1, args,
             [](PyObject**, CEditBox& box) { return box.ClearText(); });
}

PyObject* InputBoxShow(PyObject*, PyObject* args) {
  // A false flag turns the call into Hide(true), the same call InputBoxHide makes. Because FlagOr
  // heeds bools alone, Show(id, 0) still shows the box; it takes False to hide it.
  return Box("Show", "Input Box ID,[optional] bShow", 1, args,
             [](PyObject** s, CEditBox& box) { return FlagOr(s[1]) ? box.Show() : box.Hide(true); });
}

PyObject* InputBoxHide(PyObject*, PyObject* args) {
  return Box("Hide", "Input Box ID,[optional] bHide", 1, args, [](PyObject** s, CEditBox& box) {
    // Hiding with a false flag shows the box, its arrow box and label included.
    return FlagOr(s[1]) ? box.Hide(true) : box.Show();
  });
}

PyObject* InputBoxEnable(PyObject*, PyObject* args) {
  // Here the flag goes to the box as it is, and Disable below does likewise, unlike Show and Hide,
  // which pick between two box methods.
  return Box("Enable", "Input Box ID,[optional] bEnable", 1, args,
             [](PyObject** s, CEditBox& box) { return box.Enable(FlagOr(s[1])); });
}

PyObject* InputBoxDisable(PyObject*, PyObject* args) {
  return Box("Disable", "Input Box ID,[optional] bDisable", 1, args,
             [](PyObject** s, CEditBox& box) { return box.Disable(FlagOr(s[1])); });
}

PyObject* InputBoxMouseWheelMoved(PyObject*, PyObject* args) {
  return Box("MouseWheelMoved", "(Input Box ID,[optional] bPeek, [optional] Peek)", 1, args,
             [](PyObject** s, CEditBox& box) {
               // The test is for the True object itself, in either slot, so 1 does not count as a
               // peek. A missing slot is null and compares unequal.
               bool peek = s[1] == Py_True || s[2] == Py_True;
               return box.MouseWheelMoved(peek);
             });
}

PyObject* InputBoxGetMouseWheelValue(PyObject*, PyObject* args) {
  return Box("GetMouseWheelValue", "(Input Box ID)", 1, args,
             [](PyObject**, CEditBox& box) { return box.GetMouseWheelValue(); });
}

PyObject* InputBoxAddArrowBox(PyObject*, PyObject* args) {
  return Box("AddArrowBox", "(Input Box ID)", 1, args,
             [](PyObject**, CEditBox& box) { return box.AddArrowBox(nullptr); });
}

// [SECTION] Range and wheel

// One end of the range from a number already read; reports what it set.
void SetEnd(CEditBox& box, bool isMax, const stBoxNum_t& n, bool asFloat) {
  // Used in the trace text only.
  const char* end = isMax ? "max" : "min";
  // asFloat is separate from n.isFloat so that SetRange can send an int end as a double. The
  // reverse is not allowed: with asFloat false, n must hold an int, or the end would be set to 0.
  if (asFloat) {
    isMax ? box.SetMax(n.f) : box.SetMin(n.f);
    Debug(kDebugInternal, Utils::FormatFuncMsg("Setting float %s = %f", end, n.f));
  } else {
    isMax ? box.SetMax(n.i) : box.SetMin(n.i);
    Debug(kDebugInternal, Utils::FormatFuncMsg("Setting int %s = %d", end, n.i));
  }
}

PyObject* InputBoxSetMin(PyObject*, PyObject* args) {
  return Box("SetMin", "(Input Box ID,,min)", 2, args, [](PyObject** s, CEditBox& box) {
    stBoxNum_t n = BoxNumber(s[1]);
    // The refusal returns before the box is touched, so its earlier minimum stands.
    if (!n.given) {
      static constexpr char kText[] = "Min value not set.  Input was not an integer or float value.";
      Debug(kDebugWarning, Utils::FormatFuncMsg("%s", kText));
      Utils::WarnFuncMsg(PyExc_AttributeError, "%s", kText);
      return false;
    }
    // The value's own type decides the call. SetMin with 0 followed by SetMax with 1.5 therefore
    // makes one int call and one float call, whereas SetRange would send both as doubles.
    SetEnd(box, false, n, n.isFloat);
    return true;
  });
}

// The maximum mirrors the minimum, warning in the same words.
PyObject* InputBoxSetMax(PyObject*, PyObject* args) {
  return Box("SetMax", "(Input Box ID,max)", 2, args, [](PyObject** s, CEditBox& box) {
    stBoxNum_t n = BoxNumber(s[1]);
    if (!n.given) {
      static constexpr char kText[] = "Max value not set.  Input was not an integer or float value.";
      Debug(kDebugWarning, Utils::FormatFuncMsg("%s", kText));
      Utils::WarnFuncMsg(PyExc_AttributeError, "%s", kText);
      return false;
    }
    SetEnd(box, true, n, n.isFloat);
    return true;
  });
}

PyObject* InputBoxSetRange(PyObject*, PyObject* args) {
  return Box("SetRange", "(Input Box ID,[optional] min, [optional max)", 1, args,
             [](PyObject** s, PyObject** excType, CEditBox& box) {
               // Both ends are read before either is set, because the type of one affects how the
               // other is sent.
               stBoxNum_t low = BoxNumber(s[1]), high = BoxNumber(s[2]);
               // Fail throws, so nothing below runs. One usable end is enough: with a string as
               // min and 5 as max, just the maximum is set.
               if (!low.given && !high.given)
                 WindowArgs::Fail(excType, "No Parameters. Min or Max must be set.");
               // One float makes the whole range float: (0, 2.5) becomes SetMin(0.0) and
               // SetMax(2.5).
               bool asFloat = (low.given && low.isFloat) || (high.given && high.isFloat);
               if (low.given) SetEnd(box, false, low, asFloat);
               if (high.given) SetEnd(box, true, high, asFloat);
               return true;
             });
}

PyObject* InputBoxSetMouseWheel(PyObject*, PyObject* args) {
  // The least count is 1 although a step up is required, so a call with the id alone reaches the
  // body and is refused there with its own trace.
  return Box(
      "SetMouseWheel", "Input Box ID,add,[optional] sub, [optional] min, [optional] max", 1, args,
      [](PyObject** s, PyObject**, CEditBox& box) {
        stBoxNum_t n[4];
        // Stops at the first missing slot and leaves the remaining records not given. None is an
        // object, not a missing slot, so (id, 1, None, 0, 10) still reads 0 and 10 as the bounds
        // and derives the step down.
        for (int k = 0; k < 4 && s[k + 1]; ++k) n[k] = BoxNumber(s[k + 1]);
        stBoxNum_t &add = n[0], &sub = n[1], &low = n[2], &high = n[3];
        bool anyFloat = false, anyInt = false;
        for (const stBoxNum_t& v : n) {
          if (!v.given) continue;
          (v.isFloat ? anyFloat : anyInt) = true;
        }
        // An integer step up whose negative has no int is no usable step.
        bool addFits = add.given && (anyFloat || sub.given || add.i != INT_MIN);
        // INT_MIN passes when a step down was given or a float is present, since the int negation
        // below is not run in those cases.
        if (!addFits) {
          Debug(kDebugWarning, Utils::FormatFuncMsg(
                                   "Add (first value) not found - must exist as an integer or float value."));
          return 0;
        }
        // Mixing is reported but not refused: steps 1 and 0.5 go on as 1.0 and 0.5.
        if (anyFloat && anyInt) {
          static constexpr char kText[] =
              "Integer and Float values are mixed.  Setting Input Box to float type.";
          Debug(kDebugWarning, Utils::FormatFuncMsg("%s", kText));
          Utils::WarnFuncMsg(PyExc_AttributeError, "%s", kText);
        }
        if (anyFloat) {
          Debug(kDebugInternal, Utils::FormatFuncMsg("type is float."));
          // The lowest finite double is the negative of this one; numeric_limits min() would be
          // the smallest positive normal value.
          constexpr double kMost = std::numeric_limits<double>::max();
          // Ints are read through f here. A lone step of 0.5 gives a step down of -0.5.
          double fAdd = add.f, fSub = sub.given ? sub.f : -add.f;
          double fMin = low.given ? low.f : 0.0, fMax = high.given ? high.f : 0.0;
          // With neither bound given, both go out as 0. With one given, the other is opened fully,
          // or its 0 would act as a real bound: a lone minimum of 10 would meet a maximum of 0.
          if (low.given || high.given) {
            if (!high.given) fMax = kMost;
            if (!low.given) fMin = -kMost;
          }
          Debug(kDebugInternal,
                Utils::FormatFuncMsg("fAdd = %f, fSub = %f, fMin = %f, fMax = %f", fAdd, fSub, fMin, fMax));
          box.SetMouseWheel(fAdd, fSub, fMin, fMax);
        } else {
          Debug(kDebugInternal, Utils::FormatFuncMsg("type is int."));
          // The check above keeps this negation from overflowing; a lone 5 gives -5.
          int iAdd = add.i, iSub = sub.given ? sub.i : -add.i;
          int iMin = low.given ? low.i : 0, iMax = high.given ? high.i : 0;
          // Same rule as for floats: a lone minimum of 10 gets the maximum 2147483647, and a lone
          // maximum gets the minimum INT_MIN.
          if (low.given || high.given) {
            if (!high.given) iMax = INT_MAX;
            if (!low.given) iMin = INT_MIN;
          }
          Debug(kDebugInternal,
                Utils::FormatFuncMsg("iAdd = %d, iSub = %d, iMin = %d, iMax = %d", iAdd, iSub, iMin, iMax));
          box.SetMouseWheel(iAdd, iSub, iMin, iMax);
        }
        return 1;
      });
}

// [SECTION] Method table

const PyMethodDef kMethods[] = {
    {"InputBoxReturnPressed", InputBoxReturnPressed, METH_VARARGS, nullptr},
    {"InputBoxGetText", InputBoxGetText, METH_VARARGS, nullptr},
    {"InputBoxGetFloat", InputBoxGetFloat, METH_VARARGS, nullptr},
    {"InputBoxGetInteger", InputBoxGetInteger, METH_VARARGS, nullptr},
    {"InputBoxSetText", InputBoxSetText, METH_VARARGS, nullptr},
    {"InputBoxClearText", InputBoxClearText, METH_VARARGS, nullptr},
    {"InputBoxShow", InputBoxShow, METH_VARARGS, nullptr},
    {"InputBoxHide", InputBoxHide, METH_VARARGS, nullptr},
    {"InputBoxEnable", InputBoxEnable, METH_VARARGS, nullptr},
    {"InputBoxDisable", InputBoxDisable, METH_VARARGS, nullptr},
    {"InputBoxMouseWheelMoved", InputBoxMouseWheelMoved, METH_VARARGS, nullptr},
    {"InputBoxGetMouseWheelValue", InputBoxGetMouseWheelValue, METH_VARARGS, nullptr},
    {"InputBoxSetMouseWheel", InputBoxSetMouseWheel, METH_VARARGS, nullptr},
    {"InputBoxAddArrowBox", InputBoxAddArrowBox, METH_VARARGS, nullptr},
    {"InputBoxSetRange", InputBoxSetRange, METH_VARARGS, nullptr},
    {"InputBoxSetMin", InputBoxSetMin, METH_VARARGS, nullptr},
    {"InputBoxSetMax", InputBoxSetMax, METH_VARARGS, nullptr},
};

}  // namespace

// The span views the static table, so it stays valid for the life of the program. The table has no
// null end entry; a reader must go by the span's size.
std::span<const PyMethodDef> InputBoxesMethods() { return kMethods; }

}  // namespace Quorbind
