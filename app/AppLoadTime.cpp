// The application layer's load-time objects.
#include "app/AppLoadTime.h"

#include <cstdlib>
#include <mutex>

#include "app/CQuorkit.h"
#include "app/ConsoleOutput.h"
#include "app/Defaults.h"
#include "controls/ColorSelector.h"
#include "controls/ColorWheel.h"
#include "controls/DevControls.h"
#include "viewers/BeforeAfter.h"

namespace Quor {

namespace {

std::once_flag g_loadOnce;
// Never destroyed: threads that outlive the exit hook (the GUI thread) may still print.
CConsoleOutput* g_consoleWriter = nullptr;

}  // namespace

void AppLoadTimeInit() {
  std::call_once(g_loadOnce, [] {
    g_consoleWriter = new CConsoleOutput;
    DefaultsLoadTimeInit();
    // Both stand on the fallback window and so stay invalid; made now, never torn down.
    ColorSelector::Empty();
    CColorWheelWidget::Empty();
    // The handlers of the compare window and of the image views' instructions window.
    ViewerLoadTimeInit();
    CDevControls::Empty();
    // Registered after the objects above exist, so it runs before anything built earlier is torn
    // down.
    std::atexit(AppObjectExitHook);
  });
}

CConsoleOutput& ConsoleWriter() {
  AppLoadTimeInit();
  return *g_consoleWriter;
}

}  // namespace Quor
