// CWindow: the caller-side object of one toolkit window. It is bound to the engine's window by
// index, forwards its operations to the engine and is the window's primary event handler.
// Invariants:
// - Every operation checks the binding first (engine, window record, valid flag) and answers its
//   neutral value when the window is not there: false, 0, -1 for an id, null, "" or 0, 0.
// - A CWindow outlives its window. When the engine destroys the window, the destroy callback
//   registered at binding unbinds the object (under the binding lock) and never deletes it; the
//   records it pointed at stay readable until no call is in progress (engine/Reclaim.cpp), so a
//   snapshot taken before the unbind stays safe to read for the call that took it. Only the owner
//   deletes a CWindow (the module's registry, once the window is closed).
// Where each group is implemented: window/Window.cpp (fallback, binding, closing, accessors, sync
// and lock), window/WindowOptions.cpp (option text), window/WindowSettings.cpp (settings),
// window/HostWindows.cpp (the engine host's window creators), window/WindowGraphics.cpp and draw/
// (drawing: see the Drawing section).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/Bitmap.h"
#include "core/Color.h"
#include "core/Points.h"
#include "core/SpinLock.h"
#include "core/String.h"
#include "engine/Handlers.h"
#include "options/KwType.h"
#include "options/VectorKw.h"
#include "platform/Win32.h"
#include "window/ConsoleSettings.h"
#include "window/WinDialog.h"

struct GpGraphics;

namespace Quor {

class CWinEngine;
class CEngineHost;
class CQuorkit;
class CWindowRegistry;
class CTextWidget;
class CButton;
class CComboBox;
class CListBox;
class CEditBox;
class CSlider;
class CDevControls;
struct ButtonGroup;
class CMouseRegion;
struct stMenuBuilder_t;
struct stFileDialogRequest_t;
class CDialogBuilder;
class CEditBox;
class CButton;
struct stEngineWindow_t;
struct stEngineControl_t;
struct stBitmapSet_t;
struct stPointBuffer_t;
struct stWindowRegEntry_t;

// Drops a window the engine host's creators made from their list of made objects; its destructor
// calls it (window/HostWindows.cpp).
void ForgetMadeWindow(CWindow* window);

// A window's GDI+ graphics and the status of the last drawing call that failed on it.
struct stGdiGraphics_t {
  GpGraphics* graphics = nullptr;
  int lastStatus = 0;
};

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

// What one write's keyword options ask for (CWindow::ParseWriteOptions).
struct stWriteOptions_t {
  HFONT savedFont = nullptr;  // the font before the call, when a font option was given
  RgbColor bgColor{0, 0, 0};
  bool bgSet = false;
  RgbColor textColor{0, 0, 0};
  bool textColorSet = false;
  HFONT font = nullptr;
  bool fontSet = false;
  int padX = 0, padY = 0;
  int x = 0;
  bool xSet = false;
  int y = 0;
  bool ySet = false;
  int region[4] = {0, 0, 0, 0};  // x, y, width, height
  uint8_t regionKind = 0;        // 1 clips, 0 only places
  bool regionGiven = false;
  bool updateNow = false;
  bool placement = false;
  int horizontal = 0;  // 0 none, 1 left, 2 right, 5 centre
  int vertical = 0;    // 0 none, 3 bottom, 4 top, 5 centre
  bool rotation = false;
  bool opacity = false;
};

// Where a label beside a rectangle went (CWindow::WriteInRect); all zero when nothing was placed.
struct stLabel_t {
  HFONT font = nullptr;
  int x = 0;
  int y = 0;
  int offset = 0;  // |x - the rectangle's x|
  int height = 0;  // the text's height
};

// A named colour (names, numbers, the engine's dictionary); (-1, -1, -1) and found false when the
// text names none or no engine runs yet.
RgbColor LookUpColorName(const char* text, bool* found);
// The colour the record gives when it is valid; else the named colour when the name is not empty,
// known and valid; else false with out untouched.
bool ResolveColor(const RgbColor* color, const char* const* name, RgbColor& out);
// As ResolveColor with a default; a given record that is not valid gives the default at once.
RgbColor& ResolveColorOr(RgbColor& out, const RgbColor* color, const char* const* name,
                         const RgbColor& defaultColor);
// The font text a keyword-option table gives (text, else int size, else float size, else the name
// of a font object), else defaultText (null = empty).
CString KeywordValueText(const stKwTable_t& table, const char* defaultText);
// True when the table names a font; the text then replaces out.
bool GetFontText(const stKwTable_t& table, CString& out);

// The value that marks an unset coordinate or area.
constexpr int kUnsetCoord = INT32_MIN;

// What a window keeps beside the engine's records, made at binding.
struct stWinExtras_t {
  CTextWidget* attachedWidget = nullptr;  // owned: a caption label that follows the window
  int sysMenuItemCount = 0;
  uint8_t separatorAdded = 0;
  uint8_t restorePosition = 0;
  int windowType = 0;           // 0 ordinary, 1 owns ownedObject, 2 wraps another window
  void* ownedObject = nullptr;  // a QuickFormEngine: owned when windowType is 1; the form served when 2
  int desktopWidth = 0, desktopHeight = 0;
  CMouseRegion* mouseRegion = nullptr;        // owned; made on first use
  stColorGradient_t* radialColors = nullptr;  // owned
  POINT* radialCenter = nullptr;              // owned
  POINT* lastRadialCenter = nullptr;          // owned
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
  // The process's shared stand-in for a window that was open and has been let go: unbound like
  // the fallback, but answering as closed for good (WindowClosing stays true).
  static CWindow& Closed();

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
  // For an object whose window is gone and that its owner keeps (ids may still name it): lets go
  // of what only a shown window uses (its mouse region, graphics object and clear picture), since
  // nothing of it can be drawn or clicked again; what an unbound window answers stays. Only on the
  // caller's thread, with no call in progress, once the GUI thread has passed the top of its loop
  // after the window went (its hooks may reach the region until then). Nothing for a bound window.
  void LetGoOfShownState();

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
  // Registers a set of button pictures with the engine host as a static button style of that
  // name; true when a style of the name is registered afterwards (an empty name, or a set without
  // a normal picture, registers nothing; a name already registered keeps its style).
  bool AddHostStyle(const char* name, const stBitmapSet_t* set);
  // The control id (kwId::ID) and name (kwId::Name, when not empty) of a parsed option table as
  // keyword entries, for a control made on the caller's behalf.
  static stKwList_t<3> BuildIdAndNameKeywords(const stKwTable_t& options);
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
  // Whether the window has been asked to close, or was open and is gone: once true it stays true,
  // apart from the toolkit's own waits that set a close request aside while they show something
  // (ResetClosing) and put it back when they end.
  bool WindowClosing();
  bool CloseButtonPressed(bool peek);
  bool ResetClosing();
  // For the toolkit's own waits on a window that may be closing: clears the close request and
  // answers whether there was one, to hand to RestoreClosing when the wait ends.
  bool SetClosingAside();
  void RestoreClosing(bool wasClosing);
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
  // A right press since the flag was last cleared, also when the button is up again.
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
  // The wheel-moved flag alone (cleared unless peek); the notches stay for TakeMouseWheelSteps,
  // so a script may ask whether the wheel moved and then how far.
  bool MouseWheelFlag(bool peek);
  // The notches since the last take, flag and notches cleared; 0 when unbound.
  int TakeMouseWheelSteps();
  POINT GetMousePos();
  POINT GetMouseClickPos();
  POINT GetDragStartPos();
  bool CaptureMouse(bool autoRelease);
  bool ReleaseCapture();
  bool CaptureReleased(bool peek);
  bool ReportMouseEvents(bool on);
  // The window's mouse region under the drawing code's name: GetMouseRegion (the shared empty
  // region, CMouseRegion::SharedEmpty, for a window that is not valid). draw/MouseRegion.cpp.
  CMouseRegion* GetDrawObject(const kwType::ckw& options = kwType::kNoOptions);

  // [SECTION] Menus (window/WindowMenus.cpp)
  // A menu bar from one line of text; ids given in the text or counted from 5000. False for an
  // invalid window, empty text or a text with an error (the error is printed; the old bar stays).
  bool CreateMenuFromString(const char* text, const kwType::ckw& options = kwType::kNoOptions);
  // Binds the builder to a new empty menu of this window (left empty for an invalid window).
  stMenuBuilder_t& InitMenuObject(stMenuBuilder_t& builder, int baseId);
  // The id of the item a path names ("File:Save", any case); 0 when not found.
  int GetMenuItemID(const char* path);
  // True for a valid window and an id of 0 or more, also when the id is not in the menu.
  bool EnableMenuItem(int id, bool enable);
  bool EnableMenuItem(const char* path, bool enable);
  int GetSelectedMenuItem();
  void PrintMenuItems();
  // A program item of the system menu: its id (64..114), or 0 when refused or no id is left.
  int AddSysMenuItem(const char* text);
  void AddSysMenuSeparator(int position);

  // [SECTION] File dialogs (window/FileDialogs.cpp)
  // The chosen path, "" when cancelled. A path the dialog could not hand back whole (longer than
  // PATH_MAX) is a failure: "" with *failed set and a console line, never a cut path.
  CString GetOpenFile(const char* filter = nullptr, bool* failed = nullptr);
  CString GetSaveFile(const char* filter = nullptr, bool* failed = nullptr);
  CString FileDialog(const stFileDialogRequest_t& request, bool* failed = nullptr);

  // [SECTION] Support operations (window/WindowSupport.cpp)
  // World transforms of the window's graphics object, put in front of the current one. False for
  // an invalid window, one without a graphics object of its own, or a refused graphics call.
  bool RotateTransform(int degrees) { return RotateTransform((float)degrees); }
  bool RotateTransform(float degrees);
  bool TranslateTransform(int dx, int dy) { return TranslateTransform((float)dx, (float)dy); }
  bool TranslateTransform(float dx, float dy);
  // Text written in a line taller than its font sits in the middle of the line while on.
  bool SetTextCentring(bool on);
  void SetClearSkipsUpdate(bool skip);
  // The option's text, or defaultText (null = "") when it is empty.
  CString OptionStringDefault(const char* name, const char* defaultText);
  // out := the option's text when it is not empty; false (out untouched) otherwise.
  bool OptionStringCopy(const char* name, CString& out);

  // [SECTION] Dialogs (window/WinDialog.cpp)
  using WinDialog = CWinDialog;
  // The window's dialog object: its dialogs belong to this window.
  WinDialog& GetDialog() {
    m_dialog.window = this;
    return m_dialog;
  }
  // The dialog object's number and text inputs (window/InputDialogs.cpp).
  double GetFloat(const char* prompt, bool* canceled = nullptr,
                  const kwType::ckw& options = kwType::kNoOptions) {
    return GetDialog().GetFloat(prompt, canceled, options);
  }
  int GetInteger(const char* prompt, bool* canceled = nullptr,
                 const kwType::ckw& options = kwType::kNoOptions) {
    return GetDialog().GetInteger(prompt, canceled, options);
  }
  CString& GetString(CString& out, const char* prompt, bool* canceled = nullptr,
                     const kwType::ckw& options = kwType::kNoOptions) {
    return GetDialog().GetString(out, prompt, canceled, options);
  }
  // Console-style input and buttons (window/ConsoleControls.cpp).
  // An edit box at the write position, waited on until Return brings an acceptable entry, the
  // window's close box is pressed or the window closes or hides; the text is echoed and the
  // position moves to the next line. The kind of entry is the console-input mode (0 text,
  // 1 integer, 2 floating point), which every input sets back to 0.
  CString GetConsoleInput(const kwType::ckw& options = kwType::kNoOptions, const char* defaultText = nullptr);
  // A number typed at the write position after the prompt (written first when not empty): the
  // box starts with the Default option (an integer one cut from a real one, and the other way
  // round), which an empty entry answers; 0 without one, or for an unbound window.
  double GetConsoleFloat(const char* prompt, const kwType::ckw& options = kwType::kNoOptions);
  int GetConsoleInteger(const char* prompt, const kwType::ckw& options = kwType::kNoOptions);
  // Colour-tagged text for the application's debug output window (started and shown as needed);
  // answers whether that window is shown, false for a window that is not there.
  bool DebugWrite(const char* text);
  void SetConsoleInputMode(int mode) { m_consoleInputMode = mode; }
  int GetConsoleInputMode() const { return m_consoleInputMode; }
  // The height of the window's current font; 0 when unbound.
  int GetCharHeight();
  static int GetCharHeight(CWindow** window) { return window && *window ? (*window)->GetCharHeight() : 0; }
  // A button at the write position (x, y: kUnsetCoord for not given), waited on until pressed or
  // the window closes, hides or its close box is pressed; then removed.
  void ConsoleButton(int x, int y, const char* text, const kwType::ckw& options = kwType::kNoOptions);
  // The console button at the bottom centre, a pending close set aside while it waits; always 0.
  int ExitButton(const char* text = nullptr);
  // The information dialog with the text as its second row (a null text: "  Press to Continue  ")
  // and title as its title row.
  void ContinueButton(const char* text, const char* title, const kwType::ckw& options = kwType::kNoOptions);
  // The modeless Please Wait window (window/PleaseWait.cpp); CancelOk adds a Cancel button and
  // ProgressBar a bar driven by PleaseWaitSetProgress (percent clamped to 0..100; text null: "n%").
  void PleaseWaitWindow(const char* text = nullptr, const kwType::ckw& options = kwType::kNoOptions);
  void PleaseWaitSetProgress(int percent, const char* text = nullptr);
  CDialogBuilder* GetPleaseWaitLayout() { return m_pleaseWaitLayout; }
  CWindow* GetProgressWindow() { return m_progressWindow; }

  // [SECTION] Option text (window/WindowOptions.cpp)
  // The option text the next readers look in; copied, so the caller's text may go at once. Null
  // clears it. Names may be synonym lists (";Width;w") where the reader says so.
  void SetOptionText(const char* text);
  // The pending option text, null when none is set.
  const char* GetOptionText() const { return m_hasOptionText ? m_optionText.GetText() : nullptr; }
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

  // [SECTION] Text output (window/WindowText.cpp)
  // Writes at the write position with the markup writer; the options (font, colours, position,
  // region, placement, update) last for this call only. Null or empty text does nothing at all.
  void Write(const char* text, const kwType::ckw& options = kwType::ckw());
  void Writeln(const char* text, const kwType::ckw& options = kwType::ckw());
  // Only a line break; the options are not applied.
  void WritelnDefault(const kwType::ckw& options = kwType::ckw());
  // Writes at x, y (INT_MIN keeps a coordinate); the position ends after the text.
  void WriteXY(int x, int y, const char* text, const kwType::ckw& options = kwType::ckw());
  void WriteXY(POINT p, const char* text, const kwType::ckw& options = kwType::ckw()) {
    WriteXY(p.x, p.y, text, options);
  }
  void WritelnXY(POINT p, const char* text, const kwType::ckw& options = kwType::ckw());
  // Formats into the window's printf buffer (at most 10239 characters kept) and writes it at x, y,
  // waiting for another thread's write to end. Hand script text as an argument ("%s"), never as
  // the format.
  void printfXY(int x, int y, const char* format, ...) __attribute__((format(printf, 4, 5)));
  stWriteOptions_t& ParseWriteOptions(stWriteOptions_t& out, const kwType::ckw& options);
  POINT GetWritePos();
  // With on, a WriteXY puts the write position back where it was (until the next Write).
  bool SetWriteRestore(bool on);
  void SetWritePos(int x, int y);
  void SetWritePos(POINT p) { SetWritePos(p.x, p.y); }
  // Left margin of new lines; the write x moves there too. Negative becomes 0.
  void SetWriteIndent(int indent);
  // Extra pixels between lines; negative becomes 0.
  void SetWritePadding(int padding);
  // Clips drawing and text to the rectangle, which becomes the text area; false when a clip is
  // already set.
  bool ClipWindow(int x, int y, int width, int height, bool scroll);
  bool ResetClip();
  // Undoes the world transforms of the window's GDI+ graphics (made when it has none yet).
  bool ResetTransform();

  // [SECTION] Fonts and text colours (window/WindowFonts.cpp)
  // Fonts belong to the engine's cache: callers never delete them. An empty description answers
  // the current font.
  HFONT GetFont(const char* description, const char* name = nullptr);  // made, not selected
  HFONT FindTagFont(const char* description);                          // only a font already known
  HFONT SetFont(const char* description, const char* name = nullptr);  // made and made current
  // "Arial,<size>" made current; null below 1.
  HFONT GetDefaultFont(int size);
  HFONT SelectFont(HFONT font);
  HFONT GetCurrentFont();
  // Remembers the current font and makes the described one current (an empty text keeps it). On a
  // full font ring the font is still made current, though nothing is remembered.
  HFONT PushFont(const char* description);
  HFONT RestoreFont(int n = 1);
  // The description (else the name) the engine keeps the font under; empty when unknown.
  CString& GetFontName(CString& out, HFONT font);
  // False for a colour that is not valid.
  bool SetFgColor(RgbColor color);
  bool SetTextColorRef(COLORREF color);
  // None (all negative) is stored as no colour; components out of range are clamped to 0-255.
  bool SetBgColor(RgbColor color);
  // Remembers the pair on the colour ring and sets the valid ones; false on a full ring.
  bool SetTextColors(RgbColor text, RgbColor background);
  bool PopColors(int n = 1);
  void SetOpaqueText(bool opaque);
  RgbColor GetFgColor();
  RgbColor GetBgColor();
  RgbColor GetDrawColor();
  int SetPenSize(int width);
  SIZE GetTextSize(const char* text);
  // The current font's average character width; 0 when unbound.
  int GetAveCharWidth() { return GetCharSize(nullptr).cx; }
  // In the font (the current one when null); the font ring is left as it was.
  SIZE GetTextSize(HFONT font, const char* text);
  SIZE GetTextSize(const char* description, const char* text);
  bool MeasureTextInFont(const char* description, const char* text, SIZE& out);
  bool MeasureText(const char* text, SIZE& out);
  // (average character width, height) of the font, the current one when null.
  SIZE GetCharSize(HFONT font = nullptr);
  int GetCharWidth();

  // [SECTION] Images and bitmap windows (window/BitmapWindow.cpp)
  // Image error codes of ReadImageFile: kImageOk, then why a file gave no image.
  enum : int {
    kImageOk = 0,
    kImageNoPath = 1,
    kImageUnreadable = 2,   // missing, empty, too large, or not read whole
    kImageUnknownKind = 4,  // not a BMP, PNG or JPEG image
    kImageTooShort = 5,     // shorter than the smallest image we read (56 bytes)
    kImageUndecodable = 7,
  };
  // Reads a BMP, PNG or JPEG file, chosen by its first bytes; "{QuorIcon}" (any case) is the
  // built-in icon. An empty bitmap on failure, with ok false and the code kept as the last error.
  CBitmap ReadImageFile(const char* path, bool* ok);
  int GetLastImageError() const { return m_lastImageError; }
  CBitmap ReadJpegMemory(const unsigned char* data, size_t size, bool* ok);
  CBitmap GetPackageBitmap(const char* entry, const void* packageData, bool* ok);
  CBitmap CreateBitmap(SIZE size);
  // Resizes by mode (1 fit, never larger; 2 fit; 3 by width; 4 by height; 5 percent; 6 by width,
  // never larger; 7 by height, never larger; else exactly width x height).
  CBitmap ResizeBitmap(const stBitmap24_t& source, int width, int height, int mode);
  bool TransformBitmap(int x, int y, const stBitmap24_t& bitmap, double angle, double zoom, int flags);
  // A window of its own showing the bitmap, at (x, y) or, for kUnsetCoord, at the next cascade
  // position of this window; the fallback window when this one is unbound or the bitmap unusable.
  CWindow& BitmapWindow(int x, int y, const stBitmap24_t& bitmap, const kwType::ckw& options = kwType::ckw());
  CWindow& BitmapWindow(const stBitmap24_t& bitmap, const kwType::ckw& options = kwType::ckw());
  CWindow& BitmapWindowR(const stBitmap24_t& bitmap, const kwType::ckw& options = kwType::ckw());
  bool IsBitmapWindow() const { return m_bitmapWindow; }

  // The handler a bitmap window runs on: its close box hides it, a press raises it.
  class CBitmapWindowHandler : public CWindowHandler {
   public:
    void Init(void* servedObject) override { m_window = static_cast<CWindow*>(servedObject); }
    int OnClose() override;
    int OnNCMouseButtonDown(int x, int y) override;

   private:
    CWindow* m_window = nullptr;
  };
  CBitmapWindowHandler& GetBitmapWindowHandler() { return m_bitmapHandler; }

  // [SECTION] Rotated, shadowed and label text (window/RotatedText.cpp)
  // A string through the window's GDI+ graphics, turned by the angle options about a pivot and
  // blended by the opacity option; placed in the canvas (or the region) by the placement options.
  // False for a null or empty text and on an unbound window.
  bool GdiplusWrite(int x, int y, const wchar_t* text, const kwType::ckw& options = kwType::ckw());
  bool GdiplusWriteAt(POINT at, const char* text, const kwType::ckw& options = kwType::ckw());
  // Text over a blurred dark halo at x, y (kUnsetCoord keeps a coordinate); the position does
  // not advance.
  void WriteShadowed(int x, int y, const char* text, const kwType::ckw& options = kwType::ckw());
  // A label beside the rectangle (left, top = x, y; right, bottom = width, height): side 1 above,
  // 2 below, 3 right, 4 left, 12 at the x of kwId::Option84, else at x 0; centred vertically beside it.
  stLabel_t WriteInRect(const RECT& area, const char* text, int side, bool draw,
                        const kwType::ckw& options = kwType::ckw());
  stLabel_t DrawLabel(const RECT& area, const char* text, int side, bool update,
                      const kwType::ckw& options = kwType::ckw());

  // [SECTION] Control creation (window/ControlCreate.cpp)
  // Each creator turns the options into option text, has the GUI thread make the control and binds
  // a front end to it: the one handed in, else a new one, kept for the process as the module keeps
  // every front end. A window that is not there gives the kind's shared empty front end; a button,
  // combo box, list box or slider the engine refused (or whose front end could not be made) gives
  // null, so the caller can tell that no control exists. Button styles: 0 push button, 1 checkbox,
  // 2 radio button; a width or height of 0 sizes the button to its text.
  CButton* NewButtonCore(CButton* existing, int style, int x, int y, int width, int height,
                         const wchar_t* text, const kwType::ckw& options = kwType::kNoOptions);
  CButton* NewButton(int x, int y, int width, int height, const char* text,
                     const kwType::ckw& options = kwType::kNoOptions);
  CButton* NewButton(int x, int y, int width, const char* text,
                     const kwType::ckw& options = kwType::kNoOptions);
  CButton* NewButton(int x, int y, const char* text, const kwType::ckw& options = kwType::kNoOptions);
  CButton* NewCheckbox(int x, int y, int width, const char* text,
                       const kwType::ckw& options = kwType::kNoOptions);
  CComboBox* NewComboBox(CComboBox* existing, int x, int y, int width,
                         const kwType::ckw& options = kwType::kNoOptions);
  CComboBox* NewComboBox(int x, int y, int width, const kwType::ckw& options = kwType::kNoOptions);
  // With items (one a line), the Default selection and Hidden applied after the box is made.
  CComboBox* NewComboBox(int x, int y, int width, const char* items, const kwType::ckw& options);
  CListBox* NewListBox(CListBox* existing, int x, int y, int width, int height,
                       const kwType::ckw& options = kwType::kNoOptions);
  CListBox* NewListBox(int x, int y, int width, int height, const char* items,
                       const kwType::ckw& options = kwType::kNoOptions);
  // An input box 200 wide when width is 0 or less, with its label, arrow box and focus. A box the
  // engine refused comes back bound to nothing (its operations do nothing).
  CEditBox* NewInputBox(int x, int y, int width, int height, const kwType::ckw& options = kwType::kNoOptions);
  CEditBox* NewInputBoxCore(CEditBox* existing, int x, int y, int width, int height, const char* defaultText,
                            const kwType::ckw& options = kwType::kNoOptions);
  CSlider* NewSlider(int x, int y, int width, const kwType::ckw& options = kwType::kNoOptions);
  CSlider* NewSlider(int x, int y, int width, const char* label,
                     const kwType::ckw& options = kwType::kNoOptions);
  CSlider* NewSliderCore(CSlider* existing, int x, int y, int width, const wchar_t* label,
                         const kwType::ckw& options = kwType::kNoOptions);
  // A developer-controls column on this window (options Title, else Label, name it), moved to
  // (x, y) when both are 0 or more, with the defaults file's developer background and first row.
  // The shared empty column for a window that is not there.
  CDevControls* NewDevControls(int x, int y, const kwType::ckw& options = kwType::kNoOptions);
  CDevControls* NewDevControls(const kwType::ckw& options = kwType::kNoOptions) {
    return NewDevControls(-1, -1, options);
  }

  // [SECTION] Button groups (window/ButtonGroups.cpp)
  // Lays out count buttons (at most 1000) from the texts, columns across, from (x, y); a null text
  // leaves its slot empty. Options Checkbox or RadioButton choose the style (push buttons without),
  // Default checks a radio member, a font option replaces "arial,13". Width or height below 1 fit
  // the texts; spacing packs the x gap (low 32 bits) and y gap (high), -1 each for the default.
  // Members join the group by name, else by number, with their slot index as value. False for an
  // invalid window, count below 1, or a group with neither name nor number.
  bool NewButtonGroupCore(const char* name, int number, int count, int x, int y, int width, int height,
                          const wchar_t* const* items, int columns, int64_t spacing,
                          const kwType::ckw& options = kwType::kNoOptions);
  bool NewButtonGroup(const char* name, int number, int count, int x, int y, int width, int height,
                      const char* const* items, int columns, int64_t spacing,
                      const kwType::ckw& options = kwType::kNoOptions);
  // Fitted buttons at location (x low, y high 32 bits) with the default gaps, grouped by name.
  bool ButtonGroupFromList(const char* name, int count, const char* const* items, int64_t location,
                           int columns, const kwType::ckw& options = kwType::kNoOptions);
  // The handle of the named group (number 0 when there is none); a cleared handle when unbound.
  ButtonGroup GetButtonGroup(const char* name);
  // The n-th member's front end (0-based, member order); the shared empty button otherwise.
  CButton* ButtonGroupGetButton(int number, int n);
  CButton* ButtonGroupGetButton(const char* name, int n);
  // The checked member's value; with none checked -1 when values start at 0 or below, else 0.
  int ButtonGroupGetChecked(int number);
  // Checks the members of that value, unchecks the rest; true when one matched.
  bool ButtonGroupSetChecked(int number, int value);

  // [SECTION] Child windows (window/ChildWindows.cpp)
  // A window under this one (its coordinates are this client area's), bound to the object handed
  // in or to a new CWindow; its events also reach this window. Options AllowDrag, ResizeOk,
  // DirectDraw and RealTime are applied here. The fallback window when this one is not there or
  // the engine refused.
  CWindow* ChildWindowCore(CWindow* existing, int x, int y, int width, int height, const char* title,
                           const kwType::ckw& options = kwType::kNoOptions);
  CWindow* ChildWindow(int x, int y, int width, int height, const char* title,
                       const kwType::ckw& options = kwType::kNoOptions);
  // A caption-less panel: no border (Border or ThickBorder: sunken), this window's colours unless
  // the options name others, centred by the placement options, the parent's picture as background
  // with Transparent, hidden with Hidden.
  CWindow* NewChildWindow(CWindow* existing, int x, int y, int width, int height,
                          const kwType::ckw& options = kwType::kNoOptions);
  CWindow* NewChildWindow(int x, int y, int width, int height,
                          const kwType::ckw& options = kwType::kNoOptions);
  // location and size packed: x or width in the low 32 bits, y or height in the high.
  CWindow* NewChildWindow(int64_t location, int64_t size, const kwType::ckw& options = kwType::kNoOptions);
  // The caption label under this child window (above it with a top placement option), a text
  // widget of the parent as wide as the window up to 500; a null label redraws the one there is.
  // False when this window is not there; a parent window missing only leaves the label unmade.
  bool SetWindowLabel(const char* label, const kwType::ckw& options);
  bool SetWindowLabel(const char* label);

  // [SECTION] Settings (window/WindowSettings.cpp)
  CQuorkit* GetApp();
  // The application's hidden main window; the application is made on first use.
  static CWindow* GetMainWindow();
  bool SetHideOnClosePress(int flag);
  // Posts a copy of the message, so two posts in a row both arrive.
  bool PostWidgetMessage(HWND target, CWindow* sender, int message);
  bool SetCanvasSize(int width, int height, bool resizable);
  // Cuts the canvas down to the client area, keeping what the area shows: for a window laid out
  // at a larger size than it ends at, which never shows the rest.
  bool FitCanvasToClient();
  bool SetPenGradientDefault(int angle);
  bool SetPenGradientDefault(const RECT& area, int angle);
  bool SetBottomMost();
  bool IsMenuItemSelected(const char* path);
  bool GetButtonGroupPressed(int group, bool peek, int* value);

  // [SECTION] Text widgets (controls/TextWidget.cpp)
  // A text label in this window at (x, y): a child window of its own (controls/TextWidget.h). Never
  // null; on a window that is not bound the widget is made but never becomes live.
  CTextWidget* NewTextWidget(int x, int y, int width, int height, const char* text,
                             const kwType::ckw& options = kwType::kNoOptions);

  // [SECTION] Updates and clearing (window/WindowUpdates.cpp, window/WindowClear.cpp)
  // Update modes: 0 off, 1 on (a draw copies when 10 ms have passed), 2 timer (the engine's
  // update timer copies), anything else immediate (every draw copies).
  bool SetAutoUpdate(int mode);
  // A mode by name ("off", "on", "immediate", "timer" and its synonyms); blanks and letter case
  // are ignored. False, with nothing changed, for a name that is no mode.
  bool SetAutoUpdateName(const char* name);
  // On ("on" mode) or off, without first copying what other windows have drawn.
  bool SetAutoUpdateRaw(int on);
  // Enables updates and copies when something was drawn, unless minMs have not yet passed since
  // the last copy.
  bool Update(int minMs = 0);
  bool UpdateAllWindows(int unused = 0);
  // Every window whose update mode is not off.
  bool UpdateAutoWindows(int unused = 0);
  bool DontUpdate(bool dontUpdate, bool updateNow);
  // Shows the frame drawn so far, then clears invisibly for the next one.
  bool ClsHold(RgbColor colour, RgbColor colour2);
  // -1, -1 clears to the window's own background (its Cls bitmap when it has one).
  bool Cls(int colour = -1, int colour2 = -1);
  bool Cls(RgbColor colour);
  bool Cls(RgbColor colour, RgbColor colour2);
  // As Cls, over the whole back-buffer canvas, keeping the write position and any radial
  // background.
  bool ClsColor(int colour, int colour2);
  bool ClsColor(RgbColor colour);
  bool ClsColor(RgbColor colour, RgbColor colour2);
  bool ClsColor(const char* name, const char* name2);
  // Keeps a copy of the bitmap as the background picture of later clears.
  bool SetClsBitmap(const stBitmap24_t& bitmap, bool clsNow);
  bool UseWinAsCls(bool use);
  // Set for a child window that shows its parent's drawing as its background.
  void SetBgFromParent(bool on) { m_bgFromParent = on; }
  bool UpdateBgFromParent(bool updateNow);
  bool SetWinGradientDefault(int angle);
  bool SetWinGradient(const RECT& area, int angle);

  // Bitmaps on the window; each applies the after-draw rule.
  bool DisplayBitmap(const stBitmap24_t& bitmap) { return DisplayBitmap(0, 0, bitmap); }
  bool DisplayBitmap(int x, int y, const stBitmap24_t& bitmap);
  bool DisplayBitmap(POINT at, const stBitmap24_t& bitmap) { return DisplayBitmap(at.x, at.y, bitmap); }
  // Raw 24-bit rows (each padded to four bytes), bottom row first; bytes is the length of pixels,
  // and a buffer shorter than the rows it claims draws nothing.
  bool DisplayBitmapRaw(int x, int y, int width, int height, const void* pixels, size_t bytes);
  // Rows of red-green-blue bytes (an image array's: width packed pixels from each row's start,
  // rowStride bytes apart) shown one to one at `at` by converting them straight into the back
  // buffer: the pixels DisplayBitmap (or, with topRowFirst, DisplayBitmapRev) of the same image as
  // a 24-bit bitmap gives, the first row in memory being the bitmap's first (bottom) row.
  // 1 shown, 0 for a window that is not valid, -1 when the back buffer cannot take them straight
  // now: the caller shows them as a bitmap.
  int DisplayRgbRows(POINT at, const unsigned char* pixels, int width, int height, int64_t rowStride,
                     bool topRowFirst);
  // Flipped top to bottom.
  bool DisplayBitmapRev(int x, int y, const stBitmap24_t& bitmap);
  bool DisplayBitmapR(POINT at, const stBitmap24_t& bitmap) { return DisplayBitmapRev(at.x, at.y, bitmap); }
  // Through a mask: the bitmap's own, else the given one (same size); with neither, a plain draw.
  bool DisplayBitmapMasked(int x, int y, const stBitmap24_t& bitmap, const stBitmap24_t* mask = nullptr);
  bool DisplayBitmapMasked(POINT at, const stBitmap24_t& bitmap, const stBitmap24_t* mask = nullptr) {
    return DisplayBitmapMasked(at.x, at.y, bitmap, mask);
  }
  // Stretched to the rectangle at, size.
  bool DisplayBitmapEx(const stBitmap24_t& bitmap, POINT at, SIZE size);
  bool DisplayBitmapRevEx(const stBitmap24_t& bitmap, POINT at, SIZE size);
  // A copy of a region of the back buffer, or of what the window shows when screenSide.
  CBitmap GetWindowBitmap(POINT at, SIZE size, bool screenSide);
  CBitmap GetClientBitmap(bool screenSide);
  const CBitmap& GetClsBitmap() const { return m_clsBitmap; }

  // [SECTION] Colour lookup and queries (window/WindowQueries.cpp, with the menu bar)
  // (-1, -1, -1) for a text that is no colour, an empty text or an unbound window.
  RgbColor FindColor(const char* text);
  // (-1, -1, -1) and found false for a text that is no colour; an unbound window answers
  // (0, 0, 0) and found false.
  RgbColor GetColor(const char* text, bool* found = nullptr);
  SIZE GetCanvasSize();
  // Whether the window (a wrapper's: the window it wraps) was asked to close; clears the request.
  bool TestAndResetClosing();
  // The button that a press of the close box clicks; null forgets it.
  bool SetCloseButton(CButton* button);
  // The menu bar: shown, hidden, and the check marks and selection of its items.
  bool ShowMenu(bool show);
  bool HideMenu(bool hide) { return ShowMenu(!hide); }
  bool SetMenuItemCheck(int id, bool on);
  bool SetMenuItemCheck(const char* path, bool on);
  // The id of the item picked since the last query (kept when peek); empty when none was.
  std::optional<int> MenuItemSelected(bool peek);

  // [SECTION] Placement, size and state (window/WindowPlacement.cpp)
  POINT GetWinLocation();
  SIZE GetWindowSize(bool outer);
  int GetWindowWidth(bool outer) { return GetWindowSize(outer).cx; }
  int GetWindowHeight(bool outer) { return GetWindowSize(outer).cy; }
  POINT GetWindowCenter();
  SIZE GetClientSize();
  bool WindowResized(bool peek);
  bool SetWinLocation(int x, int y);
  bool SetWinLocation(POINT at) { return SetWinLocation(at.x, at.y); }
  // Sizes the window as the toolkit needs (a menu bar kept off the client area, a frame changed, a
  // picture fitted): only the size given is held to the size bound, so a window the bound took is
  // never refused or shrunk because its frame grew.
  bool SetWindowSize(int width, int height, bool innerSize);
  bool SetWindowSize(SIZE size, bool innerSize) { return SetWindowSize(size.cx, size.cy, innerSize); }
  // Sizes the window as a script asked: the whole window, with the frame it has, is held to the
  // size bound as a new window is, unless it grows no side past what the window already has.
  bool SetWindowSizeAsked(int width, int height, bool innerSize);
  // True when the window was made at the whole size given, its frame included ("FrameSize" among
  // its options), rather than at its client area's.
  bool MadeAtWholeSize();
  bool SetWindowSize2(SIZE size, bool resizable) { return SetCanvasSize(size.cx, size.cy, resizable); }
  bool SetSizeLimits(SIZE minSize, SIZE maxSize);
  bool SetMaxSize(SIZE maxSize) { return SetSizeLimits(SIZE{0, 0}, maxSize); }
  bool SetMinSize(SIZE minSize);
  // Keeps the window inside the desktop (reference null) or the reference window; true when it
  // was inside. Modes 1 and 2 move it back in; modes 0 and 2 tint it red on the screen.
  bool PlaceWindow(CWindow* reference, int marginX, int marginY, int mode);
  bool SetWinLocationSize(int marginX, int marginY, int mode) {
    return PlaceWindow(nullptr, marginX, marginY, mode);
  }
  bool SetFullScreen(bool on, bool visible);
  // The caption label a child window carries (its extras' attached widget) is shown and hidden
  // with it, and takes the window's title.
  bool Show(bool show);
  bool Hide(bool hide);
  bool BringToTop();
  // Puts the window below its siblings (a child) or below every other window.
  bool SendToBottom();
  bool SetTopMost(bool topMost);
  bool Maximize();
  bool Enable(bool enable);
  bool SetResizable(bool resizable);
  bool AddDropShadow();
  bool SetHideOnClose(bool hide);
  bool SetWindowTitle(const char* text);

  // [SECTION] Drawing
  // Graphics hooks and draw state: window/WindowGraphics.cpp. Fast GDI shapes (integer geometry,
  // explicit pen size, drawn by the engine): draw/FastShapes.cpp. Shapes through the GDI+ pipeline
  // (colour record plus options): draw/Shapes.cpp and draw/Lines.cpp. Grid, gradient rectangle and
  // radial background: draw/Backgrounds.cpp.

  // The window's GDI+ graphics, made on first use; an unbound window gets the static empty holder,
  // whose graphics is null.
  stGdiGraphics_t* GetGdiGraphics();
  // The same, with the engine's record of the bound window (null when not bound) from the same
  // one look at the binding.
  stGdiGraphics_t* GetGdiGraphics(stEngineWindow_t** record);
  // The text's bounding box as the graphics library measures it in the options' font (the
  // current font when they name none it can make), laid out in the client area; 0, 0 for an
  // empty text or an unbound window.
  SIZE MeasureTextGdiplus(const char* text, const kwType::ckw& options = kwType::kNoOptions);
  // The caller takes the back buffer for direct writes until ResetDirty. Drawing calls of the same
  // thread meanwhile pass the hold instead of waiting on it; paints wait for its end.
  bool MarkDirty();
  // Ends this thread's MarkDirty hold without copying to the screen.
  bool ResetDirty();
  // The engine's record of the bound window, null when not bound.
  stEngineWindow_t* GetEngineRecord();

  bool DrawCircleFast(int x, int y, int radius, stColorGradient_t color, int penSize = 0);
  bool DrawEllipseFast(int x, int y, int radiusX, int radiusY, stColorGradient_t color, int penSize = 0);
  bool FillCircleFast(int x, int y, int radius, stColorGradient_t fill, stColorGradient_t border,
                      int penSize = 0);
  bool FillEllipseFast(int x, int y, int radiusX, int radiusY, stColorGradient_t fill,
                       stColorGradient_t border, int penSize = 0);
  bool DrawRectangleFast(int x, int y, int width, int height, stColorGradient_t color, int penSize = 0);
  bool FillRectangleFast(int x, int y, int width, int height, stColorGradient_t fill,
                         stColorGradient_t border, int penSize = 0);
  bool DrawTriangleFast(CPoint a, CPoint b, CPoint c, stColorGradient_t color, int penSize = 0);
  bool FillTriangleFast(CPoint a, CPoint b, CPoint c, stColorGradient_t fill, stColorGradient_t border,
                        int penSize = 0);
  bool DrawQuadrangleFast(CPoint a, CPoint b, CPoint c, CPoint d, stColorGradient_t color, int penSize = 0);
  bool FillQuadrangleFast(CPoint a, CPoint b, CPoint c, CPoint d, stColorGradient_t fill,
                          stColorGradient_t border, int penSize = 0);
  bool DrawLineFast(int x1, int y1, int x2, int y2, stColorGradient_t color, int penSize = 0);
  bool DrawLineFast(CPoint from, CPoint to, stColorGradient_t color, int penSize = 0);
  bool DrawLine2(CPoint start, CPoint length, stColorGradient_t color);
  bool LineToFast(int x, int y, stColorGradient_t color, int penSize = 0);
  bool LineToFast(CPoint to, stColorGradient_t color, int penSize = 0);
  bool DrawPixel(int x, int y, RgbColor color);
  bool DrawPixel(int x, int y, stColorGradient_t color) { return DrawPixel(x, y, color.color1); }

  bool DrawCircle(int x, int y, int radius, stColorGradient_t color,
                  const kwType::ckw& options = kwType::kNoOptions);
  bool DrawCircle(CPoint centre, int radius, stColorGradient_t color,
                  const kwType::ckw& options = kwType::kNoOptions);
  bool DrawCircleF(float x, float y, float radius, stColorGradient_t color,
                   const kwType::ckw& options = kwType::kNoOptions);
  bool DrawEllipse(int x, int y, int radiusX, int radiusY, stColorGradient_t color,
                   const kwType::ckw& options = kwType::kNoOptions);
  bool DrawEllipse(CfPointf centre, CfPointf radii, stColorGradient_t color,
                   const kwType::ckw& options = kwType::kNoOptions);
  bool DrawEllipseF(float x, float y, float radiusX, float radiusY, stColorGradient_t color,
                    const kwType::ckw& options = kwType::kNoOptions);
  bool FillCircle(int x, int y, int radius, stColorGradient_t color,
                  const kwType::ckw& options = kwType::kNoOptions);
  bool FillCircleF(float x, float y, float radius, stColorGradient_t color,
                   const kwType::ckw& options = kwType::kNoOptions);
  bool FillCircle(double x, double y, double radius, stColorGradient_t color,
                  const kwType::ckw& options = kwType::kNoOptions);
  bool FillCircle(CfPoint centre, double radius, stColorGradient_t color,
                  const kwType::ckw& options = kwType::kNoOptions);
  bool FillEllipse(int x, int y, int radiusX, int radiusY, stColorGradient_t color,
                   const kwType::ckw& options = kwType::kNoOptions);
  bool FillEllipse(float x, float y, float radiusX, float radiusY, stColorGradient_t color,
                   const kwType::ckw& options = kwType::kNoOptions);
  bool DrawRectangle(int x, int y, int width, int height, stColorGradient_t color,
                     const kwType::ckw& options = kwType::kNoOptions);
  bool DrawRectangleF(float x, float y, float width, float height, stColorGradient_t color,
                      const kwType::ckw& options = kwType::kNoOptions);
  bool FillRectangle(int x, int y, int width, int height, stColorGradient_t color,
                     const kwType::ckw& options = kwType::kNoOptions);
  bool FillRectangleF(float x, float y, float width, float height, stColorGradient_t color,
                      const kwType::ckw& options = kwType::kNoOptions);
  bool FillRectangle(double x, double y, double width, double height, stColorGradient_t color,
                     const kwType::ckw& options = kwType::kNoOptions);
  bool DrawTriangle(CPoint a, CPoint b, CPoint c, stColorGradient_t color,
                    const kwType::ckw& options = kwType::kNoOptions);
  bool DrawTriangleF(CfPointf a, CfPointf b, CfPointf c, stColorGradient_t color,
                     const kwType::ckw& options = kwType::kNoOptions);
  bool FillTriangle(CPoint a, CPoint b, CPoint c, stColorGradient_t color,
                    const kwType::ckw& options = kwType::kNoOptions);
  bool FillTriangleF(CfPointf a, CfPointf b, CfPointf c, stColorGradient_t color,
                     const kwType::ckw& options = kwType::kNoOptions);
  bool DrawQuadrangle(CfPointf a, CfPointf b, CfPointf c, CfPointf d, stColorGradient_t color,
                      const kwType::ckw& options = kwType::kNoOptions);
  bool DrawQuadrangle(CfPoint a, CfPoint b, CfPoint c, CfPoint d, stColorGradient_t color,
                      const kwType::ckw& options = kwType::kNoOptions);
  bool FillQuadrangle(CPoint a, CPoint b, CPoint c, CPoint d, stColorGradient_t color,
                      const kwType::ckw& options = kwType::kNoOptions);
  bool FillRectangleAsQuad(CfPoint a, CfPoint b, CfPoint c, CfPoint d, stColorGradient_t color,
                           const kwType::ckw& options = kwType::kNoOptions);
  bool FillQuadrangleF(CfPointf a, CfPointf b, CfPointf c, CfPointf d, stColorGradient_t color,
                       const kwType::ckw& options = kwType::kNoOptions);

  bool DrawLine(int x1, int y1, int x2, int y2, stColorGradient_t color,
                const kwType::ckw& options = kwType::kNoOptions);
  bool DrawLine(CPoint from, CPoint to, stColorGradient_t color,
                const kwType::ckw& options = kwType::kNoOptions);
  bool DrawLineF(float x1, float y1, float x2, float y2, stColorGradient_t color,
                 const kwType::ckw& options = kwType::kNoOptions);
  bool DrawLineF(CfPointf from, CfPointf to, stColorGradient_t color,
                 const kwType::ckw& options = kwType::kNoOptions);
  bool LineTo(int x, int y, stColorGradient_t color, const kwType::ckw& options = kwType::kNoOptions);
  bool LineToF(float x, float y, stColorGradient_t color, const kwType::ckw& options = kwType::kNoOptions);
  bool LineToEx(bool first, int x, int y, stColorGradient_t color,
                const kwType::ckw& options = kwType::kNoOptions);
  bool LineToExF(bool first, float x, float y, stColorGradient_t color,
                 const kwType::ckw& options = kwType::kNoOptions);

  // Arcs and pies: centre, radii, start and sweep in degrees (clockwise from the x axis). A filled
  // arc is bounded by its chord. draw/Arcs.cpp.
  bool DrawArc(float cx, float cy, float rx, float ry, float start, float sweep, stColorGradient_t color,
               const kwType::ckw& options = kwType::kNoOptions);
  bool DrawArc(CPoint centre, CPoint radii, int start, int sweep, stColorGradient_t color,
               const kwType::ckw& options = kwType::kNoOptions);
  bool DrawArc(CfPointf centre, CfPointf radii, float start, float sweep, stColorGradient_t color,
               const kwType::ckw& options = kwType::kNoOptions);
  bool FillArc(float cx, float cy, float rx, float ry, float start, float sweep, stColorGradient_t color,
               const kwType::ckw& options = kwType::kNoOptions);
  bool DrawPie(float cx, float cy, float rx, float ry, float start, float sweep, stColorGradient_t color,
               const kwType::ckw& options = kwType::kNoOptions);
  bool FillPie(float cx, float cy, float rx, float ry, float start, float sweep, stColorGradient_t color,
               const kwType::ckw& options = kwType::kNoOptions);

  // Point lists (3 to 10000 points): draw/PointShapes.cpp. The *Points forms draw a buffer that
  // is already made. A Bezier chain needs 3k + 1 points: with another count nothing is drawn, the
  // graphics holder keeps the refusal and the call still answers true. A filled open curve takes
  // no tension.
  bool DrawPolygonPoints(stPointBuffer_t& buffer, stColorGradient_t color, const kwType::ckw& options);
  bool FillPolygonPoints(stPointBuffer_t& buffer, stColorGradient_t color, const kwType::ckw& options);
  bool DrawLinesPoints(stPointBuffer_t& buffer, stColorGradient_t color, const kwType::ckw& options);
  bool FillLinesPoints(stPointBuffer_t& buffer, stColorGradient_t color, const kwType::ckw& options);
  bool DrawBeziersPoints(stPointBuffer_t& buffer, int count, stColorGradient_t color,
                         const kwType::ckw& options);
  bool FillBeziersPoints(stPointBuffer_t& buffer, int count, stColorGradient_t color,
                         const kwType::ckw& options);
  bool DrawCurvePoints(stPointBuffer_t& buffer, int count, bool closed, stColorGradient_t color,
                       const kwType::ckw& options);
  bool FillCurvePoints(stPointBuffer_t& buffer, int count, stColorGradient_t color,
                       const kwType::ckw& options);
  bool FillClosedCurvePoints(stPointBuffer_t& buffer, int count, stColorGradient_t color,
                             const kwType::ckw& options);
  bool DrawPolygon(const CfPointf* points, int count, stColorGradient_t color,
                   const kwType::ckw& options = kwType::kNoOptions);
  bool FillPolygon(const CfPointf* points, int count, stColorGradient_t color,
                   const kwType::ckw& options = kwType::kNoOptions);
  bool DrawLines(const CfPointf* points, int count, stColorGradient_t color,
                 const kwType::ckw& options = kwType::kNoOptions);
  bool FillLines(const CfPointf* points, int count, stColorGradient_t color,
                 const kwType::ckw& options = kwType::kNoOptions);
  bool DrawBezier(const CfPointf* points, int count, stColorGradient_t color,
                  const kwType::ckw& options = kwType::kNoOptions);
  bool FillBezier(const CfPointf* points, int count, stColorGradient_t color,
                  const kwType::ckw& options = kwType::kNoOptions);
  bool DrawBezier4(const CfPointf& start, const CfPointf& control1, const CfPointf& control2,
                   const CfPointf& end, stColorGradient_t color,
                   const kwType::ckw& options = kwType::kNoOptions);
  bool FillBezier4(const CfPointf& start, const CfPointf& control1, const CfPointf& control2,
                   const CfPointf& end, stColorGradient_t color,
                   const kwType::ckw& options = kwType::kNoOptions);
  bool DrawQuadBezier(const CfPointf& start, const CfPointf& control, const CfPointf& end,
                      stColorGradient_t color, const kwType::ckw& options = kwType::kNoOptions);
  bool FillQuadBezier(const CfPointf& start, const CfPointf& control, const CfPointf& end,
                      stColorGradient_t color, const kwType::ckw& options = kwType::kNoOptions);
  bool DrawQuadBezierList(const CfPointf* points, int count, stColorGradient_t color,
                          const kwType::ckw& options = kwType::kNoOptions);
  bool FillQuadBezierList(const CfPointf* points, int count, stColorGradient_t color,
                          const kwType::ckw& options = kwType::kNoOptions);
  bool DrawCurve(const CfPointf* points, int count, stColorGradient_t color,
                 const kwType::ckw& options = kwType::kNoOptions);
  bool DrawClosedCurve(const CfPointf* points, int count, stColorGradient_t color,
                       const kwType::ckw& options = kwType::kNoOptions);
  bool FillCurve(const CfPointf* points, int count, stColorGradient_t color,
                 const kwType::ckw& options = kwType::kNoOptions);
  bool FillClosedCurve(const CfPointf* points, int count, stColorGradient_t color,
                       const kwType::ckw& options = kwType::kNoOptions);

  // A line of the given size from start to end with caps, label and centre dot as the vector
  // keywords say; false when nothing is drawn (an unbound window or a size of 0 or less).
  // draw/VectorLine.cpp.
  bool DrawVector(CfPoint start, CfPoint end, stColorGradient_t color, double lineSize,
                  const vkwType::ckw& options = vkwType::ckw());

  // The window's mouse region, made (and the window listed among the windows with regions) on
  // first request; later requests apply their options to it. The shared empty region for a
  // window that is not valid.
  // draw/MouseRegion.cpp.
  CMouseRegion* GetMouseRegion(const kwType::ckw& options = kwType::kNoOptions);
  // Brings the window's mouse region, when it has one, up to date with the mouse.
  void UpdateMouseRegion();

  bool DrawGrid(float spacing, const kwType::ckw& options = kwType::kNoOptions);
  bool DrawGridLines(float spacing, stColorGradient_t color, const kwType::ckw& options = kwType::kNoOptions);
  bool GradientFillRect(RECT rect, stColorGradient_t colorA, stColorGradient_t colorB, bool horizontal);
  // A frame of one (type 0) or two (type 1) outlines, or none (type 2), with a label inside a gap
  // of the top edge (placement 0), above the frame (1) or below it (2).
  bool DrawGroupFrame(CPoint topLeft, CPoint size, const char* label, bool updateNow, int frameType,
                      int placement, const kwType::ckw& options = kwType::kNoOptions);
  // A radial gradient over the rectangle {x, y, width, height}, from colour 1 at the centre to
  // colour 2 at the edge.
  bool FillRadial(RECT area, stColorGradient_t colors, const kwType::ckw& options = kwType::kNoOptions);
  // FillRadial over the whole drawing area.
  bool ClsRadial(stColorGradient_t colors, const kwType::ckw& options = kwType::kNoOptions);
  // Radial clears that also become the window's background, repeated by later plain clears.
  bool ClsRadial(stColorGradient_t inner, stColorGradient_t outer, const kwType::ckw& options);
  bool ClsRadialFill(stColorGradient_t colors, const kwType::ckw& options = kwType::kNoOptions);
  bool ClsRadialDefault();

  // [SECTION] Sync and lock
  bool BeginSync();
  // Ends a hold: the window copies its buffer to the screen once and paints as usual again.
  bool EndSync();
  bool LockWindow();
  // LockWindow without the wait: false, taking nothing, while another holder has the window.
  bool TryLockWindow();
  bool UnlockWindow();
  void SetRealTime();
  // Sets the engine's option switch of the window (the form layouts set it on their main window);
  // false when unbound.
  bool SetEngineOption340(bool on);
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
  // SetWindowSize once the size was held to the size bound, or needs not be.
  bool ResizeBound(stBinding_t& b, int width, int height, bool innerSize);
  static void OnWindowDestroyed(void* user);
  // Writes the text line by line, each placed in the box by the options; false when the text
  // gives no lines to place (then it is written plainly). Shadowed pieces go to the shadowed
  // renderer, which does not advance the position.
  bool WritePlaced(stBinding_t& b, const char* text, stWriteOptions_t& o, bool shadowed = false);
  // Applies a write's font, colours and position to the record (undone by the caller).
  bool ApplyWriteOptions(stEngineWindow_t* r, const stWriteOptions_t& o);
  // A clip region lent to one text call: set from region (x, y, width, height) when active, and
  // the window's own clip, or none, given back by ReturnClip. The write position stays where it
  // was, since setting a clip moves it to the window's corner.
  struct stLentClip_t {
    bool active = false;
    bool hadClip = false;
    RECT oldClip{0, 0, 0, 0};
  };
  stLentClip_t LendClip(stEngineWindow_t* r, bool active, const int region[4]);
  void ReturnClip(const stLentClip_t& lent);
  // The four arc and pie operations: form 0 arc, 1 filled arc, 2 pie, 3 filled pie.
  bool ArcShape(float cx, float cy, float rx, float ry, float start, float sweep, stColorGradient_t color,
                const kwType::ckw& options, int form);
  void Unbind();
  // Whether the object was ever bound to a window.
  bool WasOpen();
  void AddSystemMenuItems();
  void FreeExtras();
  void FreeGraphics();
  void RemoveHandlers(stEngineControl_t* control);

  // A value of the pending text, "none" counting as absent when the module says so.
  const char* OptionValue(const char* name, bool synonyms);

  CSpinLock m_bindLock;
  bool m_saveDialog = false;  // set by GetSaveFile for the length of its dialog
  CWinDialog m_dialog;
  // The binding of the window whose close state this one answers for (its parent for a wrapper).
  bool CloseTarget(stBinding_t& b);
  CString m_optionText;
  bool m_hasOptionText = false;
  // Console input and buttons: the mode of the next input, the box or button shown while one
  // waits (owned while shown), and the settings of the last one.
  int m_consoleInputMode = 0;
  CEditBox* m_consoleEdit = nullptr;
  CButton* m_consoleButton = nullptr;
  // Made by the first console input or button: most windows never show one, and the two would
  // otherwise be two thirds of a window object that a closed window's ids may keep for good.
  std::unique_ptr<stConsoleCtlSettings_t> m_consoleSettings;
  std::unique_ptr<stConsoleCtlSettings_t> m_consoleButtonSettings;
  // The Please Wait window: its layout (the engine record's, bound on first use), whether it
  // shows a Cancel button (the layout alone owns the button) and the progress bar's child window.
  CDialogBuilder* m_pleaseWaitLayout = nullptr;
  bool m_pleaseWaitHasCancel = false;
  CWindow* m_progressWindow = nullptr;
  int m_progressWidth = 0;
  friend class CWinDialog;
  int m_lastImageError = 0;
  // The cascade of bitmap windows made from this window: the next position, the start of the
  // current diagonal and how many diagonals were started.
  POINT m_bitmapNext{50, 50};
  POINT m_bitmapColumn{50, 50};
  int m_bitmapColumns = 0;
  bool m_bitmapWindow = false;
  CBitmapWindowHandler m_bitmapHandler;
  CBitmap m_clsBitmap;          // the background picture of clears; empty when none
  bool m_bgFromParent = false;  // a child window showing its parent's drawing as background
  uint32_t m_savedStyle = 0;
  bool m_syncHold = false;
  std::atomic<stGdiGraphics_t*> m_graphics{nullptr};  // owned (GdipAlloc); made on first use
  int m_gradientWrapMode = 3;                         // the wrap mode of every linear-gradient brush
  bool m_firstEvent = false;
  bool m_mainWindowFlag = false;
  bool m_shownOnce = false;
  bool m_fullScreen = false;          // the saved style is the full-screen one to restore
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
  bool m_wasOpen = false;  // bound to a window once: unbound again, it is closed for good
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
