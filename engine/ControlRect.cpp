// The rectangle of a control record, re-read from its system window: the creators and the control
// operations keep x, y, width and height in step with the window through it.
#include "engine/CWinEngine.h"

namespace Quor {

void stEngineControl_t::RefreshRect(bool bAlsoWindow) {
  if (!hParent || !hWnd) return;
  RECT outer{}, client{};
  GetWindowRect(hWnd, &outer);
  GetClientRect(hWnd, &client);
  // Controls of the status window and of the main window keep screen coordinates.
  stEngineControl_t* first = engine ? engine->controlList.load() : nullptr;
  bool convert = engine && hParent != engine->mainWindow && first && first->kind == kKindWindow &&
                 hParent != first->hWnd;
  if (convert) {
    POINT origin{0, 0};
    ScreenToClient(hParent, &origin);
    outer.left += origin.x;
    outer.top += origin.y;
  }
  x = outer.left;
  y = outer.top;
  width = client.right - client.left;
  height = client.bottom - client.top;
  if (bAlsoWindow && kind == kKindWindow && window) window->clientSize = {width, height};
}

}  // namespace Quor
