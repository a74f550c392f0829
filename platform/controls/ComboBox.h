// The "ComboBox" class as a drop-down list (CBS_DROPDOWNLIST): a closed field showing the selected
// item or the cue banner, and a drop-down list window ("ComboLBox") made with the combo box.
// Invariants:
// - The drop-down list exists from the combo box's creation to its destruction with one handle
//   (GetComboBoxInfo answers it); the items and the selection live in it.
// - CB_SETCURSEL never notifies; the user's choice (a pick in the list, keys or the wheel on the
//   closed box) sends CBN_SELCHANGE after CB_GETCURSEL answers the new item.
// - The combo box is as high as its field, whatever height it is given; the list shows up to 30
//   items below it (above when the screen has no room).
#pragma once

#include <string>

#include "platform/base/Messages.h"
#include "platform/controls/ControlCommon.h"

// The parts of a combo box and its drop-down list; info->cbSize must be sizeof(COMBOBOXINFO).
BOOL GetComboBoxInfo(HWND combo, PCOMBOBOXINFO info);

namespace Plat {

class CComboBox : public CControl {
 public:
  explicit CComboBox(HWND hwnd) : CControl(hwnd) {}
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam) override;

 protected:
  void OnFontChanged() override;

 private:
  LRESULT ToList(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
  int Selection() const { return (int)ToList(LB_GETCURSEL); }
  int Count() const { return (int)ToList(LB_GETCOUNT); }

  void MakeList();
  int FieldHeight() const;
  RECT ButtonRect() const;
  RECT FieldRect() const;
  void FitHeight();
  void OnWindowPosChanging(WINDOWPOS* pos);
  LRESULT OnInfo(COMBOBOXINFO* info) const;

  void Open();
  void Close();
  void Pick(int index);
  // The user's choice (clamped to the items): selects and tells the parent when it changed.
  void Choose(int index);
  void OnPress();
  void OnMouseMove();
  bool OnKeyDown(WPARAM vk, bool alt);
  void OnWheel(WPARAM wParam, LPARAM lParam);
  void MoveHot(int index);

  void OnPaint();

  HWND m_list = nullptr;
  bool m_listMade = false;
  bool m_dropped = false;
  bool m_hot = false;
  std::wstring m_cue;
  int m_wheelRest = 0;
};

}  // namespace Plat
