// Window functions that make a control in a window named by its id and hand back the control's
// registry id: buttons, combo and list boxes, input boxes, sliders, text widgets, colour selectors
// and colour wheels.
// Invariants:
// - Every control is registered with the application's main window as its owner, whatever window
//   it sits in; later control functions find it by id and kind only.
// - A slider is wrapped in a record only once a slider came back, and one slider has one record:
//   the shared empty slider a closed window hands out keeps a single id.
//
// [SECTION] Shared steps   ControlFrame ReadXY
// [SECTION] Creators       WindowNewButton WindowNewCombobox WindowNewListbox WindowNewInputBox
//                          WindowNewSlider WindowTextWidget WindowColorSelector WindowColorWheel
// [SECTION] Method table
#include <algorithm>
#include <cstdio>
#include <string>

#include "app/CQuorkit.h"
#include "controls/Button.h"
#include "controls/ColorSelector.h"
#include "controls/ColorWheel.h"
#include "controls/EditBox.h"
#include "controls/ListBoxes.h"
#include "controls/Slider.h"
#include "controls/TextWidget.h"
#include "options/KwFactories.h"
#include "python/CallFrame.h"
#include "python/Convert.h"
#include "python/Registry.h"
#include "python/functions/Controls.h"
#include "python/functions/FunctionFrame.h"
#include "python/functions/Tables.h"
#include "python/functions/WindowArgs.h"
#include "python/keywords/KeywordProcessor.h"
#include "window/Window.h"

namespace Quorbind {

using Quor::CQuorkit;
using Quor::CWindow;

namespace {

// [SECTION] Shared steps

constexpr char kXYText[] = "X and or Y values were not integer or float values.";
// Where a colour selector or wheel opens: inside the window, or off to the right as a popup.
constexpr int kPickerX = 50, kPickerY = 50, kPopupX = 1400;

// The parse-failure and too-few texts of a creator, both made from its name and usage text.
struct stCreatorTexts_t {
  std::string parse, few;
  stCreatorTexts_t(const char* name, const char* usage)
      : parse(std::string(name) + "() - Parse returned fail. --> Need " + name + usage),
        few(std::string("Not Enough Parameters. Quorlet::") + name + usage + ".") {}
};

// Steps 1 to 4 of every creator; body(call, window) does the rest and answers the new id.
template <class Body>
PyObject* ControlFrame(const char* name, const char* usage, int minArgs, PyObject* args, Body&& body) {
  stCreatorTexts_t texts(name, usage);
  return Utils::CallOwnFunc(name, texts.parse.c_str(), texts.few.c_str(), minArgs, args,
                            [&](detail::stCall_t& call) -> int {
                              CWindow& window = detail::LookupWindow(call, call.slots[0]);
                              return body(call, window);
                            });
}

struct stXY_t {
  int x, y;
};

stXY_t ReadXY(detail::stCall_t& call, PyObject* x, PyObject* y) {
  auto ix = WindowArgs::IntOrTruncated(x), iy = WindowArgs::IntOrTruncated(y);
  if (!ix || !iy) detail::Fail(call, PyExc_AttributeError, kXYText, kDebugError);
  return {*ix, *iy};
}

// A str argument's text; anything else is empty.
Quor::CString StrArg(PyObject* value) {
  if (value && PyUnicode_Check(value))
    if (auto text = Utils::GetPyString(value)) return *text;
  return Quor::CString("");
}

bool IntOption(const Quor::stKwTable_t& table, int intId, int floatId, int& out) {
  if (const auto* e = table.Get(intId)) {
    out = e->Get<int32_t>();
    return true;
  }
  if (const auto* e = table.Get(floatId)) {
    out = Utils::TruncateFloat(e->Get<float>());
    return true;
  }
  return false;
}

bool FlagOption(const Quor::stKwTable_t& table, int id) {
  const auto* e = table.Get(id);
  return e && e->Get<uint8_t>() != 0;
}

// The keyword step: the call's options in list; the table is filled only when the translation
// produced option text (then the creator reads its own options from it).
struct stOptions_t {
  KwList list;
  Quor::CString text;
  CWindow* withText = nullptr;
  Quor::stKwTable_t table{};

  void Translate(PyObject** slots, PyObject* keywords, bool alwaysFlatten = false) {
    withText = Utils::ProcessKeywords(slots, list, text, keywords);
    if (withText || alwaysFlatten) Quor::kwType::BuildKwTable(&list.Head(), &table);
  }
};

// A creator's object; one the size bound refused answers the never-made id.
int Register(int kind, void* object) {
  if (!object) return 0;
  return Utils::RegisterMade(kind, object, CWindow::GetMainWindow());
}

// A control the window made for this call, which goes with the window once it is closed.
int RegisterInGroup(int kind, void* object, CWindow& window) {
  if (!object) return 0;
  if (Quor::SizeRefusalPending()) return Utils::NeverMadeId();
  return Utils::AddGroupControl(kind, object, CWindow::GetMainWindow(), &window);
}

// The creators' debug traces; the debug output drops what its level does not show.
#define Trace(level, ...) Debug(level, Utils::FormatFuncMsg(__VA_ARGS__))

// What a call gave that the creator does not use is said in the module's warning, so that the
// control made without it is no surprise.
void SayUnused(const char* text) {
  Debug(kDebugWarning, Utils::WarnFuncMsg(PyExc_AttributeError, "%s", text));
}

// Arguments after a creator's own are read as option objects only: a plain number there (a size
// given by position) would be dropped without a word.
void SayPositionalNumbers(PyObject** slots, int first, const char* control) {
  // A warning the script made an error is pending: the call raises it, and says nothing more.
  for (int i = first; i < kArgSlots && slots[i] && !PyErr_Occurred(); ++i) {
    PyObject* value = slots[i];
    if (PyBool_Check(value) || !(PyLong_Check(value) || PyFloat_Check(value))) continue;
    // The number's own digits, read without its type's methods: a subclass's __str__ would run the
    // script's code in the middle of the call (and could make calls of its own).
    PyObject* shown = PyLong_Check(value) ? PyLong_Type.tp_repr(value) : PyFloat_Type.tp_repr(value);
    const char* text = shown ? PyUnicode_AsUTF8(shown) : nullptr;
    if (!text) PyErr_Clear();
    char said[200];
    std::snprintf(said, sizeof said,
                  "the number %.40s after x and y is not used: a %s's size is given as width= and height=.",
                  text ? text : "?", control);
    Py_XDECREF(shown);
    SayUnused(said);
  }
}

// [SECTION] Creators

PyObject* WindowNewButton(PyObject*, PyObject* args, PyObject* keywords) {
  return ControlFrame("NewButton", "(window id,Title,X,Y,[optional] options)", 4, args,
                      [&](detail::stCall_t& call, CWindow& window) {
                        Quor::CString text = StrArg(call.slots[1]);
                        stXY_t at = ReadXY(call, call.slots[2], call.slots[3]);
                        stOptions_t opts;
                        opts.Translate(call.slots, keywords);
                        int width = 0, height = 0;
                        IntOption(opts.table, Quor::kwId::Width, Quor::kwId::WidthFloat, width);
                        IntOption(opts.table, Quor::kwId::Height, Quor::kwId::HeightFloat, height);
                        SayPositionalNumbers(call.slots, 4, "button");
                        // A warning the script made an error ends the call before the button is made.
                        if (PyErr_Occurred()) throw "";
                        if (!*text.GetText()) text = Quor::CString("<invalid title>");
                        Trace(kDebugInfo, "Name = %s", text.GetText());
                        Trace(kDebugInfo, "Size = %d,%d", width, height);
                        Trace(kDebugInfo, "Loc = %d,%d", at.x, at.y);
                        return RegisterInGroup(
                            ControlType::Button,
                            window.NewButton(at.x, at.y, width, height, text.GetText(), opts.list.Head()),
                            window);
                      });
}

PyObject* WindowNewCombobox(PyObject*, PyObject* args) {
  return ControlFrame("NewCombobox", "(window id,Title,X,Y,[optional] options)", 4, args,
                      [&](detail::stCall_t& call, CWindow& window) {
                        stXY_t at = ReadXY(call, call.slots[1], call.slots[2]);
                        Quor::CString items = StrArg(call.slots[3]);
                        stOptions_t opts;
                        opts.Translate(call.slots, nullptr);
                        constexpr int width = 200;
                        Trace(kDebugInfo, "Name  = %s", items.GetText());
                        Trace(kDebugInfo, "Width = %d", width);
                        Trace(kDebugInfo, "Loc   = %d,%d", at.x, at.y);
                        return Register(
                            ControlType::Combobox,
                            window.NewComboBox(at.x, at.y, width, items.GetText(), opts.list.Head()));
                      });
}

PyObject* WindowNewListbox(PyObject*, PyObject* args, PyObject* keywords) {
  return ControlFrame("NewListbox", "(window id,Title,X,Y,[optional] options)", 4, args,
                      [&](detail::stCall_t& call, CWindow& window) {
                        stXY_t at = ReadXY(call, call.slots[1], call.slots[2]);
                        Quor::CString items = StrArg(call.slots[3]);
                        stOptions_t opts;
                        opts.Translate(call.slots, keywords);
                        int width = 200, height = 400;
                        IntOption(opts.table, Quor::kwId::Width, Quor::kwId::WidthFloat, width);
                        IntOption(opts.table, Quor::kwId::Height, Quor::kwId::HeightFloat, height);
                        SayPositionalNumbers(call.slots, 4, "list box");
                        if (PyErr_Occurred()) throw "";
                        Trace(kDebugInfo, "Name  = %s", items.GetText());
                        Trace(kDebugInfo, "Width = %d", width);
                        Trace(kDebugInfo, "Height = %d", height);
                        Trace(kDebugInfo, "Loc   = %d,%d", at.x, at.y);
                        Trace(kDebugInfo, "csOpt   = %s", opts.text.GetText());
                        return Register(
                            ControlType::Listbox,
                            window.NewListBox(at.x, at.y, width, height, items.GetText(), opts.list.Head()));
                      });
}

PyObject* WindowNewInputBox(PyObject*, PyObject* args, PyObject* keywords) {
  return ControlFrame("NewInputBox",
                      "(window id,X,Y,[optional] width, [optional] height, [optional] default text, "
                      "[optional] opts, [optional] "
                      "quorlet options)",
                      3, args, [&](detail::stCall_t& call, CWindow& window) {
                        PyObject** s = call.slots;
                        stXY_t at = ReadXY(call, s[1], s[2]);
                        int width = Utils::ReadSize(s[3], Utils::kWidthSide).value_or(200);
                        int height = Utils::ReadSize(s[4], Utils::kHeightSide).value_or(0);
                        std::optional<Quor::CString> defaultText = Utils::GetPyString(s[5]);
                        stOptions_t opts;
                        opts.Translate(s, keywords);
                        bool arrowBox = false;
                        if (opts.withText) {
                          IntOption(opts.table, Quor::kwId::Width, Quor::kwId::WidthFloat, width);
                          IntOption(opts.table, Quor::kwId::Height, Quor::kwId::HeightFloat, height);
                          if (const auto* pos = opts.table.Get(Quor::kwId::Pos)) {
                            Quor::stKwIntPair_t p = pos->Get<Quor::stKwIntPair_t>();
                            at = {p.x, p.y};
                          }
                          arrowBox = FlagOption(opts.table, Quor::kwId::ArrowBox);
                        }
                        // The box's own entries go first so that a style or default given by the call wins.
                        Quor::stKwList_t<10> boxList;
                        if (arrowBox) boxList.Add(Quor::kw::Style("ArrowBox"));
                        if (defaultText && *defaultText->GetText())
                          boxList.Add(Quor::kw::Default(defaultText->GetText()));
                        boxList.Add(opts.list.Head());
                        Trace(kDebugInfo, "Width = %d", width);
                        Trace(kDebugInfo, "Height = %d", height);
                        Trace(kDebugInfo, "Loc   = %d,%d", at.x, at.y);
                        if (opts.withText) Trace(kDebugInternal, "opts = %s", opts.text.GetText());
                        return Register(ControlType::InputBox,
                                        window.NewInputBox(at.x, at.y, width, height, boxList.Head()));
                      });
}

PyObject* WindowNewSlider(PyObject*, PyObject* args, PyObject* keywords) {
  return ControlFrame(
      "NewSlider", "(window id,X,Y,title,width,[optional] options)", 5, args,
      [&](detail::stCall_t& call, CWindow& window) {
        PyObject** s = call.slots;
        Quor::CString title = StrArg(s[1]);
        int width = Utils::ReadSize(s[4], Utils::kWidthSide).value_or(200);
        stOptions_t opts;
        opts.Translate(s, keywords);
        stXY_t at = ReadXY(call, s[2], s[3]);
        // A slider is drawn over its window's picture: the copy of what lies under it is its
        // background, and a background colour never shows.
        Quor::stKwTable_t table{};
        Quor::kwType::BuildKwTable(&opts.list.Head(), &table);
        if (table.Get(Quor::kwId::BgColor) || table.Get(Quor::kwId::BgColorText)) {
          SayUnused(
              "the keyword \"bgcolor\" is not used: a slider shows the window's own picture behind it.");
          // A warning the script made an error ends the call before the slider is made.
          if (PyErr_Occurred()) throw "";
        }
        if (opts.list.count < 50) opts.list.Add(Quor::kw::Transparent(true));
        Trace(kDebugInternal, "csOpt = %s", opts.text.GetText());
        return Utils::AddSliderRecord(window.NewSlider(at.x, at.y, width, title.GetText(), opts.list.Head()));
      });
}

// A background colour the widget can use: a colour record in range, or a name the colour table
// knows.
bool HasBackground(const Quor::stKwTable_t& table) {
  if (const auto* e = table.Get(Quor::kwId::BgColor)) return e->Get<Quor::stKwColorPair_t>().color1.IsValid();
  if (const auto* e = table.Get(Quor::kwId::BgColorText)) {
    const char* name = e->Get<Quor::stKwTextPair_t>().text1;
    if (!name || !*name) return false;
    bool found = false;
    Quor::RgbColor colour;
    CQuorkit::GetColor(colour, name, &found);
    return found && colour.IsValid();
  }
  return false;
}

PyObject* WindowTextWidget(PyObject*, PyObject* args, PyObject* keywords) {
  return ControlFrame("NewTextWidget", "(window id,X,Y,text,width,height,[options])", 6, args,
                      [&](detail::stCall_t& call, CWindow& window) {
                        PyObject** s = call.slots;
                        int x = Utils::GetPyInt(s[1], 0), y = Utils::GetPyInt(s[2], 0);
                        std::optional<Quor::CString> text = Utils::GetPyString(s[3]);
                        int width = Utils::ReadSize(s[4], Utils::kWidthSide).value_or(0),
                            height = Utils::ReadSize(s[5], Utils::kHeightSide).value_or(0);
                        stOptions_t opts;
                        opts.Translate(s, keywords, true);
                        bool background = HasBackground(opts.table);
                        if (!background && opts.list.count < 50) opts.list.Add(Quor::kw::Transparent(true));
                        Trace(kDebugInternal, "csOpt = %s", opts.text.GetText());
                        Trace(kDebugInternal, "bgColor = %s", background ? "True" : "False");
                        Quor::CTextWidget* widget = window.NewTextWidget(
                            x, y, width, height, text ? text->GetText() : nullptr, opts.list.Head());
                        // A size the bound refused answers the never-made id, as every creator does.
                        if (Quor::SizeRefusalPending()) return Utils::NeverMadeId();
                        return Utils::AddTextWidget(widget, CWindow::GetMainWindow(), &window);
                      });
}

// Where a colour selector or wheel opens. A popup goes to the right of the desktop's usual
// working area, never past the desktop's right edge.
stXY_t PickerLocation(const stOptions_t& opts, int popupWidth) {
  stXY_t at{kPickerX, kPickerY};
  if (!opts.withText) return at;
  if (FlagOption(opts.table, Quor::kwId::Popup)) {
    SIZE desktop = CQuorkit::GetDesktopSize();
    at.x = std::max(0, std::min(kPopupX, (int)desktop.cx - popupWidth));
  }
  opts.withText->OptionIntValue("LocX", at.x);
  opts.withText->OptionIntValue("LocY", at.y);
  if (const auto* pos = opts.table.Get(Quor::kwId::Pos)) {
    Quor::stKwIntPair_t p = pos->Get<Quor::stKwIntPair_t>();
    at = {p.x, p.y};
  }
  return at;
}

// The widths the popup clamp keeps on screen (the selector's popup window, the bare wheel).
constexpr int kSelectorPopupWidth = 420, kWheelPopupWidth = 300;

PyObject* WindowColorSelector(PyObject*, PyObject* args, PyObject* keywords) {
  return ControlFrame("ColorSelector", "(window id,options)", 2, args,
                      [&](detail::stCall_t& call, CWindow& window) {
                        stOptions_t opts;
                        opts.Translate(call.slots, keywords);
                        stXY_t at = PickerLocation(opts, kSelectorPopupWidth);
                        Trace(kDebugInternal, "Location = %d,%d", at.x, at.y);
                        return Register(ControlType::ColorSelector,
                                        new Quor::ColorSelector(&window, at.x, at.y, opts.list.Head()));
                      });
}

PyObject* WindowColorWheel(PyObject*, PyObject* args, PyObject* keywords) {
  return ControlFrame("ColorWheel", "(window id,options)", 2, args,
                      [&](detail::stCall_t& call, CWindow& window) {
                        stOptions_t opts;
                        opts.Translate(call.slots, keywords);
                        stXY_t at = PickerLocation(opts, kWheelPopupWidth);
                        Trace(kDebugInternal, "Location = %d,%d", at.x, at.y);
                        return Register(ControlType::ColorWheel,
                                        new Quor::CColorWheelWidget(&window, at.x, at.y, opts.list.Head()));
                      });
}

// [SECTION] Method table

#define KW(fn) reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(fn)), METH_VARARGS | METH_KEYWORDS
const PyMethodDef kMethods[] = {
    {"WindowNewButton", KW(Utils::SaysRefusals<Utils::KeepsNothing<WindowNewButton>>), nullptr},
    {"WindowNewCombobox", Utils::SaysRefusals<WindowNewCombobox>, METH_VARARGS, nullptr},
    {"WindowNewListbox", KW(Utils::SaysRefusals<WindowNewListbox>), nullptr},
    {"WindowNewInputBox", KW(Utils::SaysRefusals<WindowNewInputBox>), nullptr},
    {"WindowNewSlider", KW(Utils::SaysRefusals<WindowNewSlider>), nullptr},
    {"WindowTextWidget", KW(Utils::SaysRefusals<WindowTextWidget>), nullptr},
    {"WindowColorSelector", KW(Utils::SaysRefusals<WindowColorSelector>), nullptr},
    {"WindowColorWheel", KW(Utils::SaysRefusals<WindowColorWheel>), nullptr},
};
#undef KW
#undef Trace

}  // namespace

std::span<const PyMethodDef> WindowControlsMethods() { return kMethods; }

}  // namespace Quorbind
