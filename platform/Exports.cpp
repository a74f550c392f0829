// The exports of the run-time loaded system libraries: the layer's own functions under the names
// the toolkit looks up. This file sees every area, as Win32.h does; the kernel's library table
// only keeps the lists.
#include <mutex>

#include "platform/Win32.h"

namespace {

template <class F>
FARPROC Proc(F* function) {
  return reinterpret_cast<FARPROC>(function);
}

}  // namespace

namespace Plat {

void EnsureLibraryExports() {
  static std::once_flag once;
  std::call_once(once, [] {
    const stLibraryExport_t dwm[] = {
        {"DwmIsCompositionEnabled", Proc(&DwmIsCompositionEnabled)},
        {"DwmEnableComposition", Proc(&DwmEnableComposition)},
        {"DwmSetWindowAttribute", Proc(&DwmSetWindowAttribute)},
        {"DwmGetWindowAttribute", Proc(&DwmGetWindowAttribute)},
        {"DwmFlush", Proc(&DwmFlush)},
    };
    AddLibraryExports("dwmapi.dll", dwm, (int)(sizeof(dwm) / sizeof(dwm[0])));
    const stLibraryExport_t themes[] = {
        {"OpenThemeData", Proc(&OpenThemeData)},   {"DrawThemeBackground", Proc(&DrawThemeBackground)},
        {"DrawThemeText", Proc(&DrawThemeText)},   {"DrawThemeTextEx", Proc(&DrawThemeTextEx)},
        {"GetThemeMetric", Proc(&GetThemeMetric)}, {"GetThemePartSize", Proc(&GetThemePartSize)},
    };
    AddLibraryExports("uxtheme.dll", themes, (int)(sizeof(themes) / sizeof(themes[0])));
    const stLibraryExport_t msimg[] = {
        {"AlphaBlend", Proc(&AlphaBlend)},
        {"GradientFill", Proc(&GradientFill)},
    };
    AddLibraryExports("msimg32.dll", msimg, (int)(sizeof(msimg) / sizeof(msimg[0])));
    const stLibraryExport_t user[] = {
        {"UpdateLayeredWindow", Proc(&UpdateLayeredWindow)},
    };
    AddLibraryExports("user32.dll", user, (int)(sizeof(user) / sizeof(user[0])));
  });
}

}  // namespace Plat
