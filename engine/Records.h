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
#include <type_traits>

#include "controls/DialogBuilder.h"
#include "core/Color.h"
#include "core/String.h"
#include "core/TextBuf.h"
#include "platform/Win32.h"

namespace Quor {

class CWinEngine;
class CEngineHost;
class CWindowHandler;
struct stEngineWindow_t;
struct stEngineControl_t;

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
  bool IsHeld() const { return word.load(std::memory_order_relaxed) != 0; }
};

// Kind codes of control records.
constexpr int kKindButton = 2;
constexpr int kKindWindow = 4;
constexpr int kKindListBox = 7;
constexpr int kKindEditBox = 8;
constexpr int kKindSlider = 9;
constexpr int kKindComboBox = 10;
constexpr int kKindMenu = 32771;  // bit 15 set: menus are records without a window of their own

// The private message of every request to the GUI thread; the sub-code goes in wParam.
constexpr UINT kEngineMessage = WM_USER + 22;

// Functions and callables run on the GUI thread for the caller (engine sub-codes 3 and 46).
using GuiFunction = void (*)(void* user, void* data);
using GuiPlainFunction = int64_t (*)(void* data);
using GuiCallable = std::function<void()>;
using GuiCallableResult = std::function<int64_t()>;

// Shows (show true) or hides a control's hover text; answers whether it could.
using HoverCallback = bool (*)(CEngineHost* host, bool show, const char* text);
// The destroy callback of a control: called once with callbackUser after the control's teardown.
using ControlCallback = void (*)(void* user);

// [SECTION] Window block

// The per-kind block of a window's control record, filled in the create template by the window
// creator. Its texts belong to the control record once the record is made.
struct stWindowBlock_t {
  CWindowHandler* primaryHandler = nullptr;    // not owned; attached after creation
  CWindowHandler* secondaryHandler = nullptr;  // not owned
  stEngineControl_t* self = nullptr;
  uint8_t startValue = 0;
  int initialUpdateMode = 0;
  HWND hWnd = nullptr;
  stEngineWindow_t* windowRecord = nullptr;  // owned by the engine: freed at WM_DESTROY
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
  uint8_t usingSysMenu = 0;
  stEngineControl_t* parentNode = nullptr;  // the owning window's control record
};

// The per-kind block of a list box's control record. FIXME: the list box's own fields (items,
// selection state) join it with the list box operations.
struct stListBoxData_t {
  void* handler = nullptr;
  stEngineControl_t* self = nullptr;
  HWND hParent = nullptr;
  uint8_t clientEdge = 0;
  uint8_t noScroll = 0;
  uint8_t noBorder = 0;
  HFONT font = nullptr;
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
  void* callbackUser = nullptr;
  ControlCallback callback = nullptr;
  tSharedWord<uint8_t> destroying{0};

  // The per-kind block; each kind's struct is plain data (trivially copyable), since the record
  // is made by copying the create template.
  alignas(16) unsigned char kindBlock[kKindBlockSize] = {};

  // Work run on the GUI thread for the caller (engine sub-codes 3 and 46). Not owned.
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
  bool IsLiveWindow() const { return IsLive() && kind == kKindWindow; }

  // Stores the hover callback and host; a null one clears the hover text flag. Answers true.
  bool SetHoverCallback(CEngineHost* host, HoverCallback function);
  // Calls the window's handlers for an engine event code (a, b, c, d as the code says) and answers
  // the last answer: 0 ignore, 1 handle as usual, 2 consumed, 3 handle, then call again. Without
  // a handler the answer is 1.
  int CallWindowHandler(int code, int64_t a = 0, int64_t b = 0, int64_t c = 0, void* d = nullptr);
};

// [SECTION] Window record

// The sizes of the size requests (per-window sub-codes 25 and 28).
struct stSizeRequest_t {
  int width = 0;
  int height = 0;
};

// The block with which a window sends a widget message to another window (sub-code 22).
struct stWidgetMessage_t {
  void* sender = nullptr;
  int value = 0;
  uint8_t otherWindow = 0;
};

// A font family record: the four styles of one description (the default one is "DEFAULTFONT").
struct stFontRecord_t {
  HFONT regular = nullptr;
  HFONT bold = nullptr;
  HFONT italic = nullptr;
  HFONT boldItalic = nullptr;
  CTextBuf name;
  stFontRecord_t* next = nullptr;  // the engine's font list owns every record
};

struct stEngineWindow_t {
  // [SECTION] Back buffer: the DIB, its DCs and its lock words (engine/BackBuffer.cpp)
  int dibWidth = 0;
  int dibHeight = 0;
  int dibStride = 0;
  HBITMAP hDib = nullptr;      // the same handle as hBackBitmap
  uint32_t* dibBits = nullptr;  // owned by the DIB: 32-bit pixels, top row first
  uint8_t isToolWindow = 0;
  uint8_t isPrimary = 0;
  uint8_t isPrimary2 = 0;
  std::atomic<uint8_t> realTime{0};
  POINT curPoint{0, 0};
  int drawOpacity = 255;
  std::atomic<uint8_t> skipNextUpdate{0};
  float curPointX = 0, curPointY = 0;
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
  SIZE clientSize{0, 0};
  stLockWord_t* drawLock = nullptr;   // owned; the four are freed last at destruction
  stLockWord_t* blitLock = nullptr;   // owned
  stLockWord_t* paintLock = nullptr;  // owned
  stLockWord_t* textLock = nullptr;   // owned
  std::atomic<int32_t> lockReason{-1};
  std::atomic<int32_t> prevLockReason{-1};
  int groupCount = 0;
  void* groupList = nullptr;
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
  POINT mousePos{-50000, -50000};
  uint8_t clipOn = 0;
  HRGN hClipRegion = nullptr;
  RECT clipRect{0, 0, 0, 0};
  int firstPaintDone = 0;
  std::atomic<int32_t> resizeDoneCount{0};
  std::atomic<uint8_t> resizeDone{0};
  stFontRecord_t* fontRecord = nullptr;  // not owned: the engine's font list owns it
  int noClose = 0;
  uint8_t autoCapture = 0;
  int64_t textSlotWord1 = 0;
  CString textSlot1;
  int64_t textSlotWord2 = 0;
  CString textSlot2;
  CDialogBuilder dialog;
  CString textBuffer1;
  CString textBuffer2;
  CWinEngine* engine = nullptr;

  stEngineWindow_t(const stEngineControl_t* createTemplate, HWND parent, CWinEngine* owner);
  // Frees the lock words too: only for a record no other thread can have seen.
  ~stEngineWindow_t();
  // Releases what the window holds (DCs, DIB, brush, its place in the engine's lists) when its
  // window is destroyed; the record stays readable.
  void Retire();
  std::atomic<uint8_t> retired{0};
  stEngineWindow_t(const stEngineWindow_t&) = delete;
  stEngineWindow_t& operator=(const stEngineWindow_t&) = delete;

  void InitDCs(int width, int height);
  void CreateBackBufferDib(int width, int height, HDC dc);
  void GrowBackBuffer(SIZE size);
  void LockDraw(int reason);
  bool TryLockDraw(int reason);
  void UnlockDraw() {
    if (drawLock) drawLock->Release();
  }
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
  // Store the text background or text colour and set it in the drawing DC.
  bool SetTextBkColor(COLORREF colour);
  bool SetTextColor(COLORREF colour);
  // "\x" and hexadecimal digits, or any colour text; out is written only for a colour.
  bool ParseColor(const char* text, int* out) const;

  // [SECTION] Requests and events (engine/Events.cpp)
  bool PostWakeEvent(int value);
  bool SendWakeEvent(int value);
  bool QueryEventPending(bool peek);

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
  void OnPaint();
  bool IsObscured();
  void DrawToBackBuffer();
  void DrawToWindow();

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

// A node of the engine's list of window records, one per live user window.
struct stWindowNode_t {
  stWindowNode_t* next = nullptr;
  stWindowNode_t* prev = nullptr;
  stEngineWindow_t* window = nullptr;  // not owned
};

// Request blocks of engine sub-codes 18, 38 and 44 (and per-window sub-code 18).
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

// A compatible DC, tried up to 10000 times with Sleep(0) between failures for at most 200 ms.
HDC RetryCompatibleDC(HDC dc);
// GDI creation routed to the GUI thread when a window is given.
HDC EngineCreateCompatibleDC(HWND window, HDC dc, int* out);
HBITMAP EngineCreateCompatibleBitmap(HWND window, HDC dc, int width, int height, int* tries);
// A monochrome bitmap from 8-bit values, one per pixel, top row first: a bit is set where the
// value exceeds the threshold (clamped to 0..254). Null for bad sizes, missing bytes or no memory.
HBITMAP MakeMaskBitmapFromBytes(const uint8_t* bytes, int width, int height, int threshold);

}  // namespace Quor
