// Built-in control procedures: default processing until the standard controls give them
// behaviour.
#include "platform/user/BaseControls.h"

#include "platform/user/WindowProc.h"

namespace Plat {

LRESULT CALLBACK EditBaseProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace Plat
