// The engine host: building the engine and its status window, the dialog look, the widget list
// and the registered integers.
#include "engine/CEngineHost.h"

#include <cstring>
#include <new>
#include <string>

#include "engine/CWinEngine.h"
#include "image/BuiltinPackages.h"
#include "image/PgrPackage.h"

namespace Quor {

// Builds the engine and its status window, then fills the engine's registries with the built-in
// button styles, icons, style groups and slider skin. Package bytes or a package file become a
// CPgrPackage, a loader turns that into a style record, and the record goes into the style
// registry, with a copy kept in the host's own list. The bool methods that add a style answer true
// on failure, while the ones that take a path or memory answer the registered name or null. Almost
// everything here depends on the engine, so it is created first, and the style methods give up
// without it. The rest forwards colours, hover text, widgets and registered integers.
int g_startupInt = 0;

namespace {

// Asks what to do when optional system functions are missing: OK ends the process, Cancel goes on
// with what was found.
void ReportMissingFunctions(const CWinEngine& engine) {
  std::string list;
  // The separator goes in only when something is already listed, so missing dwmapi and UxTheme
  // give "dwmapi.dll, UxTheme.dll" with no stray comma.
  auto add = [&list](const char* name) {
    if (!list.empty()) list += ", ";
    list += name;
  };
  if (!engine.hasDwm) add("dwmapi.dll");
  if (!engine.hasMsimg) add("MsiMg32.dll");
  if (!engine.hasThemes) add("UxTheme.dll");
  std::string text =
      "Some DLLs were not loaded succesfully.  This may impact using Quorkit, and the program should be "
      "terminated\nPlease report this error.\n\nDLLs affected (not loaded correctly):\n\n    " +
      list +
      "\n\nMake sure these DLLs exist in your system before running this program.\n\nPress OK to terminate "
      "(suggested), or CANCEL to continue program execution.";
  int answer =
      MessageBoxA(nullptr, text.c_str(), "Required DLLs not found or loaded.", MB_ICONERROR | MB_OKCANCEL);
  // TerminateProcess ends the process without running destructors or exit handlers. Any answer
  // other than OK, including closing the box, goes on to the rest of the constructor.
  if (answer == IDOK) TerminateProcess(GetCurrentProcess(), (UINT)-2);
}

}  // namespace

CEngineHost::CEngineHost(HWND hostWindow, HINSTANCE instanceArg, int x, int y, int width, int height,
                         const char* titleArg, const char* options) {
  title = "Kiravo Status Window";

  // With nothrow a failed allocation leaves engine null instead of throwing. The constructor then
  // returns early, leaving a host without window or styles.
  engine = new (std::nothrow) CWinEngine(hostWindow, hostWindow, instanceArg);
  if (engine && !engine->CheckOptionalFunctions(nullptr)) ReportMissingFunctions(*engine);
  if (!engine) return;
  engine->hostWindow = hostWindow;
  // The release store comes after hostWindow is set, so a thread that loads the pointer with
  // acquire also sees that field. Fields to be visible that way must be written above this line.
  g_engine.store(engine, std::memory_order_release);
  instance = instanceArg;

  statusWindow = engine->CreateEngineWindow(x, y, width, height, titleArg ? titleArg : title, options);
  engine->windowRegistry.InitDefaultEntry();

  // The dialog look is a caller-side builder: GetDialogLayout makes it (the application asks for
  // it at start-up).

  LoadDefaultStyles();
  RegisterGlobal(&g_startupInt);
}

// [SECTION] Default skins

void CEngineHost::LoadDefaultStyles() {
  if (!engine) return;
  for (const char* name : {kPkgButtonMed, kPkgButtonSmall, kPkgCheckboxMed}) {
    const stBuiltinPackage_t* package = FindBuiltinPackage(name);
    // A package with its own header is passed with size 0, one without it with its real size. The
    // result is ignored, so one package that fails does not keep the others from loading.
    if (package) AddMemoryButtonStyles(package->data, package->hasHeader ? 0 : package->size, name);
  }
  for (const char* name :
       {kPkgIconInfo, kPkgIconStop, kPkgIconEnterData, kPkgIconQuestion, kPkgIconWarning}) {
    const stBuiltinPackage_t* package = FindBuiltinPackage(name);
    if (package) AddMemoryIcon(package->data, package->hasHeader ? 0 : package->size, name);
  }
  struct stEntry_t {
    const char* group;
    bool inheritDefault;
    int kind;
    const char* style;
  };
  static const stEntry_t kGroups[] = {
      {"Default", false, kStyleControlPushButton, "QuorDefaultButtonSmall"},
      {"Default", false, kStyleControlCheckbox, "QuorDefaultCheckboxMed"},
      {"DefaultComponent", true, kStyleControlPushButton, "QuorDefaultButtonMed"},
      {"DefaultLight", false, kStyleControlPushButton, "QuorDefaultButtonMed:gray"},
      {"DefaultSmall", false, kStyleControlPushButton, "QuorDefaultButtonSmall"},
      {"Small", false, kStyleControlPushButton, "QuorDefaultButtonSmall"},
      {"DefaultMedium", false, kStyleControlPushButton, "QuorDefaultButtonMed"},
      {"DefaultMed", false, kStyleControlPushButton, "QuorDefaultButtonMed"},
      {"Medium", false, kStyleControlPushButton, "QuorDefaultButtonMed"},
  };
  const char* previous = "";
  for (const stEntry_t& e : kGroups) {
    // Only neighbouring rows are compared, so the rows of one group must stay together in the
    // table. The two "Default" rows make one AddGroup call and two AddEntry calls; set apart, they
    // would call AddGroup twice.
    if (std::strcmp(previous, e.group) != 0) engine->styleGroups.AddGroup(e.group, e.inheritDefault);
    previous = e.group;
    engine->styleGroups.AddEntry(e.group, e.kind, e.style);
  }
  LoadSliderSkin();
}

void CEngineHost::LoadSliderSkin() {
  const stBuiltinPackage_t* builtin = FindBuiltinPackage(kPkgSliderSkin);
  if (!engine || !builtin) return;
  CPgrPackage package;
  // Leaving here, before the skin is touched, keeps the present skin when the package does not
  // open.
  if (package.OpenMem(builtin->data, builtin->hasHeader ? 0 : builtin->size) != 0) return;
  stSliderSkin_t& skin = engine->sliderSkin;
  skin.startX = package.GetIntOr(0, "SliderStartX");
  skin.startY = package.GetIntOr(0, "SliderStartY");
  skin.leftBarWidth = package.GetIntOr(0, "LeftBarWidth");
  skin.rightBarWidth = package.GetIntOr(0, "RightBarWidth");
  skin.middleLine = package.GetIntOr(0, "MiddleLine");
  struct {
    const char* key;
    stBitmap24_t* bitmap;
  } bitmaps[] = {{"Bitmaps:BarGraphic", &skin.bar},
                 {"Bitmaps:HandleGraphic", &skin.handle},
                 {"Bitmaps:ShadowMask", &skin.shadowMask},
                 {"Bitmaps:GlowMask", &skin.glowMask}};
  for (const auto& b : bitmaps) {
    // The bitmap record has no destructor to release its pixels, so the old ones are freed before
    // the assignment overwrites the pointer to them.
    b.bitmap->Free();
    *b.bitmap = package.GetBitmap(b.key);
  }
  package.Close();
}

const char* CEngineHost::AddMemoryButtonStyles(const void* data, uint32_t size, const char* name) {
  CPgrPackage package;
  if (package.OpenMem(data, size) != 0) return nullptr;
  // The path may be null because it is read only when no package is given. The package lives on
  // this stack frame, but the name returned belongs to the registry node and outlasts it.
  return AddPackageButtonStyles(nullptr, name, &package);
}

const char* CEngineHost::AddPackageButtonStyles(const char* path, const char* name, CPgrPackage* given) {
  CPgrPackage own;
  CPgrPackage* package = given;
  if (!package) {
    if (!path || own.OpenFile(path) != 0) return nullptr;
    package = &own;
  }
  // The adders answer true on failure, so a section that is present but cannot be added ends the
  // call with null. A package with neither section falls through to the lookup below.
  if (package->GetString("StaticButtonStyle:Name") && AddStaticButtonStyle(package, name)) return nullptr;
  bool hasButton = package->GetString("CompButton:Name") != nullptr;
  bool hasCheckbox = package->GetString("CompCheckbox:Name") != nullptr;
  // A package holds one composite style: the loader prefers the button, so it is added once.
  if ((hasButton || hasCheckbox) && AddCompositeStyle(package, name)) return nullptr;
  stStyleNode_t* last = nullptr;
  // Several nodes can match, linked through next; the name of the last one in the chain is
  // returned, or null when there is none.
  for (stStyleNode_t* n = engine ? engine->FindStyle(kStyleKeyButton, name) : nullptr; n; n = n->next)
    last = n;
  return last ? last->name : nullptr;
}

const char* CEngineHost::AddMemoryIcon(const void* data, uint32_t size, const char* name) {
  CPgrPackage package;
  if (package.OpenMem(data, size) != 0) return nullptr;
  return AddPackageIcon(nullptr, name, &package);
}

const char* CEngineHost::AddPackageIcon(const char* path, const char* name, CPgrPackage* given) {
  CPgrPackage own;
  CPgrPackage* package = given;
  if (!package) {
    if (!path || own.OpenFile(path) != 0) return nullptr;
    package = &own;
  }
  if (AddIconStyle(package, name)) return nullptr;
  stStyleNode_t* node = engine ? engine->FindStyle(kStyleKeyIcon, name) : nullptr;
  return node ? node->name : nullptr;
}

bool CEngineHost::AddIconStyle(CPgrPackage* package, const char* name) {
  if (!engine) return true;
  stStaticBitmap_t icon;
  if (!LoadStaticBitmapStyle(engine, &icon, package, name)) return true;
  static_assert(sizeof(stStaticBitmap_t) <= kStyleDataSize);
  // The record is copied bytewise into a node's data, hence the size assertion above. Until this
  // succeeds the local record still owns its bitmaps, so the failure path has to free them.
  if (!engine->AddStyle(kStyleKeyIcon, kStyleKindIcon, icon.styleName, &icon, (int)sizeof(icon))) {
    icon.Free();
    return true;
  }
  // This copy points at the same pixels as the registered record; freeing both would free them
  // twice.
  iconRecords.push_back(icon);
  return false;
}

bool CEngineHost::AddCompositeStyle(CPgrPackage* package, const char* name) {
  if (!engine) return true;
  stButtonStyle_t style;
  if (!LoadCompButtonStyle(engine, &style, package, name)) return true;
  int kind = style.kind == 1   ? kStyleKindCompButton
             : style.kind == 2 ? kStyleKindCompCheckbox
                               : kStyleKindComposite;
  static_assert(sizeof(stButtonStyle_t) <= kStyleDataSize);
  if (!engine->AddStyle(kStyleKeyButton, kind, style.styleName, &style, (int)sizeof(style))) {
    style.Free();
    return true;
  }
  // The registry owns the record's memory now; its colour styles become the node's option items.
  styleRecords.push_back(style);
  stStyleNode_t* node = engine->FindStyle(kStyleKeyButton, style.styleName);
  // Item i carries the name of colour style i, so item numbers match indexes in the record's
  // colorStyles array.
  for (int i = 0; node && i < style.colorStyleCount; i++) node->AddItem(i, style.colorStyles[i].name, 0);
  return false;
}

bool CEngineHost::AddStaticButtonStyle(CPgrPackage* package, const char* name) {
  if (!engine) return true;
  stStaticButtonStyle_t style;
  if (!LoadStaticButtonStyle(engine, &style, package, name)) return true;
  return RegisterStaticStyle(style);
}

bool CEngineHost::AddBitmapButtonStyle(const char* name, const stBitmapSet_t* source) {
  if (!engine || !name || !*name) return true;
  // A name already registered counts as success: the source is not read and the existing style
  // stays as it is.
  if (engine->FindStyle(kStyleKeyButton, name)) return false;
  stStaticButtonStyle_t style;
  if (!StaticButtonStyleFromBitmapSet(engine, name, source, &style)) return true;
  return RegisterStaticStyle(style);
}

// Takes over the pictures and plates in either case: they pass to the registry or are freed here,
// so callers must not free the style afterwards.
bool CEngineHost::RegisterStaticStyle(stStaticButtonStyle_t& style) {
  static_assert(sizeof(stStaticButtonStyle_t) <= kStyleDataSize);
  if (!engine->AddStyle(kStyleKeyButton, kStyleKindStaticButton, style.styleName, &style,
                        (int)sizeof(style))) {
    FreeStaticStyleRecord(&style);
    return true;
  }
  // As for the composite styles: the registry holds the record now; its plates are its items.
  staticRecords.push_back(style);
  stStyleNode_t* node = engine->FindStyle(kStyleKeyButton, style.styleName);
  for (int i = 0; node && i < style.plateCount; i++) node->AddItem(i, style.plates[i].name, 0);
  return false;
}

bool CEngineHost::GetColor(const char* name, COLORREF* colour) const {
  if (!engine) return false;
  bool found = false;
  COLORREF packed = engine->GetColor(name, &found);
  // The caller's colour is written only when the name was found, so a default put there beforehand
  // survives a miss. A null colour just asks whether the name exists.
  if (found && colour) *colour = packed;
  return found;
}

bool CEngineHost::AttachHoverCallback(stEngineControl_t* record) {
  if (!record || !hoverWindow) return false;
  return record->SetHoverCallback(this, &CEngineHost::HoverCallback);
}

bool CEngineHost::HoverCallback(CEngineHost* host, bool show, const char* text) {
  if (!host || !host->hoverWindow) return false;
  // ShowText takes the opposite sense of show: a request to show passes false.
  return host->hoverWindow->ShowText(!show, text);
}

int CEngineHost::AddWidget(void* window, void* object, WidgetCallback callback) {
  return widgets.Add(window, object, callback);
}

void CEngineHost::RemoveWidget(void* object) { widgets.Remove(object); }

void CEngineHost::RemoveWindowWidgets(void* window) {
  // Each entry is off the list before its callback runs, which may add or remove widgets.
  CWidgetList::stEntry_t entry;
  // Entries that a callback adds for the same window are taken by this loop too, so a callback
  // that adds one every time would keep it from ending.
  while (widgets.TakeLast(window, &entry))
    if (entry.callback) entry.callback(entry.object);
}

// Ids count up from 1 in order of registration: with two entries listed, a new address gets 3. An
// address already listed gets its old id back and the integer is not written again. Entries must
// not be removed from the list, since an id derived from its size could then repeat.
int CEngineHost::RegisterGlobalInt(int* address) {
  for (const stRegisteredInt_t& entry : registeredInts)
    if (entry.address == address) return entry.id;
  int id = (int)registeredInts.size() + 1;
  registeredInts.push_back({id, address});
  if (address) *address = id;
  return id;
}

}  // namespace Quor
