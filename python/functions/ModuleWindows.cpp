// Module functions a script's main loop is built from: opening windows, waiting for events in any
// window, the pending-event flag, the canceled flag of the last dialog, and the vertical-sync pacing.
//
// [SECTION] Events and waiting   Canceled GetEvent GetEventTrue EventPending WaitPending WaitCloseAny
// [SECTION] Windows              NewWindow
// [SECTION] Vertical sync        VSyncWait VSyncReady VSyncStartThread VSyncEndThread
// [SECTION] Method table
#include <climits>

#include "app/CQuorkit.h"
#include "options/KwFactories.h"
#include "python/CallFrame.h"
#include "python/Convert.h"
#include "python/Registry.h"
#include "python/functions/Controls.h"
#include "python/functions/FunctionFrame.h"
#include "python/functions/Tables.h"
#include "python/keywords/KeywordProcessor.h"
#include "window/Window.h"

namespace Quorbind {

using Quor::CQuorkit;
using Quor::CWindow;

namespace {

PyObject* Bool(bool value) { return PyBool_FromLong(value); }

CWindow* MainWindow() {
  CQuorkit* app = CQuorkit::GetStaticQuorkit();
  return app ? app->GetMainWindow() : nullptr;
}

// [SECTION] Events and waiting

PyObject* Canceled(PyObject*, PyObject*) {
  Utils::SetCurrentFunction("Canceled");
  return Bool(Utils::CanceledFlag != 0);
}

// Writes the position of every linked slider that moved into its list, traced, when an event is
// already pending as the wait begins.
void UpdateLinkedSliders() {
  if (Utils::LinkedSliderCount == 0) return;
  if (!CQuorkit::EventPending(true)) return;
  Utils::UpdateLinkedSliders(true);
}

// The lists are written once more when the wait returns: the move that woke the wait (a drag made
// while the script waited) has had no step before it, and the script reads the list next.
PyObject* GetEvent(PyObject*, PyObject*) {
  Utils::SetCurrentFunction("GetEvent");
  UpdateLinkedSliders();
  bool result = CQuorkit::GetEvent(true);
  if (Utils::LinkedSliderCount != 0) Utils::UpdateLinkedSliders(false);
  return Bool(result);
}

PyObject* GetEventTrue(PyObject*, PyObject*) {
  Utils::SetCurrentFunction("GetEventTrue");
  return Bool(CQuorkit::GetEvent(false));
}

PyObject* EventPending(PyObject*, PyObject* args) {
  return Utils::CallGlobalFunc("EventPending", "(id)", 0, args, [](PyObject** slots) -> PyObject* {
    bool peek = slots[0] && Py_IS_TYPE(slots[0], &PyBool_Type) && slots[0] == Py_True;
    return Bool(CQuorkit::EventPending(peek));
  });
}

PyObject* WaitPending(PyObject*, PyObject* args) {
  return Utils::CallGlobalFunc("WaitPending", "()", 0, args, [](PyObject**) -> PyObject* {
    return PyLong_FromLong(CQuorkit::WaitPending(0));
  });
}

PyObject* WaitCloseAny(PyObject*, PyObject* args) {
  return Utils::CallGlobalFunc("WaitCloseAny", "()", 0, args, [](PyObject**) -> PyObject* {
    return PyLong_FromLong(CQuorkit::WaitCloseAny(0));
  });
}

// [SECTION] Windows

constexpr char kNewWindowName[] = "Quorkit::NewWindow()";
constexpr char kNewWindowParseText[] = "Quorkit::NewWindow()() - Parse returned fail. --> Unknown Error.";

// An int option, or its float twin truncated toward zero.
bool IntOrFloatOption(const Quor::stKwTable_t& table, int intId, int floatId, int& out) {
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

PyObject* NewWindow(PyObject*, PyObject* args, PyObject* keywords) {
  return Utils::CallOwnFunc(kNewWindowName, kNewWindowParseText, "", 0, args, [&](detail::stCall_t& call) {
    PyObject** slots = call.slots;
    Quor::CString title;
    if (slots[0] && PyUnicode_Check(slots[0])) {
      if (auto text = Utils::GetPyString(slots[0])) title = text->GetText();
    }
    CQuorkit::GetStaticQuorkit();
    int x = 50, y = 50, width = 1200, height = 800;

    KwList list;
    Quor::CString optionText;
    CWindow* withText = Utils::ProcessKeywords(slots, list, optionText, keywords);
    Quor::stKwTable_t table{};
    Quor::kwType::BuildKwTable(&list.Head(), &table);

    if (const auto* e = table.Get(Quor::kwId::FullScreen); e && e->Get<uint8_t>()) {
      SIZE desktop = CQuorkit::GetDesktopSize();
      width = desktop.cx, height = desktop.cy;
    }
    bool interactive = false;
    // Values written in option text win over the typed options: they are read before and after.
    auto readOptionText = [&] {
      if (!withText) return;
      withText->OptionIntValue("LocX", x);
      withText->OptionIntValue("LocY", y);
      withText->OptionIntValue("SizeX", width);
      withText->OptionIntValue("SizeY", height);
    };
    if (withText) {
      interactive = withText->OptionBool(";Interact;Interactive", false);
      readOptionText();
    }
    if (const auto* e = table.Get(Quor::kwId::Pos)) {
      Quor::stKwIntPair_t p = e->Get<Quor::stKwIntPair_t>();
      x = p.x, y = p.y;
    }
    IntOrFloatOption(table, Quor::kwId::Width, Quor::kwId::WidthFloat, width);
    IntOrFloatOption(table, Quor::kwId::Height, Quor::kwId::HeightFloat, height);
    readOptionText();
    if (*title.GetText() && list.count < 50) list.Add(Quor::kw::Title(title.GetText()));

    // A side of 0 or less stands for the default size, which a refusal names as such.
    if (width <= 0) Utils::NoteDefaultSide(Utils::kWidthSide);
    if (height <= 0) Utils::NoteDefaultSide(Utils::kHeightSide);
    CWindow* window = CQuorkit::NewWindowAt(x, y, width, height, list.Head());
    if (withText) withText->SetOptionText(nullptr);
    if (interactive && window) {
      SIZE outer = window->GetWindowSize(true);
      POINT at = window->GetWinLocation();
      SIZE desktop = CQuorkit::GetDesktopSize();
      window->SetWinLocation(desktop.cx - outer.cx - 10, at.y);
      window->Show(true);
      window->SetHideOnClose(true);
      window->SetTopMost(true);
    }
    // A window that was never made (past the size bound, which the call's end says) answers the
    // never-made id: WindowClosing is True for it and other calls raise IndexError.
    if (!window || !window->isValid() || Quor::SizeRefusalPending())
      return (PyObject*)PyLong_FromLong(Utils::NeverMadeId());
    int id = Utils::AddGroupControl(ControlType::Window, window, window, window);
    return (PyObject*)PyLong_FromLong(id);
  });
}

// [SECTION] Vertical sync

PyObject* VSyncWait(PyObject*, PyObject* args) {
  return Utils::CallGlobalFunc("VsyncWait", "()", 0, args,
                               [](PyObject**) -> PyObject* { return Bool(CQuorkit::VSyncWait(true)); });
}

PyObject* VSyncReady(PyObject*, PyObject* args) {
  return Utils::CallGlobalFunc("VsyncReady", "()", 0, args, [](PyObject**) -> PyObject* {
    CWindow* main = MainWindow();
    return Bool(main && main->VsyncReady(false));
  });
}

PyObject* VSyncStartThread(PyObject*, PyObject* args) {
  return Utils::CallGlobalFunc("VsyncStartThread", "()", 0, args, [](PyObject**) -> PyObject* {
    CWindow* main = MainWindow();
    return Bool(main && main->VsyncStartThread());
  });
}

PyObject* VSyncEndThread(PyObject*, PyObject* args) {
  return Utils::CallGlobalFunc("VsyncEndThread", "()", 0, args, [](PyObject**) -> PyObject* {
    if (CWindow* main = MainWindow()) main->StopVsync();
    Py_RETURN_TRUE;
  });
}

// [SECTION] Method table

constexpr char kGetEventDoc[] = "Wait until an event occurs.  Returns false when window/program closed.";
constexpr char kVsyncDoc[] = "--comment--";

const PyMethodDef kMethods[] = {
    {"Canceled", Canceled, METH_VARARGS, nullptr},
    {"GetEvent", GetEvent, METH_VARARGS, kGetEventDoc},
    {"GetEventTrue", GetEventTrue, METH_VARARGS, kGetEventDoc},
    {"EventPending", EventPending, METH_VARARGS, nullptr},
    {"WaitPending", WaitPending, METH_VARARGS, nullptr},
    {"WaitCloseAny", WaitCloseAny, METH_VARARGS, nullptr},
    {"NewWindow", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(Utils::SaysRefusals<NewWindow>)),
     METH_VARARGS | METH_KEYWORDS, nullptr},
    {"VSyncWait", VSyncWait, METH_VARARGS, kVsyncDoc},
    {"VSyncReady", VSyncReady, METH_VARARGS, kVsyncDoc},
    {"VSyncStartThread", VSyncStartThread, METH_VARARGS, kVsyncDoc},
    {"VSyncEndThread", VSyncEndThread, METH_VARARGS, kVsyncDoc},
};

}  // namespace

std::span<const PyMethodDef> ModuleWindowsMethods() { return kMethods; }

}  // namespace Quorbind
