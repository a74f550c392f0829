// The look of the layer's own windows (menus, message boxes, file dialogs): one font and one flat
// light palette. Layer-internal.
#pragma once

#include "platform/base/Types.h"

namespace Plat {

// "Arial" at 9 points, made once and kept for the life of the process.
HFONT UiFont();

namespace UiColour {
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kGreyText = RGB(160, 160, 160);
constexpr COLORREF kWindow = RGB(255, 255, 255);
constexpr COLORREF kStrip = RGB(240, 240, 240);  // the button row of message boxes and dialogs
constexpr COLORREF kLine = RGB(223, 223, 223);
}  // namespace UiColour

void FillColour(HDC dc, const RECT& r, COLORREF colour);
void FrameColour(HDC dc, const RECT& r, COLORREF colour);

// A surface pixel (0x00RRGGBB) of a colour.
constexpr uint32_t AsPixel(COLORREF c) {
  return ((uint32_t)GetRValue(c) << 16) | ((uint32_t)GetGValue(c) << 8) | GetBValue(c);
}

}  // namespace Plat
