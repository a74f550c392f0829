// How menus look: the layout of menu bars and popups and their drawing with the drawing layer, in
// one flat light style. Layer-internal.
// Invariant: layout and drawing measure text with the same font, so the rectangles the loop hit-
// tests are the ones drawn.
#pragma once

#include <vector>

#include "platform/user/MenuInternal.h"

namespace Plat {

// Space above the first and below the last item of a popup, inside its border.
constexpr int kMenuPopupPad = 4;

// Item rectangles of a menu bar, in bar coordinates (the bar is SM_CYMENU high).
std::vector<RECT> MenuBarItemRects(const std::vector<stMenuItem_t>& items);
// The bar's colour where no item is, and of the line along its bottom, as surface pixels.
uint32_t MenuBarBackgroundPixel();
uint32_t MenuBarLinePixel();

// A popup's size and its items' rectangles in its own coordinates.
SIZE MenuPopupSize(const std::vector<stMenuItem_t>& items);
std::vector<RECT> MenuPopupItemRects(const std::vector<stMenuItem_t>& items);
// Draws a popup (border, items, the selected one highlighted) into rect of dc. underline shows the
// '&' marks.
void PaintMenuPopup(HDC dc, const RECT& rect, const std::vector<stMenuItem_t>& items, int selected,
                    bool underline);

}  // namespace Plat
