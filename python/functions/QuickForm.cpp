// The QuickForm module function: a ready-laid-out form (main window, drawing window, developer
// column) built by the toolkit, handed back as the registry ids of its three parts.
// Invariants:
// - The form text keeps what is quoted: underscores go only outside quoted parts.
// - "nopadding" is read here, and only the bool True turns padding off; the keyword processor
//   passes it over without a report.
#include "controls/QuickForm.h"

#include "app/CQuorkit.h"
#include "options/KwFactories.h"
#include "python/CallFrame.h"
#include "python/Convert.h"
#include "python/DebugOut.h"
#include "python/Registry.h"
#include "python/functions/FunctionFrame.h"
#include "python/functions/Tables.h"
#include "python/keywords/KeywordProcessor.h"
#include "window/Window.h"

namespace Quorbind {

using Quor::CQuorkit;
using Quor::CString;
using Quor::CWindow;

namespace {

constexpr char kUsage[] = "(optional form options text, [optional] Quorlet Options)";

PyObject* QuickForm(PyObject*, PyObject* args, PyObject* keywords) {
  return Utils::CallGlobalFunc("QuickForm", kUsage, 0, args, [&](PyObject** slots) -> PyObject* {
    CString formText;
    if (slots[0] && PyUnicode_Check(slots[0]))
      if (auto text = Utils::GetPyString(slots[0])) formText = Utils::RemoveUnderscores(text->GetText());

    KwList list;
    CString optionText;
    if (CWindow* withText = Utils::ProcessKeywords(slots, list, optionText, keywords)) {
      withText->SetOptionText(optionText.GetText());
      if (withText->OptionBool("QuorIcon", false)) list.Add(Quor::kw::QuorIcon(0, 0));
    }
    static const char* const kNoPadding[] = {"nopadding", nullptr};
    Utils::ForEachKeyword(keywords, kNoPadding, [&](int, const char*, PyObject* value) {
      if (value == Py_True) list.Add(Quor::kw::NoPadding(true));
    });

    Quor::stQuickForm_t form;
    CQuorkit::QuickForm(form, formText.GetText(), list.Head());
    if (!form.child->QueryWinFlag()) form.child->SetAutoUpdate(2);

    CQuorkit* app = CQuorkit::GetStaticQuorkit();
    CWindow* owner = app ? app->GetMainWindow() : nullptr;
    const int32_t main = Utils::AddScriptControl(Window, form.main, owner, false);
    const int32_t win = Utils::AddScriptControl(Window, form.child, owner, false);
    const int32_t dev = Utils::AddScriptControl(DevControls, form.dev, owner, false);
    Debug(kDebugInternal, Utils::FormatFuncMsg("Returning Main = %d, Win = %d, Dev = %d\n", main, win, dev));
    return Py_BuildValue("[iii]", main, win, dev);
  });
}

const PyMethodDef kMethods[] = {
    {"QuickForm", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(QuickForm)),
     METH_VARARGS | METH_KEYWORDS, nullptr},
};

}  // namespace

std::span<const PyMethodDef> QuickFormMethods() { return kMethods; }

}  // namespace Quorbind
