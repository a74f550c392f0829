// CEditBox: the caller-side front end of an edit box: its text, integer and floating-point reads
// that validate first, the Return and wheel events, range and wheel stepping, colours, font, place,
// a label drawn beside it and the caller's Return mirror.
// Invariants:
// - Bound means only that the engine is set; the engine's operations find the box by index and do
//   nothing when it is gone.
// - The Return mirror is a caller buffer the GUI thread writes on every accepted Return: it must
//   hold kReturnMirrorSize bytes and is withdrawn when the front end detaches.
// - The arrow box, once added, lives as long as the front end; its window and buttons go with the
//   box's window.
#pragma once

#include <cstdint>
#include <string>

#include "controls/FrontEnd.h"
#include "core/Color.h"
#include "core/String.h"
#include "engine/Handlers.h"
#include "options/KwType.h"

namespace Quor {

class CArrowBox;

class CEditBox : public CEditBoxHandler {
 public:
  // The Return byte and the 40 bytes of text behind it.
  static constexpr int kReturnMirrorSize = 41;

  CEditBox() = default;
  ~CEditBox() override;
  CEditBox(const CEditBox&) = delete;
  CEditBox& operator=(const CEditBox&) = delete;

  static CEditBox& Empty();

  void Attach(int id, CWindow* window, CWinEngine* engine);
  std::string GetText();
  bool SetText(const char* text);
  bool SetInteger(int value);
  bool ClearText();
  // The text as a number when the box validates it (without a message) and it is not empty.
  int GetInteger(bool* pValid);
  double GetFloat(bool* pValid);
  bool ReturnPressed(bool bPeek);
  bool MouseWheelMoved(bool bPeek);
  // The last wheel movement over the box in notches; 0 when unbound.
  int GetMouseWheelValue();
  void SetMin(int value);
  void SetMin(double value);
  void SetMax(int value);
  void SetMax(double value);
  // The first step is added per wheel notch away from the user, the second per notch toward.
  bool SetMouseWheel(int first, int second, int low, int high);
  bool SetMouseWheel(double first, double second, double low, double high);
  void SetBgColor(COLORREF colour);
  void SetFgColor(COLORREF colour);
  void UseWinColors(int* bg, int* fg);
  bool SetFont(HFONT font);
  bool Enable(bool bEnable);
  bool Disable(bool bDisable) { return Enable(!bDisable); }
  void SetRedraw(bool bRedraw, bool bNow);
  bool SetLocation(int x, int y);
  bool SetSize(int width, int height);
  int64_t GetLocation(bool bBoxOnly);
  int64_t GetSize();
  int GetWidth();
  int GetHeight();
  int GetID();
  HWND GetWindowHandle();
  bool SetFocus();
  bool Redraw();
  bool Hide(bool bHide);
  bool Show();
  bool Refresh();
  // A label beside the box, written through the window's rectangle text writer; placement 0 or an
  // empty text removes it.
  bool SetLabel(int placement, int option, const char* text, const char* font, RgbColor colour);
  bool RedrawLabel();
  // buffer[0] becomes 1 and buffer + 1 the text on each accepted Return; size is the buffer's
  // size, refused below kReturnMirrorSize. Null withdraws the mirror.
  bool SetReturnMirror(char* buffer, int size);
  // Puts the up/down arrows at the box's right edge, once, in the given window (null: the box's
  // own) and shows them; true when the box has its arrows.
  bool AddArrowBox(CWindow* window);
  CArrowBox* GetArrowBox() const { return m_arrowBox; }
  bool Close();
  int GetControlId() const { return m_link.id; }

  static void DestroyCallback(void* user);

 private:
  stFrontEndLink_t::stSnap_t Bound() const;
  void Detach();
  // The label's rectangle and options. The options are chained inside the record, so it is filled
  // where it lives and never copied.
  struct stLabelLayout_t {
    RECT area{};
    kwType::ckw head, font, colour, option;
    stLabelLayout_t() = default;
    stLabelLayout_t(const stLabelLayout_t&) = delete;
    stLabelLayout_t& operator=(const stLabelLayout_t&) = delete;
  };
  void GetLabelLayout(stLabelLayout_t& layout);
  bool WriteLabel(bool update = false);

  bool m_arrowBoxAttached = false;
  CArrowBox* m_arrowBox = nullptr;  // owned
  bool m_labelPending = false;
  bool m_labelOn = false;
  CString m_labelFont;
  CString m_labelText;
  RgbColor m_labelColor;
  int32_t m_labelOption = (int32_t)0x80000000;
  int32_t m_labelPlacement = 0;
  int m_labelX = 0, m_labelY = 0, m_labelHeight = 0;  // where the label went; height 0: nowhere
  stFrontEndLink_t m_link;
};

}  // namespace Quor
