// CListBox and CComboBox: the caller-side front ends of list boxes and combo boxes. Both fill
// themselves from one text (a line per item, a marker choosing the default item), set and read
// the selection and report the selection events the engine records.
// Invariant: valid means the engine still knows the record as a live control of that index; every
// operation answers its neutral value otherwise. Item texts go to the controls as wide text.
#pragma once

#include <cstdint>

#include "controls/FrontEnd.h"
#include "engine/Handlers.h"

namespace Quor {

class CListBox : public CListBoxHandler {
 public:
  CListBox() = default;
  ~CListBox() override;
  CListBox(const CListBox&) = delete;
  CListBox& operator=(const CListBox&) = delete;

  static CListBox& Empty();

  void Attach(int id, CWindow* window, CWinEngine* engine);
  bool AddString(const char* text);
  bool AddItem(const char* text);
  int GetCount();
  bool SetSelection(int index);
  // The item last chosen by a double-click.
  int GetSelection();
  // Whether an item was chosen by a double-click, taken unless bPeek.
  bool ItemSelected(bool bPeek);
  int GetNumItems() { return GetCount(); }
  bool SetLocation(int x, int y);
  bool Show(bool bShow);
  bool Redraw(bool bErase);
  bool isValid();
  int GetID() const { return m_link.id; }
  HWND GetWindowHandle() { return isValid() ? m_hwnd : nullptr; }

  static void DestroyCallback(void* user);

 private:
  stFrontEndLink_t::stSnap_t Valid(bool bAllowDestroying = false);
  void Detach();
  // The place the box gave the new item (negative when it refused it), kNotAdded when not valid.
  static constexpr int kNotAdded = -1000;
  int AddLine(const char* text);

  int32_t m_word = 0;
  stFrontEndLink_t m_link;
  HWND m_hwnd = nullptr;
};

class CComboBox : public CComboBoxHandler {
 public:
  CComboBox() = default;
  ~CComboBox() override;
  CComboBox(const CComboBox&) = delete;
  CComboBox& operator=(const CComboBox&) = delete;

  static CComboBox& Empty();

  void Attach(int id, CWindow* window, CWinEngine* engine);
  bool AddString(const char* text);
  bool AddItem(const char* text);
  bool ClearList();
  int GetCount();
  // Selects an item: an index past the end selects the last, -1 clears the selection, one below -1
  // selects the first; an empty box stores -1.
  bool SetSelection(int index);
  // The new selection when it changed, taken unless bPeek.
  stOptionalInt_t ItemSelected(bool bPeek);
  // The index stored as the current selection (-1 for none); 0 when unbound.
  int GetSelection();
  int GetNumItems() { return GetCount(); }
  bool SetLocation(int x, int y);
  int64_t GetLocation();
  int64_t GetSize(bool bWindow);
  bool Redraw(bool bErase);
  bool Update();
  // The cue banner shown while nothing is selected.
  bool SetTitle(const char* text);
  int GetID() const { return m_link.id; }
  HWND GetWindowHandle() { return Valid().engine ? m_hwnd : nullptr; }

  static void DestroyCallback(void* user);

 private:
  stFrontEndLink_t::stSnap_t Valid();
  void Detach();
  static constexpr int kNotAdded = -1000;
  int AddLine(const char* text);

  int32_t m_word = 0;
  stFrontEndLink_t m_link;
  HWND m_hwnd = nullptr;
};

}  // namespace Quor
