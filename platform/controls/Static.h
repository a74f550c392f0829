// The "STATIC" class: its window text on its parent's colours (WM_CTLCOLORSTATIC), aligned by
// SS_LEFT, SS_CENTER or SS_RIGHT. Layer-internal.
#pragma once

#include "platform/controls/ControlCommon.h"

namespace Plat {

class CStatic : public CControl {
 public:
  explicit CStatic(HWND hwnd) : CControl(hwnd) {}
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnPaint();
};

}  // namespace Plat
