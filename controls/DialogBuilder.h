// CDialogBuilder: the layout object of the toolkit's small modal dialogs. The engine host keeps one
// as the template every dialog copies, and a window record keeps one for its Please Wait box; the
// engine holds both through IDialogLayout, which it may only clear and delete.
// Invariants:
// - A builder owns its item table and every text in it; the dialog window and its controls belong
//   to the engine, and the builder closes them at destruction only while the engine still knows
//   them.
// - Construction gives the member defaults; owners then run Reset and InitDefaults, in that order.
#pragma once

#include <memory>
#include <string>

#include "core/Color.h"
#include "engine/DialogLayout.h"
#include "options/KwType.h"
#include "platform/Win32.h"

namespace Quor {

class CWinEngine;
class CWindow;
class CEditBox;

// One entry of a dialog's item table. Kinds: 0-4 text lines, 5 title, 6 icon, 7 edit box,
// 8 button, 9 marker, 10 empty.
struct stDialogItem_t {
  int kind = 10;
  // Text lines and the title.
  std::string text;
  int justification = 0;  // 0 left, 1 right, 2 centre
  HFONT font = nullptr;
  int lineHeight = 0;
  RgbColor color;
  RECT rect{};
  int offsetX = 0, top = 0, height = 0;
  int x = 0, y = 0, width = 0;  // title, edit box and button places and sizes
  // Edit boxes and buttons.
  int key = 0;
  std::string name, defaultText, lastText;
  int controlId = 0;  // the engine's 1-based id, 0 while no control exists
  int noCancel = 0;
  int minInt = INT32_MIN, maxInt = INT32_MAX;
  double minReal = -1e308, maxReal = 1e308;
  int defaultInt = 0;
  double defaultReal = 0;
  bool minGiven = false, maxGiven = false, defaultGiven = false;
  // The box's options, owned by the item: the group entry and the caller's whole chain.
  std::shared_ptr<stKwList_t<20>> options;
  // The box's front end, made by Layout; the builder closes the box when the item goes.
  std::shared_ptr<CEditBox> editBox;

  void SetMin(int value, bool given) { SetMin((double)value, given); }
  void SetMin(double value, bool given);
  void SetMax(int value, bool given) { SetMax((double)value, given); }
  void SetMax(double value, bool given);
  void SetDefault(int value) { SetDefault((double)value); }
  void SetDefault(double value);
  void SetNoCancel(bool on) { noCancel = on ? 1 : 0; }
};

// The group that ties a dialog's edit boxes to its OK button.
inline constexpr char kDialogEditGroup[] = "CQuorEditBox_EditboxGroup";

class CDialogBuilder : public IDialogLayout {
 public:
  static constexpr int kMaxItems = 1000;

  CDialogBuilder() = default;
  ~CDialogBuilder() override;
  CDialogBuilder(const CDialogBuilder&) = delete;
  CDialogBuilder& operator=(const CDialogBuilder&) = delete;

  // On a fresh object: no items (the table is dropped, not freed), no dialog window, position and
  // sizes 0, the four candidate widths, the kind 0 and 1 fonts cleared.
  void Reset();
  // The look's defaults: position 150,150, size 330 x 125, creation size 800 x 500, band 15 in
  // 240,240,240, margin 10; fonts and line and title colours cleared; no first background colour.
  void InitDefaults();
  // Frees the items and their texts and closes their controls; the table is gone afterwards.
  void ClearItems() override;
  // Takes the template's look (fonts, colours, sizes, margins, widths), never its items or window.
  void CopyLookFrom(const CDialogBuilder& look);

  // The dialog window, owned by the parent's engine; caption-less and hidden until CreateControls.
  bool CreateWindow(CWindow* parent, bool disableParent);
  bool AddTextLine(int kind, const char* text, int justification);
  bool AddText(const char* text);
  // The dialog's icon in the title band: 0 information, 1 enter data, 2 question, 3 warning,
  // 4 stop (5, the user's own, has no registered picture). False, adding nothing, without a
  // dialog window or when the icon style is missing or has no picture.
  bool AddIcon(int kind);
  static const char* IconStyleName(int kind);
  bool AddEditBox(int key, const char* name, const char* defaultText, const kwType::ckw* options);
  bool AddButton(int key, const char* caption);
  bool AddMarker(int height, const char* name);
  bool SetButtonGap(int gap);
  bool Layout();
  bool CreateControls(CWinEngine* engine, bool show);
  // Runs until a button is pressed, Return in an edit box, or the dialog or its parent is closing.
  // Where nobody can answer (the layer's rule for questions) it does not wait: the dialog answers
  // itself with its unattended answer, as a person pressing that button would.
  bool WaitforButton();
  // The unattended answer: the first button of the row (kFirstButton), the button with a key, or
  // kClosed, the dialog ending as when it is closed. A dialog refusing that answer and waiting
  // again is closed the next time.
  static constexpr int kFirstButton = -1, kClosed = -2;
  int unattendedKey = kFirstButton;
  // Whether the wait ended on Return in one of the dialog's edit boxes.
  bool returnPressed = false;
  bool ButtonPressed(int key);
  // Forgets every button press, for a dialog that waits again after refusing an entry.
  void ClearPresses();
  // Whether a button with the key was pressed; the press is forgotten unless peek.
  bool TakePress(int key, bool peek);
  // The engine id of the first button with that key, 0 when none has a control.
  int FindButton(int key);
  stDialogItem_t* FindEditBox(const char* name);
  const char* GetEditText(const char* name);
  POINT GetMarkerLocation(const char* name);
  bool HideDialog();
  // The candidate Layout picks: closest to the target ratio while heights keep falling.
  static int ChooseCandidate(const SIZE* sizes, int count, double targetRatio);
  static const char* DefaultCaption(int key);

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
  bool dialogClosed = false;  // the last wait ended by a close, with no answer given
  // The last wait ended by an answer (a button or Return): it wins over a close seen with it.
  bool answerGiven = false;
  int answeredAlone = 0;  // how many waits the dialog answered itself
  bool centreOnParent = false;

 private:
  bool AddItem(stDialogItem_t&& item);
  void MeasureAt(int width, bool place);
  void MakeEditBox(stDialogItem_t& item);
  bool AnswerUnattended();
  // The control that takes the dialog's keys: its first box, or null.
  HWND KeyboardControl() const;
  bool ScriptWindowClosed() const;
  HFONT LineFont(int kind) const { return lineFonts[kind > 3 ? 1 : kind]; }
  RgbColor LineColor(int kind) const { return lineColors[kind > 3 ? 1 : kind]; }
  bool m_ownsWindow = false;         // dialogWindow was made here: the builder closes it
  int m_keyAnsweredAlone = kClosed;  // the button the dialog pressed itself, until presses are cleared
  // A question of the program (its parent is the hidden main window): how many of the script's
  // windows their user had closed when it was made; -1 for a window's own question.
  int32_t m_closesAtStart = -1;
};

}  // namespace Quor
