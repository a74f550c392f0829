// What the front-end tests share: windows from the engine host (their CWindow objects stay for the
// process, as the module's do), controls made with the engine's creators and their front ends
// attached here, and input in a control's own coordinates.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/Button.h"
#include "controls/EditBox.h"
#include "controls/ListBoxes.h"
#include "controls/Slider.h"
#include "options/KwFactories.h"
#include "support/ControlInput.h"
#include "support/EngineFixture.h"
#include "support/WindowFixture.h"
#include "window/Window.h"

namespace QuorTest {

inline Quor::CEngineHost* Host() {
  Engine();
  return Quor::CQuorkit::GetStaticQuorkit()->GetEngineHost();
}

inline Quor::CWindow* NewWindow(int width = 320, int height = 240, const char* options = "") {
  return NewBoundWindow(60, 60, width, height, "controls", options);
}

// Destroys the window on the GUI thread, as a window closed by its user goes.
inline void DestroyWindow(Quor::CWindow* w) { DestroyBound(w); }

// Hides every shown window that holds the event pump (primary windows and developer columns), so
// that a test leaves no hold and no visible count behind for the tests after it in the process.
inline void HideHoldingWindows() {
  Quor::CWinEngine* e = Engine();
  std::vector<int> shown;
  for (Quor::stEngineControl_t* r = e->controlList.load(); r; r = r->next) {
    if (!r->active || r->destroying || r->kind != Quor::kKindWindow || !r->window) continue;
    if ((r->window->isPrimary || r->window->isPrimary2) && IsWindowVisible(r->hWnd))
      shown.push_back(r->index);
  }
  for (int index : shown) e->ShowWindow(index, false);
  WaitIdle();
}

// A fixture for tests that open developer columns or primary windows: each test starts with none
// holding the pump, whatever the tests before it left.
class CHoldingWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override { HideHoldingWindows(); }
  void TearDown() override { HideHoldingWindows(); }
};

// Front ends live as long as the process, as the registry keeps them.
inline Quor::CButton* NewButton(Quor::CWindow* w, int type, int x, int y, const wchar_t* caption,
                                const char* options = "") {
  int id = Engine()->NewButton(type, w->GetWindowIndex(), x, y, 0, 0, caption, options);
  EXPECT_GT(id, 0);
  auto* b = new Quor::CButton;
  b->Attach(id, w, Engine());
  WaitIdle();
  return b;
}

inline Quor::CSlider* NewSlider(Quor::CWindow* w, int x, int y, int length, const char* options) {
  Quor::stEngineWindow_t* record = Engine()->FindWindowById(w->GetWindowIndex());
  int id = Engine()->CreateSlider(record, x, y, length, length, L"", options, 0, nullptr);
  EXPECT_GT(id, 0);
  auto* s = new Quor::CSlider;
  s->Attach(id, w, Engine());
  s->ShowCmd(SW_SHOWNORMAL);
  WaitIdle();
  return s;
}

inline Quor::CEditBox* NewEditBox(Quor::CWindow* w, int x, int y, const char* options = "") {
  int id = Engine()->NewEditBox(w->GetWindowIndex(), x, y, 120, 0, options, false);
  EXPECT_GT(id, 0);
  auto* e = new Quor::CEditBox;
  e->Attach(id, w, Engine());
  WaitIdle();
  return e;
}

inline Quor::CListBox* NewListBox(Quor::CWindow* w, int x, int y, int width, int height) {
  int id = Engine()->NewListBox(w->GetWindowIndex() - 1, x, y, width, height, "");
  EXPECT_GT(id, 0);
  auto* l = new Quor::CListBox;
  l->Attach(id, w, Engine());
  WaitIdle();
  return l;
}

inline Quor::CComboBox* NewComboBox(Quor::CWindow* w, int x, int y, const char* options = "") {
  int id = Engine()->NewComboBox(w->GetWindowIndex() - 1, x, y, 140, 160, options);
  EXPECT_GT(id, 0);
  auto* c = new Quor::CComboBox;
  c->Attach(id, w, Engine());
  WaitIdle();
  return c;
}

}  // namespace QuorTest
