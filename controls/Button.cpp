// The button front end, its inner widget, the control handle and the radio-group handle.
// Press timeline as the caller sees it:
//   click            -> engine sets pressed (and the handle's pressed mirror)
//   Pressed(true)    -> true, flag kept
//   Pressed(false)   -> true, flag taken (with the Return of an edit box that pressed the button)
//   Pressed(false)   -> false until the next press
// Sections: Control handle, Attach and detach, Operations, Button group
#include "controls/Button.h"

#include "controls/EmptyControls.h"
#include "engine/CWinEngine.h"
#include "window/Window.h"

namespace Quor {

// [SECTION] Control handle

void stControlHandle_t::BindButton(CButton* owner, CWinEngine* engine, stEngineControl_t* record) {
  frontEnd = owner;
  stButtonData_t& b = record->Block<stButtonData_t>();
  control = b.hButton ? b.hButton : record->hWnd;
  if (!control) return;
  parent = GetParent(control);
  // The GUI thread writes through these pointers when it records a press: they change there.
  GuiCallable bind = [this, &b] {
    b.linkPressed = &pressed;
    b.linkChecked = &checked;
    b.linkFunc = nullptr;
    std::atomic_ref<bool>(pressed).store(Flag(b.pressed) != 0);
    std::atomic_ref<bool>(checked).store(Flag(b.checked) != 0);
  };
  engine->CallOnGuiThread(&bind);
}

void stControlHandle_t::BindSlider(CSlider* owner, CWinEngine* engine, stEngineControl_t* record) {
  frontEnd = owner;
  stSliderData_t& s = record->Block<stSliderData_t>();
  control = s.hSlider ? s.hSlider : record->hWnd;
  if (!control) return;
  parent = GetParent(control);
  GuiCallable bind = [this, &s, engine] {
    s.linkMoved = &moved;
    s.linkPosition = &position;
    s.linkFunc = nullptr;
    std::atomic_ref<uint8_t>(moved).store(0);
    std::atomic_ref<int32_t>(position).store(engine->TrackbarGetPos(s.hSlider));
  };
  engine->CallOnGuiThread(&bind);
}

void stControlHandle_t::ReleaseControlHandle(CWinEngine* engine, stEngineControl_t* record) {
  if (!control) return;
  // Cleared on the GUI thread by the record itself: the record of a control being torn down is no
  // longer found by its handle, and only the pointers that still name this handle are dropped.
  if (engine && record) {
    GuiCallable drop = [this, record] {
      if (record->kind == kKindButton) {
        stButtonData_t& b = record->Block<stButtonData_t>();
        if (b.linkPressed == &pressed) b.linkPressed = nullptr;
        if (b.linkChecked == &checked) b.linkChecked = nullptr;
      } else if (record->kind == kKindSlider) {
        stSliderData_t& s = record->Block<stSliderData_t>();
        if (s.linkMoved == &moved) s.linkMoved = nullptr;
        if (s.linkPosition == &position) s.linkPosition = nullptr;
      }
    };
    engine->CallOnGuiThread(&drop);
  }
  control = nullptr;
}

// [SECTION] Attach and detach

CButton::CButton() {
  m_handle.frontEnd = EmptyControlsBuilt() ? &Empty() : this;
  m_widget = new CWidget(this);
  m_self = this;
}

CButton::~CButton() {
  Detach();
  delete m_widget;
}

CButton& CButton::Empty() { return EmptyButton(); }

void CButton::Attach(int id, CWindow* window, CWinEngine* engine) {
  m_link.Begin(id, window, engine);
  if (!engine) return;
  stEngineControl_t* record = engine->FindControlOfKind(id, kKindButton);
  if (!record) {
    m_link.engine.store(nullptr, std::memory_order_release);
    return;
  }
  BindRecord(engine, record, this, window ? window->GetEngineHost() : nullptr, &CButton::DestroyCallback);
  engine->SetWindowHandler(id - 1, static_cast<CButtonHandler*>(this), this);
  m_handle.BindButton(this, engine, record);
  m_link.record.store(record, std::memory_order_release);
}

void CButton::DestroyCallback(void* user) {
  if (user) static_cast<CButton*>(user)->Detach();
}

void CButton::Detach() {
  stFrontEndLink_t::stSnap_t s = m_link.Snap();
  if (s.engine && s.id > 0) {
    s.engine->SetWindowHandler(s.index(), static_cast<CButtonHandler*>(nullptr), nullptr);
    s.engine->ReleaseControl(s.index(), this);
  }
  m_handle.ReleaseControlHandle(s.engine, s.record);
  DetachFromEngine();
  m_link.Unbind();
}

stFrontEndLink_t::stSnap_t CButton::Bound() {
  stFrontEndLink_t::stSnap_t s = m_link.Snap();
  if (!s.engine || !s.record || !m_link.window || !m_link.window->isValid()) return {};
  return s;
}

// [SECTION] Operations

bool CButton::Pressed(bool bPeek) {
  auto s = Bound();
  return s.engine && s.engine->TakeButtonPressed(s.record, bPeek);
}

bool CButton::Unpressed(bool bPeek) {
  auto s = Bound();
  return s.engine && s.engine->TakeButtonReleased(s.id, bPeek);
}

bool CButton::Checked() {
  auto s = Bound();
  return s.engine && s.engine->GetButtonChecked(s.id);
}

bool CButton::SetPressed() {
  auto s = Bound();
  if (!s.engine || !s.record->IsLive() || s.record->kind != kKindButton) return false;
  stButtonData_t& b = s.record->Block<stButtonData_t>();
  if (b.isCheckbox || b.isRadio) return false;
  SetFlag(b.pressed, int32_t(1));
  return true;
}

std::string CButton::GetText() {
  auto s = Bound();
  if (!s.engine) return {};
  // The engine's narrow caption is refilled on each read; copied on the GUI thread, where the
  // caption changes.
  std::string out;
  GuiCallable read = [&out, &s] {
    const char* text = s.engine->GetButtonText(s.id);
    out = text ? text : "";
  };
  s.engine->CallOnGuiThread(&read);
  return out;
}

bool CButton::SetText(const char* text) {
  auto s = Bound();
  if (!s.engine || !s.record->IsLive()) return false;
  return s.record->Block<stButtonData_t>().SetText(nullptr, text ? text : "");
}

bool CButton::Show(bool bShow) {
  auto s = Bound();
  if (!s.engine) return false;
  s.engine->ShowControl(s.index(), bShow);
  return true;
}

bool CButton::Hide(bool bHide) { return Show(!bHide); }

bool CButton::SetLocation(int x, int y) {
  auto s = Bound();
  return s.engine && s.engine->SetWidgetLocation(s.index(), x, y);
}

int64_t CButton::GetLocation() {
  auto s = Bound();
  return s.engine ? s.engine->GetControlLocation(s.index()) : 0;
}

int64_t CButton::GetSize() {
  auto s = Bound();
  if (!s.engine) return 0;
  SIZE size{0, 0};
  s.engine->GetButtonSize(&size, s.index());
  return PackLowHigh(size.cx, size.cy);
}

bool CButton::SetSize(int width, int height) {
  auto s = Bound();
  return s.engine && s.engine->SetButtonSize(s.index(), width, height);
}

bool CButton::SetBgColor(COLORREF colour) {
  auto s = Bound();
  return s.engine && s.engine->SetButtonBgColor(s.id, colour);
}

bool CButton::SetTextColor(COLORREF colour) {
  auto s = Bound();
  return s.engine && s.engine->SetButtonTextColor(s.id, colour);
}

bool CButton::SetFont(HFONT font) {
  auto s = Bound();
  return s.engine && font && s.engine->SetButtonFontHandle(s.index(), font);
}

bool CButton::SetFocus() {
  auto s = Bound();
  if (!s.engine) return false;
  s.engine->SetControlFocus(s.index());
  return true;
}

bool CButton::Redraw() {
  auto s = Bound();
  return s.engine && s.engine->RedrawButton(s.id);
}

void CButton::UpdateStyle() {
  auto s = Bound();
  if (s.engine) s.engine->RebuildButtonStyle(s.index());
}

bool CButton::SetAutoRepeat(int unused, int interval) {
  auto s = Bound();
  return s.engine && s.engine->SetButtonRepeat(s.index(), unused, interval);
}

bool CButton::SetHandler(CButtonHandler* handler, void* user) {
  auto s = Bound();
  return s.engine && s.engine->SetWindowHandler(s.index(), handler, user);
}

bool CButton::SetValidationGroup(const char* name) {
  auto s = Bound();
  if (!s.engine) return false;
  s.engine->SetButtonValidationGroup(s.record, name);
  return true;
}

bool CButton::Close() {
  stFrontEndLink_t::stSnap_t s = m_link.Snap();
  if (!s.engine || s.id <= 0) return false;
  s.engine->SetWindowHandler(s.index(), static_cast<CButtonHandler*>(nullptr), nullptr);
  if (m_link.window && m_link.window->isValid()) s.engine->ShowControl(s.index(), false);
  s.engine->CloseControl(s.record);
  return true;
}

HWND CButton::GetWindowHandle() {
  auto s = Bound();
  return s.engine ? m_handle.control : nullptr;
}

// [SECTION] Button group

// A handle forwards to the group store of its window; a cleared handle answers as a group that
// does not exist.
CButton* ButtonGroup::GetButton(int n) const {
  return window ? window->ButtonGroupGetButton(groupId, n) : &CButton::Empty();
}

int ButtonGroup::GetChecked() const { return window ? window->ButtonGroupGetChecked(groupId) : 0; }

stOptionalInt_t ButtonGroup::Pressed(bool bPeek) const {
  stOptionalInt_t out;
  if (window && window->GetButtonGroupPressed(groupId, bPeek, &out.value)) out.valid = true;
  return out;
}

bool ButtonGroup::SetChecked(int index) const {
  return window && window->ButtonGroupSetChecked(groupId, index);
}

}  // namespace Quor
