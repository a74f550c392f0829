// CEngineHost: the object that owns the engine. Built once by the GUI thread's host window and
// never destroyed: it builds the engine and its status window, keeps the dialog look every dialog
// copies (a caller-side builder it holds through IDialogLayout), and serves the caller-side objects
// (registered integers, the widget list).
// Invariant: construction runs on the GUI thread before the start-up handshake reports ready; the
// widget list and the registered integers are used afterwards from the caller's thread only.
#pragma once

#include <cstdint>
#include <vector>

#include <atomic>

#include "core/TextBuf.h"
#include "engine/ButtonStyles.h"
#include "engine/DialogLayout.h"
#include "engine/Records.h"
#include "engine/WidgetList.h"
#include "options/KwType.h"
#include "platform/Win32.h"

namespace Quor {

class CWinEngine;
class CWindow;
class CDialogBuilder;
class CPgrPackage;
struct stEngineWindow_t;
struct stEngineControl_t;

// The hover window as the engine sees it. The window is a caller-side object (it is a CWindow),
// so the caller side makes it, registers it here and keeps it for the life of the process.
class IHoverView {
 public:
  // Shows the text by the mouse pointer, or hides the window; GUI thread only.
  virtual bool ShowText(bool hide, const char* text) = 0;

 protected:
  ~IHoverView() = default;
};

class CEngineHost {
 public:
  // A widget's callback, called with its object when the widget's window goes.
  using WidgetCallback = CWidgetList::Callback;

  CEngineHost(HWND hostWindow, HINSTANCE instance, int x, int y, int width, int height, const char* title,
              const char* options);
  CEngineHost(const CEngineHost&) = delete;
  CEngineHost& operator=(const CEngineHost&) = delete;

  // The look every ready-made dialog copies (window/HostWindows.cpp: the builder is a caller-side
  // object): made with the host's fonts and colours on first use, then kept; never null.
  CDialogBuilder* GetDialogLayout();
  HINSTANCE GetInstance() const { return instance; }
  CWinEngine* GetEngine() const { return engine; }

  // Window creators (defined with the window class, window/HostWindows.cpp): top-level windows
  // owned by the engine's status window, each bound to a CWindow. NewWindow and NewHiddenWindow
  // answer the shared fallback window when the engine refuses the window, null when the object
  // cannot be allocated. CreateWindow binds the given object (a new one when null).
  // settles: the frame the window keeps once its maker has finished with it (CWinEngine::CreateWindow).
  CWindow* NewWindow(int x, int y, int width, int height, const char* title, const kwType::ckw* options,
                     eSettledFrame_t settles = eSettledFrame_t::AsMade);
  CWindow* NewHiddenWindow(int x, int y, int width, int height, const char* title, const char* optionText);
  CWindow* CreateWindow(CWindow* window, int x, int y, int width, int height, const char* title,
                        const kwType::ckw* options, eSettledFrame_t settles = eSettledFrame_t::AsMade);

  // The engine's colour text parser: the packed colour (COLORREF layout) of a recognised text.
  bool GetColor(const char* name, COLORREF* colour) const;
  bool AttachHoverCallback(stEngineControl_t* record);
  static bool HoverCallback(CEngineHost* host, bool show, const char* text);

  // The place of the object's entry: an object already listed is not added again.
  int AddWidget(void* window, void* object, WidgetCallback callback);
  void RemoveWidget(void* object);
  // Takes the window's entries one by one from the end of the list, each off the list before its
  // callback runs (so a callback may add or remove widgets), and calls the callbacks that are set.
  void RemoveWindowWidgets(void* window);
  int GetWidgetCount() const { return widgets.Count(); }

  // Default skins (engine/CEngineHost.cpp): the built-in button and checkbox styles with their
  // style groups, and the slider's skin.
  void LoadDefaultStyles();
  void LoadSliderSkin();
  // Registers the button styles (static and composite) of a package in memory or in a file; the
  // registered name of the last style, or null when the package holds none or a style fails.
  const char* AddMemoryButtonStyles(const void* data, uint32_t size, const char* name);
  const char* AddPackageButtonStyles(const char* path, const char* name, CPgrPackage* package);
  // Answers true when it failed.
  bool AddCompositeStyle(CPgrPackage* package, const char* name);
  bool AddStaticButtonStyle(CPgrPackage* package, const char* name);
  // A static style made of a ready set of pictures (copied): true (failed) for an empty name, a
  // set without a normal picture or a failed registration; a name already registered is kept as it
  // is and answers success.
  bool AddBitmapButtonStyle(const char* name, const stBitmapSet_t* source);
  // Registers the picture of an icon package in memory or in a file (or one already open); the
  // answers as for the button styles.
  const char* AddMemoryIcon(const void* data, uint32_t size, const char* name);
  const char* AddPackageIcon(const char* path, const char* name, CPgrPackage* package);
  bool AddIconStyle(CPgrPackage* package, const char* name);
  bool RegisterStaticStyle(stStaticButtonStyle_t& style);

  // The integer's id: a new address gets count + 1, which is also stored into the integer; an
  // address already registered keeps the id it was given.
  int RegisterGlobalInt(int* address);
  int RegisterGlobal(int* address) { return RegisterGlobalInt(address); }

  struct stRegisteredInt_t {
    int id;
    int* address;
  };

  std::vector<stRegisteredInt_t> registeredInts;
  std::atomic<IDialogLayout*> dialogLayout{nullptr};  // a CDialogBuilder; owned, never destroyed
  stEngineWindow_t* statusWindow = nullptr;
  const char* title = "Kiravo Status Window";
  CWinEngine* engine = nullptr;  // owned; never destroyed
  HINSTANCE instance = nullptr;
  HWND consoleWindow = nullptr;
  void* application = nullptr;        // the caller-side application object; not owned
  IHoverView* hoverWindow = nullptr;  // made by the caller side at start-up; not owned
  CWidgetList widgets;
  // The registered style records as registered: the registry keeps them bytewise, unaligned, so
  // the owning pointers are held here as well (for the process's life).
  std::vector<stButtonStyle_t> styleRecords;
  std::vector<stStaticButtonStyle_t> staticRecords;
  std::vector<stStaticBitmap_t> iconRecords;
  CTextBuf programName;
  void* windowLink = nullptr;
};

// The process-wide integer the host registers while it is built.
extern int g_startupInt;

}  // namespace Quor
