// CArrowBox: the up/down arrow pair beside an edit box. Each press (and each repeat while held)
// sends the edit window one wheel notch, so the box steps exactly as the mouse wheel steps it.
// Invariants:
// - The child window and its two buttons belong to the engine and go with the edit box's window;
//   the arrow box owns only its handlers and bitmaps.
// - Not ready means nothing was built (no window, no edit box): every operation then does nothing.
#pragma once

#include <cstdint>

#include "core/Bitmap.h"
#include "engine/Handlers.h"
#include "platform/Win32.h"

namespace Quor {

class CButton;
class CEditBox;
class CEngineHost;
class CWindow;

class CArrowBox {
 public:
  // The press handler of one arrow: direction 0 up, 1 down.
  class CArrowHandler : public CButtonHandler {
   public:
    CArrowHandler(int direction, HWND edit) : m_direction(direction), m_edit(edit) {}
    int OnButtonPress() override;

   private:
    int32_t m_direction = 0;
    HWND m_edit = nullptr;
  };

  // The names the two bitmap-button styles are registered under.
  static constexpr char kStyleUp[] = "CArrowBox_ButtonUp";
  static constexpr char kStyleDown[] = "CArrowBox_ButtonDn";
  enum : int {
    kUpMask,
    kUpShadowMask,
    kUpBevelMask,
    kDnMask,
    kDnShadowMask,
    kDnBevelMask,
    kUpPressedMask,
    kUpPressedBevelMask,
    kDnPressedMask,
    kDnPressedBevelMask,
    kMaskCount
  };
  enum : int { kImageUp, kImageDown, kImageUpPressed, kImageDownPressed, kImageCount };

  CArrowBox(CWindow* window, CEditBox* editBox);
  ~CArrowBox();
  CArrowBox(const CArrowBox&) = delete;
  CArrowBox& operator=(const CArrowBox&) = delete;

  bool Create(CWindow* window, CEditBox* editBox);
  void Show();
  bool Refresh();
  int64_t GetLocation();
  int64_t GetSize();
  void RemoveFromHost();

  bool IsReady() const { return !m_notReady; }
  CWindow* GetChildWindow() const { return m_childWindow; }
  CButton* GetUpButton() const { return m_upButton; }
  CButton* GetDownButton() const { return m_downButton; }
  const CBitmap& GetImage(int n) const { return m_images[n]; }

 private:
  bool LoadMasks();
  void ComposeImages();

  CArrowHandler* m_upHandler = nullptr;    // owned
  CArrowHandler* m_downHandler = nullptr;  // owned
  CEngineHost* m_host = nullptr;
  bool m_notReady = true;
  CWindow* m_childWindow = nullptr;
  CWindow* m_window = nullptr;
  CEditBox* m_editBox = nullptr;
  CButton* m_upButton = nullptr;
  CButton* m_downButton = nullptr;
  CBitmap m_masks[kMaskCount];
  CBitmap m_images[kImageCount];
  int32_t m_x = 0, m_y = 0, m_width = 0, m_height = 0;
  int32_t m_maskWidth = 0, m_maskHeight = 0, m_maskStride = 0;
  int32_t m_odd = 0;
};

}  // namespace Quor
