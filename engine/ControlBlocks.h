// The per-kind blocks of control records (buttons, edit boxes, sliders, combo and list boxes) and
// the group nodes of a window's group list.
// Invariants:
// - A block is plain data: the create template is copied into each new record, so a block holds
//   no atomics and no objects with destructors. Flags that the GUI thread sets and the caller's
//   thread reads and clears are plain bytes or words, always touched through std::atomic_ref
//   (Flag/SetFlag below), never read or written plainly.
// - Each block begins with its handler link (CHandlerState::Detach clears it as Block<void*>()).
// - Texts (CTextBuf/CWTextBuf) and bitmaps belong to the record once it is made; teardown frees
//   them (engine/Teardown.cpp).
#pragma once

#include <atomic>
#include <cstdint>

#include "core/Bitmap.h"
#include "core/Color.h"
#include "core/TextBuf.h"
#include "engine/PackedImages.h"
#include "platform/Win32.h"

namespace Quor {

class CWinEngine;
class CButtonHandler;
class CEditBoxHandler;
class CSliderHandler;
class CListBoxHandler;
class CComboBoxHandler;
struct stEngineControl_t;
struct stEngineWindow_t;
struct stButtonImages_t;

// A flag word or byte shared by the two threads inside a plain block.
template <class T>
inline T Flag(T& field) {
  return std::atomic_ref<T>(field).load(std::memory_order_acquire);
}
template <class T>
inline void SetFlag(T& field, T value) {
  std::atomic_ref<T>(field).store(value, std::memory_order_release);
}
template <class T>
inline T TakeFlag(T& field) {
  return std::atomic_ref<T>(field).exchange(T(0), std::memory_order_acq_rel);
}

// [SECTION] Button

// Kinds of button style applied: none, static button style, composite button, composite checkbox.
enum : int { kStyleNone = 0, kStyleStatic = 1, kStyleCompButton = 2, kStyleCompCheckbox = 3 };

struct stButtonData_t {
  CButtonHandler* handler = nullptr;  // not owned
  int textAlign = 0;                  // 0 centred, 1 right, 2 left
  int placeMode = 3;                  // 3 free, 0 centred, 1 right-aligned, 2 fixed left offset
  int placeOffset = 0;
  uint8_t textColorGiven = 0;
  int panelStyle = 0;  // 1, 2, 3: "Panel", "Panel2", "Panel3"
  CWinEngine* engine = nullptr;
  stEngineControl_t* self = nullptr;
  CWTextBuf caption;
  CTextBuf captionNarrow;
  CTextBuf styleName;
  CTextBuf styleRegName;
  int buttonType = 0;  // 0 push button, 1 checkbox, 2 radio button
  int acceptDoubleClick = 0;
  uint8_t tipArmed = 0;
  int repeatInterval = 0;
  HWND closeOnPress = nullptr;
  uint8_t autoRepeat = 0;
  uint8_t tracking = 0;
  int32_t pressed = 0;      // shared: set by the GUI thread, read and cleared by the caller
  int32_t pressedPeek = 0;  // shared
  int32_t released = 0;     // shared
  int textX = 0, textY = 0;
  int padX = 0, padY = 0;
  int bgWindowId = 0;
  int recessed = 0;
  int ownerDrawn = 1;
  int createHidden = 0;
  int transparent = 0;
  int opacity = -1, opacityHot = 0;
  int themed = 0;
  int isCheckbox = 0;
  int reqWidth = 0, reqHeight = 0;
  int isRadio = 0;
  char* groupName = nullptr;  // owned heap copy
  int groupNameLength = 0;
  uint8_t idIsMemberValue = 0;
  int groupId = 0;
  char* radioGroupName = nullptr;  // owned heap copy
  uint8_t radioById = 0;
  int radioMemberValue = 0;
  int radioGroupId = 0;
  int32_t checked = 0;  // shared
  uint8_t hasBackground = 0;
  stBitmap24_t background;  // owned pixels
  RECT backgroundRect{0, 0, 0, 0};
  int initChecked = 0;
  int32_t hot = 0;
  int disabled = 0;
  int themePart = 1;
  int glyphPad = 0;
  int glyphWidth = 0;
  uint8_t colorsChanged = 1;
  int32_t pressedByEdit = 0;
  SIZE glyphSize{0, 0};
  HTHEME hTheme = nullptr;
  uint8_t noBorder = 0;
  HBRUSH hBrush = nullptr;  // owned
  COLORREF textColor = 0, bgColor = 0;
  COLORREF bgColorHot = 0, textColorHot = 0;
  COLORREF bgColorChecked = 0, textColorChecked = 0;
  HWND hButton = nullptr;
  int64_t lastWParam = 0, lastLParam = 0;
  HFONT hFont = nullptr, hFontHot = nullptr, hFontChecked = nullptr;  // the font cache owns them
  uint8_t fontGiven = 0;
  int lastMessage = 0;
  RgbColor windowColor;
  uint8_t windowColorValid = 0;
  HWND hParent = nullptr;
  bool* linkPressed = nullptr;  // caller variables; cleared by kRequestUnlinkVariables
  bool* linkChecked = nullptr;
  void (*linkFunc)(int64_t, int64_t) = nullptr;
  int64_t linkArg2 = 0, linkArg1 = 0;
  stButtonImages_t* styleImages = nullptr;  // owned: the state images of a skinned style
  int styled = 0;
  int styleKind = kStyleNone;
  uint8_t drawnByStyle = 0;
  void (*focusFunc)(int64_t) = nullptr;
  int64_t focusArg = 0;
  int focusOnThread = 0;
  int styleWidth = 0, styleHeight = 0;
  char* validateGroup = nullptr;  // owned heap copy
  int validateGroupId = 0;
  uint8_t validateGroupSet = 0;
  uint8_t redrawHeld = 0;

  // The background brush for colour requests, made again when the colours changed.
  HBRUSH GetBrush(HDC dc);
  // Unless redrawHeld: the record's rectangle from its window, and the whole button invalidated.
  void Redraw();
  // engine/ButtonOps.cpp: a new caption (narrow when given, else wide), resized and redrawn.
  bool SetText(const wchar_t* wide, const char* narrow);
  // Moves the button; with keepPlacement a centred or right-aligned button keeps its placement.
  bool MoveTo(int x, int y, bool keepPlacement);
  // Asks the button's own procedure to move it (its code 0) and waits; false for null data, else
  // whether the move was made.
  static bool SendMove(stButtonData_t* data, int x, int y, bool keepPlacement);
  // Composes a skinned button's images again (caption, font, size or place changed); true.
  bool RebuildStyleImages();
};

// The move sent to a button (kEngineMessage, kRequestButtonMove).
struct stButtonMove_t {
  int x = 0, y = 0;
  uint8_t keepPlacement = 0;
};

// [SECTION] Edit box

struct stEditBoxData_t {
  CEditBoxHandler* handler = nullptr;  // not owned
  stEngineControl_t* self = nullptr;
  int32_t minInt = 0, maxInt = 0;
  double minFloat = 0, maxFloat = 0;
  uint8_t hasMin = 0, hasMax = 0;
  SIZE frameBorder{0, 0}, frameEdge{0, 0};
  HWND hEdit = nullptr;
  CTextBuf defaultText;
  int hidden = 0;
  char* buttonName = nullptr;  // owned heap copy
  int password = 0;
  uint8_t wantReturn = 0, vScroll = 0, hScroll = 0;
  int textCenter = 0, textLeft = 0, textRight = 0;
  uint8_t tempEmptyOk = 0, noExdent = 0, emptyBlankErr = 0;
  int multiline = 0;
  int autoVScroll = 0, autoHScroll = 0;
  uint8_t startGroup = 0, endGroup = 0, tabStop = 0;
  uint8_t noBorder = 0, thickBorder = 0, recessed = 0;
  int readOnly = 0;
  int extraHeight = 0;
  DWORD borderStyle = 0, borderExStyle = 0;
  uint8_t keyEvent = 0;       // shared
  uint8_t returnPressed = 0;  // shared
  uint8_t lastChar = 0;
  uint16_t lastCharCode = 0;
  uint8_t idForGroup = 0;
  int groupId = 0;
  char* groupName = nullptr;  // owned heap copy
  stEngineControl_t* linkedButton = nullptr;
  HWND hLinkedButton = nullptr;
  uint8_t useDefaultColors = 1;
  uint8_t numbersOnly = 0, floatsOnly = 0;
  COLORREF bgColor = 0, textColor = 0;
  HFONT hFont = nullptr;
  HWND hParent = nullptr;
  stEngineWindow_t* window = nullptr;
  // Wheel stepping (set by the caller side): the first step is added per notch towards the user,
  // the second per notch away.
  uint8_t floatWheel = 0, intWheel = 0;
  double floatStep1 = 0, floatStep2 = 0, floatWheelMin = 0, floatWheelMax = 0;
  int32_t intStep1 = 0, intStep2 = 0, intWheelMin = 0, intWheelMax = 0;
  char* returnMirror = nullptr;  // caller's byte: 1 on an accepted Return
  char* textMirror = nullptr;    // caller's buffer of textMirrorSize bytes
  int32_t textMirrorSize = 0;
  uint8_t wheelMoved = 0;  // shared
  int32_t wheelSteps = 0;
  HBRUSH hBrush = nullptr;  // owned
  uint8_t brushDirty = 1;
  uint8_t holdDrawing = 0;
  // The text as last read and the messages of the last failed validation, guarded by textLock:
  // both threads validate (Return on the GUI thread, the front end's reads on the caller's).
  CTextBuf text;
  CWTextBuf textW;
  CTextBuf message;
  CTextBuf title;
  int32_t textLock = 0;

  // Clears a new block (handler, texts, ranges, flags, mirrors).
  void Init();
  // Keeps a copy of the group name; a null or empty text drops it and leaves the group.
  void SetGroupName(const char* name);
  void SetInitialText(const char* initial);
  void RefreshRect();
  // Empties the box and the kept texts (the Escape key), and repaints.
  void Clear();
  // The box's text, copied into out (at most size - 1 bytes); answers the text's full length.
  int GetText(char* out, int size);
  // 0 valid, 2/3 integer below/above the range, 4/5 real below/above, 6 blank (0 when a blank
  // entry is allowed). With showMessage a failure is explained in a message box.
  int Validate(bool showMessage);
  HBRUSH GetBrush(HDC dc);
  // Detaches the handler and the mirrors and frees the texts.
  void Cleanup();
  // The window height a one-line box needs: its font's height (measured in dc, or in the box's
  // own device context when dc is null) + its border + extraHeight + 2.
  int FittedHeight(HDC dc);
};

// [SECTION] Slider

// The readers of a slider's moved flag: each takes its own bit, so that one reader taking the move
// leaves it for the other (the script's SliderMoved and the step that writes a linked list).
constexpr uint8_t kSliderMovedScript = 1;
constexpr uint8_t kSliderMovedLink = 2;
constexpr uint8_t kSliderMovedAll = kSliderMovedScript | kSliderMovedLink;

struct stSliderData_t {
  CSliderHandler* handler = nullptr;  // not owned
  stEngineControl_t* self = nullptr;
  stBitmap24_t background;  // owned pixels: the window under the slider, bottom row first
  // The same, compressed, while the slider's window is hidden by its close box (background is
  // empty then): painting unpacks it.
  stPackedImage_t packedBackground;
  uint8_t redrawHeld = 0;
  int vertical = 0;
  int valueBelow = 0;
  uint8_t disabled = 0;
  uint8_t small = 0;
  uint8_t winTooltip = 0;
  uint8_t thumbDoubleClicked = 0;  // shared
  uint8_t doubleClicked = 0;       // shared
  uint8_t moved = 0;               // shared: one bit per reader (kSliderMoved*), all set by a move
  int32_t position = 0;            // shared
  double value = 0;                // shared; written on the GUI thread only, with position
  int heightAdjust = -8;
  HBRUSH hBrush = nullptr;  // owned
  uint8_t brushStale = 0;
  COLORREF bgColor = 0, textColor = 0, valueColor = 0;
  HWND hSlider = nullptr;
  CWTextBuf title;
  HFONT hFont = nullptr, hFont2 = nullptr;
  HWND hParent = nullptr;
  uint8_t captureBackground = 1;
  RECT windowRect{0, 0, 0, 0};
  uint8_t hasTitle = 0, showValue = 0, showText = 0;
  uint8_t createHidden = 0;
  uint8_t noFocusBox = 1;
  uint8_t asFloat = 0;
  int minInt = 0, maxInt = 100, defaultInt = 0;
  double minFloat = 0, maxFloat = 1, defaultFloat = 0;
  uint8_t valueTextOn = 0;
  uint8_t wrap = 0;
  RECT thumbRect{0, 0, 0, 0};
  uint8_t valueIsFloat = 0;
  double displayOffset = 0, displayScale = 1;
  char* valuePrefix = nullptr;  // owned heap texts
  char* valueSuffix = nullptr;
  uint8_t* linkMoved = nullptr;  // caller variables; cleared by kRequestUnlinkVariables
  int32_t* linkPosition = nullptr;
  void (*linkFunc)(int64_t, int64_t) = nullptr;
  int64_t linkArg2 = 0, linkArg1 = 0;
  int groupId = 0;
  int steps = 0;
  int startPosition = 0;
  void* frontEnd = nullptr;  // not owned

  // The trackbar position of a value of a floating-point slider; 0 for an empty range.
  int PositionFromValue(double v) const;
  // The value of a position of a floating-point slider: the default at the start position, the
  // ends at the ends, the range's fraction between them. Reads only: the value text paints with it.
  double ValueAt(int pos) const;
  // Sets value from a position of a floating-point slider; true.
  bool ValueFromPosition(int pos);
  // Copies the owning window's pixels under the slider into background; true when it has pixels.
  bool CaptureBackground();
  bool Redraw();
  // Optionally takes the background again, then has the trackbar repaint.
  bool Nudge(bool recapture);
  // The displayed value becomes prefix, position × scale + offset, suffix.
  bool SetValueDisplay(const char* prefix, const char* suffix, double offset, double scale, bool asFloat);
  // Stores 1 and the position through the caller's links and calls the link function.
  void UpdateLinks(int pos);
};

// [SECTION] Combo and list boxes

struct stComboBoxData_t {
  CComboBoxHandler* handler = nullptr;  // not owned
  CWinEngine* engine = nullptr;
  HWND hParent = nullptr;
  stEngineControl_t* self = nullptr;
  CWTextBuf cueBanner;
  int noScrollbar = 0;
  int clientEdge = 0;
  int32_t selection = 0, selectionAgain = 0;  // shared
  uint8_t selectionChanged = 0;               // shared
  HFONT hFont = nullptr;
  HWND hParentCaller = nullptr;
  HBRUSH hBrush = nullptr;  // owned
  uint8_t brushStale = 0;
  COLORREF textColor = 0, bgColor = 0;

  HBRUSH GetBrush(HDC dc);
};

struct stListBoxData_t {
  CListBoxHandler* handler = nullptr;  // not owned
  stEngineControl_t* self = nullptr;
  CWinEngine* engine = nullptr;
  uint8_t noBorder = 0;
  HWND hParent = nullptr;
  uint8_t noScroll = 0;
  uint8_t clientEdge = 0;
  int32_t selection = 0;        // shared
  int32_t doubleClicked = -1;   // shared
  int32_t doubleClickFlag = 0;  // shared
  HFONT font = nullptr;
  HBRUSH hBrush = nullptr;  // owned
  uint8_t brushStale = 0;
  COLORREF textColor = 0, bgColor = 0;

  HBRUSH GetBrush(HDC dc);
};

// [SECTION] Groups

enum : int { kGroupButton = 0, kGroupRadio = 1, kGroupEdit = 2, kGroupSlider = 3, kGroupTypeless = 4 };
constexpr int kGroupNoUserId = (int)0x80000000;

struct stGroupMember_t {
  int index = 0;  // the member's 0-based record index
  int value = 0;
  int position = 0;
};

// One named group of a window's controls. Nodes are appended, never removed; a node is complete
// before it is linked (next is published with release), since the GUI thread walks the list while
// the caller's thread may add to it.
struct stGroupNode_t {
  int type = kGroupButton;
  char name[100] = {};
  int memberCount = 0;
  int id = 0;
  int userId = kGroupNoUserId;
  int checkedValue = 0;
  stGroupMember_t* members = nullptr;  // owned array of memberCount records
  std::atomic<stGroupNode_t*> next{nullptr};
};

}  // namespace Quor
