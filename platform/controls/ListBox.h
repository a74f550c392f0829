// The "ListBox" class (single selection, unsorted), and "ComboLBox", the same list as a combo
// box's drop-down. Layer-internal.
// Invariants:
// - The selection changes by LB_SETCURSEL (never told) or by the user's mouse, keys or
//   double click, told to the parent (LBN_SELCHANGE, LBN_DBLCLK with LBS_NOTIFY) after
//   LB_GETCURSEL answers the new item.
// - A drop-down list never takes the focus: its combo box keeps it and drives the list's hot item;
//   the list tells the combo box what was picked, and asks the combo box's parent for colours
//   with its own handle in lParam.
#pragma once

#include <string>
#include <vector>

#include "platform/controls/ControlCommon.h"
#include "platform/controls/ScrollPart.h"

namespace Plat {

// Between a combo box and its drop-down list; numbers no standard message uses.
constexpr UINT kDropListPick = 0x017A;    // list to combo: wParam the item picked
constexpr UINT kDropListCancel = 0x017B;  // list to combo: closed without a pick
constexpr UINT kDropListSetHot = 0x017C;  // combo to list: wParam the hot item (-1 none), shown
constexpr UINT kDropListGetHot = 0x017D;  // combo to list: answers the hot item

class CListBox : public CControl {
 public:
  CListBox(HWND hwnd, bool dropList) : CControl(hwnd), m_dropList(dropList) {}
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam) override;

 protected:
  void OnFontChanged() override;

 private:
  int Count() const { return (int)m_items.size(); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }

  LRESULT Insert(int index, LPCWSTR text);
  LRESULT Delete(int index);
  void Reset();
  LRESULT SetSelection(int index);
  LRESULT GetText(int index, LPWSTR buffer) const;

  int ItemHeight() const;
  RECT ItemsArea() const;
  int VisibleCount() const;
  int ItemAt(POINT p, bool* outside) const;
  RECT ItemRect(int index) const;
  void Relayout();
  void SetTop(int top);
  void EnsureVisible(int index);

  // The user's choice: changes the selection and tells the parent; false when the list was
  // destroyed meanwhile.
  bool Choose(int index);
  void OnPress(POINT p, bool doubleClick);
  void OnMouseMove(POINT p);
  void OnRelease(POINT p);
  void OnCaptureChanged();
  bool OnKeyDown(WPARAM vk);
  void OnWheel(WPARAM wParam);
  void SetHot(int index);

  void OnPaint();
  int Highlighted() const;

  std::vector<std::wstring> m_items;
  int m_sel = -1;
  int m_top = 0;
  mutable int m_itemHeight = 0;  // measured on first need
  CScrollPart m_scroll;
  bool m_selecting = false;  // a press holds the capture and follows the pointer
  int m_wheelRest = 0;
  bool m_dropList;
  HWND m_combo = nullptr;  // the drop-down list's combo box
  int m_hot = -1;          // the drop-down list's item under the pointer or the keys
};

}  // namespace Plat
