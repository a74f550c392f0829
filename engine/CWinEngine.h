// CWinEngine: the heart of the toolkit's window side. The engine host makes the single instance on
// the GUI thread and it lives as long as the process. It holds the records of all windows and
// controls, the template a window is created from, the hand-over state the two threads share, the
// registered classes, an invisible window of its own and the named colours.
// Invariants:
// - Windows are made and destroyed on the GUI thread only. The script's thread asks for that with
//   message 1046 and a sub-code, sent to the engine's window or to one of the toolkit's windows.
// - There is a single create template for the whole engine, so creations are serialised: one at a
//   time, and from one caller thread.
// Where each member group is implemented:
//   engine/EngineSetup.cpp    construction, optional functions, window classes, engine window,
//                             colour dictionary, styles, engine text metrics
//   engine/Requests.cpp       control records, the create request, the engine window procedure and
//                             its sub-codes, running functions on the GUI thread, halt and resume
//   engine/Events.cpp         RaiseEvent, WaitForEvent, wakes and queries
//   engine/ColorText.cpp      colour text parsing
//   engine/WindowCreate.cpp   CreateWindow and DoCreateWindow (windows from option text)
//   engine/MessageDispatch.cpp  the user-window procedure: binding and routing
//   engine/WindowInput.cpp    mouse, key and wheel messages of a window
//   engine/WindowFrame.cpp    close, size, move and command messages of a window
//   engine/Handlers.cpp       guarded calls of the handlers (engine/Handlers.h), detaching
//   engine/WindowRequests.cpp   the per-window requests (message 1046 sent to a toolkit window)
//   engine/Menus.cpp          menu records, items, menu bars and menu lookups
//   engine/WindowOps.cpp      per-id lookups, geometry, showing and counting windows
//   engine/ControlOps.cpp     per-id mouse, text state, widget messages and hover text
//   engine/Updates.cpp        the auto-update list and timer, engine-wide updates, drawing modes,
//                             holds, the status window's buffering
//   engine/LiveWindows.cpp    the live-window and handle registries
//   engine/Primitives.cpp     drawing primitives by window id (and of the window record)
//   engine/Fonts.cpp          font descriptions, the font cache, current font and its ring
//   engine/MarkupText.cpp     markup text output, the write position and the colour ring
//   engine/ShadowText.cpp     text with a soft shadow
//   engine/ControlCreate.cpp  buttons, edit, combo and list boxes: options and creation
//   engine/Sliders.cpp        sliders: options, creation, size, positions and values
//   engine/ControlGroups.cpp  the group lists of windows
//   engine/ControlProcs.cpp   the control superclass procedures
//   engine/ControlNotify.cpp  control notifications in the parent window, system commands
//   engine/OwnerDraw.cpp      painting of owner-drawn buttons
//   engine/EditBlock.cpp      the edit box's block: text, validation, brush
//   engine/Teardown.cpp       control teardown, destroy callbacks, handler attachment, release
//   engine/ButtonOps.cpp      a button's text, colours, font, size and place
//   engine/ControlRect.cpp    a control record's rectangle from its window
//   engine/FrontEndOps.cpp    flags, links and places that the control front ends read and set
//   engine/EditOps.cpp        the edit box's operations by index
// Beside the class: engine/ButtonStyles.h (composite style records and loading, ButtonStyles.cpp;
// image composition, SkinComposer.cpp; a button's skin, SkinnedButtons.cpp), engine/ControlBlocks.h
// (the per-kind blocks of control records and the group nodes), engine/ControlProcs.h.
// Beside the class: engine/Vsync.h (the vertical-sync thread, CVsync), engine/MemoryDC.h (the
// off-screen surface CMemoryDC).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/SpinLock.h"
#include "core/StyleGroupTable.h"
#include "core/StyleRegistry.h"
#include "engine/ButtonStyles.h"
#include "engine/Handlers.h"
#include "engine/LiveWindows.h"
#include "engine/Records.h"
#include "platform/Win32.h"

namespace Quor {

// The engine window's update timer.
constexpr UINT_PTR kUpdateTimerId = 0x4000;
// The engine window's timer that gives idle windows' side rows back (OnSideTimer).
constexpr UINT_PTR kSideTimerId = 0x4001;

// The engine's list of windows in timer mode, visited by the update timer. Changes and the timer's
// walk are serialised by its own lock, so the list never moves under the walk.
class stAutoUpdateList_t {
 public:
  static constexpr int kGrowStep = 100;
  static constexpr int kLimit = 10000;

  stAutoUpdateList_t();
  bool Contains(const stEngineWindow_t* window);
  // False when the list is full or cannot grow.
  bool Append(stEngineWindow_t* window);
  // Answers whether the window was there; empty tells whether the list is empty afterwards.
  bool Remove(const stEngineWindow_t* window, bool* empty);
  int Count();
  // Calls fn for each element in order, with the list's lock held.
  template <class Fn>
  void ForEach(Fn fn) {
    std::lock_guard<std::mutex> hold(m_lock);
    for (stEngineWindow_t* window : m_items) fn(window);
  }

 private:
  std::mutex m_lock;
  std::vector<stEngineWindow_t*> m_items;
};

// A colour dictionary entry.
struct stEngineColor_t {
  char* name = nullptr;  // owned heap copy
  COLORREF color = 0;
  stEngineColor_t* next = nullptr;
};

// The engine window's own text surface. Switching it between the window DC and the memory DC (the
// copy between the two, textDC, hasContent) is done by the GUI thread (a title-bar press and release)
// and by any thread that makes a window: `lock` makes each switch, and the paint that copies the memory
// DC, whole. It is held only over those copies, never over a wait for another thread.
struct stEngineSurface_t {
  CSpinLock lock;
  HDC windowDC = nullptr;
  HDC memoryDC = nullptr;
  HBITMAP memoryBitmap = nullptr;
  HBITMAP memoryOldBitmap = nullptr;
  HFONT memoryOldFont = nullptr;
  HFONT windowOldFont = nullptr;
  HFONT curFont = nullptr;
  HFONT defaultFont = nullptr;
  COLORREF textColor = RGB(255, 255, 255);
  COLORREF bgColor = RGB(0, 0, 0);
  int lineHeight = 0;
  int lines = 0;
  int remainder = 0;
  RECT clientRect{0, 0, 0, 0};
  RECT textRect{0, 0, 0, 0};
  bool customTextRect = false;
  HRGN clipRegion = nullptr;
  HDC textDC = nullptr;
  void* savedClip = nullptr;
  int paintedOnce = 0;
  std::atomic<uint8_t> hasContent{0};
  uint8_t hasContent2 = 0;
  POINT mousePos{0, 0};
  uint8_t mouseMoved = 0;
  uint8_t mousePressed = 0;
};

class CWinEngine {
 public:
  // [SECTION] Construction (engine/EngineSetup.cpp)
  CWinEngine(HWND hostWindow, HWND hostWindowForCell, HINSTANCE instance);
  ~CWinEngine();
  CWinEngine(const CWinEngine&) = delete;
  CWinEngine& operator=(const CWinEngine&) = delete;

  bool CheckOptionalFunctions(uint32_t* flags);
  stEngineWindow_t* CreateEngineWindow(int x, int y, int width, int height, const char* title,
                                       const char* options);
  // 0 added; 1 the name exists with this colour; -1 the name exists with another colour (kept);
  // 0 also for a null or empty name, which adds nothing.
  int AddEngineColor(const char* name, COLORREF color);
  // The dictionary colour of a name (whole name, letters compared without case), or false.
  bool FindEngineColor(const char* name, COLORREF* color) const;
  // Colour text (engine/ColorText.cpp): the packed colour (COLORREF layout), with the opacity in
  // bits 24-31 when opacityGiven is asked for; 0 and found false when the text is no colour.
  unsigned ParseColor(const char* text, bool* opacityGiven, bool* found) const;
  unsigned GetColor(const char* text, bool* found) const;
  // Writes out only when the text is a colour.
  bool GetColorValue(const char* text, int* out) const;
  bool AddStyle(int key, int kind, const char* name, const void* data, int size);
  stStyleNode_t* FindStyle(int key, const char* text);
  void RefreshEngineTextMetrics(HDC dc);
  // The window records' default font record, made on first need.
  stFontRecord_t* DefaultFontRecord();

  // [SECTION] Records and requests (engine/Requests.cpp)
  stEngineControl_t* NewControlRecord(stEngineWindow_t* window);
  // GUI thread, once a record is torn down: takes it out of the control list, so that lookups
  // walk only the records of windows and controls that still exist, and retires it. The record
  // stays allocated and readable until it is reclaimed (engine/Reclaim.cpp); the list's first
  // record (the status window's) always stays.
  void UnlinkControlRecord(stEngineControl_t* record);
  // Notes that namer names target (as its link target, or as an input box's button), so that the
  // target's unlink finds the records naming it without a walk of every record.
  void NoteLink(stEngineControl_t* namer, stEngineControl_t* target);
  // Makes what the template describes; answers the new control's id, or 0 when nothing was made.
  int ExecCreateRequest();
  // Sends the create request (or runs it here on the GUI thread) and answers the new id or 0.
  int SendCreateRequest();
  // Clears the create template, freeing texts no record took over.
  void ClearCreateTemplate();

  // [SECTION] Reclaiming retired records (engine/Reclaim.cpp)
  // A retired record may still be read by whoever took it before it was retired: the GUI thread
  // further up its stack, or a caller-side call that took a snapshot. It is freed in two steps:
  //   GUI thread at the top of its message loop -> SettleRetired: none of its frames holds one
  //   caller side, holding no record (no call in progress) -> FreeSettled: frees what was settled
  // Without a caller that calls FreeSettled, records are kept for the process's life.
  void SettleRetired();
  // Frees the settled records; answers how many. Only while no caller-side code holds a record.
  int FreeSettled();
  // Counts the GUI thread's settles: a front end seen unbound before a count was reached is no
  // longer reached by the GUI thread once the count has moved on.
  uint64_t SettleCount() const { return settleCount.load(std::memory_order_acquire); }
  // Has the GUI thread pass the top of its loop soon, so that the settle count moves.
  void NudgeSettle();
  // Whether anything waits to be freed.
  bool HasSettled() const { return settledPending.load(std::memory_order_acquire); }
  // Counts the windows destroyed; each is counted once its front end has been told (unbound), so a
  // caller that sees the count move sees those front ends unbound.
  uint64_t WindowsDestroyed() const { return windowsDestroyed.load(std::memory_order_acquire); }
  // Hands over the front ends (callback users) of the windows destroyed since the last hand-over,
  // each listed before its window is counted: a caller that keeps something per window looks at
  // these rather than at every window it knows, the hidden ones among them. Without a caller that
  // takes them they are kept, a word each, as settled records are.
  void TakeDestroyedFrontEnds(std::vector<void*>& out);
  struct stRetiredCounts_t {
    int64_t retired = 0;  // retired records the GUI thread still holds (windows and controls)
    int64_t settled = 0;  // settled records not yet freed
    int64_t freed = 0;    // records freed so far
    int64_t freedBytes = 0;
    int64_t listed = 0;  // records in the control list, the one lookups walk
  };
  // GUI thread's counts are read there; the rest under the settle lock.
  stRetiredCounts_t RetiredCounts();
  LRESULT EngineWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  int RunOnGuiThread(int index, GuiFunction function, void* user, void* data);
  // Has the GUI thread call the callable (through kRequestCallOnGui) and gives back what it returned;
  // 0 when it returns nothing or could not be run.
  int64_t CallOnGuiThread(const GuiCallable* callable);
  int64_t CallOnGuiThread(const GuiCallableResult* callable);
  // Queues the callable for the GUI thread's message loop (kRequestPostedCall) and returns at once, also
  // on the GUI thread: it runs after the handler that posted it has returned, so an object may
  // ask for its own deletion from inside its handler. The engine takes the heap callable over
  // and deletes it after the call; false (callable deleted, not run) when it could not be queued.
  bool PostToGuiThread(GuiCallable* callable);
  bool NotifyAllWindows(int value);
  bool WakeWindow(HWND hwnd);
  bool QueryWindowClosed(bool peek);
  void SetMainWindow(HWND hwnd) { mainWindow = hwnd; }
  bool SetBreakOverride(bool flag);
  bool ResumeHalted(int value);
  // The first live record with index + 1 = id; null for an id below 1.
  stEngineControl_t* FindById(int id);
  // The first live record with that index.
  stEngineControl_t* FindControl(int index);
  // The first live window record with index + 1 = id.
  stEngineWindow_t* FindWindowById(int id);
  // The first live record with that handle and a kind without bit 15.
  stEngineControl_t* FindControlByHwnd(HWND hwnd);
  // The listed record of an index, live or not; null once it has left the list.
  stEngineControl_t* ListedControl(int index);
  // The record of a control handle: a live one, or with bIncludeDestroying also one being torn
  // down (the flag widens the search, it does not narrow it to records being destroyed).
  stEngineControl_t* ControlFromHwnd(stEngineWindow_t* window, HWND hwnd, bool bIncludeDestroying);
  bool OnGuiThread() const;

  // [SECTION] Events (engine/Events.cpp)
  int RaiseEvent(int code, HWND hwnd, stEngineControl_t* record);
  int WaitForEvent(int id);
  // Sub-code 4, run by the GUI thread: puts the waiting script thread to sleep and returns the
  // event lock to it.
  void HandOverWait(stEngineControl_t* record);
  // Sub-code 32: keeps the waiting script thread stopped until ResumeHalted lets it go.
  void HaltWaiter();

  // [SECTION] Window creation (engine/WindowCreate.cpp)
  // settles: the frame the window keeps once its maker has finished with it, which the size bound
  // counts (a top-level window is made with a sizing frame that it drops unless it is resizable).
  int CreateWindow(int parentId, int x, int y, int width, int height, const char* title, const char* options,
                   eSettledFrame_t settles = eSettledFrame_t::AsMade);
  void DoCreateWindow();

  // [SECTION] Window procedures (engine/MessageDispatch.cpp)
  LRESULT UserWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  // Hands a window's message to its procedure from elsewhere, holding the window's paint lock.
  LRESULT DispatchToWindow(stEngineWindow_t* window, stEngineControl_t* record, HWND hwnd, UINT msg,
                           WPARAM wParam, LPARAM lParam);

  // [SECTION] Fonts (engine/Fonts.cpp)
  // The first record whose name equals name without regard to case; null when absent or too long.
  stFontRecord_t* FindFontRecord(const char* name);
  // The regular font of the first record made from that description (letter case ignored); null
  // when none was.
  HFONT FindFontByDescription(const char* description);
  // The text under which the font list keeps the record holding that font in any of its styles
  // (its description, else its name), copied into out; false, with out empty, when none does.
  bool FindFontNameByHandle(HFONT font, CString& out);
  // The extent of the text in the window with that 0-based record index; out is 0, 0 otherwise.
  bool GetTextSize(int index, const char* text, SIZE* out);
  bool GetTextSizeW(int index, const wchar_t* text, SIZE* out);
  std::atomic<int32_t> fontLock{0};
  int fontNameCounter = 0;

  // [SECTION] Markup text by id (engine/MarkupText.cpp)
  // 1 when the window's text lock is busy (nothing written), else 0. childKind: kind 5 records.
  int WriteTextById(int id, const char* text, bool childKind);
  // As WriteTextById, but waits for the text lock instead of giving up: false only when there is
  // no such window or nothing to write.
  bool WriteTextTo(int id, const char* text, bool childKind);
  bool Cls(int index, int colour1, int colour2, bool childKind);
  bool ClsBuffer(int index, int colour1, int colour2, bool childKind);

  bool WriteShadowText(int index, int x, int y, const char* text, bool childKind);
  // Shadowed text: blur passes of the mask, shadow offset, darkening (256 = full).
  int shadowBlurPasses = 7;
  int shadowOffsetX = 3;
  int shadowOffsetY = 3;
  int shadowStrength = 256;

  // [SECTION] Drawing by window id (engine/Primitives.cpp); nothing happens for an id that names
  // no live window.
  bool BlitBitmap(int id, int x, int y, int width, int height, const void* bits, size_t bytes);
  bool DrawRectangle(int id, int x, int y, int width, int height, int fill, int pen, bool noFill);

  // [SECTION] Menus (engine/Menus.cpp). A menu is a control record of kind kKindMenu; its id names
  // it. Records are made on the GUI thread.
  // A new menu record for the window with that index; its id, or 0.
  int CreateMenuRecord(int index);
  HMENU GetMenuHandle(int id);
  // GUI thread, as the window goes: its menu records leave the control list and are retired like
  // its own record (the menus themselves go with the window).
  void UnlinkMenusOf(HWND owner);
  // Makes the menu the menu bar of its window; 1, or 0 when the id names no live menu.
  int AttachMenu(int id);
  // Options: "Position=N" inserts before the item with id N (appends when none has it); "popup"
  // makes itemId a submenu handle. A plain item's id must fit the 16 bits a menu choice carries.
  int AddMenuItem(int menuId, const char* text, uintptr_t itemId, const char* options);
  int GetSelectedMenuItem(int index);
  bool MenuItemSelected(int index, bool peek);

  // [SECTION] Per-id lookups, geometry and visibility (engine/WindowOps.cpp). Index and id follow
  // FindControl and FindById; a record of the wrong kind fails like a missing one.
  stEngineControl_t* FindControlOfKind(int id, int kind);
  stEngineControl_t* FindControlByOwner(void* object, bool bDestroyingOnly, bool* outDestroying);
  // Index 0 is refused here, though the index rule accepts it.
  bool IsControlValid(int index, stEngineControl_t* record, bool bAllowDestroying);
  bool IsControlOwnedBy(int index, void* window);
  HWND GetControlHwnd(int index);
  bool IsControlVisible(int index);
  POINT* GetButtonLocation(POINT* out, int index);
  SIZE* GetButtonSize(SIZE* out, int index);
  SIZE* GetSliderSize(SIZE* out, int index);
  SIZE* GetControlSize(SIZE* out, int index);
  SIZE* GetCanvasSize(SIZE* out, int index);
  bool SetControlLocation(int index, int x, int y);
  bool SetResizable(int index, bool bResizable);
  bool SetMaxWindowSize(int index, SIZE size);
  bool SetMinWindowSize(int index, SIZE size);
  // Client size; sides below 1 are refused. With bNotify the window's handler hears of the change.
  bool SetWindowSize(int index, int width, int height, bool bNotify);
  bool SetCanvasSize(int index, int width, int height);
  bool FitCanvasToClient(int index);
  bool ShowWindow(int index, bool bShow);
  // Counts the visible primary windows; with bSetAllClosed, none left sets allClosed.
  void CountVisibleWindows(bool bSetAllClosed);
  bool MakeToolWindow(int index, bool bKeepOpen);
  // Marks the window (0-based index) as a developer-controls window: not primary, held open only
  // with keepAlive; then counts again. False for an index without a live window.
  bool SetDevWindowFlags(int index, bool keepAlive);
  // The record's keep-alive (held) flag, then a recount; false for a record without a window.
  bool SetKeepAlive(stEngineWindow_t* record, bool keepAlive);
  bool ShowControl(int index, bool bShow);
  bool EnableWindow(int index, bool bEnable);
  bool AddDropShadow(int index, bool bForce);
  bool SetHideOnClose(int index, bool bHide);
  bool SetWindowFlag(int index, bool bHideWhenClosed);
  // Moves the button with that index through its own procedure; false for anything else.
  bool SetWidgetLocation(int index, int x, int y);
  // Lets the button with that index size itself to its caption again in width and/or height.
  bool ClearFixedSize(int index, bool bWidth, bool bHeight);
  // Sizes a live edit box: its record's height when not 0, else the height its font and border
  // need (the font measured in dc, or in the box's own when dc is null). Answers the window height
  // set, 0 for anything but a live edit box.
  int FitEditBoxHeight(stEngineControl_t* record, HDC dc);
  // ShowWindow with the command as given, on the slider with that id.
  bool ShowControlCmd(int id, int command);

  // [SECTION] Per-id mouse, text state and messages (engine/ControlOps.cpp)
  bool CaptureMouse(int index, bool bReleaseOnUp);
  bool ReleaseCapture(int index);
  bool ReportMouseEvents(int index, bool bReport);
  // The right button now, for any window.
  static bool MouseRButtonDown(int unused);
  bool MouseWheelMoved(int index, int* steps, bool bKeep);
  int GetWheelSteps(int index, bool bClear);
  bool SetWriteIndent(int index, int n);
  bool SetWindowControlValue(int index, int value);
  const char* GetFontDescription(HFONT font);
  // Every window's event notification then calls the function with the engine.
  bool SetEventCallback(void (*function)(void* user, void* data));
  int TrackbarGetPos(HWND trackbar);
  bool FocusButton(int index);
  // The slider's moved flag as the reader (kSliderMovedScript or kSliderMovedLink) sees it, cleared
  // for that reader only unless kept; false for anything but a live slider.
  bool SliderMoved(stEngineControl_t* slider, bool bKeep, uint8_t reader = kSliderMovedScript);
  // Controls made in a window, which the first two find by id and the last two by index; each
  // answers the new control's id, or 0.
  int NewButton(int type, int windowId, int x, int y, int width, int height, const wchar_t* caption,
                const char* options);
  int NewEditBox(int windowId, int x, int y, int width, int height, const char* options, bool createHidden);
  int NewComboBox(int windowIndex, int x, int y, int width, int height, const char* options);
  int NewListBox(int windowIndex, int x, int y, int width, int height, const char* options);

  // Other names some callers use for the operations above.
  bool InsertMenuEntry(int menuId, const char* text, uintptr_t itemId, const char* options) {
    return AddMenuItem(menuId, text, itemId, options) != 0;
  }
  bool TestMenuItemSelected(int index, bool peek) { return MenuItemSelected(index, peek); }
  bool ResizeWindow(int index, int width, int height, bool bNotify) {
    return SetWindowSize(index, width, height, bNotify);
  }
  bool IsControlOwner(int index, void* window) { return IsControlOwnedBy(index, window); }
  bool ClearFixedWidth(int index, bool bWidth, bool bHeight) {
    return ClearFixedSize(index, bWidth, bHeight);
  }
  bool BeginSync(int id, bool bBegin) { return HoldWindow(id, bBegin); }
  bool EndSync(int id, bool bEnd) { return ReleaseWindow(id, bEnd); }
  bool ClsWindow(int index, int colour1, int colour2, bool childKind) {
    return Cls(index, colour1, colour2, childKind);
  }
  bool ClsCanvas(int index, int colour1, int colour2, bool childKind) {
    return ClsBuffer(index, colour1, colour2, childKind);
  }

  // [SECTION] Operations of the control front ends (engine/FrontEndOps.cpp). Flags are taken with
  // one exchange, so an event set between a read and a clear is never lost.
  // The button's pressed flag, cleared unless bPeek; taking it also takes the Return of the edit
  // box whose Return pressed the button (its key-event and Return flags) and the link.
  bool TakeButtonPressed(stEngineControl_t* button, bool bPeek);
  // The released flag of the live push button with that id, cleared unless bPeek.
  bool TakeButtonReleased(int id, bool bPeek);
  bool GetButtonChecked(int id);
  // Press repetition at that interval (ms) while the button is held; the second value is unused.
  bool SetButtonRepeat(int index, int unused, int interval);
  // The control's position in its parent's client area, x in the low and y in the high 32 bits.
  int64_t GetControlLocation(int index);
  // Primary handlers of the control kinds, by the handler's type.
  bool SetWindowHandler(int index, CButtonHandler* handler, void* served) {
    return SetButtonHandler(index, handler, served);
  }
  bool SetWindowHandler(int index, CSliderHandler* handler, void* served) {
    return SetSliderHandler(index, handler, served);
  }
  bool SetWindowHandler(int index, CListBoxHandler* handler, void* served) {
    return SetListBoxHandler(index, handler, served);
  }
  bool SetWindowHandler(int index, CComboBoxHandler* handler, void* served) {
    return SetComboBoxHandler(index, handler, served);
  }
  // Asks the parent window to forget the caller variables of the control *handle
  // (kRequestUnlinkVariables).
  bool DropControlHandle(HWND parent, HWND* handle);
  bool SetButtonValidationGroup(stEngineControl_t* button, const char* name) {
    return SetValidateGroup(button, name);
  }
  bool SetControlFocus(int index) { return FocusButton(index); }
  bool ClearSliderSelection(int index, bool recapture) { return NudgeSlider(index, recapture); }
  bool SetSliderPosf(int index, double value) { return SetSliderValue(index, value); }
  static bool SetSliderValueText(stSliderData_t* slider, const char* before, const char* after, double offset,
                                 double scale, bool asFloat) {
    return slider && slider->SetValueDisplay(before, after, offset, scale, asFloat);
  }
  static bool RedrawSlider(stSliderData_t* slider) { return slider && slider->Redraw(); }
  static bool SetSliderTooltip(stEngineControl_t* record, const char* text) {
    return record && record->SetHoverText(text);
  }

  // [SECTION] Edit box operations (engine/EditOps.cpp), by 0-based index; a missing edit box gives
  // false, 0 or an empty text. Visual changes repaint unless the box holds its drawing.
  // The box's text as the caller's own copy.
  std::string EditGetText(int index);
  bool EditSetText(int index, const char* text);
  bool EditClearText(int index);
  bool EditEnable(int index, bool bEnable);
  bool EditSetRedraw(int index, bool bRedraw, bool bNow);
  bool EditSetMin(int index, int value);
  bool EditSetMin(int index, double value);
  bool EditSetMax(int index, int value);
  bool EditSetMax(int index, double value);
  bool EditSetMouseWheel(int index, int first, int second, int low, int high);
  bool EditSetMouseWheel(int index, double first, double second, double low, double high);
  bool EditSetBgColor(int index, COLORREF colour);
  bool EditSetFgColor(int index, COLORREF colour);
  bool EditUseWinColors(int index, int* bg, int* fg);
  bool EditSetFont(int id, HFONT font);
  bool EditSetBorder(int index, bool bBorder);
  bool EditSetAutoHScroll(int index, bool bScroll);
  bool EditSetNumbersOnly(int index, bool bOnly);
  bool EditSetLocation(int index, int x, int y);
  bool EditSetSize(int index, int width, int height);
  bool EditShow(int id, bool bShow);
  bool EditHide(int id, bool bHide) { return EditShow(id, !bHide); }
  int64_t EditGetLocation(int index);
  int64_t EditGetSize(int index);
  int EditGetWidth(int index);
  int EditGetHeight(int index);
  int EditGetUserID(int index);
  bool EditWheelMoved(int index, bool bPeek);
  int EditGetWheelSteps(int index);
  // The Return flag, cleared unless bPeek together with the key event and the press of the button
  // the Return pressed.
  bool EditReturnPressed(int index, bool bPeek);
  // Points the Return mirror at buffer[0] and the text mirror at the rest; a buffer below
  // kReturnMirrorSize bytes is refused. Null withdraws both.
  static constexpr int kReturnMirrorSize = 41;
  bool EditSetReturnMirror(int index, char* buffer, int size);
  // Validation with or without the message box; -1 for a missing box.
  int EditValidate(int index, bool bShowMessage);

  // [SECTION] Updates (engine/Updates.cpp)
  bool UpdateAllWindows();
  bool UpdateAllWindowsNow();
  bool RemoveAutoUpdate(stEngineWindow_t* window);
  bool SetEngineMode1(int id);
  bool SetEngineMode2(int id);
  bool HoldWindow(int id, bool bHold);
  bool ReleaseWindow(int id, bool bRelease) { return HoldWindow(id, !bRelease); }
  bool UpdateWindowNow(int id);
  void BufferMainWindow();
  void UnbufferMainWindow();
  void OnUpdateTimer();
  // Makes sure the side timer runs, for a window whose side just started keeping its pages
  // (called under that window's draw lock, from any thread: it only posts). False when the
  // timer cannot be asked for; the caller then gives the pages back itself.
  bool WatchKeptSides();
  // The side timer's tick (GUI thread): offers every window's kept side rows back
  // (stEngineWindow_t::GiveBackIdleSide) and stops once none keeps any.
  void OnSideTimer();
  // Visits the shown child windows of a window (records whose parentHwnd is its handle).
  template <class Fn>
  void ForEachChildWindow(HWND parent, Fn fn);
  // The window records shown when last looked at (see shownWindows), copied under its lock.
  std::vector<stEngineWindow_t*> ShownWindows();
  // The shown window records whose parentHwnd is parent, picked out under the list's lock: a
  // window drawn or switched visits its child windows this way, and copying the whole list for
  // each of them made a pass over N shown windows copy N lists of N.
  std::vector<stEngineWindow_t*> ShownChildWindows(HWND parent);
  // The live records of a window's descendants (its controls, text widgets and child windows).
  std::vector<stEngineControl_t*> DescendantRecords(HWND parent);
  // The window records among them (text widgets and child windows).
  std::vector<stEngineWindow_t*> ChildWindowRecords(HWND parent);
  // GUI thread, for a window its user closed and that is hidden now: its canvas and its child
  // windows' are packed (stEngineWindow_t::PackBackBuffer), their empty scratch texts give their
  // room back (GiveBackTextReserves), and its sliders' copies of the pixels under them and its
  // skinned buttons' state images are kept compressed, each until it is drawn, read or shown
  // again.
  void PackHiddenWindow(stEngineWindow_t* window);
  // GUI thread: looks again whether a window is shown, and so whether it is among shownWindows;
  // for a window shown or hidden with its child windows (a top-level one), at those too.
  void FollowShown(stEngineWindow_t* window, bool withChildWindows);
  // GUI thread: a window going away leaves shownWindows.
  void ForgetShown(stEngineWindow_t* window);

  // Replaces the function called on each event notification (null: none); a callable set before
  // is dropped.
  void SetEventCallback(void (*function)(void* user, void* data), void* user) {
    std::lock_guard hold(eventLock);
    eventCallable = nullptr;
    eventFunction = function;
    eventUser = user;
    eventPassEngine = 0;
  }

  // [SECTION] Controls (engine/ControlCreate.cpp, engine/Sliders.cpp)
  // Each reads the options into the create template and asks the GUI thread for the control;
  // answers the new id, or 0 when nothing was made. type: 0 push button, 1 checkbox, 2 radio.
  // A width or height of 0 asks for the automatic size, a negative one for it plus that much.
  int CreateButton(stEngineWindow_t* window, int type, int x, int y, int width, int height,
                   const wchar_t* caption, const char* options);
  int CreateEditBox(stEngineWindow_t* window, int x, int y, int width, int height, const char* options,
                    bool createHidden);
  int CreateComboBox(stEngineWindow_t* window, int x, int y, int width, int height, const char* options);
  int CreateListBox(stEngineWindow_t* window, int x, int y, int width, int height, const char* options);
  // width is the slider's length and, for a floating-point slider, its number of positions.
  int CreateSlider(stEngineWindow_t* window, int x, int y, int width, int height, const wchar_t* caption,
                   const char* options, int reserved, void* frontEnd);
  // The GUI-thread halves: null when the system refused the window (no record is made then).
  stEngineControl_t* DoCreateButton();
  stEngineControl_t* DoCreateEditBox();
  stEngineControl_t* DoCreateComboBox();
  stEngineControl_t* DoCreateListBox();
  stEngineControl_t* DoCreateTrackbar();
  void SizeButton(stEngineControl_t* record, bool redraw, HDC hdc);
  void SizeSlider(stEngineControl_t* record, bool redraw);
  // Button operations (engine/ButtonOps.cpp), by id or 0-based index as named; each fails (false,
  // null) for anything but a live button.
  const char* GetButtonText(int id);
  bool RedrawButton(int id);
  bool SetButtonBgColor(int id, COLORREF colour);
  bool SetButtonTextColor(int id, COLORREF colour);
  bool SetButtonFont(stEngineControl_t* record, const char* description);
  bool SetButtonFontHandle(int index, HFONT font);
  bool SetButtonSize(int index, int width, int height);
  bool RebuildButtonStyle(int index);
  // Slider operations by 0-based index; false for anything but a live slider.
  bool SetSliderPos(int index, int position);
  bool SetSliderValue(int index, double value);
  bool NudgeSlider(int index, bool recapture);
  bool MoveSlider(int index, int x, int y);
  // The first live record of that kind whose name equals the text (case ignored); null for an
  // empty name.
  stEngineControl_t* FindControlByName(const char* name, int kind);
  // The next group of that name in any window after the window index in *cursor.
  stGroupNode_t* FindGroupByName(const char* name, int* cursor);
  bool SetValidateGroup(stEngineControl_t* button, const char* name);
  // Sends the parent the break command unless the application keeps Control+C for itself.
  void ForwardBreakKey(HWND parent);
  // Owner-drawn buttons (engine/OwnerDraw.cpp): 0 when a skinned button was painted (the window
  // procedure returns *result), 1 when the message goes on.
  int DrawButtonItem(stEngineWindow_t* window, UINT msg, WPARAM wParam, DRAWITEMSTRUCT* item,
                     LRESULT* result);

  // [SECTION] Teardown and attachment (engine/Teardown.cpp)
  bool SetControlCallback(stEngineControl_t* record, void* argument, ControlCallback callback);
  // Attaches a handler to the live control with that index (null detaches); false otherwise.
  bool SetButtonHandler(int index, CButtonHandler* handler, void* served);
  bool SetEditHandler(int index, CEditBoxHandler* handler, void* served);
  bool SetSliderHandler(int index, CSliderHandler* handler, void* served);
  bool SetListBoxHandler(int index, CListBoxHandler* handler, void* served);
  bool SetComboBoxHandler(int index, CComboBoxHandler* handler, void* served);
  // The secondary handler of the live window with that index, asked before its primary one.
  bool SetSecondaryHandler(int index, CWindowHandler* handler, void* served);
  // Clear the link of every active record of the handler's kind that holds the handler; a window's
  // primary handler takes its secondary one with it, a secondary one goes alone. A null engine does
  // nothing. The caller holds the handler lock (engine/Handlers.cpp).
  static void DetachButtonHandler(CWinEngine* engine, const CButtonHandler* handler);
  static void DetachComboBoxHandler(CWinEngine* engine, const CComboBoxHandler* handler);
  static void DetachEditBoxHandler(CWinEngine* engine, const CEditBoxHandler* handler);
  static void DetachListBoxHandler(CWinEngine* engine, const CListBoxHandler* handler);
  static void DetachSliderHandler(CWinEngine* engine, const CSliderHandler* handler);
  static void DetachWindowHandler(CWinEngine* engine, const CWindowHandler* handler);
  // The front end lets go of its control: hides it, withdraws the destroy callback (owner must be
  // its argument when given) and marks the record inactive. A control stays until its parent
  // goes; a window is destroyed (see DestroyClosedWindow).
  bool ReleaseControl(int index, void* owner);
  // Marks a control or window closed; a window's controls and child windows go with it (see
  // DetachWindowControls). A window's destroy callback is withdrawn (its front end stays closed,
  // never called back) and the window is destroyed (see DestroyClosedWindow).
  bool CloseControl(stEngineControl_t* record);
  // On the GUI thread: every control inside the window (its own and its child windows') hears
  // its destroy callback, as at a real teardown, and is left released; child windows are closed
  // in turn.
  void DetachWindowControls(stEngineControl_t* window);
  // Destroys a window that is never shown again, on the GUI thread once the handler running now
  // has returned: its pixels, DCs and back buffer go, its records leave the lists (WM_DESTROY).
  void DestroyClosedWindow(stEngineControl_t* record);
  // GUI thread, at WM_DESTROY of a control: unbinds the window, frees the per-kind resources and
  // takes the record out of the list (it stays readable, inactive). False when the record is not
  // in the list.
  bool DestroyControlRecord(stEngineControl_t* record);
  // Removes the event hooks owned by key, from the front, up to the first of them marked skip
  // (which stays, with everything after it, and gets its position in index); answers false.
  static bool RemoveHooks(std::vector<stEventHook_t>& list, void* key);
  bool RemoveHooks(void* key);

  // [SECTION] Fields
  int hookCount = 0;
  std::vector<stEventHook_t> hooks;
  // The event callback is set from the script's thread and called on the GUI thread: its four
  // fields change and are read together under eventLock, so a call never pairs one setting's
  // function with another's user pointer.
  std::mutex eventLock;
  const GuiCallable* eventCallable = nullptr;
  void (*eventFunction)(void* user, void* data) = nullptr;
  void* eventUser = nullptr;
  uint8_t eventPassEngine = 0;
  CWindowRegistry windowRegistry;
  uint8_t fontListStarted = 0;
  FARPROC pAlphaBlend = nullptr;
  FARPROC pGradientFill = nullptr;
  FARPROC pOpenThemeData = nullptr;
  FARPROC pDrawThemeBackground = nullptr;
  FARPROC pDrawThemeText = nullptr;
  FARPROC pDrawThemeTextEx = nullptr;
  FARPROC pGetThemeMetric = nullptr;
  FARPROC pGetThemePartSize = nullptr;
  HMODULE hUxTheme = nullptr;
  HMODULE hMsimg32 = nullptr;
  CWinEngine* hookListRef = nullptr;
  std::atomic<int32_t> closeCount{0};
  std::atomic<uint8_t> closeFlag{0};
  std::atomic<int32_t> closeCount2{0};
  std::atomic<uint8_t> closeFlag2{0};
  std::atomic<uint8_t> halted{0};
  std::atomic<int32_t> haltValue{0};
  std::atomic<uint8_t> breakOverride{0};
  std::atomic<HANDLE> haltedThread{nullptr};
  std::atomic<HANDLE> waitingThread{nullptr};
  std::atomic<uint8_t> waiting{0};
  std::atomic<uint8_t> suspended{0};
  std::atomic<uint8_t> timerRunning{0};
  // The side timer runs or has been asked for.
  std::atomic<uint8_t> sideTimerRunning{0};
  int defaultUpdateInterval = 10;
  // Primary and held visible windows; written by whichever thread recounts, polled by the caller.
  std::atomic<int> visibleCounts[2] = {0, 0};
  stAutoUpdateList_t* autoUpdateList = nullptr;  // owned
  std::atomic<uint8_t> eventPending{0};
  CStyleGroupTable styleGroups;
  CStyleRegistry styles;
  LRESULT (*filterFunction)(void* user, WPARAM wParam, LPARAM lParam) = nullptr;
  int filterEnabled = 0;
  UINT filterMessage = 0;
  void* filterUser = nullptr;
  std::atomic<uint8_t> allClosed{0};
  HWND mainWindow = nullptr;
  uint8_t hasDwm = 0, hasThemes = 0, hasMsimg = 0, missingSome = 0;
  HMODULE hDwmapi = nullptr;
  FARPROC pDwmIsCompositionEnabled = nullptr;
  FARPROC pDwmEnableComposition = nullptr;
  FARPROC pDwmSetWindowAttribute = nullptr;
  FARPROC pDwmGetWindowAttribute = nullptr;
  std::atomic<stWindowNode_t*> windowList{nullptr};  // nodes held by the window records
  stWindowNode_t* windowListTail = nullptr;          // its last node; the GUI thread's alone
  // The window records that are shown, kept by the GUI thread as windows show and hide (and, for
  // one a show passed by, at its first paint), so that the walks over shown windows go over these
  // alone: windows hidden by their users and kept for the script pile up otherwise, and every
  // walk went over all of them. A walker copies the list under the lock and still asks whether
  // each is shown; records live as long as the process.
  CSpinLock shownLock;
  std::vector<stEngineWindow_t*> shownWindows;
  // Counts the shows seen (FollowShown finding a window shown): a caller that set hidden windows
  // aside looks at the list again only when it moved.
  std::atomic<uint32_t> shownCount{0};
  stEngineWindow_t* statusWindow = nullptr;
  stEngineSurface_t surface;
  HWND hEngineWindow = nullptr;
  HWND hostWindow = nullptr;
  HBRUSH hBlackBrush = nullptr;
  std::atomic<int32_t> recordCount{0};
  int recordTotal = 0;
  HPEN hPenWhite = nullptr, hPenDark = nullptr, hPenGray = nullptr;
  stEngineControl_t createTemplate;
  // Records of the windows and controls that exist, oldest first; torn down ones move to
  // retiredRecords (UnlinkControlRecord). Both owned.
  std::atomic<stEngineControl_t*> controlList{nullptr};
  stEngineControl_t* controlListTail = nullptr;
  // The same records found by index and by handle, so that a lookup costs the same however many
  // records the list holds (closed windows that are kept stay listed). A handle's records are kept
  // oldest first, as the list has them. Linked and unlinked with the list, under lookupLock.
  std::mutex lookupLock;
  std::unordered_map<int, stEngineControl_t*> recordsByIndex;
  std::unordered_map<HWND, std::vector<stEngineControl_t*>> recordsByHwnd;
  // The listed menu records of each owner window, oldest first (GUI thread only), so that a window
  // that goes unlinks its menus without a walk of every record.
  std::unordered_map<HWND, std::vector<stEngineControl_t*>> menusByOwner;
  // Which records each listed record was linked to (linksOf) and was linked from (linkedFrom), both
  // ways so that whichever of the two leaves the list first is forgotten by the other. Under
  // lookupLock.
  std::unordered_map<stEngineControl_t*, std::vector<stEngineControl_t*>> linksOf;
  std::unordered_map<stEngineControl_t*, std::vector<stEngineControl_t*>> linkedFrom;
  void ForgetLinks(stEngineControl_t* record);
  stEngineColor_t* colorList = nullptr;  // owned entries
  stEngineColor_t* colorListTail = nullptr;
  stFontRecord_t* fontList = nullptr;  // owned records
  // Window records of destroyed windows, and control records taken out of the list (GUI thread
  // only). They stay readable until reclaimed: see the section below.
  std::vector<stEngineWindow_t*> retiredWindows;
  std::vector<stEngineControl_t*> retiredRecords;
  // Retired records the GUI thread has let go of (SettleRetired), under settledLock.
  CSpinLock settledLock;
  std::vector<stEngineWindow_t*> settledWindows;
  std::vector<stEngineControl_t*> settledRecords;
  std::atomic<uint64_t> settleCount{0};
  std::atomic<int64_t> reclaimedBytes{0};
  std::atomic<bool> settledPending{false};
  std::atomic<int64_t> reclaimedRecords{0};
  std::atomic<uint64_t> windowsDestroyed{0};
  // The front ends of destroyed windows not yet handed over (TakeDestroyedFrontEnds), under
  // destroyedLock.
  CSpinLock destroyedLock;
  std::vector<void*> destroyedFrontEnds;
  int lastControlRect[4] = {0, 0, 0, 0};
  // Combo boxes and their drop-down lists (GUI thread only).
  struct stComboList_t {
    HWND combo;
    HWND list;
  };
  std::vector<stComboList_t> comboLists;
  stSliderSkin_t sliderSkin;  // filled once by the engine host
  const stComboList_t* FindComboByListHwnd(HWND hwnd) const;
  CWinEngine* handleSlots[6] = {};
};

template <class Fn>
void CWinEngine::ForEachChildWindow(HWND parent, Fn fn) {
  // Hidden windows (closed ones that are kept among them) are passed by: nothing of theirs is on
  // screen, and showing one again draws it whole.
  for (stEngineWindow_t* window : ShownChildWindows(parent)) {
    if (!IsWindowVisible(window->hWnd)) continue;
    stEngineControl_t* record = FindControlByHwnd(window->hWnd);
    if (record && record->window) fn(record->window);
  }
}

// Frees what a control block owns (engine/Teardown.cpp); the block stays readable.
void FreeKindBlock(stEngineControl_t& record);

// Two 32-bit values in one word, as control positions and sizes are handed out: the first in the
// low half, the second in the high half.
constexpr int64_t PackLowHigh(int low, int high) {
  return (int64_t)(((uint64_t)(uint32_t)high << 32) | (uint64_t)(uint32_t)low);
}
constexpr int LowOf(int64_t packed) { return (int)(uint32_t)((uint64_t)packed & 0xFFFFFFFFu); }
constexpr int HighOf(int64_t packed) { return (int)(uint32_t)((uint64_t)packed >> 32); }

// Pairs an edit box's Return with the press it gives its linked button: the GUI thread records
// the pair, and either front end consumes it, inside this short lock (never held across a message
// or a wait), so that the Return and the press are taken together or not at all.
class CEditLinkGuard {
 public:
  CEditLinkGuard();
  ~CEditLinkGuard();
  CEditLinkGuard(const CEditLinkGuard&) = delete;
  CEditLinkGuard& operator=(const CEditLinkGuard&) = delete;
};
// Marks the WM_LBUTTONDOWN an edit box's Return sends its button (in wParam, beside MK_ flags).
constexpr WPARAM kPressFromEditBox = 0x40000000;

// [SECTION] Process-wide state

// The process's engine and module instance, filled in while the engine host is being made.
extern std::atomic<CWinEngine*> g_engine;
extern HINSTANCE g_moduleInstance;
// The event lock: 0 free, 1 held. It guards eventPending and the waiter between the threads.
extern std::atomic<int64_t> g_eventLock;

// Menus by id and by path ("File:Open"), searched depth first (engine/Menus.cpp).
HMENU FindMenuById(HMENU menu, int id, HMENU* parent);
int FindMenuItemPath(HMENU menu, const char* path, HMENU* menuOut);

// Takes a lock word, spinning without sleeping (the mouse lock of the drag positions).
void SpinLockWord(stLockWord_t* word);

// The engine class procedures: they forward to the engine of the process.
LRESULT CALLBACK EngineClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK UserClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace Quor
