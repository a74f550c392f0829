// Module functions for colour selectors and colour wheels, and the two colour look-ups: a colour by
// name and a fully saturated colour by hue.
// Invariants:
// - A selector or wheel whose window has gone answers neutrally through its own front end (False,
//   [0, 0, 0] for a selector, [-1, -1, -1] for a wheel); the front ends are never freed.
// - A malformed location never fails a call: it becomes (0, 0), with a warning while debug output is on.
// - A popup selector placed by default stays on the desktop, however narrow the screen.
//
// [SECTION] Selector and wheel    ColorSelector_* ColorWheel_*
// [SECTION] Module functions      ColorSelector GetColor FromHSL
// [SECTION] Method table
#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>

#include "app/CQuorkit.h"
#include "controls/ColorSelector.h"
#include "controls/ColorWheel.h"
#include "image/ColorSpace.h"
#include "options/KwFactories.h"
#include "python/CallFrame.h"
#include "python/Convert.h"
#include "python/ConvertColor.h"
#include "python/functions/FunctionFrame.h"
#include "python/functions/Tables.h"
#include "python/functions/WindowArgs.h"
#include "python/keywords/KeywordProcessor.h"
#include "window/Window.h"

namespace Quorbind {

using Quor::CColorWheelWidget;
// The enumerator ControlType::ColorSelector hides the class's own name here.
using CSelector = Quor::ColorSelector;
using Quor::CQuorkit;
using Quor::CWindow;
using Quor::RgbColor;

namespace {

// WidgetCall hands this one text to the frame for both kinds, so a failed look-up reads the same
// for a selector and a wheel.
constexpr char kNoControlText[] = "Could not find Control Object.";
// Where a popup selector goes when the script asks for a popup and gives no place.
constexpr POINT kPopupPlace{1400, 50};

// Builds a new list, not a tuple, and does no range check, so the -1 components of a wheel without
// its window reach the script as they are.
PyObject* RgbList(const RgbColor& c) { return Py_BuildValue("[iii]", c.red, c.green, c.blue); }

// The peek of the query functions: the keyword peek (or "peek" in option text) set true.
bool PeekFromOptions(PyObject** s, PyObject* keywords) {
  KwList list;
  Quor::CString text;
  CWindow* window = Utils::ProcessKeywords(s, list, text, keywords);
  // With no window to read the options from, the query counts as a real read rather than a peek.
  if (!window) return false;
  bool peek = window->OptionBool("Peek", false);
  // The option text was only needed for the read above. It is cleared on this path so that it does
  // not stay on the window after the call; LocationFromOptions and ColorSelectorNew do the same.
  window->SetOptionText(nullptr);
  return peek;
}

// Show and Hide: an int decides by being non-zero; anything else counts as true.
bool FlagOf(PyObject* value) {
  // bool is a subclass of int in Python, so True and False take this branch too and decide by
  // value. None, 0.0 and an empty string do not, and count as true: Show(id, 0) passes false but
  // Show(id, 0.0) passes true.
  if (value && PyLong_Check(value)) {
    int overflow = 0;
    // An int too large for a long sets overflow to 1 or -1 and raises nothing, so a huge value
    // still counts as non-zero instead of failing the call.
    long v = PyLong_AsLongAndOverflow(value, &overflow);
    if (PyErr_Occurred()) PyErr_Clear();
    return overflow != 0 || v != 0;
  }
  return true;
}

// The location from the options, (0, 0) with a warning when either end is missing.
POINT LocationFromOptions(PyObject** s, PyObject* keywords) {
  KwList list;
  Quor::CString text;
  CWindow* window = Utils::ProcessKeywords(s, list, text, keywords);
  // INT_MIN marks a coordinate that was not given. The test below relies on OptionInt leaving the
  // variable alone when the option is absent.
  int x = INT_MIN, y = INT_MIN;
  if (window) {
    window->OptionInt("LocX", x);
    window->OptionInt("LocY", y);
    window->SetOptionText(nullptr);
    Debug(kDebugInternal, Utils::FormatFuncMsg("parameters x,y = %d,%d", x, y));
  }
  // One missing end discards both: an x of 300 without a y gives (0, 0), not (300, 0).
  if (x == INT_MIN || y == INT_MIN) {
    constexpr char kMalformed[] = "Incoming Location is malformed. Setting to (0,0)";
    const int level = DebugRecord().level;
    // A warning the script made an error ends the call, as every warning that fails does.
    if (level >= kDebugInfo) Utils::WarnFuncMsg(PyExc_SyntaxWarning, "%s", kMalformed);
    if (level >= kDebugWarning) Debug(kDebugWarning, Utils::FormatFuncMsg("%s", kMalformed));
    // Stands outside the debug tests, so the marker values never reach SetLocation, whatever the
    // debug level.
    x = y = 0;
  }
  return POINT{x, y};
}

// The colour of SetRGBValue; a converter's own error stands, else the call's own.
RgbColor ColourArg(PyObject* value, PyObject** exc) {
  // exc goes to the converter as well, so it can choose the exception type before either error
  // path below is taken.
  stQuorPyColor_t read = GetQuorPyColor(value, exc);
  if (read.valid) {
    Debug(kDebugInfo,
          Utils::FormatFuncMsg("RgbColor = %d,%d,%d", read.color.red, read.color.green, read.color.blue));
    return read.color;
  }
  // The throw leaves the caller's lambda before SetRGBValue runs, so the widget keeps its old
  // colour and the pending Python error is not replaced by the general text.
  if (PyErr_Occurred()) throw "";
  // Fail must throw: nothing is returned after it, and coming back from it would run off the end
  // of a function that owes a colour.
  WindowArgs::Fail(exc, kColorNotFoundText, kDebugError);
}

// Kind chooses which registry records match and T is the type the body receives, so the two must
// name the same control; the compiler does not check the pairing. The body may take the slots and
// the control, or the slots, the exception pointer and the control.
template <class T, int Kind, class Body>
PyObject* WidgetCall(const char* name, const char* usage, int minArgs, PyObject* args, Body&& body) {
  return Utils::CallControlFunc<Kind, T>(name, usage, minArgs, args, kNoControlText, body);
}

// Uses the args parameter of the function it is written in, so it works only where that name
// exists. The lambda travels through __VA_ARGS__, so a comma outside parentheses in its body does
// not split it into further macro arguments.
#define QUOR_SEL(name, usage, minArgs, ...) \
  WidgetCall<CSelector, ControlType::ColorSelector>(name, usage, minArgs, args, __VA_ARGS__)
#define QUOR_WHEEL(name, usage, minArgs, ...) \
  WidgetCall<CColorWheelWidget, ControlType::ColorWheel>(name, usage, minArgs, args, __VA_ARGS__)

// [SECTION] Selector and wheel

PyObject* ColorSelector_ValueChanged(PyObject*, PyObject* args, PyObject* keywords) {
  // The minimum of one is the control id; the peek is optional. Slot 0 is that id, and the slots
  // go on to PeekFromOptions together with the keywords.
  return QUOR_SEL("ValueChanged", "[optional] keywords", 1,
                  [&](PyObject** s, CSelector& c) { return c.ValueChanged(PeekFromOptions(s, keywords)); });
}
PyObject* ColorWheel_ValueChanged(PyObject*, PyObject* args, PyObject* keywords) {
  return QUOR_WHEEL("ValueChanged", "[optional] keywords", 1, [&](PyObject** s, CColorWheelWidget& c) {
    return c.ValueChanged(PeekFromOptions(s, keywords));
  });
}

PyObject* ColorSelector_GetRGBValue(PyObject*, PyObject* args) {
  return QUOR_SEL("GetRGBValue", "(none)", 1,
                  [](PyObject**, CSelector& c) { return RgbList(c.GetRGBValue()); });
}
PyObject* ColorWheel_GetRGBValue(PyObject*, PyObject* args) {
  return QUOR_WHEEL("GetRGBValue", "(none)", 1, [](PyObject**, CColorWheelWidget& c) {
    // A wheel without its window has no colour to give.
    return RgbList(c.IsValidWheel() ? c.GetRGBValue() : RgbColor(-1, -1, -1));
  });
}

// The answer is True whenever a colour was read, because nothing is taken back from the control.
// ColourArg runs first and leaves by an exception otherwise.
PyObject* ColorSelector_SetRGBValue(PyObject*, PyObject* args) {
  return QUOR_SEL("SetRGBValue", "(none)", 1, [](PyObject** s, PyObject** exc, CSelector& c) {
    c.SetRGBValue(ColourArg(s[1], exc));
    return true;
  });
}
PyObject* ColorWheel_SetRGBValue(PyObject*, PyObject* args) {
  return QUOR_WHEEL("SetRGBValue", "(none)", 1, [](PyObject** s, PyObject** exc, CColorWheelWidget& c) {
    c.SetRGBValue(ColourArg(s[1], exc));
    return true;
  });
}

// A malformed location still moves the selector, to (0, 0), and the call answers True, unless the
// warning itself ends the call.
PyObject* ColorSelector_SetLocation(PyObject*, PyObject* args, PyObject* keywords) {
  return QUOR_SEL("SetLocation", "(at)", 2, [&](PyObject** s, PyObject**, CSelector& c) {
    POINT at = LocationFromOptions(s, keywords);
    c.SetLocation(at.x, at.y);
    return true;
  });
}
PyObject* ColorWheel_SetLocation(PyObject*, PyObject* args, PyObject* keywords) {
  return QUOR_WHEEL("SetLocation", "(at)", 2, [&](PyObject** s, PyObject**, CColorWheelWidget& c) {
    POINT at = LocationFromOptions(s, keywords);
    c.SetLocation(at.x, at.y);
    return true;
  });
}

PyObject* ColorSelector_Show(PyObject*, PyObject* args) {
  return QUOR_SEL("Show", "bShow", 2, [](PyObject** s, PyObject**, CSelector& c) {
    c.Show(FlagOf(s[1]));
    return true;
  });
}
PyObject* ColorWheel_Show(PyObject*, PyObject* args) {
  return QUOR_WHEEL("Show", "bShow", 2, [](PyObject** s, PyObject**, CColorWheelWidget& c) {
    c.GetWidget()->Show(FlagOf(s[1]));
    return true;
  });
}

// The flag is passed on without being inverted: Hide(id, False) reaches the control's own Hide
// with false and is not turned into a Show call here.
PyObject* ColorSelector_Hide(PyObject*, PyObject* args) {
  return QUOR_SEL("Hide", "bHide", 2, [](PyObject** s, PyObject**, CSelector& c) {
    c.Hide(FlagOf(s[1]));
    return true;
  });
}
PyObject* ColorWheel_Hide(PyObject*, PyObject* args) {
  return QUOR_WHEEL("Hide", "bHide", 2, [](PyObject** s, PyObject**, CColorWheelWidget& c) {
    c.GetWidget()->Hide(FlagOf(s[1]));
    return true;
  });
}

// OkPressed, CancelPressed and WindowClosed share one path: the peek is read from the options
// first, then the control's own answer goes back to the script.
PyObject* ColorSelector_OkPressed(PyObject*, PyObject* args, PyObject* keywords) {
  return QUOR_SEL("OkPressed", "()", 1, [&](PyObject** s, PyObject**, CSelector& c) {
    return c.OkPressed(PeekFromOptions(s, keywords));
  });
}

PyObject* ColorSelector_CancelPressed(PyObject*, PyObject* args, PyObject* keywords) {
  return QUOR_SEL("CancelPressed", "()", 1, [&](PyObject** s, PyObject**, CSelector& c) {
    return c.CancelPressed(PeekFromOptions(s, keywords));
  });
}

PyObject* ColorSelector_WindowClosed(PyObject*, PyObject* args, PyObject* keywords) {
  return QUOR_SEL("WindowClosed", "()", 1, [&](PyObject** s, PyObject**, CSelector& c) {
    return c.WindowClosed(PeekFromOptions(s, keywords));
  });
}

// Returns what the control answers, unlike Show and Hide, which answer True once the control was
// found.
PyObject* ColorSelector_DisableClose(PyObject*, PyObject* args) {
  return QUOR_SEL("DisableClose", "(bDisableClose)", 2,
                  [](PyObject** s, PyObject**, CSelector& c) { return c.DisableClose(FlagOf(s[1])); });
}

#undef QUOR_SEL
#undef QUOR_WHEEL

// [SECTION] Module functions

constexpr char kSelectorParseText[] =
    "ColorSelector() - Parse returned fail. --> Need ColorSelectorlocation option string,optional keywords";
constexpr char kSelectorFewText[] =
    "Not Enough Parameters. Quorlet::ColorSelectorlocation option string,optional keywords.";

// Reads the options, settles the place, creates the selector, fits a default popup place to the
// desktop and registers the result. With no place given, leaving popup out gives a popup at (50,
// 50), popup=True one at (1400, 50) before fitting, and popup=False keeps (50, 50) and adds no
// popup keyword.
PyObject* ColorSelectorNew(PyObject*, PyObject* args, PyObject* keywords) {
  // Reset before the frame runs, so that a value left by an earlier call is not taken for this
  // one.
  Utils::CanceledFlag = 0;
  return Utils::CallOwnFunc(
      "ColorSelector", kSelectorParseText, kSelectorFewText, 1, args, [&](detail::stCall_t& call) -> int {
        CQuorkit::GetStaticQuorkit();
        KwList list;
        Quor::CString optionText;
        CWindow* withText = Utils::ProcessKeywords(call.slots, list, optionText, keywords);
        int x = 50, y = 50;
        bool popupGiven = false, popupPlace = false;
        if (withText) {
          Quor::stKwTable_t table{};
          // The table gives look-up by keyword id, which separates a keyword that is absent (null)
          // from one given as false.
          Quor::kwType::BuildKwTable(&list.Head(), &table);
          if (const auto* e = table.Get(Quor::kwId::Popup)) {
            popupGiven = true;
            // popup=False asks for no popup placement.
            if (e->Get<uint8_t>() != 0) {
              x = kPopupPlace.x, y = kPopupPlace.y;
              popupPlace = true;
            }
          }
          // Either coordinate from the script turns the fitting off, while the other keeps its
          // default: popup=True with LocX 200 gives (200, 50), used as it stands even if it lies
          // off the screen.
          if (withText->OptionInt("LocX", x)) popupPlace = false;
          if (withText->OptionInt("LocY", y)) popupPlace = false;
          // Read last, so a position pair overrides the popup place and both single coordinates.
          if (const auto* e = table.Get(Quor::kwId::Pos)) {
            Quor::stKwIntPair_t p = e->Get<Quor::stKwIntPair_t>();
            x = p.x, y = p.y;
            popupPlace = false;
          }
          withText->SetOptionText(nullptr);
        }
        // Tests whether popup was given, not its value, so an explicit popup=False is not
        // overruled. A list that already holds 50 keywords gets no default. This must come before
        // the constructor, which reads the list.
        if (!popupGiven && list.count < 50) list.Add(Quor::kw::Popup(true));
        Debug(kDebugInternal, Utils::FormatFuncMsg("Location = %d,%d", x, y));
        auto* selector = new CSelector(x, y, list.Head());
        // A selector that is not valid is never registered; the script gets 0.
        if (!selector->IsValid()) return 0;
        if (popupPlace) {
          // The default popup place assumes a wide screen; keep it on this one.
          CWindow* window = selector->GetWindow();
          SIZE desktop = CQuorkit::GetDesktopSize(), outer = window->GetWindowSize(true);
          POINT at = window->GetWinLocation();
          // On a desktop 1366 wide, a window 300 wide has its limit at 1066, so 1400 becomes 1066;
          // at 1920 the limit is 1620 and 1400 stays. A window wider than the desktop gives a
          // negative limit, which the outer max raises to 0 so that the left edge stays visible.
          int fitX = std::max(0, std::min(at.x, (int)(desktop.cx - outer.cx)));
          int fitY = std::max(0, std::min(at.y, (int)(desktop.cy - outer.cy)));
          if (fitX != at.x || fitY != at.y) window->SetWinLocation(fitX, fitY);
        }
        // The record is tied to the main window, not to the selector's own window, and to null
        // when there is no engine object.
        CWindow* main =
            CQuorkit::GetStaticQuorkit() ? CQuorkit::GetStaticQuorkit()->GetMainWindow() : nullptr;
        return Utils::AddScriptControl(ControlType::ColorSelector, selector, main, false);
      });
}

// The script cannot tell a miss from a hit on white: an argument that is not a string, an empty
// name and an unknown name all give [255, 255, 255].
PyObject* GetColor(PyObject*, PyObject* args) {
  return Utils::CallGlobalFunc("GetColor", "(color string)", 1, args, [](PyObject** s) -> PyObject* {
    Quor::CString name;
    if (s[0] && PyUnicode_Check(s[0]))
      if (auto text = Utils::GetPyString(s[0])) name = text->GetText();
    if (!*name.GetText()) name = "white";
    CQuorkit::GetStaticQuorkit();
    RgbColor colour;
    bool found = false;
    CQuorkit::GetColor(colour, name.GetText(), &found);
    // The found flag decides, so whatever the look-up leaves in colour after a miss is not used.
    return RgbList(found ? colour : RgbColor(255, 255, 255));
  });
}

// Takes the hue alone. A float loses its fraction, so 120.7 is looked up as 120, and no range is
// enforced before HueToRgb.
PyObject* FromHSL(PyObject*, PyObject* args) {
  return Utils::CallGlobalFunc("FromHSL", "(degrees)", 1, args,
                               [](PyObject** s, PyObject** exc) -> PyObject* {
                                 std::optional<int32_t> hue = WindowArgs::IntOrTruncated(s[0]);
                                 // Fail must leave by an exception here, since the next statement
                                 // reads the optional, which would be empty.
                                 if (!hue)
                                   WindowArgs::Fail(exc, "Hue value must be an integer or float value.");
                                 return RgbList(Quor::HueToRgb(*hue));
                               });
}

// [SECTION] Method table

#define QUOR_KW(fn) \
  reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(fn)), METH_VARARGS | METH_KEYWORDS

// QUOR_KW fills two fields, the pointer and the flags. Each function with a keywords parameter
// needs it: under METH_VARARGS alone Python would call it without that third argument. There is no
// empty closing entry, so a reader must go by the length of the span.
const PyMethodDef kMethods[] = {
    {"ColorSelector_ValueChanged", QUOR_KW(ColorSelector_ValueChanged),
     "Returns true of the color selector value has changed since last check."},
    {"ColorSelector_GetRGBValue", ColorSelector_GetRGBValue, METH_VARARGS, nullptr},
    {"ColorSelector_SetRGBValue", ColorSelector_SetRGBValue, METH_VARARGS, nullptr},
    {"ColorSelector_SetLocation", QUOR_KW(ColorSelector_SetLocation), nullptr},
    {"ColorSelector_Show", ColorSelector_Show, METH_VARARGS, nullptr},
    {"ColorSelector_Hide", ColorSelector_Hide, METH_VARARGS, nullptr},
    {"ColorSelector_OkPressed", QUOR_KW(ColorSelector_OkPressed), nullptr},
    {"ColorSelector_CancelPressed", QUOR_KW(ColorSelector_CancelPressed), nullptr},
    {"ColorSelector_WindowClosed", QUOR_KW(ColorSelector_WindowClosed), nullptr},
    {"ColorSelector_DisableClose", ColorSelector_DisableClose, METH_VARARGS, nullptr},
    {"ColorWheel_ValueChanged", QUOR_KW(ColorWheel_ValueChanged),
     "Returns true of the color wheel value has changed since last check."},
    {"ColorWheel_GetRGBValue", ColorWheel_GetRGBValue, METH_VARARGS, nullptr},
    {"ColorWheel_SetRGBValue", ColorWheel_SetRGBValue, METH_VARARGS, nullptr},
    {"ColorWheel_SetLocation", QUOR_KW(ColorWheel_SetLocation), nullptr},
    {"ColorWheel_Show", ColorWheel_Show, METH_VARARGS, nullptr},
    {"ColorWheel_Hide", ColorWheel_Hide, METH_VARARGS, nullptr},
    {"ColorSelector", QUOR_KW(ColorSelectorNew), "--comment--"},
    {"GetColor", GetColor, METH_VARARGS, "--comment--"},
    {"FromHSL", FromHSL, METH_VARARGS, nullptr},
};

#undef QUOR_KW

}  // namespace

// The span refers to a static array, so it stays valid for the life of the program and owns
// nothing.
std::span<const PyMethodDef> ColorWidgetsMethods() { return kMethods; }

}  // namespace Quorbind
