// The engine's records of windows and controls: the control record every window and control has,
// the window record of every toolkit window (back buffer, lock words, update state), and the small
// records the engine keeps beside them.
// Invariants:
// - Records are made and destroyed on the GUI thread; the caller's thread reads them and draws
//   through a window record while it holds that record's draw lock.
// - Every field both threads write or poll is an atomic (the flags words and the lock words);
//   fields written by one thread and read by the other only while that thread waits in a send need
//   no atomics (the send orders them).
// - Each pointer field says who owns what it points to.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <type_traits>
#include <vector>

#include "core/Bitmap.h"
#include "core/Color.h"
#include "core/Points.h"
#include "core/String.h"
#include "core/TextBuf.h"
#include "engine/ControlBlocks.h"
#include "engine/DialogLayout.h"
#include "platform/Win32.h"

namespace Quor {

// A point or size that two threads read and write whole. It is packed into one 64-bit word, which
// every compiler makes lock-free on its own (a two-int struct in std::atomic may need a helper
// library).
template <typename T, LONG T::* First, LONG T::* Second>
class CAtomicPair {
 public:
  explicit CAtomicPair(T p) : m_word(Pack(p)) {}
  T load() const { return Unpack(m_word.load(std::memory_order_acquire)); }
  void store(T p) { m_word.store(Pack(p), std::memory_order_release); }
  CAtomicPair& operator=(T p) {
    store(p);
    return *this;
  }

 private:
  static uint64_t Pack(T p) {
    return (uint64_t)(uint32_t)(p.*First) | ((uint64_t)(uint32_t)(p.*Second) << 32);
  }
  static T Unpack(uint64_t w) {
    T p{};
    p.*First = (LONG)(uint32_t)w;
    p.*Second = (LONG)(uint32_t)(w >> 32);
    return p;
  }
  std::atomic<uint64_t> m_word;
};
using CAtomicPoint = CAtomicPair<POINT, &POINT::x, &POINT::y>;
using CAtomicSize = CAtomicPair<SIZE, &SIZE::cx, &SIZE::cy>;

class CWinEngine;
class CEngineHost;
class CWindowHandler;
struct stEngineWindow_t;
struct stEngineControl_t;
struct stMarkupItem_t;

// An atomic word that a plain record may still copy member-wise: the copy takes the value. The
// create template is copied into each new control record; nothing else copies these.
template <class T>
struct tSharedWord : std::atomic<T> {
  constexpr tSharedWord(T v = T()) : std::atomic<T>(v) {}
  tSharedWord(const tSharedWord& other) : std::atomic<T>(other.load()) {}
  tSharedWord& operator=(const tSharedWord& other) {
    this->store(other.load());
    return *this;
  }
  using std::atomic<T>::operator=;
};

// One lock word: 0 free, 1 held, taken with a compare-and-exchange. Each sits alone in a 128-byte
// block so that two lock words never share a cache line.
struct alignas(128) stLockWord_t {
  std::atomic<int64_t> word{0};

  bool TryTake() {
    int64_t expected = 0;
    return word.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed);
  }
  void Release() { word.store(0, std::memory_order_release); }
  // Lets go with a full barrier in the same step, for a holder that looks at another flag next
  // which the taker sets before it looks at the lock again (a two-flag handshake).
  void ReleaseWithBarrier() { word.exchange(0, std::memory_order_seq_cst); }
  bool IsHeld() const { return word.load(std::memory_order_relaxed) != 0; }
};

// Bits of a window's mouse-state word.
constexpr uint16_t kMouseMoved = 0x0001;
constexpr uint16_t kMouseClicked = 0x0002;
constexpr uint16_t kMouseRightPressed = 0x0008;
// A recorded right press, kept until the script reads it: the pressed bit above goes with the
// release, and a click would be over before a script that waits for events could see it.
constexpr uint16_t kMouseRightClicked = 0x0010;
constexpr uint16_t kMouseLeftDown = 0x0080;
constexpr uint16_t kMouseDragArmed = 0x0100;
constexpr uint16_t kMouseDragMoved = 0x0200;
constexpr uint16_t kMouseDragEnded = 0x0400;

// Kind codes of control records.
constexpr int kKindButton = 2;
constexpr int kKindWindow = 4;
constexpr int kKindListBox = 7;
constexpr int kKindEditBox = 8;
constexpr int kKindSlider = 9;
constexpr int kKindComboBox = 10;
constexpr int kKindMenu = 32771;  // bit 15 set: menus are records without a window of their own

// How long the side rows of a window's held-back text scrolls keep their memory after the last
// run that used them: a script writing at a window's bottom frame after frame reuses the same
// pages, and one that stopped gives them back a little later.
constexpr long kSideKeepMs = 250;

// The private message of every request to the GUI thread; the sub-code goes in wParam.
constexpr UINT kEngineMessage = WM_USER + 22;

// The sub-codes of kEngineMessage. The engine window and the toolkit's windows share one numbering
// (17 and 18 do the same for both); a button reads two codes of its own and kRequestSetFocus. The
// numbers are the private message's protocol: they never change.
enum eEngineRequest : WPARAM {
  // To the engine window (CWinEngine::EngineWindowProc).
  kRequestCreate = 0,             // create the control of the create template; answers its id
  kRequestRunFunction = 3,        // run the record's callFunction, the caller parked meanwhile
  kRequestWaitHandOver = 4,       // park the caller waiting for an event (CWinEngine::WaitForEvent)
  kRequestDestroyWindow = 7,      // lParam: the window
  kRequestStartUpdateTimer = 11,  // start the auto-update timer unless it runs
  kRequestHaltWaiter = 32,        // suspend the waiting caller until ResumeHalted
  kRequestDcFunction = 38,        // lParam: stDcFunctionRequest_t; answers 1
  kRequestDibSection = 44,        // lParam: stBitmapRequest_t; answers the DIB section
  kRequestCallOnGui = 46,         // run the record's callable, the caller parked; answers its result
  kRequestPostedCall = 47,        // posted: lParam a GuiCallable the engine window runs and frees
  kRequestStartSideTimer = 48,    // posted: start the side timer (CWinEngine::OnSideTimer)
  // To the engine window or to a toolkit window.
  kRequestCompatibleDC = 17,      // lParam: the DC; answers the new DC or null
  kRequestCompatibleBitmap = 18,  // lParam: stBitmapRequest_t; answers the bitmap
  // To a toolkit window (stWinMsgContext_t::OnEngineMessage).
  kRequestSyncAck = 5,      // the hold handshake's acknowledgement
  kRequestRaiseEvent = 6,   // lParam: the event code
  kRequestDropShadow = 10,  // lParam: the force flag
  kRequestBkColor = 14,     // lParam: COLORREF for the drawing DC
  kRequestTextColor = 15,   // lParam: COLORREF for the drawing DC
  kRequestSetFocus = 16,    // lParam: the window to focus (a button focuses itself)
  kRequestForeground = 19,  // lParam: the window to bring to the foreground
  kRequestCapture = 20,     // lParam: the window to capture the mouse; answers success
  kRequestReleaseCapture = 21,
  kRequestWidgetMessage = 22,      // lParam: stWidgetMessage_t, sent or posted
  kRequestEventNotification = 23,  // the window's event notification
  kRequestPosition = 24,           // lParam: stPositionRequest_t
  kRequestSize = 25,               // lParam: stSizeRequest_t, the window's client size
  kRequestUpdate = 26,             // mark dirty and update
  kRequestZTop = 27,               // lParam: the window
  kRequestCanvasSize = 28,         // lParam: stSizeRequest_t, the back buffer's size; clears it
  kRequestBkMode = 29,             // lParam: OPAQUE or TRANSPARENT
  kRequestZTopMost = 30,           // lParam: the window
  kRequestInvalidate = 31,         // lParam: the window
  kRequestUnlinkVariables = 33,    // lParam: pointer to the control's handle
  kRequestUpdateTick = 34,         // posted by the auto-update timer
  kRequestSelectBitmap = 35,       // lParam: a bitmap, or null for the window's own buffer
  kRequestDwmFlush = 36,
  kRequestZNoTopMost = 39,  // lParam: the window
  kRequestMaximize = 40,    // lParam: the window
  kRequestMinimize = 41,    // lParam: the window
  kRequestZBottom = 42,     // lParam: the window
  kRequestBroadcast = 43,   // lParam: the value for the handlers' OnBroadcast
  kRequestMoveWindow = 45,  // lParam: stMoveRequest_t
  kRequestFitCanvas = 49,   // the back buffer cut to the client area, keeping what it shows
  // To a button (its control procedure).
  kRequestButtonMove = 0,   // lParam: stButtonMove_t
  kRequestButtonFont = 13,  // lParam: the font text
};

// Functions and callables run on the GUI thread for the caller (kRequestRunFunction and
// kRequestCallOnGui).
using GuiFunction = void (*)(void* user, void* data);
using GuiPlainFunction = int64_t (*)(void* data);
using GuiCallable = std::function<void()>;
using GuiCallableResult = std::function<int64_t()>;

// Shows (show true) or hides a control's hover text; answers whether it could.
using HoverCallback = bool (*)(CEngineHost* host, bool show, const char* text);
// The destroy callback of a control: called once with callbackUser after the control's teardown.
using ControlCallback = void (*)(void* user);

// [SECTION] Window block

// The frame a new window keeps once its maker has finished with it: the one it is made with, the
// same without its sizing frame (a top-level window that is not resizable), or none (full screen).
enum class eSettledFrame_t : uint8_t { AsMade, WithoutSizing, None };

// The per-kind block of a window's control record, filled in the create template by the window
// creator. Its texts belong to the control record once the record is made.
struct stWindowBlock_t {
  CWindowHandler* primaryHandler = nullptr;    // not owned; attached after creation
  CWindowHandler* secondaryHandler = nullptr;  // not owned
  stEngineControl_t* self = nullptr;
  uint8_t startValue = 0;
  int initialUpdateMode = 0;
  HWND hWnd = nullptr;
  stEngineWindow_t* windowRecord = nullptr;  // owned by the engine: retired at WM_DESTROY
  CTextBuf title;
  CTextBuf optionText;
  CTextBuf fontText;
  RgbColor bgColor1;
  RgbColor bgColor2;
  RgbColor textColor;
  HWND parentHwnd = nullptr;
  int parentId = 0;
  int borderStyle = 0;  // 1 border, 2 raised, 3 recessed, 4 sunken, 5 no border, 6 no border (second form)
  int hasTitle = 0;
  uint8_t childOrNoTitle = 0;
  uint8_t autoCapture = 0;
  int isChild = 0;
  int createHidden = 0;
  int sizeIsClient = 0;
  int noScrollbar = 0;
  int noCaption = 0;
  int toolWindow = 0;
  int doubleClick = 0;
  int noTaskbar = 0;
  int noOwner = 0;
  int layered = 0;
  int dropShadow = 0;
  uint8_t noAutoUpdate = 0;
  int noCursor = 0;
  int noSysMenu = 0;
  int noClose = 0;
  int localWindow = 0;
  int noSizing = 0;
  int asDialog = 0;
  int useDefaultFont = 0;
  int useDefaultColors = 0;
  int transparent = 0;
  int resizeable = 0;
  int maximize = 0;
  int frameTop = 0;
  int frameLeft = 0;
  eSettledFrame_t settledFrame = eSettledFrame_t::AsMade;  // the frame the size bound counts
  uint8_t usingSysMenu = 0;
  stEngineControl_t* parentNode = nullptr;  // the owning window's control record
};

// [SECTION] Control record

// Room for the largest per-kind block; each kind's block begins with its handler link.
constexpr size_t kKindBlockSize = 2048;

struct stEngineControl_t {
  uint8_t createHidden = 0;
  uint8_t hidden = 1;
  uint8_t creating = 0;
  uint8_t noHooks = 0;
  stEngineControl_t* linkTarget = nullptr;  // not owned: the window that also receives this one's events
  int linkType = 0;
  // Neighbours in the engine's control list. The GUI thread appends while the caller's thread
  // walks the list, so the link a walker follows is published with release and read with acquire.
  tSharedWord<stEngineControl_t*> next{nullptr};
  stEngineControl_t* prev = nullptr;
  HoverCallback hoverCallback = nullptr;
  CTextBuf hoverText;
  CEngineHost* hoverHost = nullptr;
  uint8_t hoverTextSet = 0;
  // The hover tip on show (GUI thread only): shown, and the point (client, packed as the mouse
  // message gave it) where it appeared.
  uint8_t tipShown = 0;
  LPARAM tipPoint = 0;
  CTextBuf name;
  tSharedWord<int32_t> active{0};
  int index = 0;
  stEngineWindow_t* window = nullptr;  // not owned: the own window record, or the parent's for a control
  HWND hWnd = nullptr;
  HWND hParent = nullptr;
  int createFlags = 0;
  int kind = 0;
  int x = 0, y = 0, width = 0, height = 0;
  CWinEngine* engine = nullptr;
  tSharedWord<void*> callbackUser{nullptr};
  // Taken with an exchange by whoever ends the relation first (teardown or release), so that it
  // is called at most once.
  tSharedWord<ControlCallback> callback{nullptr};
  tSharedWord<uint8_t> destroying{0};

  // The per-kind block; each kind's struct is plain data (trivially copyable), since the record
  // is made by copying the create template.
  alignas(16) unsigned char kindBlock[kKindBlockSize] = {};

  // Work run on the GUI thread for the caller (kRequestRunFunction, kRequestCallOnGui). Not owned.
  GuiFunction callFunction = nullptr;
  GuiPlainFunction callPlain = nullptr;
  const GuiCallableResult* callObject = nullptr;
  const GuiCallable* callObjectNoResult = nullptr;
  HANDLE callThread = nullptr;  // duplicated by the caller, closed by the GUI thread
  void* callUser = nullptr;
  tSharedWord<int32_t> callDone{0};
  void* callData = nullptr;

  stEngineControl_t* self = nullptr;
  int userId = 0;
  uint8_t userIdGiven = 0;
  void* attachedFrontEnd = nullptr;  // the caller-side object bound to the record; not owned

  // Used in the create template only.
  int createdKind = 0;
  uint8_t createFailed = 0;

  template <class T>
  T& Block() {
    static_assert(sizeof(T) <= kKindBlockSize && std::is_trivially_copyable_v<T>);
    return *reinterpret_cast<T*>(kindBlock);
  }
  stWindowBlock_t& WindowBlock() { return Block<stWindowBlock_t>(); }

  bool IsLive() const { return active && !destroying; }
  // x, y, width and height re-read from the system window (position in the parent's client
  // coordinates, client size); with bAlsoWindow a window's record also takes the client size.
  void RefreshRect(bool bAlsoWindow);
  bool IsLiveWindow() const { return IsLive() && kind == kKindWindow; }

  // Stores the hover callback and host; a null one clears the hover text flag. Answers true.
  bool SetHoverCallback(CEngineHost* host, HoverCallback function);
  // Calls the window's handlers for an engine event code (a, b, c, d as the code says) and answers
  // the last answer: 0 ignore, 1 handle as usual, 2 consumed, 3 handle, then call again. Without
  // a handler the answer is 1.
  int CallWindowHandler(int code, int64_t a = 0, int64_t b = 0, int64_t c = 0, void* d = nullptr);
  // The second call after an answer of 3: sets the primary handler's after flag and calls it alone.
  void CallWindowHandlerAgain(int code, int64_t a = 0, int64_t b = 0, int64_t c = 0, void* d = nullptr);
  // Offers a message to the primary window handler's raw hook: 0 go on, 1 return *result, 2 the
  // default procedure at once, 3 go on and offer it again before the default procedure.
  int OfferRawMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // Writes the message information (id, name, front end, after = false) into the window's
  // primary or secondary handler.
  void RefreshHandlerInfo();
  void RefreshSecondaryHandlerInfo();
  // Writes the message information (id, name, front end) into the control's handler of that kind
  // (engine/ControlProcs.cpp).
  void StampButtonHandler();
  void StampEditHandler();
  void StampSliderHandler();
  void StampListBoxHandler();
  void StampComboBoxHandler();

  // [SECTION] Geometry, visibility and hover text (engine/WindowOps.cpp, engine/ControlOps.cpp)
  void Redraw();
  bool Move(int x, int y);
  POINT GetLocation();
  SIZE GetSize(bool bWindow);
  // On a window's record, through its own record (self): parent-relative or screen position.
  POINT GetParentLocation();
  POINT GetScreenLocation();
  bool Show(bool bShow);
  // Stores the hover text; only a record with a hover callback and host takes it. Runs the write
  // on the GUI thread, where the hover tip reads the text.
  bool SetHoverText(const char* text);
};

// [SECTION] Window record

// The sizes of the size requests (kRequestSize and kRequestCanvasSize).
// A node of the engine's list of window records, one per live user window; each window record
// holds its own, so a node lives as long as its record (for the process's life). The GUI thread
// links and unlinks nodes while the caller's thread may walk the list (ForEachChildWindow), so the
// link a walker follows is published with release and read with acquire, and an unlinked node
// keeps its next link for a walker standing on it.
struct stWindowNode_t {
  tSharedWord<stWindowNode_t*> next{nullptr};
  stWindowNode_t* prev = nullptr;
  stEngineWindow_t* window = nullptr;  // not owned
  bool listed = false;                 // in the list now (the GUI thread's alone)
};

struct stSizeRequest_t {
  int width = 0;
  int height = 0;
};

// The block with which a window sends a widget message to another window (kRequestWidgetMessage).
struct stWidgetMessage_t {
  void* sender = nullptr;
  int value = 0;
  uint8_t otherWindow = 0;
  // A posted message travels as a heap copy that its receiver frees; a sent block stays the
  // sender's.
  uint8_t posted = 0;
};

// A font family record: the four styles of one description (the default one is "DEFAULTFONT").
// Records made from descriptions own their fonts; the engine's list keeps them for the process.
struct stFontRecord_t {
  HFONT regular = nullptr;
  HFONT bold = nullptr;
  HFONT italic = nullptr;
  HFONT boldItalic = nullptr;
  CTextBuf name;
  stFontRecord_t* next = nullptr;  // the engine's font list owns every record
  uint8_t isItalic = 0, isUnderline = 0, isStrikeOut = 0;
  char face[200] = {};  // the face the font got (not an unknown face asked for)
  wchar_t faceW[32] = {};
  char description[200] = {};
  int weight = 0, height = 0, width = 0;
};

// Capacity of a window's font ring stack.
constexpr int kFontRingSize = 32;

// A function and the value it is called with, run after a window's handlers (see
// stEngineWindow_t::SetAfterHandlers).
struct stAfterHandlers_t {
  void (*function)(void* user) = nullptr;
  void* user = nullptr;
};

// The back buffer's row stride in bytes, as it is laid out just now: a buffer larger than the
// window's client area lays out in memory only the part drawn on or shown so far (see
// DibKeepColumns), and its rows move apart as more columns are reached. Reads as an int.
struct stDibStride_t {
  const stDibColumns_t* layout = nullptr;  // null: a buffer laid out whole, `whole` bytes a row
  int whole = 0;
  operator int() const { return layout ? layout->stride.load(std::memory_order_acquire) : whole; }
  stDibStride_t& operator=(int stride) {
    layout = nullptr;
    whole = stride;
    return *this;
  }
};

struct stEngineWindow_t {
  // [SECTION] Back buffer: the DIB, its DCs and its lock words (engine/BackBuffer.cpp)
  int dibWidth = 0;  // the buffer's size (the canvas), laid out or not
  int dibHeight = 0;
  stDibStride_t dibStride;
  HBITMAP hDib = nullptr;       // the same handle as hBackBitmap
  uint32_t* dibBits = nullptr;  // owned by the DIB: 32-bit pixels, top row first, dibStride apart
  // What changed on the DIB since its last copy to the window (owned by the DIB): a writer straight
  // into dibBits notes what it wrote (NoteDibWritten), GDI drawing notes itself.
  CDibChanges* dibChanges = nullptr;
  uint8_t isToolWindow = 0;
  uint8_t isPrimary = 0;
  uint8_t isPrimary2 = 0;   // keeps the program alive while visible (the held count)
  uint8_t isDevWindow = 0;  // a developer-controls column: never a primary window
  std::atomic<uint8_t> realTime{0};
  // A switch the form layouts set on their main window (CWindow::SetEngineOption340); kept for
  // the window, no drawing or update step depends on it.
  std::atomic<uint8_t> option340{0};
  POINT curPoint{0, 0};
  int drawOpacity = 255;
  std::atomic<uint8_t> skipNextUpdate{0};
  CfPointf curPointF{0, 0};                // the current point in floating point
  stLockWord_t* shadowTextLock = nullptr;  // owned
  COLORREF drawColor = 0xFFFFFF;
  stWidgetMessage_t outMessage;
  stSizeRequest_t sizeRequest;
  int retryCount = 250;
  int retrySleep = 0;
  int blitRetryCount = 250;
  int blitRetrySleep = 0;
  uint8_t sizingAllowed = 0;
  uint8_t heightNegative = 0;
  SIZE maxClientSize{0, 0};
  SIZE minClientSize{0, 0};
  CAtomicSize clientSize{SIZE{0, 0}};  // written by the GUI thread, read by callers
  stLockWord_t* drawLock = nullptr;    // owned; the four are freed last at destruction
  stLockWord_t* blitLock = nullptr;    // owned
  stLockWord_t* paintLock = nullptr;   // owned
  stLockWord_t* textLock = nullptr;    // owned
  std::atomic<int32_t> lockReason{-1};
  std::atomic<int32_t> prevLockReason{-1};
  int groupCount = 0;
  void* groupList = nullptr;  // owned stGroupNode_t list (engine/ControlGroups.cpp)
  HRGN hDefaultClip = nullptr;

  // [SECTION] Update state (engine/Updates.cpp)
  std::atomic<int32_t> updateInterval{10};
  std::atomic<long> lastUpdate{0};
  std::atomic<long> lastUpdate2{0};
  std::atomic<uint8_t> dirty{0};
  void* shadow = nullptr;
  std::atomic<int32_t> syncAck{0};
  std::atomic<int32_t> wakeValue{0};
  std::atomic<int32_t> closeRequested{0};
  std::atomic<uint8_t> closeButtonPressed{0};
  stEngineControl_t* controlRecord = nullptr;  // not owned: the window's own control record
  std::atomic<uint8_t> immediateUpdate{0};
  std::atomic<int32_t> autoUpdate{2};
  std::atomic<int32_t> updatesEnabled{1};
  std::atomic<int32_t> drawMode{0};
  std::atomic<int32_t> onBackBuffer{0};

  // [SECTION] Text metrics and text state
  int lineHeight = 0;
  int charWidth = 0;
  int textLines = 0;
  int textRemainder = 0;
  RECT textArea{0, 0, 0, 0};
  POINT writePos{0, 0};
  std::atomic<int32_t> inSizeMove{0};
  uint8_t dragByClient = 0;
  std::atomic<HDC> hDrawDC{nullptr};
  HFONT hWindowDCOldFont = nullptr;
  HFONT hCurFont = nullptr;
  HFONT hDefaultFont = nullptr;
  HBITMAP hBackBitmap = nullptr;
  std::atomic<uint8_t> ownBitmapSelected{1};
  SIZE backBufferSize{0, 0};
  HBITMAP hBackDCOldBitmap = nullptr;
  HDC hBackDC = nullptr;
  HDC hWindowDC = nullptr;
  RECT clientRect{0, 0, 0, 0};
  HWND hWnd = nullptr;
  char* markupBuffer = nullptr;  // owned: 1001 bytes
  HFONT hBackDCOldFont = nullptr;
  HWND parentHwnd = nullptr;
  HBRUSH hBgBrush = nullptr;  // owned
  COLORREF bgColor = 0;
  COLORREF fgColor = 0;
  HFONT hSliderFont = nullptr;
  HFONT hButtonFont = nullptr;
  std::atomic<int32_t> switchBusy{0};
  int penSize = 1;
  // Written by the GUI thread's input and by the caller's GetMousePos.
  CAtomicPoint mousePos{POINT{-50000, -50000}};
  uint8_t clipOn = 0;
  HRGN hClipRegion = nullptr;
  RECT clipRect{0, 0, 0, 0};
  int firstPaintDone = 0;
  std::atomic<int32_t> resizeDoneCount{0};
  std::atomic<uint8_t> resizeDone{0};
  stFontRecord_t* fontRecord = nullptr;  // not owned: the engine's font list owns it
  int noClose = 0;
  uint8_t captureOnClick = 0;
  int64_t textSlotWord1 = 0;
  CString textSlot1;
  int64_t textSlotWord2 = 0;
  CString textSlot2;
  // The window's own dialog (the Please Wait box): a builder the caller side makes on first use;
  // owned, its items cleared when the window retires.
  std::atomic<IDialogLayout*> dialog{nullptr};
  // Scratch texts: the window's front end reserves room for 10240 characters in each
  // (kTextReserve); the serving app's debug output formats into textBuffer2 of its main window.
  // While the window is hidden by its close box an empty one gives its room back
  // (GiveBackTextReserves) until the window shows again. Both are changed under textReserveLock
  // (kept at the record's end, out of the way of the fields every call reads).
  CString textBuffer1;
  CString textBuffer2;
  static constexpr int kTextReserve = 10240;
  // Gives back the room of the scratch texts that hold no text; TakeTextReserves makes it again.
  void GiveBackTextReserves();
  void TakeTextReserves();
  CWinEngine* engine = nullptr;

  stEngineWindow_t(const stEngineControl_t* createTemplate, HWND parent, CWinEngine* owner);
  // Frees the lock words too: only for a record no other thread can have seen.
  ~stEngineWindow_t();
  // Releases what the window holds (DCs, DIB, brush, its place in the engine's lists) when its
  // window is destroyed; the record stays readable.
  void Retire();
  std::atomic<uint8_t> retired{0};
  // This window's place in the engine's window list (linked at WM_CREATE, unlinked by Retire).
  stWindowNode_t listNode;
  // Retire: the switch word and both locks, held while DCs or pixels go.
  void BeginTeardownHold();
  void EndTeardownHold();
  // With the hold: puts the back DC's first bitmap back and frees the DIB.
  void FreeDibHeld();
  stEngineWindow_t(const stEngineWindow_t&) = delete;
  stEngineWindow_t& operator=(const stEngineWindow_t&) = delete;

  void InitDCs(int width, int height);
  // Makes the back buffer's DIB; only its top-left `laidOut` is laid out in memory at first.
  void CreateBackBufferDib(int width, int height, HDC dc, SIZE laidOut);
  // The back buffer's row length in pixels once its pixels left of `right` and above `bottom` are
  // laid out: what a writer straight into dibBits uses, under the draw lock, for those pixels.
  size_t DibRowWords(int right, int bottom);
  // For a writer straight into dibBits: the pixels of area changed (the next update copies them).
  void NoteDibWritten(const RECT& area) { DibNoteChanged(dibChanges, area); }
  // The same for a one-pixel line from a to b whose pixels all lie in box.
  void NoteDibLine(POINT a, POINT b, const RECT& box) { DibNoteLine(dibChanges, a, b, box); }
  // Lays out the back buffer's part under the client area's new size, before the area shows.
  void LayOutClientArea(int width, int height);
  // Grows the back buffer to cover size; within the area bound, cut where it must be, never below
  // cover (the client area a window size leaves, which the bound took).
  void GrowBackBuffer(SIZE size, SIZE cover = {0, 0});
  // For a window its user closed and that is hidden now: keeps the back buffer's drawing
  // compressed and gives its memory back (DibPackPixels) until it is drawn on, read or shown
  // again. A canvas laid out whole (a child window's) gets a layout and, when small, pixels at a
  // new address (DibPackWhole): dibBits and dibStride follow. Nothing when the draw lock is busy
  // (the caller is drawing: the window is in use).
  void PackBackBuffer();
  // Cuts the back buffer down to the client area (never below one pixel a side), keeping the
  // pixels the area shows. For a window laid out larger than it ends up, whose canvas outside its
  // client area will never be shown.
  void FitBackBufferToClient();
  // Makes a DIB of size, laid out over laidOut, the back buffer's (not yet selected into the back
  // DC); the old one goes to *old for the caller to copy from and delete. False, with the old buffer
  // kept as it was, when none could be made. Under the draw lock.
  bool ReplaceBackBufferDib(SIZE size, SIZE laidOut, HBITMAP* old);
  // A thread that holds the draw lock through BeginDrawHold (the caller's direct-write hold) is
  // let through by its own later LockDraw/TryLockDraw calls, which only count a nesting level:
  // the lock is not re-entrant, and without this the caller would spin on itself forever.
  // Both forget what the text writer knows of its area's pixels (textInk): whoever takes the
  // lock may draw there.
  void LockDraw(int reason);
  bool TryLockDraw(int reason);
  // The text writer's own lock, which keeps that knowledge: the writer updates it as it draws.
  void LockDrawForText(int reason);
  void UnlockDraw() {
    if (!drawLock) return;
    if (OwnsDrawHold()) {
      --drawHoldNesting;
      return;
    }
    drawLock->ReleaseWithBarrier();
    WakeDeferredPaint();
  }
  // Takes the draw lock for the calling thread until EndDrawHold; false when it already holds it.
  bool BeginDrawHold(int reason);
  // Ends the calling thread's hold; false when it holds none.
  bool EndDrawHold();
  bool OwnsDrawHold() const {
    DWORD holder = drawHoldThread.load(std::memory_order_relaxed);
    return holder != 0 && holder == GetCurrentThreadId();
  }
  // A paint that found the draw lock taken validated its region and set paintDeferred; whoever
  // releases the lock next invalidates the window again, so the screen catches up. Called right
  // after the lock was let go with a barrier: the paint sets its flag, fences, then tries the lock
  // again, so either it finds the lock free or this look finds the flag (both sequentially
  // consistent steps, so neither can miss the other).
  void WakeDeferredPaint() {
    if (paintDeferred.load(std::memory_order_seq_cst) && paintDeferred.exchange(0) && hWnd)
      InvalidateRect(hWnd, nullptr, FALSE);
  }
  // The paint's side: true when the lock was taken; otherwise the paint is deferred as above.
  bool TryLockDrawForPaint(int reason);
  std::atomic<DWORD> drawHoldThread{0};
  int drawHoldNesting = 0;  // touched only by the holding thread
  std::atomic<uint8_t> paintDeferred{0};
  void LockBlit();
  void UnlockBlit() {
    if (blitLock) blitLock->Release();
  }
  bool CloseButtonPressed(bool bKeep);
  bool WindowClosing();
  bool ResetClosing();
  bool UnlinkControlVariables(HWND* handle);
  // Refreshes the line height, the client rectangle (unless keepClient) and the text area from
  // the current font. Takes the window's DC when none is given.
  void UpdateTextMetrics(HDC dc, bool keepClient);
  // Clears the client area (Cls) or the whole back buffer (ClsBuffer): colour1 alone becomes the
  // background colour; -1, -1 clears to the record's own background.
  void Cls(int colour1, int colour2) { ClearArea(colour1, colour2, false); }
  void ClsBuffer(int colour1, int colour2) { ClearArea(colour1, colour2, true); }
  void ClearArea(int colour1, int colour2, bool wholeBuffer);
  // Vertical gradient from colour1 (top) to colour2 over the client area or the whole buffer;
  // the caller holds the draw lock. The text area becomes the client rectangle.
  void GradientFill(int colour1, int colour2, int unused, bool wholeBuffer);
  uint8_t gradientOn = 0;
  int gradient1 = 0, gradient2 = 0;
  // Store the text background or text colour and set it in the drawing DC.
  bool SetTextBkColor(COLORREF colour);
  bool SetTextColor(COLORREF colour);
  // "\x" and hexadecimal digits, or any colour text; out is written only for a colour.
  bool ParseColor(const char* text, int* out) const;

  // [SECTION] Input, size and close state (engine/WindowInput.cpp, engine/WindowSize.cpp)
  // Written by the GUI thread whole, read by the caller without a lock; the drag positions are
  // guarded by mouseLock.
  std::atomic<int32_t> resizedCount{0};
  std::atomic<uint8_t> resized{0};
  std::atomic<int32_t> keyDownLParam{0};
  std::atomic<int32_t> keyDownCode{0};
  std::atomic<int32_t> charLParam{0};
  std::atomic<int32_t> charCode{0};
  std::atomic<uint8_t> charPending{0};
  uint8_t sizeMoveActive = 0;
  uint8_t sizedDuringMove = 0;
  std::atomic<uint8_t> hideWhenClosed{0};
  uint8_t captureSelfReleased = 0;
  std::atomic<HWND> closeButtonHwnd{nullptr};
  std::atomic<int32_t> menuPicked{0};
  std::atomic<int32_t> menuId{0};
  std::atomic<uint8_t> closeBlocked{0};
  std::atomic<uint8_t> captured{0};
  std::atomic<uint8_t> captureLost{0};
  uint8_t releaseCaptureOnUp = 0;
  std::atomic<uint8_t> clickSeen{0};
  POINT dragPos{0, 0};
  POINT dragPrevPos{0, 0};
  POINT dragStart{0, 0};
  POINT dragEndStart{0, 0};
  uint8_t dragPending = 0;
  stLockWord_t mouseLock;
  std::atomic<uint16_t> mouseState{0};
  std::atomic<int32_t> wheelSteps{0};
  std::atomic<uint8_t> wheelPending{0};
  POINT clickPos{0, 0};
  std::atomic<int32_t> mouseSeen{0};

  bool CaptureMouse(bool bReleaseOnUp);
  void SetClickPoint(POINT p);
  // The client rectangle, the text area and the lines that fit, under the draw lock.
  void RefreshTextArea();

  // [SECTION] Markup text (engine/MarkupText.cpp)
  // Writes text with markup tags ({red}, {FG=..}, {BG=..}, {LBG=..}, {bold}, {italic}, {20},
  // {X=..}, {} resets, {{ a brace) at the write position, wrapping and scrolling the text area.
  // With keep the last font and text colour stay current.
  void WriteMarkupText(const char* text, bool keep);
  // Converts a text into its pieces and tags; false when it is to be written as it stands.
  bool ParseMarkupTag(const char* text, std::vector<stMarkupItem_t>& out);
  // INT_MIN leaves a coordinate as it is.
  void SetWritePos(int x, int y);
  bool PushColors(COLORREF text, COLORREF background);
  bool PopColors(int n);
  bool ScrollUp(int dy, bool moveWritePos);
  // Text with a soft shadow below and right of it (engine/ShadowText.cpp).
  void WriteShadowText(int x, int y, const char* text);
  // Writes a non-empty text, then releases textLock, which the caller took.
  void WriteText(const char* text, int unused, bool keep);
  // Takes textLock, waiting for a write of another thread to end; false without a lock word.
  bool LockText();
  void SkipNextUpdate() {
    if (immediateUpdate) skipNextUpdate = 1;
  }
  // Opaque (true) or transparent text backgrounds in both DCs, set on the GUI thread.
  void SetOpaqueText(bool opaque) { SendMessageW(hWnd, kEngineMessage, kRequestBkMode, opaque ? 2 : 1); }
  // What the text writer knows of its text area, so that scrolling moves only the columns that
  // can hold more than the background (moving background over background changes no pixel):
  // from column right[r] on, row r of `area` is all `colour`. Kept only while the writer alone
  // has drawn since (any other draw lock forgets it) and only under the draw lock.
  struct stTextInk_t {
    bool known = false;
    RECT area{0, 0, 0, 0};
    COLORREF colour = 0;
    std::vector<int> right;
  } textInk;
  // Scrolls of the text area the writer has not yet applied to the back buffer. A line written
  // across the area's bottom scrolls the whole area; a run of such lines would move every pixel of
  // the area once per line. Instead the area lives, for the run, in a side bitmap whose first
  // `period` rows are a ring: a scroll only turns the ring's row offset, and no row of the area
  // moves until the run ends. A row of the area comes to the side when a draw first reaches it
  // (the rows scrolled in at the bottom, and those above them a line's ink reaches); the others
  // stay in the back buffer, `shift` rows lower than they now stand. The writer draws on the side
  // (through hBackDC, with the side bitmap selected in it while the writer draws, never past the
  // end of a write); a draw whose rows run past the ring's end has the ring's first rows copied
  // to the guard rows after it for the call, and back after it. Whoever takes the draw lock next
  // finds the back buffer as the scrolls would have left it: LockDraw and TryLockDraw apply the
  // run first. The side (the area's width by its bottom plus 256 ring rows plus 256 guard rows)
  // is kept once made; its pixels hold memory while the window goes on writing at its bottom, so
  // that each frame's run finds its rows' pages in place, and give it back once no run has used
  // them for kSideKeepMs (GiveBackIdleSide, on the GUI thread; a side too small for memory of its
  // own, under about 1 MB, keeps it). Only under the draw lock.
  struct stPendingScroll_t {
    bool active = false;
    RECT area{0, 0, 0, 0};  // the text area of the run; the side holds its rows, columns from 0
    int offset = 0;         // side row = (back-buffer row + offset) modulo period
    int from = 0;           // the area's rows from this one down are on the side
    int shift = 0;          // the rows above `from` are back-buffer rows this much lower
    HBITMAP side = nullptr;
    uint32_t* sideBits = nullptr;
    int sideWidth = 0, sideHeight = 0;
    int period = 0;         // rows of the ring; the rows after it are the guard
    bool selected = false;  // the side is selected in hBackDC (with selectedOffset as its origin)
    int selectedOffset = 0;
    // Ring row r is all the band colour `colour` left of column left[r] and from column right[r]
    // on (all of it when right[r] <= left[r]), so that band fills and copies touch only what may
    // differ.
    COLORREF colour = 0;
    std::vector<int> left, right;
    long lastRun = 0;  // QuorClockMs() when the last run was applied
  } pendingScroll;
  // Set (under the draw lock) when a run was applied and the side still holds its pages; cleared
  // when they go back. The GUI thread reads it without the lock to skip windows with nothing to
  // give back.
  std::atomic<uint8_t> sideKept{0};
  // How many times the side's pages went back at the GUI thread's give-back; for tests.
  std::atomic<uint32_t> sideGiveBacks{0};
  // On the GUI thread, from the engine's side timer: gives the side's pages back when no run is
  // held back and none was applied for kSideKeepMs. Only tries the draw lock (a caller holding it
  // may be waiting on the GUI thread). True when the window keeps nothing that a later tick should
  // give back.
  bool GiveBackIdleSide(long now);
  // Selects the back buffer's own bitmap into hBackDC again, with no origin, when the writer left
  // the side there.
  void DeselectSide();
  // Copies the area back into the back buffer as the run's scrolls leave it; the caller holds the
  // draw lock.
  void ApplyPendingScroll() { EndPendingScroll(true); }
  // Ends the run: its rows are copied into place (moveRows), or left where they are for a caller
  // about to write every pixel of the run's area (a clear), to whom the copy would be a pass over the
  // area for nothing. The caller holds the draw lock.
  void EndPendingScroll(bool moveRows);
  // Applies the run and frees the side bitmap.
  void FreePendingScroll();
  // On (the default), runs of scrolls are held back as above; off, every scroll moves the back
  // buffer's pixels at once. For tests that compare the two.
  static void HoldBackTextScrolls(bool on);
  int leftMargin = 0;
  int lineGap = 0;
  int tallestLine = 0;
  uint8_t writtenOnLine = 0;
  uint8_t wrapStart = 0;
  uint8_t wrapOn = 0;
  int noScrolling = 0;
  uint8_t centreVertically = 0;
  struct stColorPair_t {
    COLORREF background, text;
  } colorRing[32] = {};
  int colorRingCount = 0;
  int colorRingNext = 0;

  // [SECTION] Fonts (engine/Fonts.cpp)
  // The font of a description such as "Arial,15" or "arial,13,bold,+italic". name (may be null)
  // names the cache record and is looked up first; companions receives the "+" bits (1 bold,
  // 2 italic). mode 0: find or make, and make it current; 1: find or make only; 2: look up by name
  // only. Null when no font results; a null or empty description answers the current font.
  HFONT MakeFont(const char* description, const char* name, uint8_t* companions, int mode);
  // Selects the font into the window's DCs as the current font; null does nothing.
  HFONT SetFont(HFONT font);
  // Remembers the current font on the ring and makes font (when not null) current. A full ring
  // refuses: false, and nothing changes, so callers pop only what they pushed.
  bool PushFont(HFONT font);
  HFONT PopFont(int n);
  HFONT GetCurrentFont() const { return hCurFont; }
  HFONT fontRing[kFontRingSize] = {};
  int fontRingCount = 0;
  int fontRingNext = 0;

  // [SECTION] Drawing primitives (engine/Primitives.cpp)
  // Each draws into hDrawDC under the draw lock, then applies the after-draw rule. A colour below
  // 0 is no colour: a fill takes drawColor, a pen the fill colour.
  void DrawEllipse(int x, int y, int width, int height, int fill, int pen, bool noFill);
  void DrawRectangle(int x, int y, int width, int height, int fill, int pen, bool noFill);
  void DrawPolygon(const POINT* points, int count, int fill, int pen, bool noFill);
  void DrawTriangle(POINT a, POINT b, POINT c, int fill, int pen, bool noFill);
  void DrawQuadrangle(POINT a, POINT b, POINT c, POINT d, int fill, int pen, bool noFill);
  void SetPixel(int x, int y, int colour);
  // keepPoint: the line's end also becomes the record's current point (curPoint), set under the
  // same hold of the draw lock as the line.
  void DrawLine(int x1, int y1, int x2, int y2, int colour, bool keepPoint = false);
  bool LineTo(int x, int y, int colour);
  // 0x80000000 for x or y: a coordinate that is not given (the point stays).
  bool MoveTo(int x, int y, int colour);
  bool MoveToF(float x, float y, int colour);
  // Takes the draw lock but leaves marking and updating to the caller.
  bool GradientFillRect(int x, int y, int width, int height, int colour1, int colour2, bool horizontal);
  // 24-bit pixels, rows padded to 4 bytes, bottom row first for a positive height. bytes is the
  // length of the pixel buffer: a buffer shorter than the bitmap it claims is refused.
  bool BlitBitmapBits(int x, int y, int width, int height, const void* bits, size_t bytes);
  bool BlitBitmap(int x, int y, const stBitmap24_t& bitmap);
  // The source rectangle must lie inside the bitmap (a 0 side of bitmapSize takes the source's).
  bool StretchBitmap(POINT dest, SIZE destSize, POINT source, SIZE sourceSize, const void* bits, size_t bytes,
                     SIZE bitmapSize);
  HDC GetDC() const { return hDrawDC; }
  // The solid pen (when wider than one pixel: thinner ones are the DC's own pen) and the brush of
  // the last primitive drawn, kept for the next one of the same width and colour so that a run of
  // lines or shapes makes no GDI object per call. Owned by the window,
  // never handed out, and touched only while the draw lock is held; freed by Retire.
  HPEN keptPen = nullptr;
  int keptPenWidth = 0;
  COLORREF keptPenColor = 0;
  HBRUSH keptBrush = nullptr;
  COLORREF keptBrushColor = 0;
  HPEN KeptPen(int width, COLORREF colour);
  HBRUSH KeptBrush(COLORREF colour);
  void FreeKeptObjects();
  // A line written straight into the back buffer leaves the end point here instead of moving the
  // DC's current position (a GDI call each): pendingPointDc is the DC it belongs to, null when
  // nothing waits. Every primitive that draws from the DC's current position settles it first
  // (SettleDcPoint); one that sets the position anew drops it (ForgetDcPoint). Touched only while
  // the draw lock is held.
  HDC pendingPointDc = nullptr;
  POINT pendingPoint{0, 0};
  void SettleDcPoint();
  void ForgetDcPoint();

  // [SECTION] Requests and events (engine/Events.cpp)
  bool PostWakeEvent(int value);
  bool SendWakeEvent(int value);
  bool QueryEventPending(bool peek);

  // The after-handler hook: run on the GUI thread each time the window's handlers have seen an
  // event or an engine request, for a caller-side object that follows the window's input (the
  // mouse region). The owner keeps the hook record alive while it is set; the engine never knows
  // what it serves.
  // Set: false when another owner's hook is set. Clear: only the owner's own hook; off the GUI
  // thread it also waits for a run in progress, so the owner may be freed once it returns.
  bool SetAfterHandlers(const stAfterHandlers_t* hook);
  void ClearAfterHandlers(const stAfterHandlers_t* hook);
  void RunAfterHandlers();
  std::atomic<const stAfterHandlers_t*> afterHandlers{nullptr};  // not owned
  std::atomic<int32_t> afterHandlersRunning{0};

  // [SECTION] Updates and the drawing target (engine/Updates.cpp)
  int Blit(bool bForce);
  bool Update(int minMs, bool bEnable, bool bLocked);
  bool UpdateIfDue(bool bIfDirty, bool bForce);
  bool SetAutoUpdate(bool bOn, bool bTimer);
  bool SetUpdateMode(bool bImmediate);
  bool SetNoUpdate(bool bNoUpdate);
  // The rule every drawing operation applies after drawing: releases the draw lock, marks the
  // back buffer changed and updates the screen as the update mode says.
  void AfterDrawUpdate();
  // The same rule for a caller whose draw lock was already released (by a CDrawLock guard).
  void AfterDrawUnlocked();
  void OnPaint();
  bool IsObscured();
  void DrawToBackBuffer();
  void DrawToWindow();

  // [SECTION] Control groups (engine/ControlGroups.cpp)
  // The id of the group of that name and type (a typeless group takes the type), made when
  // needed; 0 when it cannot be made. A user id of 0 or kGroupNoUserId means none.
  int RegisterGroup(const char* name, int type, int userId);
  // The member count after adding; 0 when no group has that id and type or the array cannot grow.
  int AddGroupMember(int groupId, stEngineControl_t* record, int type);
  // Sets the member value of the record in the first group whose id or user id is key.
  bool SetGroupMemberValue(int key, stEngineControl_t* record, int value);
  // After a radio button was pressed: its partners in its button group that are in its new state
  // are flipped.
  void UncheckRadioGroup(stEngineControl_t* pressed);
  stGroupNode_t* FindGroupNode(const char* name);
  // The first group whose id or user id is key.
  stGroupNode_t* FindGroupByKey(int key);
  int GetGroupId(const char* name);
  stGroupNode_t* FirstGroup() const;

  // [SECTION] Option-text readers (engine/OptionTextScan.cpp)
  // Keys are ASCII words matched case-insensitively as whole keys; a key text that begins with ';'
  // lists synonyms (";Name;Title"), tried in list order. A null or empty text or key finds nothing.

  // The value of the first accepted Key=Value pair, or null. The result lives in a buffer of the
  // calling thread that the next call of the same function overwrites.
  static const char* OptGetValue(const char* text, const char* key);
  // As OptGetValue, for the first synonym found; a key without ';' is one key.
  static const char* OptGetValueSyn(const char* text, const char* keys);
  // The start of the raw value after '=' inside text, or null.
  static const char* OptFindValue(const char* text, const char* key);
  // True when the word stands alone, as a word without a value.
  static bool OptHasWord(const char* text, const char* word);
  // True when the key stands alone or has a value beginning with T, t or 1.
  static bool OptGetBoolValue(const char* text, const char* key);
  static bool OptGetBoolSyn(const char* text, const char* keys);
  // OptGetBoolSyn when it is true, else the default: a key with a false value gives the default.
  static bool OptGetBool(bool defaultValue, const char* text, const char* keys);

  // [SECTION] Per-window operations of the caller (engine/WindowOps.cpp, engine/ControlOps.cpp)
  // They take the record as their first argument: a null record (a window that is gone) answers
  // false, 0 or 0,0 and changes nothing.
  static bool GetClientSize(stEngineWindow_t* w, SIZE* out);
  // Shows or hides the window and hands the keyboard focus on; counts the visible windows again.
  static bool ShowWindow(stEngineWindow_t* w, bool bShow);
  static bool SetPrimaryWindow(stEngineWindow_t* w, bool bPrimary);
  static bool SetKeepOpen(stEngineWindow_t* w, bool bKeepOpen);
  static bool SetWindowTitle(stEngineWindow_t* w, const char* text);
  static bool SimulateClose(stEngineWindow_t* w);
  static bool SetClosing(stEngineWindow_t* w);
  static bool SetCloseButton(stEngineWindow_t* w, HWND button);

  // Mouse state: each bit accessor answers its bit and clears it unless asked to keep it.
  static bool MouseButtonDown(stEngineWindow_t* w);
  static bool MouseMoved(stEngineWindow_t* w, bool bKeep);
  static bool MouseClicked(stEngineWindow_t* w, bool bKeep);
  static bool MouseRightPressed(stEngineWindow_t* w, bool bKeep);
  static bool MouseRightClicked(stEngineWindow_t* w, bool bKeep);
  // These two keep their bit only for bKeep given as exactly 1.
  static bool MouseDragEvent(stEngineWindow_t* w, int bKeep);
  static bool MouseDragEnded(stEngineWindow_t* w, int bKeep);
  static bool GetMouseClickPos(stEngineWindow_t* w, int* x, int* y);
  static POINT GetDragStart(stEngineWindow_t* w);
  static bool GetMousePos(stEngineWindow_t* w, int* x, int* y);

  // Drawing and text state. The pen width is that of the engine's own GDI drawing; a negative
  // width is stored as 0, and a null record reads as 0.
  static COLORREF GetDrawColor(stEngineWindow_t* w);
  static int GetPenSize(stEngineWindow_t* w);
  static void SetPenSize(stEngineWindow_t* w, int n);
  static int GetBkMode(stEngineWindow_t* w);
  static bool SetBkMode(stEngineWindow_t* w, int mode);
  static void SetWriteColumn(stEngineWindow_t* w, int n);
  static bool SetLineGap(stEngineWindow_t* w, int n);
  static bool SetWordWrap(stEngineWindow_t* w, bool bWrap);
  // A clip rectangle for drawing and text; a second one is refused until the first is cleared.
  static bool ClipWindow(stEngineWindow_t* w, int left, int top, int right, int bottom, bool bAllowScroll);
  static bool ClearClipRegion(stEngineWindow_t* w);
  static int SetDirectMode(stEngineWindow_t* w, bool bNoSwitch);
  static bool SetRealTime(stEngineWindow_t* w, bool bRealTime);
  uint8_t clipAllowScroll = 0;

  // Widget messages to another window (kRequestWidgetMessage) and the event link.
  static bool PostToWindow(stEngineWindow_t* w, HWND target, void* sender, int value);
  static bool SendToWindow(stEngineWindow_t* w, HWND target, void* sender, int value);
  static stEngineControl_t* SetTransparentParent(stEngineWindow_t* w, stEngineWindow_t* other);

  // Button groups (engine/GroupOps.cpp). Members are looked up by their control index; only those
  // that are live buttons take part, the others are passed over.
  // The first group whose id or user id is key.
  static stGroupNode_t* FindGroup(stEngineWindow_t* w, int key);
  // The value of the first checked member; with none checked, -1 when the smallest value is 0 or
  // less, else 0.
  static int GetGroupChecked(stEngineWindow_t* w, stGroupNode_t* group);
  // Member n of the group, when it is a live button.
  static stEngineControl_t* FindGroupButton(stEngineWindow_t* w, int key, int n);
  static stEngineControl_t* FindGroupButtonByName(stEngineWindow_t* w, const char* name, int n);
  // Whether a member was pressed; the last pressed gives the value (also kept as the group's
  // checked value). The pressed flags are cleared unless kept.
  static bool GroupPressed(stEngineWindow_t* w, int key, bool bKeep, int* out);
  // Checks the members whose value is the value and unchecks the rest; whether any matched.
  static bool SetGroupChecked(stEngineWindow_t* w, int value, stGroupNode_t* group);

  // Other names some callers use for the operations above.
  static bool SetTitle(stEngineWindow_t* w, const char* text) { return SetWindowTitle(w, text); }
  static bool PressCloseButton(stEngineWindow_t* w) { return SimulateClose(w); }
  static bool SetClipRect(stEngineWindow_t* w, int left, int top, int right, int bottom, bool bAllowScroll) {
    return ClipWindow(w, left, top, right, bottom, bAllowScroll);
  }
  static bool PostWidgetMessage(stEngineWindow_t* w, HWND target, void* sender, int value) {
    return PostToWindow(w, target, sender, value);
  }
  void SetWritePosXY(int x, int y) { SetWritePos(x, y); }
  bool SetWritePosX(int x) {
    writePos.x = ClampCoord(x);
    return true;
  }
  static bool GetGroupPressed(stEngineWindow_t* w, int key, bool bKeep, int* out) {
    return GroupPressed(w, key, bKeep, out);
  }
  static stGroupNode_t* FindGroupById(stEngineWindow_t* w, int key) { return FindGroup(w, key); }
  static int GetGroupIdByName(stEngineWindow_t* w, const char* name) { return w ? w->GetGroupId(name) : 0; }

  std::mutex textReserveLock;  // see textBuffer1
};

// Takes a window's draw lock for a scope.
class CDrawLock {
 public:
  CDrawLock(stEngineWindow_t* window, int reason) : m_window(window) { m_window->LockDraw(reason); }
  ~CDrawLock() { m_window->UnlockDraw(); }
  CDrawLock(const CDrawLock&) = delete;
  CDrawLock& operator=(const CDrawLock&) = delete;

 private:
  stEngineWindow_t* m_window;
};

// [SECTION] Engine-side records

// One event hook, run by RaiseEvent with the window handle, the user value and the data value.
struct stEventHook_t {
  void (*function)(HWND hwnd, int64_t user, int64_t data) = nullptr;
  int64_t user = 0;
  int64_t data = 0;
  uint8_t skip = 0;
  void* ownerKey = nullptr;
  int index = 0;
};

// Request blocks of kRequestCompatibleBitmap, kRequestDcFunction and kRequestDibSection.
struct stBitmapRequest_t {
  HDC dc = nullptr;
  int width = 0;
  int height = 0;
  uint8_t topDown = 0;
};
struct stDcFunctionRequest_t {
  HDC dc = nullptr;
  void (*function)(HDC dc) = nullptr;
};
struct stMoveRequest_t {
  HWND hwnd = nullptr;
  int x = 0;
  int y = 0;
};
struct stPositionRequest_t {
  int x = 0;
  int y = 0;
};

// The per-kind block of a menu record: the menu and the window whose menu bar it is (or is to be).
struct stMenuData_t {
  void* handler = nullptr;
  HMENU menu = nullptr;  // owned by the system: destroyed with the window it is attached to
  HWND owner = nullptr;
};

// One gradient rectangle from colour1 at the top left to colour2 at the bottom right, through the
// engine's optional gradient function; false when it is missing or fails.
bool EngineGradientFill(CWinEngine* engine, HDC dc, RECT r, int colour1, int colour2, bool horizontal);
// What a window's frame (caption, borders, menu bar) adds to its client area as the window shows
// when it is not minimised: a minimised window has no client area, so its frame is the one its
// style gives the restored window.
SIZE WindowFrameSize(HWND hwnd);
// The whole window rectangle a window has, or, minimised or maximised, the one it is restored to.
RECT RestoredWindowRect(HWND hwnd);
// A compatible DC, tried up to 10000 times with Sleep(0) between failures for at most 200 ms.
HDC RetryCompatibleDC(HDC dc);
// GDI creation routed to the GUI thread when a window is given.
HDC EngineCreateCompatibleDC(HWND window, HDC dc, int* out);
HBITMAP EngineCreateCompatibleBitmap(HWND window, HDC dc, int width, int height, int* tries);
// A monochrome bitmap from 8-bit values, one per pixel, top row first: a bit is set where the
// value exceeds the threshold (clamped to 0..254). Null for bad sizes, missing bytes or no memory.
HBITMAP MakeMaskBitmapFromBytes(const uint8_t* bytes, int width, int height, int threshold);
// The monochrome bitmap of a bitmap's 8-bit mask (as MakeMaskBitmapFromBytes); null when the
// bitmap has no mask.
HBITMAP MakeMaskBitmap(const stBitmap24_t& bitmap, int threshold);

}  // namespace Quor
