// The "Button" class: push buttons, check boxes and radio buttons, drawn by the layer or by the
// parent (BS_OWNERDRAW, through WM_DRAWITEM). Layer-internal.
// Invariants:
// - Check boxes and radio buttons change their check state only through BM_SETCHECK, except the
//   automatic kinds (BS_AUTOCHECKBOX, BS_AUTORADIOBUTTON); the toolkit checks its own buttons.
// - A press that is not the mouse's (a WM_LBUTTONDOWN sent while the left button is up) shows the
//   pushed look for a moment without taking the capture, so it can neither stick nor steal the
//   next click.
#pragma once

#include "platform/controls/ControlCommon.h"

namespace Plat {

class CButton : public CControl {
 public:
  explicit CButton(HWND hwnd) : CControl(hwnd) {}
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  UINT Kind() const { return Style() & BS_TYPEMASK; }
  bool OwnerDrawn() const { return Kind() == BS_OWNERDRAW; }
  bool IsCheckKind() const;
  bool IsRadioKind() const;

  void OnPress();
  void OnMouseMove(LPARAM lParam);
  void OnRelease();
  void OnCaptureChanged();
  void OnKey(UINT msg, WPARAM vk);
  void OnFocus(bool gained);
  void OnTimer(WPARAM id);
  void OnPaint();
  LRESULT OnSetCheck(WPARAM state);

  // The pushed look: repaints (WM_DRAWITEM with ODA_SELECT for owner-drawn buttons) on change.
  void SetPushed(bool pushed);
  // A completed click: the automatic kinds change their check, then BN_CLICKED.
  void Click();
  UINT ItemState() const;
  int ThemeState() const;
  void DrawItem(UINT action, HDC dc);
  void Paint(HDC dc);

  UINT m_check = BST_UNCHECKED;
  bool m_pushed = false;
  bool m_mouseDown = false;  // a mouse press holds the capture
  bool m_spaceDown = false;
  bool m_hot = false;
};

}  // namespace Plat
