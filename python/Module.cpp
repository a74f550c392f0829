// The module's start-up: the one load-time path of the binding, in a fixed order.
// Invariants:
// - The mode flags are set before the application starts: the GUI thread reads the keyboard-hook
//   flag when it makes its host window.
// - Only numpy's absence fails the import; everything else that cannot be done leaves a usable
//   module. A second import after a failed one reuses the running toolkit.
#include "python/Module.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "app/AppLoadTime.h"
#include "app/CQuorkit.h"
#include "controls/EmptyControls.h"
#include "engine/GuiThread.h"
#include "options/ValueMaps.h"
#include "python/CallFrame.h"
#include "python/DebugOut.h"
#include "python/Numpy.h"
#include "python/SharedPackage.h"
#include "python/functions/Tables.h"
#include "python/keywords/NameTables.h"
#include "script/StartUp.h"
#include "window/NameMaps.h"

namespace Quorbind {

namespace {

char g_moduleName[100] = "<<Module Name Not Set>>";

// The binding's own load-time objects, built once before anything of the toolkit runs.
void BindingLoadTimeInit() {
  static bool built = false;
  if (built) return;
  built = true;
  Quor::AppLoadTimeInit();
  // The option-word maps, before anything that reads option text.
  Quor::InitValueMaps();
  Quor::InitWindowNameMaps();
  Quor::InitEmptyControls();
  BuildKeywordMaps();
  // What a fork does to the calls open on other threads.
  detail::InitOpenCalls();
  // The script host compiles and runs its empty program once; whatever it fails at stays inside
  // (its message text holds it) and the module loads regardless.
  Quor::Script::GuardedStartUp();
}

std::vector<PyMethodDef>& MethodTable() {
  static std::vector<PyMethodDef> table;
  if (table.empty()) {
    // One slice per file of module functions, one to a line.
    for (auto slice : {
             DebugOutMethods(),       ModuleWindowsMethods(),   WindowTextMethods(),
             WindowFastDrawMethods(), WindowShapesMethods(),    WindowPointsMethods(),
             WindowMenusMethods(),    WindowSizeMethods(),      WindowEventsMethods(),
             WindowMouseMethods(),    WindowDrawStateMethods(), WindowBitmapsMethods(),
             CallbacksMethods(),      ImagesMethods(),          ImageViewsMethods(),
             DefaultsMethods(),       ConsoleMethods(),         MouseRegionsMethods(),
             TurtleShellsMethods(),   ColorWidgetsMethods(),    WindowControlsMethods(),
             SliderMethods(),         ButtonsMethods(),         ListControlsMethods(),
             InputBoxesMethods(),     BitmapObjectsMethods(),   DialogsMethods(),
             QuickFormMethods(),      DevControlsMethods(),
         })
      table.insert(table.end(), slice.begin(), slice.end());
    table.push_back({nullptr, nullptr, 0, nullptr});
  }
  return table;
}

}  // namespace

const char* Utils::MethodName(const void* fn) {
  for (const PyMethodDef& row : MethodTable())
    if (row.ml_name && reinterpret_cast<const void*>(row.ml_meth) == fn) return row.ml_name;
  return nullptr;
}

namespace {

PyModuleDef g_moduleDef = {PyModuleDef_HEAD_INIT,
                           "_quorlet",
                           "Python quorlet main DLL module",
                           0,
                           nullptr,
                           nullptr,
                           nullptr,
                           nullptr,
                           nullptr};

}  // namespace

const char* Utils::GetModuleName() { return g_moduleName; }

namespace {
// The package's info callback: the text in the toolkit's information dialog, as data.
void ShowPackageInfo(const char* text) { Quor::CQuorkit::InfoWindow(text ? text : ""); }
}  // namespace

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
  // 4. The process and debug output window, started hidden: debug output then only shows it. Its
  // thread and window are made when first needed, so that a script that never writes debug output
  // does not wait for them at its start.
  Quor::CQuorkit::SetProcessWindowModeOnFirstUse(0);
  // 5. numpy's interface; without it there is no module.
  if (!ImportNumpy()) return nullptr;
  // 6. The binding's shared state.
  InstallDebugRecord();
  std::memset(g_moduleName, 0, sizeof g_moduleName);
  std::strcpy(g_moduleName, "quorlet");
  // 7. Another module of the process shows a message through the package's info callback.
  Package().block.info = &ShowPackageInfo;
  // 8. The shared package; a failure to publish leaves the module fully usable.
  Package().spTestMem();
  // 9. The module.
  g_moduleDef.m_methods = MethodTable().data();
  return PyModule_Create2(&g_moduleDef, PYTHON_API_VERSION);
}

// A Fibonacci sequence kept by four exported functions that nothing in the module uses; other
// programs of the process may call them.
namespace {
uint64_t g_fibCurrent = 0;
uint64_t g_fibPrevious = 0;
uint32_t g_fibIndex = 0;
}  // namespace

extern "C" {

__attribute__((visibility("default"))) void fibonacci_init(uint64_t a, uint64_t b) {
  g_fibIndex = 0;
  g_fibCurrent = a;
  g_fibPrevious = b;
}

// The first step after fibonacci_init only swaps, so the sequence starts at b; later steps add.
// Refuses (false, nothing changed) when the sum would not fit or the index is at its end.
__attribute__((visibility("default"))) bool fibonacci_next() {
  if (UINT64_MAX - g_fibPrevious < g_fibCurrent || g_fibIndex == UINT32_MAX) return false;
  if (g_fibIndex > 0) g_fibPrevious += g_fibCurrent;
  std::swap(g_fibCurrent, g_fibPrevious);
  ++g_fibIndex;
  return true;
}

__attribute__((visibility("default"))) uint64_t fibonacci_current() { return g_fibCurrent; }
__attribute__((visibility("default"))) uint32_t fibonacci_index() { return g_fibIndex; }

}  // extern "C"
