// CWindow's small settings: the application and main window, one engine setting at a time,
// widget messages, the canvas size, the default pen-gradient area, the z-order, menu and button
// group queries, and the data buffer record.
// Invariant: each operation checks the binding first and answers false or null without it.
#include <cstdlib>

#include "app/CQuorkit.h"
#include "engine/CWinEngine.h"
#include "window/Window.h"

namespace Quor {

void DataBufferFree(stDataBuffer_t& buffer) {
  std::free(buffer.data);
  buffer.data = nullptr;
  buffer.size = 0;
}

CQuorkit* CWindow::GetApp() {
  stBinding_t b;
  return Bound(b) ? m_application : nullptr;
}

CWindow* CWindow::GetMainWindow() {
  CQuorkit* app = CQuorkit::GetStaticQuorkit();
  return app && app->GetEngine() ? app->GetMainWindow() : nullptr;
}

bool CWindow::SetHideOnClosePress(int flag) {
  stBinding_t b;
  return Bound(b) && b.engine->SetWindowFlag(m_index - 1, flag != 0);
}

bool CWindow::PostWidgetMessage(HWND target, CWindow* sender, int message) {
  stBinding_t b;
  if (!Bound(b) || !target) return false;
  stEngineWindow_t::PostToWindow(b.record, target, sender ? sender : this, message);
  return true;
}

bool CWindow::SetCanvasSize(int width, int height, bool resizable) {
  stBinding_t b;
  if (!Bound(b) || width < 1 || height < 1) return false;
  if (!b.engine->SetCanvasSize(m_index - 1, width, height)) return false;
  if (resizable) b.engine->SetMaxWindowSize(m_index - 1, SIZE{width, height});
  b.engine->SetResizable(m_index - 1, resizable);
  return true;
}

bool CWindow::FitCanvasToClient() {
  stBinding_t b;
  return Bound(b) && b.engine->FitCanvasToClient(m_index - 1);
}

bool CWindow::SetPenGradientDefault(int angle) {
  stBinding_t b;
  if (!Bound(b) || !m_extras) return false;
  int* pen = m_extras->penGradientArea;
  const int* brush = m_extras->brushGradientArea;
  if (brush[0] != kUnsetCoord) {
    for (int i = 0; i < 4; ++i) pen[i] = brush[i];
  } else {
    pen[0] = 0;
    pen[1] = 0;
    pen[2] = b.record->backBufferSize.cx;
    pen[3] = b.record->backBufferSize.cy;
  }
  m_extras->penGradientAngle = angle;
  return true;
}

bool CWindow::SetPenGradientDefault(const RECT& area, int angle) {
  stBinding_t b;
  if (!Bound(b) || !m_extras) return false;
  // The area is kept as x, y, width, height, in the RECT's four fields.
  m_extras->penGradientArea[0] = area.left;
  m_extras->penGradientArea[1] = area.top;
  m_extras->penGradientArea[2] = area.right;
  m_extras->penGradientArea[3] = area.bottom;
  m_extras->penGradientAngle = angle;
  return true;
}

bool CWindow::SetBottomMost() {
  stBinding_t b;
  if (!Bound(b)) return false;
  SendMessageW(b.record->hWnd, kEngineMessage, kRequestZBottom, (LPARAM)b.record->hWnd);
  return true;
}

bool CWindow::IsMenuItemSelected(const char* path) {
  stBinding_t b;
  if (!Bound(b) || !path || !path[0]) return false;
  HMENU found = nullptr;
  int id = FindMenuItemPath(GetMenu(b.record->hWnd), path, &found);
  return id != 0 && id == b.engine->GetSelectedMenuItem(m_index - 1);
}

bool CWindow::GetButtonGroupPressed(int group, bool peek, int* value) {
  stBinding_t b;
  if (!Bound(b)) return false;
  stGroupNode_t* node = b.record->FindGroupByKey(group);
  if (!node) return false;
  bool pressed = false;
  for (int i = 0; i < node->memberCount; ++i) {
    stEngineControl_t* member = b.engine->FindControl(node->members[i].index);
    if (!member || member->kind != kKindButton) continue;
    stButtonData_t& button = member->Block<stButtonData_t>();
    // Taken in one step, so that a press arriving between a read and a clear is not lost.
    if (peek ? Flag(button.pressed) : TakeFlag(button.pressed)) {
      node->checkedValue = node->members[i].value;
      if (value) *value = node->members[i].value;
      pressed = true;
    }
  }
  return pressed;
}

}  // namespace Quor
