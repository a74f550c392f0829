// CQuorkit: the toolkit's single application object. Creating it starts the toolkit: the GUI
// thread with its engine, and the hidden main window that owns and serves the module-level
// services. This file holds its start-up, the Control+C switch, running work on the GUI thread,
// the hand-over record for other modules of the process and the exit hook.
// Invariants:
// - One object per process, created on first use and never destroyed.
// - A GUI thread that cannot start leaves the object without engine and host; every service then
//   answers its neutral value (the failure is reported once, at start-up).
// - The hand-over record's layout is fixed: other modules of the same process read it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "core/Bitmap.h"
#include "core/Color.h"
#include "core/String.h"
#include "options/KwType.h"
#include "platform/Win32.h"

namespace Quor {

class CWinEngine;
class CEngineHost;
class CDevControls;
struct stQuickForm_t;
class CButton;
class CComboBox;
class CEditBox;
class CSlider;
class CTextWidget;
struct ButtonGroup;
class CWindow;
class CProcessWindow;
class CWinDialog;
class CWindowRegistry;
class CImageWin;
class ImgBeforeAfter;
struct stDllPackage_t;
struct stWindowRegEntry_t;

class CQuorkit {
 public:
  // The process's application object, created (and started) on the first call; null only when
  // it could not be allocated, and the next call tries again.
  static CQuorkit* GetStaticQuorkit();
  // The application when it can serve a service call: made on first use (a second try after a
  // failed allocation), with its main window, engine and engine host; null otherwise.
  static CQuorkit* ServingApp();
  static void EnsureStatic();
  // The object when it exists; never creates it.
  static CQuorkit* Current();

  explicit CQuorkit(const char* programName);
  CQuorkit(const CQuorkit&) = delete;
  CQuorkit& operator=(const CQuorkit&) = delete;

  // Switches the Control+C accelerator's termination on or off; the first switch-on creates the
  // accelerator table. False without the main window, the engine or the engine host.
  static bool SetCtrlCTerminate(bool enable);
  // Runs fn on the GUI thread and returns when it has run; on the GUI thread itself, runs it here.
  static void RunOnGuiThread(const std::function<void()>& fn);
  // Set by the Python module's start-up.
  static bool IsPythonMode();
  // [SECTION] Colours, fonts and text (app/AppColors.cpp). Each obtains the application and needs
  // its main window, engine and host; the neutral value otherwise.
  // The colour the main window's colour lookup finds for the name, into out; a name it does not
  // find gives (-1, -1, -1) and found false. Without the toolkit: (0, 0, 0) and found false.
  static RgbColor& GetColor(RgbColor& out, const char* name, bool* found);
  static RgbColor GetColor(const char* name, bool* found = nullptr) {
    RgbColor out;
    return GetColor(out, name, found);
  }
  // (-1, -1, -1) for an empty name, one that is no colour, or without the toolkit.
  static RgbColor FindColor(const char* name);
  // The main window's default colours; black and white without the toolkit.
  static RgbColor GetDefaultBgColor();
  static RgbColor GetDefaultFgColor();
  // The text under which the engine's font list keeps the font; empty for a font it does not know,
  // a null font or no application.
  static CString GetFontName(HFONT font);
  // The text's size in the described font, width in the low half and height in the high half;
  // 0 without the toolkit.
  static int64_t GetTextSize(const char* fontDescription, const char* text);
  // Starts GDI+ once for the process (needs no application): false only when a start failed.
  static bool EnsureGdiPlus();

  // [SECTION] QuickForm (app/AppQuickForm.cpp)
  // Builds a QuickForm into out (width and height count only when both are above 0) and makes its
  // first child window a wrapper of the form: its close state and events are the form's main
  // window's, through the global event pump. An empty form when none can be made.
  static stQuickForm_t& QuickForm(stQuickForm_t& out, const char* formText,
                                  const kwType::ckw& options = kwType::kNoOptions);
  static stQuickForm_t& QuickForm(stQuickForm_t& out, const char* formText, int width, int height,
                                  const kwType::ckw& options = kwType::kNoOptions);

  // [SECTION] Ready-made dialogs (app/AppDialogs.cpp), on the main window's dialog object. Each
  // obtains the application (one retry) and needs its main window, engine and host; without them
  // it shows nothing and answers its neutral value (false, 2 for YesNoCancelWindow, 0, "").
  static void InfoWindow(const char* text, const kwType::ckw& options = kwType::kNoOptions);
  static bool YesNoWindow(const char* text, const kwType::ckw& options = kwType::kNoOptions);
  static int YesNoCancelWindow(const char* text, const kwType::ckw& options = kwType::kNoOptions);
  static bool OkCancelWindow(const char* text, const kwType::ckw& options = kwType::kNoOptions);
  // The continue dialog of the main window, title as its title row.
  static void QuickButton(const char* text, const char* title,
                          const kwType::ckw& options = kwType::kNoOptions);
  // The continue dialog titled with the program's name (else "End Program."); always 0.
  static int ExitButton(const char* text, const kwType::ckw& options = kwType::kNoOptions);
  static double GetFloat(const char* prompt, bool* canceled, const kwType::ckw& options = kwType::kNoOptions);
  static double GetFloat(const char* prompt, const kwType::ckw& options = kwType::kNoOptions) {
    return GetFloat(prompt, nullptr, options);
  }
  static int GetInteger(const char* prompt, bool* canceled, const kwType::ckw& options = kwType::kNoOptions);
  static int GetInteger(const char* prompt, const kwType::ckw& options = kwType::kNoOptions) {
    return GetInteger(prompt, nullptr, options);
  }
  static CString& GetString(CString& out, const char* prompt, bool* canceled,
                            const kwType::ckw& options = kwType::kNoOptions);
  static CString& GetOpenFile(CString& out, const char* filter);
  // The Please Wait window counts as a primary window while it exists.
  static void PleaseWaitWindow(const kwType::ckw& options = kwType::kNoOptions);
  static void PleaseWaitWindow(const char* text, const kwType::ckw& options = kwType::kNoOptions);
  static void PleaseWaitSetProgress(int percent, const char* text = nullptr);
  static bool PleaseWaitCanceled(bool peek);
  static void ClosePleaseWait();

  // [SECTION] Events, waiting and the GUI thread (app/AppEvents.cpp). Each obtains the
  // application and needs its main window, engine and host; without them it answers its neutral
  // value (false, 0, null) and does nothing.
  // The global event pump: with endCheck, false once no primary window is left (after one was
  // seen) or nothing is open at all; otherwise the main window's GetEvent.
  static bool GetEvent(bool endCheck);
  // True when GetEvent with endCheck would answer false without waiting: no window of the script is
  // left open that keeps its event loop going. Asks nothing of the GUI thread.
  static bool LoopWindowsGone();
  static bool EventPending(bool peek);
  // Wait until a window closes (WaitCloseAny) or no primary window is left (WaitPending); answer
  // the milliseconds waited, 0 at once when nothing is open, INT_MIN when the clock overflowed.
  // A timeout of 0 or less waits without limit.
  static int WaitCloseAny(int timeoutMs);
  static int WaitPending(int timeoutMs);
  static bool UpdateAutoWindows();
  static bool IsWaiting();
  static bool IsInWaitPending();
  // Written by the developer-controls window: with auto-close off the pump keeps waiting after
  // the last primary window closed.
  static void SetAutoCloseOff(bool off);
  static bool VSyncWait(bool wait);
  static bool StartVSync(CWindow* window);
  static void SetEventCallback(void (*function)(void* user, void* data));
  static void ClearEventCallback();
  static bool IsWindowOpen(CWindow* window);
  static void RegisterMouseRegionWindow(CWindow* window);
  // The drawing code's name for the same: appends the window, duplicates and all.
  static void AddMouseRegionWindow(CWindow* window) { RegisterMouseRegionWindow(window); }
  static bool UnregisterMouseRegionWindow(CWindow* window);
  // Removes every entry of the window without starting the application (for its destructor).
  static void ForgetMouseRegionWindow(CWindow* window);
  static int MouseRegionWindowCount();
  // The process-wide left-press, move and left-release counts of every toolkit window, raised by
  // the GUI thread before the window's handlers run; the drawing code reads them under the second
  // set of names.
  static int GetLeftButtonDownCount();
  static int GetMouseMoveCount();
  static int GetLeftButtonUpCount();
  static int GetMousePressCount() { return GetLeftButtonDownCount(); }
  static int GetMouseReleaseCount() { return GetLeftButtonUpCount(); }
  static CWindowRegistry* GetLiveWindowRegistry();
  // A fresh temporary entry of the live-window registry; the registry's shared default entry when
  // no fresh one can be made (no application, engine or registry), never null.
  static stWindowRegEntry_t* GetLiveWindowRegistryEntry();
  static CWindowRegistry* NewLiveWindowEntry(int* key, stWindowRegEntry_t** entry);
  // The update timer's period: below 22 sets 22 and answers false; above 10,000 keeps the period
  // and answers false.
  static bool SetWinUpdateTimerMs(int ms);

  // [SECTION] Windows (app/AppWindows.cpp). Without application, main window, engine or host each
  // creator answers the shared fallback window. New windows are top-level, owned by nothing, made
  // hidden and shown once the toolkit defaults have been applied; they count as primary windows.
  // Title form: the position is kw::Pos (else 50, 50); the size kw::Size (else 1200 by 800, or the
  // desktop for a full-screen window); the title kw::Title when none is given.
  static CWindow* NewWindow(const kwType::ckw& options = kwType::kNoOptions);
  static CWindow* NewWindow(const char* title, const kwType::ckw& options = kwType::kNoOptions);
  // Position form: x and y place the window; kw::Size wins over width and height when both of its
  // numbers are above 0; a width or height of 0 or less becomes 1200 or 800.
  static CWindow* NewWindowAt(int x, int y, int width, int height,
                              const kwType::ckw& options = kwType::kNoOptions);
  static CWindow* NewWindowAtPair(POINT at, SIZE size, const kwType::ckw& options = kwType::kNoOptions);
  // The title form, then taken out of the primary windows: closing it never ends the event pump.
  static CWindow* NewNonPrimaryWindow(const kwType::ckw& options = kwType::kNoOptions);
  // The desktop's client size (width, height); needs no application.
  static SIZE GetDesktopSize();
  // Wakes the main window's waiters with the event value -1; false without a main window.
  static bool PostMainWindowEvent();
  // The toolkit defaults every new window gets (canvas, clears, defaults file), then shown unless
  // hidden.
  static void ApplyWindowDefaults(CWindow* window, bool hidden);

  // [SECTION] Bitmaps and bitmap windows (app/AppImages.cpp), made by the main window. Without it
  // bitmaps come back empty and windows as the shared fallback window.
  // A new bitmap of that size, its pixels not cleared.
  static CBitmap CreateBitmap(SIZE size);
  // A resized copy of the source (modes as CWindow::ResizeBitmap).
  static CBitmap ResizeBitmap(const stBitmap24_t& source, int width, int height, int mode);
  static CBitmap ResizeBitmap(const stBitmap24_t& source, SIZE size, int mode) {
    return ResizeBitmap(source, size.cx, size.cy, mode);
  }
  // An image entry of a built-in resource package; ok (may be null) tells whether it was read.
  static CBitmap GetPackageBitmap(const char* entry, const void* packageData, bool* ok);
  // A window showing the bitmap at the engine's default place, or at the given one; the R form
  // shows its rows in the other order.
  static CWindow* BitmapWindow(const stBitmap24_t& bitmap, const kwType::ckw& options = kwType::kNoOptions);
  static CWindow* BitmapWindowR(const stBitmap24_t& bitmap, const kwType::ckw& options = kwType::kNoOptions);
  static CWindow* BitmapWindowAt(POINT at, const stBitmap24_t& bitmap,
                                 const kwType::ckw& options = kwType::kNoOptions);
  // An image view of the bitmap into the handle (viewers/ImageView.h); the R form turns the
  // rows upside down first. The handle answers "closed" when no view could be made.
  static CImageWin& ImgView(CImageWin& handle, const stBitmap24_t& bitmap,
                            const kwType::ckw& options = kwType::kNoOptions);
  static CImageWin& ImgViewR(CImageWin& handle, const stBitmap24_t& bitmap,
                             const kwType::ckw& options = kwType::kNoOptions);
  // A before/after compare window of two bitmaps of one size into the handle
  // (viewers/BeforeAfter.h), with no header text; the R form turns both upside down first. The
  // handle answers "closed" when no window could be made.
  static Quor::ImgBeforeAfter& ImgBeforeAfter(Quor::ImgBeforeAfter& handle, const stBitmap24_t& before,
                                              const stBitmap24_t& after,
                                              const kwType::ckw& options = kwType::kNoOptions);
  static Quor::ImgBeforeAfter& ImgBeforeAfterR(Quor::ImgBeforeAfter& handle, const stBitmap24_t& before,
                                               const stBitmap24_t& after,
                                               const kwType::ckw& options = kwType::kNoOptions);
  // Shows the image views' instructions window, centred.
  static void ShowImgViewInstructions();

  CWinEngine* GetEngine() const { return m_engine; }
  CEngineHost* GetEngineHost() const { return m_host; }
  bool CtrlCTerminates() const { return m_ctrlCTerminate; }
  // The hidden main window "__" that serves the module-level services; null when it could not be
  // made.
  CWindow* GetMainWindow() const { return m_main; }
  int GetMainWindowId() const { return m_mainWindowId; }
  HWND GetMainWindowHandle() const { return m_mainWindow; }
  // The dialog object of the main window, which the module-level dialogs run on; null while there
  // is no main window.
  CWinDialog* GetDialog() const { return m_dialog; }
  HWND GetConsoleWindowHandle() const { return m_consoleWindow; }

  // [SECTION] Developer controls (app/AppDevControls.cpp)
  // Each obtains the application (one retry) and needs its main window and engine; the default
  // developer-controls column is made on first use. Without them each answers the kind's shared
  // empty object, a cleared group or false.
  // A further column on the main window, moved to (x, y) when both are 0 or more; the shared
  // empty column when the application cannot serve.
  static CDevControls* NewDevWindow(const kwType::ckw& options = kwType::kNoOptions);
  static CDevControls* NewDevWindow(int x, int y, const kwType::ckw& options = kwType::kNoOptions);
  // Makes the default column when it is missing; true when it exists.
  static bool GetDevControls();
  // The default column when it exists (never made here); null otherwise.
  static CDevControls* DefaultDevControls();
  static CButton* DevButton(const char* text, const kwType::ckw& options = kwType::kNoOptions);
  static CButton* DevCheckbox(const char* text, const kwType::ckw& options = kwType::kNoOptions);
  static CComboBox* DevCombobox(const char* items, const kwType::ckw& options = kwType::kNoOptions);
  static CEditBox* DevInputBox(const char* title, const kwType::ckw& options = kwType::kNoOptions);
  static ButtonGroup& DevRadioButtons(ButtonGroup& out, const char* items,
                                      const kwType::ckw& options = kwType::kNoOptions);
  static CSlider* DevSlider(const char* title, const kwType::ckw& options = kwType::kNoOptions);
  static CWindow* DevText(int height, const char* text, const kwType::ckw& options = kwType::kNoOptions);
  static CTextWidget* DevTextWidget(const char* text, const kwType::ckw& options = kwType::kNoOptions);
  static CWindow* DevWindow(const char* title, int lines, const kwType::ckw& options = kwType::kNoOptions);
  static bool DevBitmap(const stBitmap24_t& bitmap, const char* text,
                        const kwType::ckw& options = kwType::kNoOptions);
  static bool DevSetBgBitmap(const stBitmap24_t& bitmap, bool topBar,
                             const kwType::ckw& options = kwType::kNoOptions);
  // The text form; colourOut (may be null) receives the top colour set.
  static bool DevSetBgColor(const char* text, RgbColor* colourOut, bool topBar);
  static bool DevSetBgColor(RgbColor colour, RgbColor colour2, bool topBar);
  static bool DevSetBgColor(RgbColor colour, bool topBar);
  static bool DevSetLocation(int x, int y);
  static bool DevSetNextY(int y);
  static bool DevSetTopmost(bool topMost);
  static bool DevAllowAutoClose(bool allow);
  static bool DevAutoClose(bool autoClose);
  static bool DevSetCloseable(bool closeable, bool closeButton);
  // False, making nothing, before the default column exists; otherwise the column becomes
  // closeable (with a Close button when asked) and its closed state is answered.
  static bool DevWindowClosed(bool addCloseButton);

  // [SECTION] Defaults file (app/Defaults.cpp)
  // Reads the file as the defaults text; false (the text loaded before kept) for no path, a file
  // that cannot be read or a text empty up to its first zero byte.
  static bool LoadDefaultsFile(const char* path);
  // Takes the process-wide defaults from the loaded text; nothing without one.
  static void ApplyDefaults();
  // Names the defaults file; with the application running it is loaded and applied at once.
  static void SetDefaultsFile(const char* path);
  // No defaults from now on: a later start-up searches none, and with the application running
  // the applied ones (all but the update timer's period) are dropped.
  static void DisableDefaults();
  // Prints where the defaults file is searched, in order, on standard output.
  static void DisplayDefaultPaths();
  // A BMP, PNG or JPEG image from memory. code (may be null): 0 decoded, 4 no known signature,
  // 5 fewer than 56 bytes, 6 no memory, 7 decoding failed or no image; an empty bitmap on failure.
  static CBitmap ReadImageMem(const unsigned char* data, size_t size, int* code);
  // The same from a file; error (may be null): 1 no path, 2 no file or an empty one, else as above.
  static CBitmap ReadImageFile(const char* path, int* error);

 private:
  // The defaults search of every construction: switch-off, the search places in order, apply.
  void SearchDefaults();
  friend stDllPackage_t* GetQuorDLLControl(stDllPackage_t* record);
  void Init(const char* programName);
  // Sets the console title and prints the banner, unless the console already has output.
  void ShowConsoleBanner(const char* programName);

  CWindow* m_main = nullptr;  // never freed
  int m_mainWindowId = 0;
  CWinDialog* m_dialog = nullptr;  // the main window's: not owned
  HWND m_mainWindow = nullptr;
  HWND m_consoleWindow = nullptr;
  std::atomic<bool> m_ctrlCTerminate{false};  // read by the GUI thread
  bool m_breakOverride = false;
  CWinEngine* m_engine = nullptr;
  CEngineHost* m_host = nullptr;
  CDevControls* m_devControls = nullptr;          // the default column: made on first use, never freed
  CProcessWindow* m_processWindow = nullptr;      // made with the object, started on demand; never freed
  std::atomic<bool> m_processWindowShown{false};  // set by the caller's thread and the GUI thread
  // The ShowProcessWindow mode of a start left for the window's first use; -1: none waits.
  std::atomic<int> m_processWindowDeferred{-1};

 public:
  // [SECTION] Process window and debug output (app/AppDebugOutput.cpp)
  // Each first obtains the application and needs its main window, engine and host; without them it
  // answers false. The process window itself runs on its own thread: these calls reach it by
  // message and may come from the caller's thread or, for the system-menu command, the GUI thread.
  //
  // Starts the process window when it is not running: mode 1 shown with its text area open, 2
  // hidden, any other shown with the text area closed. Answers whether it runs.
  static bool ShowProcessWindow(int mode);
  // Starts the window hidden when needed, then shows or hides it. False without a process window
  // object when hiding; else whether it runs.
  static bool DebugShow(bool show, bool openTextArea);
  // Writes tagged text to the process window, starting it first; an empty text only starts it.
  // Answers whether the window runs (false: the text was dropped).
  static bool DebugWrite(const char* text);
  // DebugWrite, when the main window is valid.
  static bool DebugWriteViaWindow(const char* text);
  // DebugWriteViaWindow with a given text; answers the pointer, for chaining.
  static void* DebugWriteTo(void* pointer, const char* text);
  // Formats into the main window's scratch text (cut at its capacity less one) and writes that.
  static bool DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
  // Mode 1 starts with the text area closed, 2 open, 3 open with line numbers, any other hidden;
  // then switches Control+C termination on. Answers the start's result.
  static bool SetProcessWindowMode(int mode);
  // SetProcessWindowMode, with the window's start left for its first use (debug output, a show or
  // hide, line numbers): nothing of it runs before then, and then it runs as it would have here.
  // Control+C termination is switched on at once. False without a valid main window.
  static bool SetProcessWindowModeOnFirstUse(int mode);
  // True when the process window runs and the switch was sent to it.
  static bool ShowProcessWindowLineNumbers(bool on);
  static bool IsProcessWindowVisible();
  CProcessWindow* GetProcessWindow() const { return m_processWindow; }
};

// What one module of the process hands another: the application object, the engine and its host.
// Valid only inside the process that filled it.
struct stDllPackage_t {
  int32_t version;
  int32_t padding;
  CQuorkit* pQuorkit;
  CWinEngine* pTovWindow;
  CEngineHost* pEngineHost;
};
static_assert(sizeof(stDllPackage_t) == 32 && offsetof(stDllPackage_t, pQuorkit) == 8 &&
                  offsetof(stDllPackage_t, pTovWindow) == 16 && offsetof(stDllPackage_t, pEngineHost) == 24,
              "the record's layout is read by other modules");

// Without a record: fills the process's record (starting the application) and answers it. With a
// record of version 1 and all three pointers: adopts them as this module's and answers the record;
// any other record is refused (null) and nothing changes.
stDllPackage_t* GetQuorDLLControl(stDllPackage_t* record = nullptr);

// Run at process exit: drops the engine's event callback, stops the vertical-sync thread and, when
// not running under Python, brings the console window back into view.
void AppObjectExitHook();
// How many times the exit hook asked for the console window to be shown (for tests).
int ConsoleShownAtExitCount();

// The colour the colour-text parser makes of a text, starting the application when it is not
// running yet; black for a null text, no engine or text that is no colour.
RgbColor GetColorByName(const char* text);

}  // namespace Quor
