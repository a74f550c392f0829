// The module's start-up: the one load-time path of the binding, in a fixed order.
// Invariants:
// - The mode flags are set before the application starts: the GUI thread reads the keyboard-hook
//   flag when it makes its host window.
// - Only numpy's absence fails the import; everything else that cannot be done leaves a usable
//   module. A second import after a failed one reuses the running toolkit.
#include <cstring>
#include <vector>

#include "app/AppLoadTime.h"
#include "app/CQuorkit.h"
#include "engine/GuiThread.h"
#include "python/CallFrame.h"
#include "python/DebugOut.h"
#include "python/Module.h"
#include "python/Numpy.h"
#include "python/SharedPackage.h"
#include "python/functions/Tables.h"
#include "python/keywords/NameTables.h"

namespace Quorbind {

namespace {

char g_moduleName[100] = "<<Module Name Not Set>>";

// The binding's own load-time objects, built once before anything of the toolkit runs.
void BindingLoadTimeInit() {
  static bool built = false;
  if (built) return;
  built = true;
  Quor::AppLoadTimeInit();
  BuildKeywordMaps();
}

std::vector<PyMethodDef>& MethodTable() {
  static std::vector<PyMethodDef> table;
  if (table.empty()) {
    for (auto slice : {DebugOutMethods()}) table.insert(table.end(), slice.begin(), slice.end());
    table.push_back({nullptr, nullptr, 0, nullptr});
  }
  return table;
}

PyModuleDef g_moduleDef = {PyModuleDef_HEAD_INIT, "_quorlet", "Python quorlet main DLL module", 0, nullptr,
                           nullptr, nullptr, nullptr, nullptr};

}  // namespace

const char* Utils::GetModuleName() { return g_moduleName; }

}  // namespace Quorbind

PyMODINIT_FUNC PyInit__quorlet() {
  using namespace Quorbind;
  BindingLoadTimeInit();

  // 1. Python mode, the Control+C hook, and "none" as an absent option value.
  Quor::g_pythonMode.store(true, std::memory_order_release);
  Quor::g_breakHookEnabled.store(true, std::memory_order_release);
  Quor::g_noneIsAbsent.store(true, std::memory_order_release);
  // 2. The application: GUI thread, main window, defaults. An existing one is reused.
  Quor::CQuorkit::EnsureStatic();
  // 3. Control+C in a toolkit window ends the process.
  Quor::CQuorkit::SetCtrlCTerminate(true);
  // 4. FIXME: start the process and debug output window in its start mode (SetProcessWindowMode
  //    with 0) once the process window exists.
  // 5. numpy's interface; without it there is no module.
  if (!ImportNumpy()) return nullptr;
  // 6. The binding's shared state.
  InstallDebugRecord();
  std::memset(g_moduleName, 0, sizeof g_moduleName);
  std::strcpy(g_moduleName, "quorlet");
  // 7. FIXME: the package's info callback shows its text in the information dialog once
  //    InfoWindow exists.
  // 8. The shared package; a failure to publish leaves the module fully usable.
  Package().spTestMem();
  // 9. The module.
  g_moduleDef.m_methods = MethodTable().data();
  return PyModule_Create2(&g_moduleDef, PYTHON_API_VERSION);
}
