// CWindow: the caller-side object of one toolkit window. It is bound to the engine's window by
// index, forwards its operations to the engine and is the window's primary event handler.
// Invariants:
// - Every operation checks the binding first (engine, window record, valid flag) and answers its
//   neutral value when the window is not there: false, 0, -1 for an id, null, "" or 0, 0.
// - A CWindow outlives its window. When the engine destroys the window, the destroy callback
//   registered at binding unbinds the object (under the binding lock) and never deletes it; the
//   records it pointed at are kept readable by the engine, so a snapshot taken before the unbind
//   stays safe to read.
// Where each group is implemented: window/Window.cpp (fallback, binding, closing, accessors, sync
// and lock), window/WindowOptions.cpp (option text), window/WindowSettings.cpp (settings),
// window/HostWindows.cpp (the engine host's window creators).
#pragma once

#include <atomic>
#include <cstdint>

#include "core/Color.h"
#include "core/SpinLock.h"
#include "core/String.h"
#include "engine/Handlers.h"
#include "platform/Win32.h"

namespace Quor {

class CWinEngine;
class CEngineHost;
class CQuorkit;
class CWindowRegistry;
class CTextWidget;
class CMouseRegion;
struct stEngineWindow_t;
struct stEngineControl_t;
struct stWindowRegEntry_t;

// A whole file or text read into memory.
struct stDataBuffer_t {
  int size = 0;
  uint8_t* data = nullptr;  // heap block (malloc)
};
// Frees the data when set and empties the record.
void DataBufferFree(stDataBuffer_t& buffer);

// Results of the option readers.
struct stOptInt_t {
  int value = 0;
  bool present = false;
};
struct stOptPair_t {
  int a = 0, b = 0;
  bool valid = false;
};
struct stOptColor_t {
  RgbColor color;
  bool present = false;
};

// The value that marks an unset coordinate or area.
constexpr int kUnsetCoord = INT32_MIN;

// What a window keeps beside the engine's records, made at binding.
struct stWinExtras_t {
  CTextWidget* attachedWidget = nullptr;  // owned: a caption label that follows the window
  int sysMenuItemCount = 0;
  uint8_t separatorAdded = 0;
  uint8_t restorePosition = 0;
  int windowType = 0;           // 0 ordinary, 1 owns ownedObject, 2 wraps another window
  void* ownedObject = nullptr;  // owned when windowType is 1
  int desktopWidth = 0, desktopHeight = 0;
  CMouseRegion* mouseRegion = nullptr;             // owned; made on first use
  stColorGradient_t* radialColors = nullptr;       // owned
  POINT* radialCenter = nullptr;                   // owned
  POINT* lastRadialCenter = nullptr;               // owned
  uint8_t radialOn = 0;
  int brushGradientArea[4] = {kUnsetCoord, kUnsetCoord, kUnsetCoord, kUnsetCoord};
  int penGradientArea[4] = {kUnsetCoord, kUnsetCoord, kUnsetCoord, kUnsetCoord};
  int brushGradientAngle = 0, penGradientAngle = 0;
  uint8_t clsSkipsUpdate = 0;
};

class CWindow : public CWindowHandler {
 public:
  CWindow();
  ~CWindow() override;
  CWindow(const CWindow&) = delete;
  CWindow& operator=(const CWindow&) = delete;

  // The process's shared unbound window, handed out where a window does not exist. What is
  // changed through it lasts only until the next CWindow is made.
  static CWindow& Fallback();

  // [SECTION] Binding and lifecycle
  // Binds to the engine window with that 1-based index; index 0 or no engine leaves it unbound.
  void InitWindow(int index, CWinEngine* engine, CQuorkit* application, CEngineHost* host);
  // The engine host's form (the link is the host's window link): the application comes from the
  // host.
  void InitWindow(int index, CWinEngine* engine, void* windowLink, CEngineHost* host);
  // Hides the window, lets go of its handlers and asks the engine to close it; the object stays
  // and answers neutrally from then on. False when not valid.
  bool CloseWindow();
  bool SetWindowClosing(bool closing);

  // [SECTION] Accessors
  // True while the index, engine and record are set; the valid flag is not looked at, so a
  // window closed from the caller's side still answers true until its window is destroyed.
  bool isValid();
  bool isVisible();
  int GetWindowIndex() const { return m_index; }
  HWND GetWindowHandle();
  HDC GetWindowDC();
  CEngineHost* GetEngineHost();
  CWindowRegistry* GetLiveWindowRegistry();
  int GetControlID();
  const char* GetName();
  SIZE GetDesktopSize();
  int GetDrawOpacity();
  bool SetDrawOpacity(int opacity);
  bool SetDrawOpacity(float opacity);
  RgbColor GetDefaultBgColor();
  RgbColor GetDefaultFgColor();
  bool SetDrawnFlag(bool drawn);
  bool SetWinControlValue(int value);
  void SetEngineMode(bool mode1);
  bool SetTransparentParent(CWindow* other);
  bool SetSecondaryMessageHandler(CWindowHandler* handler, void* user);
  CWindowRegistry* AcquireLinkedWindowEntry(int* key, stWindowRegEntry_t** entry);
  void RegisterWidget(void* object, void* data);
  void UnregisterWidget(void* object);
  void SetMainWindowFlag(bool on) { m_mainWindowFlag = on; }
  bool IsMainWindow() const { return m_mainWindowFlag; }
  stWinExtras_t* GetExtras() { return m_extras; }
  CWindow* GetParentWindow() { return m_parentWindow; }
  void SetLinkedChild(CWindow* child) { m_linkedChild = child; }

  // [SECTION] Events and waiting (window/WindowEvents.cpp)
  // The script's event loop call: true at once on the first call, then true after each event.
  // False for an unbound window, once the window is closing (calls past the 2001st sleep 100 ms
  // first), when the window is gone and when the engine is halted. status receives the wait's
  // status when one was waited for, and 4 for an unbound window.
  bool GetEvent(int* status = nullptr);
  // One wait for any event: 0 event, 5 event and the window is closing, 1 returned at once
  // (engine halted), 2 the thousandth such return in a row, 4 the window is unbound or gone.
  int WaitforEvent();
  // Shows the window and waits until its close box is pressed or it closes; answers value
  // (-1 when unbound).
  int WaitforClose(int value);
  bool WindowClosing();
  bool CloseButtonPressed(bool peek);
  bool ResetClosing();
  // The four size counters and flags, read once; all zero when unbound.
  struct stResizeEvents_t {
    int resizedCount = 0;
    bool resized = false;
    int resizeDoneCount = 0;
    bool resizeDone = false;
  };
  stResizeEvents_t GetResizeEvents();
  bool SendWidgetMessage(HWND target, CWindow* sender, int message);
  bool SendWidgetMessage(CWindow* target, CWindow* sender, int message);
  // Has the GUI thread raise an event in other (null: this window), waking a waiting caller.
  bool SendWidgetEvent(CWindow* other);
  bool SetMessageHandler(CWindowHandler* handler, void* user);
  bool AddMessageHandler(CWindowHandler* handler, void* user);
  // The frame-seen flag of the vertical-sync thread, which is started for this window (taking it
  // over from another window) when needed; true when the thread could never be started.
  bool VsyncReady(bool peek);
  bool VsyncStartThread();
  // Waits for one frame on the caller's thread (the thread is stopped first); false when unbound
  // or when the window is closing afterwards.
  bool VsyncWait(int mode);

  // [SECTION] Mouse (window/WindowMouse.cpp)
  bool MouseButtonDown();
  bool MouseRButtonDown();
  bool MouseClicked(bool peek);
  bool MouseMoved(bool peek);
  bool MouseRClicked(bool peek);
  // These two keep their flag only for peek given as exactly 1.
  bool MouseDragEnded(int peek);
  bool MouseDragPending(int peek);
  // The drag-moved flag (kept only for peek 1); with includeClick a press that may start a drag
  // counts too. The press is forgotten by every call.
  bool MouseDragEvent(bool includeClick, int peek);
  POINT MouseDragPos();
  // The previous drag position; the current one becomes the previous, so calls give the steps.
  POINT MouseDragPrev();
  bool ResetMouseDrag();
  // Whole wheel notches since the last query (away from the user negative); absent when no turn is
  // pending.
  stOptInt_t MouseWheelMoved(bool peek);
  bool MouseWheelMoved(int& steps, bool peek);
  POINT GetMousePos();
  POINT GetMouseClickPos();
  POINT GetDragStartPos();
  bool CaptureMouse(bool autoRelease);
  bool ReleaseCapture();
  bool CaptureReleased(bool peek);
  bool ReportMouseEvents(bool on);

  // [SECTION] Option text (window/WindowOptions.cpp)
  // The option text the next readers look in; copied, so the caller's text may go at once. Null
  // clears it. Names may be synonym lists (";Width;w") where the reader says so.
  void SetOptionText(const char* text);
  bool OptionBool(const char* name, bool defaultValue);
  bool OptionInt(const char* name, int& out);
  bool OptionIntValue(const char* names, int& out);
  int OptionIntOrZero(const char* names);
  int OptionIntFound(const char* names, bool& found);
  int OptionIntDefault(const char* names, int defaultValue);
  stOptInt_t OptionIntOpt(const char* names);
  // Two numbers "a,b": both must be read, and neither may carry a sign.
  stOptPair_t ParseOptionPair(stOptPair_t& out, const char* name);
  void OptionPairOpt(stOptPair_t& out, const char* name);
  stOptPair_t OptionPair(const char* name, stOptPair_t defaultPair);
  CString OptionString(const char* name, bool* found = nullptr);
  bool OptionStringTo(const char* name, CString& out);
  // Colours go through the engine's parser, so an unbound window finds none.
  RgbColor OptionColor(const char* names, RgbColor defaultColor);
  void OptionColorOpt(stOptColor_t& out, const char* names);
  bool OptionColorValue(const char* names, RgbColor& out);

  // [SECTION] Settings (window/WindowSettings.cpp)
  CQuorkit* GetApp();
  // The application's hidden main window; the application is made on first use.
  static CWindow* GetMainWindow();
  bool SetHideOnClosePress(int flag);
  // Posts a copy of the message, so two posts in a row both arrive.
  bool PostWidgetMessage(HWND target, CWindow* sender, int message);
  bool SetCanvasSize(int width, int height, bool resizable);
  bool SetPenGradientDefault(int angle);
  bool SetPenGradientDefault(const RECT& area, int angle);
  bool SetBottomMost();
  bool IsMenuItemSelected(const char* path);
  bool GetButtonGroupPressed(int group, bool peek, int* value);

  // [SECTION] Placement, size and state (window/WindowPlacement.cpp)
  POINT GetWinLocation();
  SIZE GetWindowSize(bool outer);
  int GetWindowWidth(bool outer) { return GetWindowSize(outer).cx; }
  int GetWindowHeight(bool outer) { return GetWindowSize(outer).cy; }
  POINT GetWindowCenter();
  SIZE GetClientSize();
  bool WindowResized(bool peek);
  bool SetWinLocation(int x, int y);
  bool SetWindowSize(int width, int height, bool innerSize);
  bool SetWindowSize(SIZE size, bool innerSize) { return SetWindowSize(size.cx, size.cy, innerSize); }
  bool SetWindowSize2(SIZE size, bool resizable) { return SetCanvasSize(size.cx, size.cy, resizable); }
  bool SetSizeLimits(SIZE minSize, SIZE maxSize);
  bool SetMaxSize(SIZE maxSize) { return SetSizeLimits(SIZE{0, 0}, maxSize); }
  bool SetMinSize(SIZE minSize);
  // Keeps the window inside the desktop (reference null) or the reference window; true when it
  // was inside. Modes 1 and 2 move it back in; modes 0 and 2 tint it red on the screen.
  bool PlaceWindow(CWindow* reference, int marginX, int marginY, int mode);
  bool SetWinLocationSize(int marginX, int marginY, int mode) { return PlaceWindow(nullptr, marginX, marginY, mode); }
  bool SetFullScreen(bool on, bool visible);
  bool Show(bool show);
  bool Hide(bool hide);
  bool BringToTop();
  bool SetTopMost(bool topMost);
  bool Maximize();
  bool Enable(bool enable);
  bool SetResizable(bool resizable);
  bool AddDropShadow();
  bool SetHideOnClose(bool hide);
  bool SetWindowTitle(const char* text);

  // [SECTION] Sync and lock
  bool BeginSync();
  // Ends a hold: the window copies its buffer to the screen once and paints as usual again.
  bool EndSync();
  bool LockWindow();
  bool UnlockWindow();
  void SetRealTime();
  bool QueryWinFlag();
  bool SetPrimaryWindow(bool primary);
  bool StopVsync();

  virtual void Reserved26() {}
  virtual void Reserved27() {}

 protected:
  // The binding as one consistent copy, taken under the binding lock.
  struct stBinding_t {
    CWinEngine* engine = nullptr;
    stEngineWindow_t* record = nullptr;
    stEngineControl_t* control = nullptr;
  };
  // False, with b untouched, when the window is unbound, closed or gone.
  bool Bound(stBinding_t& b);

 private:
  static void OnWindowDestroyed(void* user);
  void Unbind();
  void AddSystemMenuItems();
  void FreeExtras();
  void RemoveHandlers(stEngineControl_t* control);

  // A value of the pending text, "none" counting as absent when the module says so.
  const char* OptionValue(const char* name, bool synonyms);

  CSpinLock m_bindLock;
  bool m_goneReported = false;  // the "window gone" box was shown once
  // The binding of the window whose close state this one answers for (its parent for a wrapper).
  bool CloseTarget(stBinding_t& b);
  CString m_optionText;
  bool m_hasOptionText = false;
  uint32_t m_savedStyle = 0;
  bool m_syncHold = false;
  bool m_firstEvent = false;
  bool m_mainWindowFlag = false;
  bool m_shownOnce = false;
  bool m_fullScreen = false;  // the saved style is the full-screen one to restore
  stWinExtras_t* m_extras = nullptr;  // owned
  int m_closedPolls = 0;
  char* m_textBuffer1 = nullptr;  // the record's buffers; not owned
  char* m_textBuffer2 = nullptr;
  int m_fastReturns = 0;
  HWND m_hwnd = nullptr;
  HMENU m_menu = nullptr;
  stEngineControl_t* m_control = nullptr;
  void* m_controlBlock = nullptr;
  int m_index = 0;
  CWindow* m_linkedChild = nullptr;  // not owned
  std::atomic<int32_t> m_busy{0};
  bool m_valid = false;
  stEngineWindow_t* m_record = nullptr;
  CEngineHost* m_host = nullptr;
  CQuorkit* m_application = nullptr;
  CWinEngine* m_engine = nullptr;
  CWindow* m_parentWindow = nullptr;  // not owned
};

// The sticky "a window was closed" flag of the process: true sets it; answers it afterwards.
bool SetWindowClosedFlag(bool set);
void ClearWindowClosedFlag();
// Starts the vertical-sync thread for the window with the toolkit's handler, which wakes the
// window's waiting caller on every frame.
bool StartVsyncFor(CWindow* window);

}  // namespace Quor
