// CButton: the caller-side front end of a button (push button, checkbox, radio button), its inner
// widget, the control handle that mirrors a button's or slider's state in caller memory, and the
// radio-group handle ButtonGroup.
// Invariants:
// - Bound means: engine and record set, and the parent window still bound to its engine window.
//   Every operation tests it first and answers its neutral value otherwise.
// - The object outlives its control (controls/FrontEnd.h); DestroyCallback unbinds, never frees.
#pragma once

#include <cstdint>
#include <string>

#include "controls/FrontEnd.h"
#include "engine/Handlers.h"

namespace Quor {

class CButton;
class CSlider;

// The caller's mirror of a button's pressed and checked state or a slider's moved flag and
// position, which the GUI thread writes; the control's block points at its fields while bound.
struct stControlHandle_t {
  HWND control = nullptr;
  HWND parent = nullptr;
  void* frontEnd = nullptr;  // the front end, or the kind's empty object while unbound
  bool pressed = false;
  bool checked = false;
  uint8_t moved = 0;
  int32_t position = 0;

  void BindButton(CButton* owner, CWinEngine* engine, stEngineControl_t* record);
  void BindSlider(CSlider* owner, CWinEngine* engine, stEngineControl_t* record);
  // Makes the block forget the mirror fields; afterwards the GUI thread no longer writes here.
  void ReleaseControlHandle(CWinEngine* engine, stEngineControl_t* record);
};

class CButton : public CButtonHandler {
 public:
  using CWidget = tFrontEndWidget<CButton>;

  CButton();
  ~CButton() override;
  CButton(const CButton&) = delete;
  CButton& operator=(const CButton&) = delete;

  // The process's shared unbound button (controls/EmptyControls.h builds it at load).
  static CButton& Empty();

  void Attach(int id, CWindow* window, CWinEngine* engine);
  bool Pressed(bool bPeek);
  bool Unpressed(bool bPeek);
  bool Checked();
  bool SetPressed();
  // The caption as the caller's own copy.
  std::string GetText();
  bool SetText(const char* text);
  bool Show(bool bShow);
  bool Hide(bool bHide);
  bool SetLocation(int x, int y);
  int64_t GetLocation();
  int64_t GetSize();
  bool SetSize(int width, int height);
  bool SetBgColor(COLORREF colour);
  bool SetTextColor(COLORREF colour);
  bool SetFont(HFONT font);
  bool SetFocus();
  bool Redraw();
  void UpdateStyle();
  bool SetAutoRepeat(int unused, int interval);
  bool SetHandler(CButtonHandler* handler, void* user);
  bool SetValidationGroup(const char* name);
  bool Close();
  int GetID() const { return m_link.id; }
  const stFrontEndLink_t& Link() const { return m_link; }
  // The inner widget's showing and hiding.
  void ShowWidget(bool show) { Show(show); }
  bool isValid() const { return m_link.id > 0 && m_link.engine.load(std::memory_order_acquire); }
  HWND GetWindowHandle();
  CWidget* GetWidget() { return m_widget; }
  const stControlHandle_t& Handle() const { return m_handle; }
  virtual void Reserved() {}

  // Registered with the engine at attach: runs on the GUI thread when the control's window goes
  // and leaves the object unbound.
  static void DestroyCallback(void* user);

 private:
  friend struct stControlHandle_t;
  // The link when bound, else a snapshot with a null engine.
  stFrontEndLink_t::stSnap_t Bound();
  void Detach();

  CWidget* m_widget = nullptr;  // owned; kept for the object's life, as callers may hold it
  stFrontEndLink_t m_link;
  CButton* m_self = nullptr;
  stControlHandle_t m_handle;
};

// A radio-button group of a window, handed to the binding by value.
struct ButtonGroup {
  int groupId = 0;
  CWindow* window = nullptr;
  void* owner = nullptr;  // the object that asked for the handle; not used by the operations

  CButton* GetButton(int n) const;
  int GetChecked() const;
  stOptionalInt_t Pressed(bool bPeek) const;
  bool SetChecked(int index) const;
};

}  // namespace Quor
