// CWindow's colour lookup by name, small queries (canvas size, the close request), the button the
// close box presses, and the menu bar: shown or hidden, check marks, the item picked.
// Invariants:
// - A wrapper window (extras type 2) answers for the window it wraps: its close request and close
//   button are that window's.
// - The menu bar is changed on the GUI thread: the frame and client area change with it, and the
//   window's text area must follow before the next drawing.
#include "app/CQuorkit.h"
#include "controls/Button.h"
#include "engine/CWinEngine.h"
#include "window/Window.h"

namespace Quor {

// [SECTION] Colours

RgbColor CWindow::FindColor(const char* text) {
  stBinding_t b;
  if (!Bound(b) || !text || !text[0]) return RgbColor(-1, -1, -1);
  bool found = false;
  unsigned c = b.engine->GetColor(text, &found);
  return found ? RgbColor(GetRValue(c), GetGValue(c), GetBValue(c)) : RgbColor(-1, -1, -1);
}

RgbColor CWindow::GetColor(const char* text, bool* found) {
  stBinding_t b;
  if (!Bound(b)) {
    // A caller that tests found must not read a stale true.
    if (found) *found = false;
    return RgbColor(0, 0, 0);
  }
  bool hit = false;
  unsigned c = text ? b.engine->GetColor(text, &hit) : 0;
  if (found) *found = hit;
  return hit ? RgbColor(GetRValue(c), GetGValue(c), GetBValue(c)) : RgbColor(-1, -1, -1);
}

// [SECTION] Queries

SIZE CWindow::GetCanvasSize() {
  stBinding_t b;
  if (!Bound(b)) return {0, 0};
  SIZE size{0, 0};
  b.engine->GetCanvasSize(&size, m_index - 1);
  return size;
}

bool CWindow::TestAndResetClosing() {
  stBinding_t b;
  if (!Bound(b)) return false;
  if (m_extras && m_extras->windowType == 2 && !(m_parentWindow && m_parentWindow->Bound(b))) return false;
  bool closing = b.record->WindowClosing();
  b.record->ResetClosing();
  return closing;
}

bool CWindow::SetCloseButton(CButton* button) {
  stBinding_t b;
  if (!Bound(b)) return false;
  if (m_extras && m_extras->windowType == 2 && !(m_parentWindow && m_parentWindow->Bound(b))) return false;
  return stEngineWindow_t::SetCloseButton(b.record, button ? button->GetWindowHandle() : nullptr);
}

// [SECTION] Menu bar

namespace {

// The bar the window shows, or the one it keeps while the bar is hidden.
HMENU MenuBarOf(HMENU kept, HWND hwnd) { return kept ? kept : GetMenu(hwnd); }

}  // namespace

bool CWindow::ShowMenu(bool show) {
  stBinding_t b;
  if (!Bound(b) || !b.record->hWnd) return false;
  HWND hwnd = b.record->hWnd;
  // Hiding remembers the bar, so that showing can bring it back.
  if (!m_menu) m_menu = GetMenu(hwnd);
  HMENU menu = show ? m_menu : nullptr;
  stEngineWindow_t* record = b.record;
  BOOL done = FALSE;
  CQuorkit::RunOnGuiThread([&] {
    done = SetMenu(hwnd, menu);
    if (done) record->RefreshTextArea();
  });
  return done != FALSE;
}

bool CWindow::SetMenuItemCheck(int id, bool on) {
  stBinding_t b;
  if (!Bound(b) || id == 0) return false;
  HMENU holder = FindMenuById(MenuBarOf(m_menu, b.record->hWnd), id, nullptr);
  if (!holder) return false;
  CheckMenuItem(holder, (UINT)id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
  return true;
}

bool CWindow::SetMenuItemCheck(const char* path, bool on) {
  stBinding_t b;
  if (!Bound(b) || !path || !path[0]) return false;
  HMENU holder = nullptr;
  int id = FindMenuItemPath(MenuBarOf(m_menu, b.record->hWnd), path, &holder);
  return id != 0 && SetMenuItemCheck(id, on);
}

std::optional<int> CWindow::MenuItemSelected(bool peek) {
  stBinding_t b;
  if (!Bound(b) || !b.engine->MenuItemSelected(m_index - 1, peek)) return std::nullopt;
  return b.engine->GetSelectedMenuItem(m_index - 1);
}

}  // namespace Quor
