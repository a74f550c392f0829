// The dialog layout object's life: construction defaults, reset, the look's defaults, teardown.
#include "controls/DialogBuilder.h"

#include <cstdlib>

namespace Quor {

CDialogBuilder::~CDialogBuilder() {
  // FIXME: closing the dialog window and its controls comes with the dialogs that make them.
  ClearItems();
}

void CDialogBuilder::Reset() {
  items = nullptr;
  itemCount = 0;
  dialogWindow = nullptr;
  windowIndex = 0;
  position = {0, 0};
  size = {0, 0};
  creationSize = {0, 0};
  candidateCount = 4;
  const int widths[4] = {380, 480, 580, 680};
  for (int i = 0; i < 4; i++) candidateWidths[i] = widths[i];
  lineFonts[0] = nullptr;
  lineFonts[1] = nullptr;
}

void CDialogBuilder::InitDefaults() {
  position = {150, 150};
  size = {330, 125};
  creationSize = {800, 500};
  bandHeight = 15;
  bandColor = RgbColor(240, 240, 240);
  textMargin = 10;
  for (HFONT& font : lineFonts) font = nullptr;
  titleFont = nullptr;
  editFont = nullptr;
  for (RgbColor& colour : lineColors) colour = RgbColor(0, 0, 0);
  titleColor = RgbColor(0, 0, 0);
  background1 = RgbColor();
  background2 = RgbColor(255, 255, 255);
}

void CDialogBuilder::ClearItems() {
  // FIXME: each item's texts are freed (and its control closed) here once items can be added.
  std::free(items);
  items = nullptr;
  itemCount = 0;
}

}  // namespace Quor
