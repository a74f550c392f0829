// The rectangle of a control record, re-read from its system window: the creators and the control
// operations keep x, y, width and height in step with the window through it.
// Invariant: the rectangle is written on the GUI thread only, where the painters read it (an owner-
// drawn button paints at its record's size); a caller's thread has the GUI thread re-read it.
#include "engine/CWinEngine.h"

namespace Quor {

namespace {

void RefreshHere(stEngineControl_t& r, bool bAlsoWindow);

}  // namespace

void stEngineControl_t::RefreshRect(bool bAlsoWindow) {
  if (!hParent || !hWnd) return;
  if (engine && !engine->OnGuiThread()) {
    bool done = false;
    GuiCallable refresh = [this, bAlsoWindow, &done] {
      RefreshHere(*this, bAlsoWindow);
      done = true;
    };
    engine->CallOnGuiThread(&refresh);
    // Without a GUI thread to ask (the engine going away) nothing paints any more.
    if (done) return;
  }
  RefreshHere(*this, bAlsoWindow);
}

namespace {

void RefreshHere(stEngineControl_t& r, bool bAlsoWindow) {
  HWND hWnd = r.hWnd, hParent = r.hParent;
  CWinEngine* engine = r.engine;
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
  r.x = outer.left;
  r.y = outer.top;
  r.width = client.right - client.left;
  r.height = client.bottom - client.top;
  if (bAlsoWindow && r.kind == kKindWindow && r.window) r.window->clientSize = {r.width, r.height};
}

}  // namespace

}  // namespace Quor
