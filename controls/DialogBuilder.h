// CDialogBuilder: the layout object of the toolkit's small modal dialogs. The engine host keeps one
// as the template every dialog copies, and every window record embeds one.
// Invariants:
// - A builder owns its item table and every text in it; the dialog window and its controls belong
//   to the engine, and the builder closes them at destruction only while the engine still knows
//   them.
// - Construction gives the member defaults; owners then run Reset and InitDefaults, in that order.
#pragma once

#include "core/Color.h"
#include "platform/Win32.h"

namespace Quor {

class CWinEngine;
class CWindow;
struct stDialogItem_t;

// The group that ties a dialog's edit boxes to its OK button.
inline constexpr char kDialogEditGroup[] = "CQuorEditBox_EditboxGroup";

class CDialogBuilder {
 public:
  static constexpr int kMaxItems = 1000;

  CDialogBuilder() = default;
  ~CDialogBuilder();
  CDialogBuilder(const CDialogBuilder&) = delete;
  CDialogBuilder& operator=(const CDialogBuilder&) = delete;

  // On a fresh object: no items (the table is dropped, not freed), no dialog window, position and
  // sizes 0, the four candidate widths, the kind 0 and 1 fonts cleared.
  void Reset();
  // The look's defaults: position 150,150, size 330 x 125, creation size 800 x 500, band 15 in
  // 240,240,240, margin 10; fonts and line and title colours cleared; no first background colour.
  void InitDefaults();
  // Frees the items and their texts; the table is gone afterwards.
  void ClearItems();

  int candidateCount = 4;
  int candidateWidths[4] = {380, 480, 580, 680};
  SIZE measuredSizes[4] = {};
  int resultKey = 5;
  double targetRatio = 4.0;
  bool hasIcon = false;
  int iconWidth = 0;
  int iconHeight = 0;
  int titleOffset = 3;
  int itemCount = 0;
  const char* validationGroup = kDialogEditGroup;
  POINT position{150, 150};
  SIZE size{330, 125};
  SIZE creationSize{800, 500};
  int buttonRowWidth = 0;
  int buttonGap = 26;
  int textMargin = 10;
  stDialogItem_t* items = nullptr;  // owned; made on the first add
  RgbColor bandColor{240, 240, 240};
  int bandHeight = 15;
  HFONT lineFonts[4] = {};  // the engine's fonts: not owned
  HFONT titleFont = nullptr;
  int buttonWidth = 100;
  int editWidth = 250;
  HFONT editFont = nullptr;
  RgbColor background1;
  RgbColor background2{255, 255, 255};
  RgbColor lineColors[4] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  RgbColor titleColor{0, 0, 0};
  int windowIndex = 0;
  CWindow* dialogWindow = nullptr;  // the engine's window: not owned
  CWindow* parentWindow = nullptr;
  CWinEngine* engine = nullptr;
  HDC drawDC = nullptr;
  bool disableParent = false;
  bool dialogClosed = false;
  bool centreOnParent = false;
};

}  // namespace Quor
