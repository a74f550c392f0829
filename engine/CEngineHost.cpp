// The engine host: building the engine and its status window, the dialog look, the widget list
// and the registered integers.
#include "engine/CEngineHost.h"

#include <new>
#include <string>

#include "engine/CWinEngine.h"

namespace Quor {

int g_startupInt = 0;

namespace {

// Asks what to do when optional system functions are missing: OK ends the process, Cancel goes on
// with what was found.
void ReportMissingFunctions(const CWinEngine& engine) {
  std::string list;
  auto add = [&list](const char* name) {
    if (!list.empty()) list += ", ";
    list += name;
  };
  if (!engine.hasDwm) add("dwmapi.dll");
  if (!engine.hasMsimg) add("MsiMg32.dll");
  if (!engine.hasThemes) add("UxTheme.dll");
  std::string text =
      "Some DLLs were not loaded succesfully.  This may impact using Quorkit, and the program should be "
      "terminated\nPlease report this error.\n\nDLLs affected (not loaded correctly):\n\n    " +
      list +
      "\n\nMake sure these DLLs exist in your system before running this program.\n\nPress OK to terminate "
      "(suggested), or CANCEL to continue program execution.";
  int answer = MessageBoxA(nullptr, text.c_str(), "Required DLLs not found or loaded.", MB_ICONERROR | MB_OKCANCEL);
  if (answer == IDOK) TerminateProcess(GetCurrentProcess(), (UINT)-2);
}

}  // namespace

CEngineHost::CEngineHost(HWND hostWindow, HINSTANCE instanceArg, int x, int y, int width, int height,
                         const char* titleArg, const char* options) {
  dialogLayout.Reset();
  dialogLayout.InitDefaults();
  title = "Kiravo Status Window";

  engine = new (std::nothrow) CWinEngine(hostWindow, hostWindow, instanceArg);
  if (engine && !engine->CheckOptionalFunctions(nullptr)) ReportMissingFunctions(*engine);
  if (!engine) return;
  engine->hostWindow = hostWindow;
  g_engine.store(engine, std::memory_order_release);
  instance = instanceArg;

  statusWindow = engine->CreateEngineWindow(x, y, width, height, titleArg ? titleArg : title, options);
  engine->windowRegistry.InitDefaultEntry();

  // The look every ready-made dialog copies.
  dialogLayout.creationSize = {800, 500};
  dialogLayout.bandHeight = 15;
  dialogLayout.bandColor = RgbColor(240, 240, 240);
  dialogLayout.background1 = RgbColor(41, 91, 190);
  dialogLayout.background2 = RgbColor(14, 55, 146);
  dialogLayout.lineColors[0] = RgbColor(240, 240, 240);
  dialogLayout.lineColors[1] = RgbColor(240, 240, 240);
  dialogLayout.lineColors[2] = RgbColor(240, 240, 240);
  dialogLayout.lineColors[3] = RgbColor(170, 190, 220);
  if (statusWindow) {
    // Made without selecting them: the status window keeps its own font.
    dialogLayout.lineFonts[0] = statusWindow->MakeFont("Arial,17", nullptr, nullptr, 1);
    dialogLayout.lineFonts[1] = statusWindow->MakeFont("arial,15", nullptr, nullptr, 1);
    dialogLayout.lineFonts[2] = statusWindow->MakeFont("arial,13", nullptr, nullptr, 1);
    dialogLayout.lineFonts[3] = statusWindow->MakeFont("arial,11", nullptr, nullptr, 1);
    dialogLayout.titleFont = statusWindow->MakeFont("arial,10,bold", nullptr, nullptr, 1);
    dialogLayout.editFont = statusWindow->MakeFont("arial,13", nullptr, nullptr, 1);
  }

  RegisterGlobal(&g_startupInt);
}

bool CEngineHost::GetColor(const char* name, COLORREF* colour) const {
  if (!engine) return false;
  bool found = false;
  COLORREF packed = engine->GetColor(name, &found);
  if (found && colour) *colour = packed;
  return found;
}

bool CEngineHost::AttachHoverCallback(stEngineControl_t* record) {
  if (!record || !hoverWindow) return false;
  return record->SetHoverCallback(this, &CEngineHost::HoverCallback);
}

bool CEngineHost::HoverCallback(CEngineHost*, bool, const char*) {
  // FIXME: the hover window shows or hides the text; without one there is nothing to show it in.
  return false;
}

int CEngineHost::AddWidget(void* window, void* object, WidgetCallback callback) {
  for (size_t i = 0; i < widgets.size(); i++)
    if (widgets[i].object == object) return (int)i;
  widgets.push_back({object, callback, window});
  return (int)widgets.size() - 1;
}

void CEngineHost::RemoveWidget(void* object) {
  for (size_t i = 0; i < widgets.size(); i++) {
    if (widgets[i].object == object) {
      widgets.erase(widgets.begin() + (long)i);
      return;
    }
  }
}

void CEngineHost::RemoveWindowWidgets(void* window) {
  for (;;) {
    int found = -1;
    for (int i = (int)widgets.size() - 1; i >= 0; i--) {
      if (widgets[i].object && widgets[i].window == window) {
        found = i;
        break;
      }
    }
    if (found < 0) return;
    stWidget_t entry = widgets[(size_t)found];
    widgets.erase(widgets.begin() + found);
    if (entry.callback) entry.callback(entry.object);
  }
}

int CEngineHost::RegisterGlobalInt(int* address) {
  for (const stRegisteredInt_t& entry : registeredInts)
    if (entry.address == address) return entry.id;
  int id = (int)registeredInts.size() + 1;
  registeredInts.push_back({id, address});
  if (address) *address = id;
  return id;
}

}  // namespace Quor
