// Module functions that add controls to a developer-controls column: the Dev... functions fill the
// application's default column (made by the first of them), the DevControl... functions a column
// named by its id; NewDevWindow makes a further column.
// Invariants:
// - Every control, group handle, slider record and column is registered with the main window as
//   owner and stays registered for the process; the toolkit's shared empty object keeps one id.
// - After a Dev... function made its control the default column is made topmost; the
//   DevControl... functions leave the topmost state alone.
// - The call's option text stays pending in the main window only for the length of the call.
//
// [SECTION] Shared steps   arguments, registration, the creation frames
// [SECTION] Default column DevButton DevCheckbox DevCombobox DevInputBox DevRadioButtons DevSlider
//                          DevText DevTextWidget DevWindow
// [SECTION] Column by id   DevControlButton DevControlCheckbox DevControlCombobox DevControlInputBox
//                          DevControlRadioButtons DevControlSlider DevControlTextWidget DevControlWindow
// [SECTION] New columns    NewDevWindow
// [SECTION] Method table
#include <cstdio>
#include <iterator>
#include <new>
#include <vector>

#include "app/CQuorkit.h"
#include "controls/Button.h"
#include "controls/DevControls.h"
#include "controls/EditBox.h"
#include "controls/ListBoxes.h"
#include "controls/Slider.h"
#include "controls/TextWidget.h"
#include "options/KwFactories.h"
#include "python/CallFrame.h"
#include "python/Convert.h"
#include "python/Registry.h"
#include "python/functions/Controls.h"
#include "python/functions/DevShared.h"
#include "python/functions/FunctionFrame.h"
#include "python/functions/Tables.h"
#include "python/functions/WindowArgs.h"
#include "python/keywords/KeywordProcessor.h"
#include "python/keywords/NameTables.h"
#include "window/Window.h"

namespace Quorbind {

using Quor::CDevControls;
using Quor::CQuorkit;
using Quor::CString;
using Quor::CWindow;

// [SECTION] Shared steps

CString DevArgs::Text(PyObject* value) {
  // Anything that is not a str, and a null slot of an argument left out, falls through to the
  // empty text, so the creators never have to test the slot themselves.
  if (value && PyUnicode_Check(value))
    if (auto text = Utils::GetPyString(value)) return CString(text->GetText());
  return CString("");
}

std::optional<int> DevArgs::Number(PyObject* value) { return WindowArgs::IntOrTruncated(value); }

// An identity test: only Python's True object counts. The int 1, a non-empty str and a null slot
// all read as false, and no Python truth method is run.
bool DevArgs::Flag(PyObject* value) { return value == Py_True; }

// The last step of the creators that do not make a slider: it turns the toolkit's pointer into the
// id the script receives. The kind given here is the one later lookups by id have to ask for.
int DevArgs::Register(int kind, void* object) {
  // A null object registers nothing and answers 0.
  if (!object) return 0;
  // A control or window the size bound refused answers the never-made id.
  return Utils::RegisterMade(kind, object, CWindow::GetMainWindow());
}

// Fills the option list and the option text from the positional slots and the keywords, and keeps
// the window that now holds the pending text so that the destructor can clear it. It must run
// before the list's head is handed to a creator.
void DevArgs::stOptions_t::Translate(PyObject** slots, PyObject* keywords) {
  withText = Utils::ProcessKeywords(slots, list, text, keywords);
}

// Ends the pending option text however the call ends, by a return or by a C++ exception, because
// the options are a local of the creation frame. The window is touched only while this thread
// holds the interpreter lock, and only when translation left a window to clear.
DevArgs::stOptions_t::~stOptions_t() {
  if (withText && Utils::HoldsInterpreterLock()) withText->SetOptionText(nullptr);
}

namespace {

constexpr char kInvalidText[] = "<invalid text>";
// The number of entries up to which a creator here may add one of its own to a translated option
// list; DevControlCheckbox tests it before adding.
constexpr int kMaxEntries = 50;

// Formats printf-style and hands the result to Debug. A script's text has to go in as a "%s"
// argument, never as the format. The macro is undefined again after the method table.
#define Trace(level, ...) Debug(level, Utils::FormatFuncMsg(__VA_ARGS__))

// Says what becomes of a caption that is missing, empty or not a str: Invalid puts the placeholder
// text in its place, Empty leaves it empty.
enum class Caption { Invalid, Empty };

CString CaptionOf(PyObject* value, Caption rule) {
  CString text = DevArgs::Text(value);
  // For example, DevButton() and DevButton("") both make a button captioned "<invalid text>",
  // while DevWindow(), which uses Empty, gets an empty title.
  if (rule == Caption::Invalid && !*text.GetText()) text = kInvalidText;
  return text;
}

// What one creation makes: the text, the options, and the column it goes to (the default one when
// column is null).
struct stMake_t {
  CString text;
  // Lives as long as the stMake_t, so the pending option text is cleared only after the body has
  // made its control.
  DevArgs::stOptions_t opts;
  // The call's own argument slots, borrowed for the length of the call. Bodies read further
  // arguments from them, such as the height of DevText in slot 1 or the line count of
  // DevControlWindow in slot 2.
  PyObject** slots = nullptr;
  int textSlot = 0;
};

// A default-column creator: body(make) answers the new id.
template <class Body>
PyObject* DefaultFrame(const char* name, const char* usage, PyObject* args, PyObject* keywords, Caption rule,
                       Body&& body) {
  // No argument is required: every slot may be null, and the caption rule and the bodies cope with
  // that.
  return Utils::CallGlobalFunc(name, usage, 0, args, [&](PyObject** s) -> int {
    stMake_t make;
    make.slots = s;
    make.text = CaptionOf(s[0], rule);
    // Translation comes before the body because the body passes the finished option list to the
    // toolkit.
    make.opts.Translate(s, keywords);
    int id = body(make);
    // Runs after the body, since on the first call it is the body that makes the default column.
    // An exception from the body skips this step.
    CQuorkit::DevSetTopmost(true);
    return id;
  });
}

// A creator on the column of slot 0: body(make, column) answers the new id.
template <class Body>
PyObject* ColumnFrame(const char* name, const char* usage, int minArgs, PyObject* args, PyObject* keywords,
                      Caption rule, Body&& body) {
  // CallControlFunc turns the id in slot 0 into the column object before the body runs. The lookup
  // asks for the DevControls kind, so the id of a button or a window does not serve here.
  return Utils::CallControlFunc<ControlType::DevControls, CDevControls>(
      name, usage, minArgs, args, kControlLookupText, [&](PyObject** s, CDevControls& dev) -> int {
        stMake_t make;
        make.slots = s;
        make.textSlot = 1;
        // The arguments are shifted by one against the default-column creators: slot 0 holds the
        // column id, so the caption is in slot 1.
        make.text = CaptionOf(s[1], rule);
        make.opts.Translate(s, keywords);
        return body(make, dev);
      });
}

// The registry keeps the pointer, so the group has to be a heap object that outlives the call; the
// callers allocate it with new and do not delete it.
int RegisterGroup(Quor::ButtonGroup* group) { return DevArgs::Register(ControlType::ButtonGroup, group); }

// The record behind a slider id made by this call.
stSliderClass_t* SliderRecordOf(Quor::CSlider* slider) {
  // AddSliderRecord answers only an id, so the record is found again by comparing slider pointers.
  // The scan is linear in the number of sliders made so far.
  for (stSliderClass_t* record : Utils::SliderRecords())
    if (record->slider == slider) return record;
  // Reached when no record holds this slider. LinkPosition accepts the null and then leaves the
  // link state alone.
  return nullptr;
}

// The slider's own keywords: the first links a list to the position, the others are accepted and
// only traced.
const char* const kSliderKeys[] = {"posvalue", "eventfunc", "movefunc", "eventvalue", "movevalue", nullptr};

// The keywords without the slider's own, which the keyword translation would not know.
PyObject* WithoutSliderKeys(PyObject* keywords) {
  // Null stands for "no keywords" and is passed on as such; it is not an error.
  if (!keywords || !PyDict_Check(keywords)) return nullptr;
  // A new reference that the caller must release. The script's dict itself is not changed, because
  // RunSliderKeys still needs the removed entries from it.
  PyObject* rest = PyDict_New();
  if (!rest) throw std::bad_alloc();
  Py_ssize_t pos = 0;
  PyObject *key, *value;
  while (PyDict_Next(keywords, &pos, &key, &value)) {
    bool own = false;
    if (PyUnicode_Check(key))
      if (auto name = Utils::GetPyString(key)) {
        // The name is compared in the form KeywordKey gives it, so the entries of kSliderKeys have
        // to be written in that form too.
        std::string k = KeywordKey(name->GetText());
        for (int i = 0; kSliderKeys[i]; i++) own = own || k == kSliderKeys[i];
      }
    // A key that is not a str is never counted as the slider's own and is copied over.
    // PyDict_SetItem takes its own references, so the borrowed ones from PyDict_Next need no
    // release.
    if (!own && PyDict_SetItem(rest, key, value) < 0) {
      // The partial copy is released before the throw, as nobody else holds it yet.
      Py_DECREF(rest);
      throw std::bad_alloc();
    }
  }
  return rest;
}

// Applies the "posvalue" keyword: None removes a link, a list with at least one item sets or
// replaces it. Any other value is reported and leaves an existing link as it was; the slider is
// still made and its id returned.
void LinkPosition(stSliderClass_t* record, const char* key, PyObject* value) {
  bool none = value == Py_None;
  bool link = false;
  if (none) {
    // Python's buffered output goes out first and the C stream is flushed right after, so the line
    // appears in its place among the script's own prints.
    Utils::FlushPythonOutput();
    std::printf("Found none type\n");
    std::fflush(stdout);
  } else if (!PyList_Check(value)) {
    // The message is given twice, once as debug output and once as a Python warning. Neither none
    // nor link is set here, so the block that changes the record is skipped.
    const char* text = Utils::FormatFuncMsg(
        "Keyword \"%s\" requires a list with at least one value. or NoneType to disable reference.", key);
    Debug(kDebugError, text);
    Utils::WarnFuncMsg(
        PyExc_AttributeError,
        "Keyword \"%s\" requires a list with at least one value. or NoneType to disable reference.", key);
  } else if (PyList_GET_SIZE(value) == 0) {
    Debug(kDebugError,
          Utils::FormatFuncMsg("Keyword \"%s\": list was found but it does not contain any items.  One "
                               "item is required.",
                               key));
    Utils::WarnFuncMsg(
        PyExc_AttributeError,
        "Keyword \"%s\": list was found but it does not contain any items.  One item is required.", key);
  } else {
    // Item 0 is overwritten at once, so whatever the script had stored there is gone before the
    // first position arrives.
    PyObject* marker = PyFloat_FromDouble(9876.123);
    if (!marker) throw std::bad_alloc();
    // Index 0 exists, because the empty list was turned away above. The call also releases the
    // item it replaces.
    PyList_SetItem(value, 0, marker);  // steals marker
    link = true;
  }
  // From here on the record, its list reference and the global count change together: execCount is
  // 1 exactly while posList is set, and LinkedSliderCount rises and falls with it.
  if (record && (none || link)) {
    bool released = false;
    // A new slider normally has no list yet, but a slider that already had a record answers that
    // same record, which may be linked from an earlier call.
    if (record->posList) {
      Trace(kDebugInternal, "PosValue: Found previous exec value");
      Py_CLEAR(record->posList);
      released = true;
    }
    // None on a linked record takes execCount from 1 to 0 and lowers the global count by one. None
    // on an unlinked record changes neither, so the counts cannot fall below zero here.
    if (none) {
      Trace(kDebugInternal, "PosValue: None Type Found");
      if (released) {
        record->execCount--;
        Utils::LinkedSliderCount--;
      }
    } else {
      Trace(kDebugInternal, "PosValue: Value Found");
      // The record owns this reference. Even when the same list is linked again and the old
      // reference was just dropped, the keyword dict still keeps the list alive up to this point.
      Py_INCREF(value);
      record->posList = value;
      // Only a first link is counted. Replacing one list by another keeps execCount at 1 and the
      // global count unchanged.
      if (!released) {
        Trace(kDebugInternal, "PosValue: increasing exec count");
        record->execCount++;
        Utils::LinkedSliderCount++;
      }
    }
  }
  Trace(kDebugInternal, "Found Pos Value -- type = %s", Py_TYPE(value)->tp_name);
}

// Takes the script's full keywords, not the reduced copy made for the option translation. The
// index passed to the lambda is the position in kSliderKeys, so the cases must follow the order of
// that table.
void RunSliderKeys(stSliderClass_t* record, PyObject* keywords) {
  if (!keywords) return;
  Utils::ForEachKeyword(keywords, kSliderKeys, [&](int index, const char* key, PyObject* value) {
    switch (index) {
      case 0:
        LinkPosition(record, key, value);
        break;
      case 1:
        Trace(kDebugInternal, "Found Event Func");
        break;
      case 2:
        Trace(kDebugInternal, "Found Move Func");
        break;
      case 3:
        Trace(kDebugInternal, "Found Event Value");
        break;
      case 4:
        Trace(kDebugInternal, "Found Move Value");
        break;
      default:
        break;
    }
  });
}

// The lines of a window: a number, else 0 (the column's default of 10 lines). A count past the
// 32-bit range reads as its end, whose window the size bound refuses; one below it as -1.
// A count the toolkit could not take as given (a float, or one past that range) is noted as the
// script wrote it, for a refusal of the height it makes to name: the height said otherwise is the
// exact product of the count and the line height.
int LinesOf(PyObject* value) {
  // An argument that yields no number leaves the optional empty, and the count becomes 0 at the
  // end.
  std::optional<int32_t> lines = Utils::ReadSize(value, -1);
  int32_t exact;
  // A count of 12 is an int that fits and is not noted; 12.5 and 5000000000 are. The result is
  // tested first, so PyLong_Check is reached only when there was a number to read. The value put
  // in exact is not used, only whether it fits.
  if (lines && !(PyLong_Check(value) && Utils::ReadInt32(value, exact)))
    Utils::NoteGivenLines(Utils::kHeightSide, value);
  return lines.value_or(0);
}

// [SECTION] Default column

PyObject* DevButton(PyObject*, PyObject* args, PyObject* keywords) {
  return DefaultFrame("DevButton", "([optional] ButtonName,[optional] options)", args, keywords,
                      Caption::Invalid, [](stMake_t& m) {
                        return DevArgs::Register(ControlType::Button,
                                                 CQuorkit::DevButton(m.text.GetText(), m.opts.list.Head()));
                      });
}

PyObject* DevCheckbox(PyObject*, PyObject* args, PyObject* keywords) {
  return DefaultFrame("DevCheckbox", "([optional] CheckboxName,[optional] options)", args, keywords,
                      Caption::Invalid, [](stMake_t& m) {
                        // A checkbox is registered under the Button kind, so a lookup for a button
                        // finds it as well.
                        return DevArgs::Register(ControlType::Button,
                                                 CQuorkit::DevCheckbox(m.text.GetText(), m.opts.list.Head()));
                      });
}

PyObject* DevCombobox(PyObject*, PyObject* args, PyObject* keywords) {
  return DefaultFrame("DevCombobox", "([optional] Text Items,[optional] options)", args, keywords,
                      Caption::Empty, [](stMake_t& m) {
                        return DevArgs::Register(ControlType::Combobox,
                                                 CQuorkit::DevCombobox(m.text.GetText(), m.opts.list.Head()));
                      });
}

PyObject* DevInputBox(PyObject*, PyObject* args, PyObject* keywords) {
  return DefaultFrame("DevInputBox", "([optional] title,[optional] options)", args, keywords, Caption::Empty,
                      [](stMake_t& m) {
                        Trace(kDebugInternal, "opts = %s", m.opts.text.GetText());
                        return DevArgs::Register(ControlType::InputBox,
                                                 CQuorkit::DevInputBox(m.text.GetText(), m.opts.list.Head()));
                      });
}

PyObject* DevRadioButtons(PyObject*, PyObject* args, PyObject* keywords) {
  return DefaultFrame("DevRadioButtons", "([optional] RadioButtonNames,[optional] options)", args, keywords,
                      Caption::Invalid, [](stMake_t& m) {
                        // The toolkit fills the group through the reference. It cannot be a local,
                        // because its address is what the registry holds after the call returns.
                        auto* group = new Quor::ButtonGroup{};
                        CQuorkit::DevRadioButtons(*group, m.text.GetText(), m.opts.list.Head());
                        return RegisterGroup(group);
                      });
}

PyObject* DevSlider(PyObject*, PyObject* args, PyObject* keywords) {
  // Two sets of keywords are in play: the reduced copy goes through the option translation, the
  // original goes to RunSliderKeys.
  PyObject* rest = WithoutSliderKeys(keywords);
  PyObject* result = DefaultFrame("DevSlider", "([optional] SliderName,[optional] options)", args, rest,
                                  Caption::Invalid, [&](stMake_t& m) {
                                    Quor::CSlider* slider =
                                        CQuorkit::DevSlider(m.text.GetText(), m.opts.list.Head());
                                    // The record has to exist before the slider's keywords are
                                    // applied, because the link is stored in it.
                                    int id = Utils::AddSliderRecord(slider);
                                    RunSliderKeys(SliderRecordOf(slider), keywords);
                                    return id;
                                  });
  // The copy may be released only after the frame has returned, as the translation reads from it.
  // It is null when the call had no keywords, hence the X form.
  Py_XDECREF(rest);
  return result;
}

PyObject* DevText(PyObject*, PyObject* args, PyObject* keywords) {
  return DefaultFrame("DevText", "([optional] Text,[optional] height,[optional] options)", args, keywords,
                      Caption::Empty, [](stMake_t& m) {
                        PyObject* h = m.slots[1];
                        int height = 0;
                        Utils::FlushPythonOutput();
                        // Python's bool is a kind of int, so it is excluded by name: True is no
                        // height of 1 but goes to the last branch and leaves the height at 0.
                        if (h && PyLong_Check(h) && !PyBool_Check(h)) {
                          height = Utils::ReadSize(h, Utils::kHeightSide).value_or(0);
                          std::printf("opHeight = %d\n", height);
                        } else if (h && PyFloat_Check(h)) {
                          height = Utils::ReadSize(h, Utils::kHeightSide).value_or(0);
                          // Prints the float as the script wrote it, not the int read from it: a
                          // height of 40.5 shows as 40.5.
                          std::printf("opHeight = %g\n", PyFloat_AS_DOUBLE(h));
                        } else {
                          if (h) Utils::SayNotReadAsNumber(h);
                          std::printf("no Height found.\n");
                        }
                        std::fflush(stdout);
                        // A negative height counts as none given. The printed line above still
                        // shows the negative number.
                        if (height < 0) height = 0;
                        // The text area is registered as a Window, so its id is looked up like
                        // that of any other window.
                        return DevArgs::Register(
                            ControlType::Window,
                            CQuorkit::DevText(height, m.text.GetText(), m.opts.list.Head()));
                      });
}

PyObject* DevTextWidget(PyObject*, PyObject* args, PyObject* keywords) {
  return DefaultFrame("DevTextWidget", "([optional] Text,[optional] options)", args, keywords, Caption::Empty,
                      [](stMake_t& m) {
                        return DevArgs::Register(
                            ControlType::TextWidget,
                            CQuorkit::DevTextWidget(m.text.GetText(), m.opts.list.Head()));
                      });
}

PyObject* DevWindow(PyObject*, PyObject* args, PyObject* keywords) {
  return DefaultFrame("DevWindow", "([optional] title,[optional] numlines,[optional] options)", args,
                      keywords, Caption::Empty, [](stMake_t& m) {
                        // The count is a number of text lines, not a height in pixels.
                        int lines = LinesOf(m.slots[1]);
                        Trace(kDebugInternal, "opts = %s", m.opts.text.GetText());
                        return DevArgs::Register(
                            ControlType::Window,
                            CQuorkit::DevWindow(m.text.GetText(), lines, m.opts.list.Head()));
                      });
}

// [SECTION] Column by id

PyObject* DevControlButton(PyObject*, PyObject* args, PyObject* keywords) {
  return ColumnFrame("Button", "(id,[optional] ButtonName,[optional] options)", 1, args, keywords,
                     Caption::Invalid, [](stMake_t& m, CDevControls& dev) {
                       return DevArgs::Register(ControlType::Button,
                                                dev.AddButton(m.text.GetText(), m.opts.list.Head()));
                     });
}

PyObject* DevControlCheckbox(PyObject*, PyObject* args, PyObject* keywords) {
  return ColumnFrame("Checkbox", "(id,[optional] CheckboxName,[optional] options)", 1, args, keywords,
                     Caption::Invalid, [](stMake_t& m, CDevControls& dev) {
                       // "Default" in the option text starts the checkbox checked.
                       if (m.opts.withText) {
                         // OptionBool reads the text pending in the window, so this call's text is
                         // set there right before the question. The destructor of the options
                         // clears it again.
                         m.opts.withText->SetOptionText(m.opts.text.GetText());
                         // The entry is added before the list's head is passed to AddCheckbox. A
                         // list that already holds 50 entries is left as it is.
                         if (m.opts.withText->OptionBool("Default", false) && m.opts.list.count < kMaxEntries)
                           m.opts.list.Add(Quor::kw::Checked(true));
                       }
                       return DevArgs::Register(ControlType::Button,
                                                dev.AddCheckbox(m.text.GetText(), m.opts.list.Head()));
                     });
}

PyObject* DevControlCombobox(PyObject*, PyObject* args, PyObject* keywords) {
  return ColumnFrame("Combobox", "(id,[optional] Text Items,[optional] options)", 1, args, keywords,
                     Caption::Empty, [](stMake_t& m, CDevControls& dev) {
                       return DevArgs::Register(ControlType::Combobox,
                                                dev.AddComboBox(m.text.GetText(), m.opts.list.Head()));
                     });
}

PyObject* DevControlInputBox(PyObject*, PyObject* args, PyObject* keywords) {
  return ColumnFrame("InputBox", "(id,[optional] title,[optional] options)", 1, args, keywords,
                     Caption::Empty, [](stMake_t& m, CDevControls& dev) {
                       Trace(kDebugInternal, "opts = %s", m.opts.text.GetText());
                       return DevArgs::Register(ControlType::InputBox,
                                                dev.AddInputBox(m.text.GetText(), m.opts.list.Head()));
                     });
}

PyObject* DevControlRadioButtons(PyObject*, PyObject* args, PyObject* keywords) {
  return ColumnFrame("RadioButtons", "(id,[optional] RadioButtonNames,[optional] options)", 1, args, keywords,
                     Caption::Invalid, [](stMake_t& m, CDevControls& dev) {
                       auto* group = new Quor::ButtonGroup{};
                       dev.AddRadioButtons(*group, m.text.GetText(), m.opts.list.Head());
                       return RegisterGroup(group);
                     });
}

PyObject* DevControlSlider(PyObject*, PyObject* args, PyObject* keywords) {
  return ColumnFrame("Slider", "(id,SliderName,[optional] options)", 1, args, keywords, Caption::Empty,
                     [](stMake_t& m, CDevControls& dev) {
                       // The answer is the id of a slider record, not of the slider itself. A null
                       // slider answers 0.
                       return Utils::AddSliderRecord(dev.AddSlider(m.text.GetText(), m.opts.list.Head()));
                     });
}

PyObject* DevControlTextWidget(PyObject*, PyObject* args, PyObject* keywords) {
  return ColumnFrame("TextWidget", "(id,[optional] Text,[optional] options)", 1, args, keywords,
                     Caption::Empty, [](stMake_t& m, CDevControls& dev) {
                       return DevArgs::Register(ControlType::TextWidget,
                                                dev.AddTextWidget(m.text.GetText(), 0, m.opts.list.Head()));
                     });
}

PyObject* DevControlWindow(PyObject*, PyObject* args, PyObject* keywords) {
  return ColumnFrame("Window", "(id,[optional] title,[optional] numlines,[optional] options)", 1, args,
                     keywords, Caption::Empty, [](stMake_t& m, CDevControls& dev) {
                       // Slot 0 is the column id and slot 1 the title, so the line count is one
                       // slot further on than in DevWindow.
                       int lines = LinesOf(m.slots[2]);
                       Trace(kDebugInternal, "opts = %s", m.opts.text.GetText());
                       return DevArgs::Register(ControlType::Window,
                                                dev.AddWindow(m.text.GetText(), lines, m.opts.list.Head()));
                     });
}

// [SECTION] New columns

PyObject* NewDevWindow(PyObject*, PyObject* args, PyObject* keywords) {
  return Utils::CallOwnFunc(
      "Global::NewDevWindow",
      "Global::NewDevWindow() - Parse returned fail. --> Global::NewDevWindow([optional] options])",
      "Global::NewDevWindow() - Parse returned fail. --> Global::NewDevWindow([optional] options])", 0, args,
      [&](detail::stCall_t& call) -> int {
        DevArgs::stOptions_t opts;
        opts.Translate(call.slots, keywords);
        Quor::stKwTable_t table{};
        // The option list is laid out as a table here only to find out whether it holds a
        // position; the list itself is still passed on unchanged.
        Quor::kwType::BuildKwTable(&opts.list.Head(), &table);
        // Null when the script gave no position, which decides between the two NewDevWindow calls
        // below.
        const Quor::kwType::ckw* pos = table.Get(Quor::kwId::Pos);
        Quor::stKwIntPair_t at{0, 0};
        if (pos) {
          at = pos->Get<Quor::stKwIntPair_t>();
          Trace(kDebugInternal, "pLoc = %d,%d", at.x, at.y);
        }
        Trace(kDebugInternal, "csOpt = %s", opts.text.GetText());
        Trace(kDebugInternal, "pLoc = %s", pos ? "True" : "False");
        CDevControls* dev = pos ? CQuorkit::NewDevWindow(at.x, at.y, opts.list.Head())
                                : CQuorkit::NewDevWindow(opts.list.Head());
        dev->SetTopMost(true);
        dev->SetCloseable(true, false);
        // This id is what the DevControl... functions expect as their first argument.
        return DevArgs::Register(ControlType::DevControls, dev);
      });
}

// [SECTION] Method table

#define KW(fn) reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(fn)), METH_VARARGS | METH_KEYWORDS
// The rows have no closing null row, since they are handed on as a span with a known length.
// METH_KEYWORDS makes Python call each function with three arguments, so every function listed
// here must take the keywords parameter.
const PyMethodDef kMethods[] = {
    {"DevButton", KW(Utils::SaysRefusals<DevButton>), nullptr},
    {"DevCheckbox", KW(Utils::SaysRefusals<DevCheckbox>), nullptr},
    {"DevCombobox", KW(Utils::SaysRefusals<DevCombobox>), nullptr},
    {"DevInputBox", KW(Utils::SaysRefusals<DevInputBox>), nullptr},
    {"DevRadioButtons", KW(Utils::SaysRefusals<DevRadioButtons>), nullptr},
    {"DevSlider", KW(Utils::SaysRefusals<DevSlider>), nullptr},
    {"DevText", KW(Utils::SaysRefusals<DevText>), nullptr},
    {"DevTextWidget", KW(Utils::SaysRefusals<DevTextWidget>), nullptr},
    {"DevWindow", KW(Utils::SaysRefusals<DevWindow>), nullptr},
    {"DevControlButton", KW(Utils::SaysRefusals<DevControlButton>), nullptr},
    {"DevControlCheckbox", KW(Utils::SaysRefusals<DevControlCheckbox>), nullptr},
    {"DevControlCombobox", KW(Utils::SaysRefusals<DevControlCombobox>), nullptr},
    {"DevControlInputBox", KW(Utils::SaysRefusals<DevControlInputBox>), nullptr},
    {"DevControlRadioButtons", KW(Utils::SaysRefusals<DevControlRadioButtons>), nullptr},
    {"DevControlSlider", KW(Utils::SaysRefusals<DevControlSlider>), nullptr},
    {"DevControlTextWidget", KW(Utils::SaysRefusals<DevControlTextWidget>), nullptr},
    {"DevControlWindow", KW(Utils::SaysRefusals<DevControlWindow>), nullptr},
    {"NewDevWindow", KW(Utils::SaysRefusals<NewDevWindow>), nullptr},
};
#undef KW
#undef Trace

}  // namespace

// The creators' rows and then the settings' rows: one slice for the developer-controls functions.
std::span<const PyMethodDef> DevControlsMethods() {
  // Built once, at the first call, and kept for the process. Python's function objects point at
  // their PyMethodDef row instead of copying it, and the returned span points here too, so the
  // vector must not be changed or destroyed while they are in use.
  static const std::vector<PyMethodDef> rows = [] {
    std::vector<PyMethodDef> all(std::begin(kMethods), std::end(kMethods));
    std::span<const PyMethodDef> settings = DevSettingsMethods();
    all.insert(all.end(), settings.begin(), settings.end());
    return all;
  }();
  return rows;
}

}  // namespace Quorbind
