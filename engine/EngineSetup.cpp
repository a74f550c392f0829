// Building the engine: its fields, the optional system functions, the window classes, the engine
// window and the status window, the colour dictionary, the style registries and the engine
// window's text metrics.
// Invariants:
// - Runs on the GUI thread before the caller's thread can reach the engine; the dictionary, the
//   classes and the default objects are written only here and read afterwards without locks.
// - The optional functions in use are either all of a group or none, so every user tests one
//   pointer and does without the function when it is null.
// Sections: Globals, Construction, Optional functions, Window classes, Engine window, Colour
// dictionary, Styles, Text metrics
#include <array>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "core/NamedColors.h"
#include "engine/CWinEngine.h"
#include "engine/ControlProcs.h"
#include "engine/OptionTextScan.h"

namespace Quor {

// [SECTION] Globals

std::atomic<CWinEngine*> g_engine{nullptr};
// Set by the constructor and used as the instance of the engine window, so it must be in place
// before CreateEngineWindow runs.
HINSTANCE g_moduleInstance = nullptr;

namespace {

HINSTANCE g_sliderInstance = nullptr;
HWND* g_hostWindowCell = nullptr;  // owned by the process: the owner of the engine window

// The colour-text parser core's colour records reach through SetColorTextParser.
bool ParseEngineColorText(const char* text, unsigned* packed, bool* opacityGiven) {
  CWinEngine* engine = g_engine.load(std::memory_order_acquire);
  if (!engine || !text) return false;
  // Success comes back through found, not through the colour: *packed is written in either case,
  // so callers must go by the returned flag. With no engine or no text, *packed is left alone.
  bool found = false;
  *packed = engine->ParseColor(text, opacityGiven, &found);
  return found;
}

}  // namespace

// A window procedure gets no object pointer, so the engine is found through g_engine. While that
// is null, messages get the default handling, which lets a window of this class be created and
// destroyed without an engine.
LRESULT CALLBACK EngineClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CWinEngine* engine = g_engine.load(std::memory_order_acquire);
  if (!engine) return DefWindowProcW(hwnd, msg, wParam, lParam);
  return engine->EngineWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK UserClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CWinEngine* engine = g_engine.load(std::memory_order_acquire);
  if (!engine) return DefWindowProcW(hwnd, msg, wParam, lParam);
  return engine->UserWindowProc(hwnd, msg, wParam, lParam);
}

// [SECTION] Window classes

namespace {

// The seven superclasses of the system controls, in the slot order of engine/ControlProcs.h. Each
// keeps its base class's procedure so that its own procedure can hand messages on; a superclass
// without a control procedure of the engine hands on everything.
struct stSuperclass_t {
  const wchar_t* name;
  // The system class whose registered record is copied, with its procedure, extra bytes and
  // cursor, before the engine's changes are applied.
  const wchar_t* base;  // null: copied from the registered "ce_KirStatic"
  UINT addStyle;
  UINT removeStyle;
  bool ownRecord;  // "ce_KirUserWindow": class style 0, the default procedure, its own icon
};

// A row's position is its slot: SuperclassBaseProc, ControlClassProc and the kSuper constants all
// index by it, so rows cannot be moved or inserted without changing the enum. "ce_KirStatic" must
// also stay ahead of "ce_KirUserWindow", which is built from its record.
constexpr stSuperclass_t kSuperclasses[] = {
    {L"ce_KirButton", L"Button", 0, 0, false},
    {L"ce_KirStatic", L"STATIC", 0, CS_DBLCLKS, false},
    {L"ce_KirUserWindow", nullptr, 0, 0, true},
    {L"ce_KirTrackbar", L"msctls_trackbar32", CS_DBLCLKS, 0, false},
    {L"ce_KirEditBox", L"edit", 0, 0, false},
    {L"ce_KirComboBox", L"ComboBox", 0, 0, false},
    {L"ce_KirListBox", L"ListBox", 0, 0, false},
};
constexpr int kSuperclassCount = (int)(sizeof(kSuperclasses) / sizeof(kSuperclasses[0]));

// Filled by RegisterSuperclasses. Slot 2 stays null for good, since "ce_KirUserWindow" uses the
// default procedure, and so does the slot of a base class that was not found.
WNDPROC g_baseProcs[kSuperclassCount] = {};

// A window procedure has no parameter that could carry the slot, so each slot gets its own
// instance with the index compiled in. CallWindowProcW is needed because a procedure read from a
// class record can be a handle for text conversion and not a callable address.
template <int I>
LRESULT CALLBACK PassToBase(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(g_baseProcs[I], hwnd, msg, wParam, lParam);
}

// Expands the indices 0 to kSuperclassCount - 1 into one PassToBase address each, so a row added
// to kSuperclasses gets its pass procedure without further code.
template <int... I>
constexpr auto MakePassProcs(std::integer_sequence<int, I...>) {
  return std::array<WNDPROC, sizeof...(I)>{&PassToBase<I>...};
}
const auto kPassProcs = MakePassProcs(std::make_integer_sequence<int, kSuperclassCount>());

}  // namespace

WNDPROC SuperclassBaseProc(int slot) {
  return slot >= 0 && slot < kSuperclassCount ? g_baseProcs[slot] : nullptr;
}

namespace {

// Registers each row as a changed copy of its base class. Everything not overwritten here, such as
// the extra window bytes the base procedure relies on, comes over from the base record.
void RegisterSuperclasses(HINSTANCE instance) {
  WNDCLASSW staticClass{};
  for (int i = 0; i < kSuperclassCount; i++) {
    const stSuperclass_t& s = kSuperclasses[i];
    WNDCLASSW wc{};
    if (s.ownRecord) {
      // Starts from the record that slot 1 left behind, then replaces its style, procedure, icon
      // and cursor; the extra bytes stay those of the static control.
      wc = staticClass;
      wc.style = 0;
      wc.lpfnWndProc = DefWindowProcW;
      wc.hIcon = (HICON)LoadImageW(instance, MAKEINTRESOURCEW(7), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR);
      wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
      wc.lpszMenuName = nullptr;
    } else {
      // A base class that is not registered is skipped: its slot keeps a null base procedure and
      // its superclass does not exist. The trackbar is such a case if the common controls library
      // has not registered its class.
      if (!GetClassInfoW(instance, s.base, &wc)) continue;
      // Stored before the class is registered, because the first message of a window of this class
      // can already be handed on to the base procedure.
      g_baseProcs[i] = wc.lpfnWndProc;
      WNDPROC own = ControlClassProc(i);
      wc.lpfnWndProc = own ? own : kPassProcs[i];
      // Bits are added first and removed after. Without CS_DBLCLKS the static control gets the
      // second press of a double click as an ordinary button-down message; with it the trackbar
      // gets the double-click message.
      wc.style = (wc.style | s.addStyle) & ~s.removeStyle;
    }
    wc.hInstance = instance;
    // With no class brush, the default handling of WM_ERASEBKGND paints nothing.
    wc.hbrBackground = nullptr;
    wc.lpszClassName = s.name;
    RegisterClassW(&wc);
    if (i == 1) staticClass = wc;
  }
}

struct stUserClass_t {
  const wchar_t* name;
  UINT style;
  // False registers a null class cursor: the system then sets no arrow when the mouse moves in,
  // and the window has to set its cursor itself.
  bool cursor;
};

constexpr stUserClass_t kUserClasses[] = {
    {L"ce_UserWin", CS_HREDRAW | CS_VREDRAW, true},
    {L"ce_UserWinDS", CS_HREDRAW | CS_VREDRAW | CS_DROPSHADOW, true},
    {L"ce_UserWinDblClk", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, true},
    {L"ce_UserWinNoCursor", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, false},
};

// One record serves all four classes, since registration copies it; just the style, cursor and
// name change from round to round. All four share UserClassProc, so they differ in how the system
// treats their windows, not in how messages are handled.
void RegisterUserClasses(HINSTANCE instance) {
  WNDCLASSEXW userClass{};
  userClass.cbSize = sizeof(userClass);
  userClass.lpfnWndProc = UserClassProc;
  userClass.hInstance = instance;
  userClass.hIcon = (HICON)LoadImageW(instance, MAKEINTRESOURCEW(7), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR);
  userClass.hIconSm = (HICON)LoadImageW(instance, MAKEINTRESOURCEW(7), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR);
  for (const stUserClass_t& c : kUserClasses) {
    userClass.style = c.style;
    userClass.hCursor = c.cursor ? LoadCursorW(nullptr, IDC_ARROW) : nullptr;
    userClass.lpszClassName = c.name;
    RegisterClassExW(&userClass);
  }
}

void RegisterEngineClass(HINSTANCE instance) {
  WNDCLASSEXW engineClass{};
  engineClass.cbSize = sizeof(engineClass);
  engineClass.style = CS_HREDRAW | CS_VREDRAW;
  engineClass.lpfnWndProc = EngineClassProc;
  engineClass.hInstance = instance;
  engineClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(7));
  engineClass.hIconSm = engineClass.hIcon;
  engineClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  engineClass.lpszClassName = L"ce_LabTovWin";
  RegisterClassExW(&engineClass);
}

// [SECTION] Colour dictionary

struct stColorEntry_t {
  const char* name;
  int red, green, blue;
};

// The engine dictionary, in order of registration: 91 names, 89 distinct (a repeated name keeps
// its first colour, so "LG" stays light green).
constexpr stColorEntry_t kEngineColors[] = {
    {"DefaultBgColor", 20, 40, 121},
    {"DefaultFgColor", 255, 255, 255},
    {"SliderTextColor", 128, 128, 128},
    {"Green", 0, 255, 0},
    {"G", 0, 255, 0},
    {"DarkGreen", 0, 128, 0},
    {"LightGreen", 128, 255, 128},
    {"LG", 128, 255, 128},
    {"Blue", 0, 0, 255},
    {"DarkBlue", 0, 0, 92},
    {"DB", 0, 0, 92},
    {"MidBlue", 0, 0, 128},
    {"B", 0, 0, 255},
    {"LightBlue", 40, 100, 255},
    {"LB", 128, 128, 255},
    {"Blue32", 0, 0, 32},
    {"Blue48", 0, 0, 48},
    {"Blue64", 0, 0, 64},
    {"SkyBlue", 40, 145, 255},
    {"SkyBlueDark", 0, 30, 128},
    {"SkyBlueLight", 75, 165, 255},
    {"PaleBlueDark", 40, 100, 140},
    {"PaleBlue", 103, 179, 217},
    {"PaleBlueLight", 145, 190, 215},
    {"Cyan", 0, 255, 255},
    {"MidCyan", 15, 200, 200},
    {"DarkCyan", 30, 130, 130},
    {"Cyan", 0, 255, 255},
    {"C", 0, 255, 255},
    {"LightCyan", 128, 255, 255},
    {"Red", 255, 0, 0},
    {"R", 255, 0, 0},
    {"LightRed", 255, 128, 128},
    {"LR", 255, 128, 128},
    {"LightYellow", 255, 255, 128},
    {"LY", 255, 255, 128},
    {"Yellow", 255, 255, 0},
    {"Y", 255, 255, 0},
    {"Magenta", 255, 0, 255},
    {"MediumMagenta", 255, 92, 255},
    {"LightMagenta", 255, 128, 255},
    {"M", 255, 0, 255},
    {"Purple", 255, 0, 255},
    {"LightPurple", 255, 128, 255},
    {"LP", 255, 128, 255},
    {"MediumPurple", 255, 92, 255},
    {"P", 255, 0, 255},
    {"White", 255, 255, 255},
    {"Gray172", 172, 172, 172},
    {"Gray192", 192, 192, 192},
    {"Gray220", 220, 220, 220},
    {"Gray128", 128, 128, 128},
    {"Gray32", 32, 32, 32},
    {"Gray42", 42, 42, 42},
    {"Gray64", 64, 64, 64},
    {"Gray72", 72, 72, 72},
    {"Gray92", 92, 92, 92},
    {"W", 255, 255, 255},
    {"Black", 0, 0, 0},
    {"Bl", 0, 0, 0},
    {"LightGray", 200, 200, 200},
    {"LightGrey", 200, 200, 200},
    {"LG", 200, 200, 200},
    {"MidGray", 64, 64, 64},
    {"MidGrey", 64, 64, 64},
    {"DarkGray", 32, 32, 32},
    {"DarkGrey", 32, 32, 32},
    {"Gray", 128, 128, 128},
    {"Grey", 128, 128, 128},
    {"NearWhite", 220, 220, 220},
    {"Orange", 255, 115, 0},
    {"LightOrange", 255, 130, 0},
    {"DarkOrange", 255, 85, 0},
    {"_ButtonTextColor_Normal", 220, 220, 220},
    {"_ButtonTextColor_Highlighted", 255, 255, 255},
    {"_ButtonTextColor_Pressed", 255, 255, 255},
    {"_ButtonTextColor_Disabled", 170, 170, 170},
    {"ButtonTextColor_Normal", 220, 220, 220},
    {"ButtonTextColor_Highlighted", 255, 255, 255},
    {"ButtonTextColor_Pressed", 255, 255, 255},
    {"ButtonTextColor_Disabled", 170, 170, 170},
    {"_CheckboxTextColor_Normal", 220, 220, 220},
    {"_CheckboxTextColor_Highlighted", 255, 255, 255},
    {"_CheckboxTextColor_Checked", 220, 220, 220},
    {"_CheckboxTextColor_CheckedHigh", 220, 220, 220},
    {"_CheckboxTextColor_Disabled", 170, 170, 170},
    {"CheckboxTextColor_Normal", 220, 220, 220},
    {"CheckboxTextColor_Highlighted", 255, 255, 255},
    {"CheckboxTextColor_Checked", 220, 220, 220},
    {"CheckboxTextColor_CheckedHigh", 220, 220, 220},
    {"CheckboxTextColor_Disabled", 170, 170, 170},
};
// Ties the count to the comment above the table: whoever adds or removes a colour has to bring
// both up to date, or the build stops here.
static_assert(sizeof(kEngineColors) / sizeof(kEngineColors[0]) == 91);

// Names compare with a to z folded to upper case, each cut to 399 characters.
bool SameColorName(const char* a, const char* b) {
  // Both names are read in step and the first difference ends the loop, so neither is read past
  // its terminator: "red" equals "Red", while "B" and "Bl" part at index 1, where 0 meets 'L'.
  // Names that agree in their first 399 characters count as equal.
  for (int i = 0; i < 399; i++) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = (char)(x - 32);
    if (y >= 'a' && y <= 'z') y = (char)(y - 32);
    if (x != y) return false;
    if (!x) return true;
  }
  return true;
}

}  // namespace

// [SECTION] Construction

CWinEngine::CWinEngine(HWND hostWindowArg, HWND hostWindowForCell, HINSTANCE instance) {
  hostWindow = hostWindowArg;
  defaultUpdateInterval = 10;
  // Constructs a window block in the template's own block storage; CreateEngineWindow later sets
  // the template's kind to a window to match.
  new (createTemplate.kindBlock) stWindowBlock_t();
  windowRegistry.Init(this);
  for (CWinEngine*& slot : handleSlots) slot = this;
  hookListRef = this;
  autoUpdateList = new stAutoUpdateList_t();
  g_moduleInstance = instance;

  // Desktop composition: the module is kept for the process's life.
  hDwmapi = LoadLibraryW(L"dwmapi.dll");
  if (hDwmapi) {
    FARPROC isEnabled = GetProcAddress(hDwmapi, "DwmIsCompositionEnabled");
    FARPROC enable = GetProcAddress(hDwmapi, "DwmEnableComposition");
    FARPROC setAttribute = GetProcAddress(hDwmapi, "DwmSetWindowAttribute");
    FARPROC getAttribute = GetProcAddress(hDwmapi, "DwmGetWindowAttribute");
    // The two pairs are taken separately. If DwmEnableComposition is missing, the composition
    // pointers stay unset but the attribute pair can still be used, while hasDwm below becomes
    // false because it asks for all four.
    if (isEnabled && enable) {
      pDwmIsCompositionEnabled = isEnabled;
      pDwmEnableComposition = enable;
    }
    if (setAttribute && getAttribute) {
      pDwmSetWindowAttribute = setAttribute;
      pDwmGetWindowAttribute = getAttribute;
    }
    hasDwm = isEnabled && enable && setAttribute && getAttribute;
  }

  FARPROC themeFns[6] = {};
  static const char* const kThemeNames[6] = {"OpenThemeData",   "DrawThemeBackground", "DrawThemeText",
                                             "DrawThemeTextEx", "GetThemeMetric",      "GetThemePartSize"};
  hUxTheme = LoadLibraryW(L"uxTheme.dll");
  if (hUxTheme) {
    bool all = true;
    for (int i = 0; i < 6; i++) {
      themeFns[i] = GetProcAddress(hUxTheme, kThemeNames[i]);
      all = all && themeFns[i];
    }
    // Stricter than the test for using themes further down: hasThemes wants all six functions,
    // whereas the first three are enough to keep the library loaded.
    hasThemes = all;
  }

  hMsimg32 = LoadLibraryW(L"Msimg32.dll");
  if (hMsimg32) {
    FARPROC alphaBlend = GetProcAddress(hMsimg32, "AlphaBlend");
    FARPROC gradientFill = GetProcAddress(hMsimg32, "GradientFill");
    hasMsimg = alphaBlend && gradientFill;
    if (hasMsimg) {
      pAlphaBlend = alphaBlend;
      pGradientFill = gradientFill;
    } else {
      // One function without the other is not used: the library is let go, its handle cleared, and
      // neither pointer is set.
      FreeLibrary(hMsimg32);
      hMsimg32 = nullptr;
    }
  }

  // Without the three functions every theme user needs, no theme function is used at all.
  if (hUxTheme && (!themeFns[0] || !themeFns[1] || !themeFns[2])) {
    FreeLibrary(hUxTheme);
    hUxTheme = nullptr;
  } else if (hUxTheme) {
    pOpenThemeData = themeFns[0];
    pDrawThemeBackground = themeFns[1];
    pDrawThemeText = themeFns[2];
    // These three may be null although the library is in use, because just the first three were
    // checked; a user of one of them has to test that very pointer.
    pDrawThemeTextEx = themeFns[3];
    pGetThemeMetric = themeFns[4];
    pGetThemePartSize = themeFns[5];
  }
  missingSome = !(hasDwm && hasMsimg && hasThemes);

  g_sliderInstance = instance;
  // The cell is allocated once and then kept; a later engine would write its window into the same
  // cell. CreateEngineWindow reads the template's parent from it.
  if (!g_hostWindowCell) g_hostWindowCell = new HWND(nullptr);
  *g_hostWindowCell = hostWindowForCell;

  // The classes have to exist before CreateEngineWindow, which creates a window of "ce_LabTovWin"
  // by name.
  RegisterEngineClass(instance);
  RegisterSuperclasses(instance);
  RegisterUserClasses(instance);

  hBlackBrush = CreateSolidBrush(RGB(0, 0, 0));
  surface.textColor = RGB(255, 255, 255);
  surface.bgColor = RGB(0, 0, 0);
  surface.defaultFont =
      CreateFontW(18, 7, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Arial");
  // The same font handle as defaultFont, not a second font, so deleting one while the other is in
  // use would break both.
  surface.curFont = surface.defaultFont;

  hPenWhite = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  hPenDark = CreatePen(PS_SOLID, 1, RGB(64, 64, 64));
  hPenGray = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));

  // The answers are ignored on purpose of the table's rule that the first colour wins: the second
  // "Cyan" gives 1 (same colour) and the second "LG" gives -1 (another colour), and neither
  // changes the list.
  for (const stColorEntry_t& c : kEngineColors) AddEngineColor(c.name, RGB(c.red, c.green, c.blue));
  RegisterNamedColors();
  // The parser finds the engine through g_engine, which this constructor does not set, so it
  // answers false until the engine is stored there.
  SetColorTextParser(&ParseEngineColorText);
}

CWinEngine::~CWinEngine() {
  // Only the failure path of construction ends an engine: the process otherwise ends with it.
  styles.Free();
  styleGroups.Free();
  windowRegistry.Clear();
  hooks.clear();
  delete autoUpdateList;
  // The next pointer is read before its entry is deleted. Names are freed with delete[] to match
  // the new char[] in AddEngineColor.
  while (colorList) {
    stEngineColor_t* next = colorList->next;
    delete[] colorList->name;
    delete colorList;
    colorList = next;
  }
}

// [SECTION] Optional functions

bool CWinEngine::CheckOptionalFunctions(uint32_t* flags) {
  if (flags) {
    // The bytes land in memory order, so on Windows hasDwm is the lowest byte: with everything
    // present the flags are 0x00010101 and the answer is true; with just Msimg32 missing they are
    // 0x01000101 and the answer is false.
    uint8_t bytes[4] = {hasDwm, hasThemes, hasMsimg, missingSome};
    std::memcpy(flags, bytes, 4);
  }
  return !missingSome;
}

// [SECTION] Engine window

stEngineWindow_t* CWinEngine::CreateEngineWindow(int x, int y, int width, int height, const char* title,
                                                 const char* options) {
  // Empties the template first, so that no setting of an earlier creation carries over into this
  // one.
  ClearCreateTemplate();
  stEngineControl_t& t = createTemplate;
  t.kind = kKindWindow;
  t.createFlags = 4096;
  t.x = x;
  t.y = y;
  t.width = width;
  t.height = height;
  t.name = title ? title : "";
  t.hParent = g_hostWindowCell ? *g_hostWindowCell : nullptr;

  // Created without WS_VISIBLE, so it starts hidden. The handle stays in a local until the status
  // window is made; until then hEngineWindow is not set and RefreshEngineTextMetrics does nothing.
  HWND engineWindow = CreateWindowExA(0, "ce_LabTovWin", title ? title : "",
                                      WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, x,
                                      y, width, height, hostWindow, nullptr, g_moduleInstance, nullptr);

  // A growable text: the caller's option text has no length limit.
  std::string statusOptions = "initial border hide hidden title,";
  // The fixed part ends in a comma, which keeps the caller's first option apart from the engine's
  // own words.
  if (options) statusOptions += options;
  CreateWindow(0, x, y, width, height, title, statusOptions.c_str());

  // The status window is expected at index 0, so it must be the first control created. If it is
  // not found, the result is null, but the engine window's surface is still set up below.
  stEngineControl_t* status = FindControl(0);
  stEngineWindow_t* result = status ? status->window : nullptr;

  surface.hasContent = 1;
  stWindowNode_t* first = windowList.load();
  statusWindow = first ? first->window : nullptr;
  hEngineWindow = engineWindow;
  surface.hasContent2 = 1;
  if (hEngineWindow) {
    // The context is kept, not released here, so the font and colours selected into it stay in
    // force for later drawing through textDC. The font it came with is saved in windowOldFont.
    surface.windowDC = GetDC(hEngineWindow);
    surface.windowOldFont = (HFONT)SelectObject(surface.windowDC, surface.curFont);
    SetTextColor(surface.windowDC, surface.textColor);
    SetBkColor(surface.windowDC, surface.bgColor);
  }
  surface.textDC = surface.windowDC;
  surface.savedClip = nullptr;
  RefreshEngineTextMetrics(nullptr);
  return result;
}

// [SECTION] Colour dictionary

int CWinEngine::AddEngineColor(const char* name, COLORREF color) {
  // Answers 0 for a new entry and also for a null or empty name, 1 if the name is already there
  // with this colour, and -1 if it is there with another. An existing entry is never changed.
  if (!name || !*name) return 0;
  for (stEngineColor_t* e = colorList; e; e = e->next)
    if (SameColorName(e->name, name)) return e->color == color ? 1 : -1;
  stEngineColor_t* entry = new stEngineColor_t();
  size_t n = std::strlen(name);
  entry->name = new char[n + 1];
  std::memcpy(entry->name, name, n + 1);
  entry->color = color;
  // Appending at the tail keeps the order of registration; an empty list takes the entry as its
  // head.
  if (colorListTail)
    colorListTail->next = entry;
  else
    colorList = entry;
  colorListTail = entry;
  return 0;
}

// A linear search under the same name rule as AddEngineColor. color may be null to ask just
// whether the name exists, and it is left untouched when the name is not found.
bool CWinEngine::FindEngineColor(const char* name, COLORREF* color) const {
  if (!name || !*name) return false;
  for (const stEngineColor_t* e = colorList; e; e = e->next) {
    if (SameColorName(e->name, name)) {
      if (color) *color = e->color;
      return true;
    }
  }
  return false;
}

// [SECTION] Styles

bool CWinEngine::AddStyle(int key, int kind, const char* name, const void* data, int size) {
  return styles.Add(key, kind, name, data, size);
}

stStyleNode_t* CWinEngine::FindStyle(int key, const char* text) { return styles.Find(key, text); }

// [SECTION] Text metrics

void CWinEngine::RefreshEngineTextMetrics(HDC dc) {
  if (!hEngineWindow) return;
  // A context passed in belongs to the caller and is not released; with null, one is borrowed from
  // the engine window and returned at the end.
  HDC use = dc ? dc : GetDC(hEngineWindow);
  if (!use) return;
  // Measures with defaultFont, whatever font the context holds, and puts the previous font back
  // before the context is released.
  HGDIOBJ previous = SelectObject(use, surface.defaultFont);
  TEXTMETRICW metrics{};
  GetTextMetricsW(use, &metrics);
  LOGFONTW logFont{};
  GetObjectW(surface.defaultFont, sizeof(logFont), &logFont);
  SIZE extent{0, 0};
  GetTextExtentPoint32A(use, "gH", 2, &extent);
  surface.lineHeight = extent.cy;
  // The client rectangle is read before the clip is made from it, and the old clip is deleted:
  // the clip follows the present size and never leaks.
  GetClientRect(hEngineWindow, &surface.clientRect);
  HRGN clip = CreateRectRgnIndirect(&surface.clientRect);
  if (surface.clipRegion) DeleteObject(surface.clipRegion);
  surface.clipRegion = clip;
  // A text rectangle set by the caller's side survives a change of size; otherwise the text area
  // follows the whole client area.
  surface.textRect = surface.customTextRect ? surface.textRect : surface.clientRect;
  // A failed font can measure 0: every line then counts one pixel.
  int line = surface.lineHeight >= 1 ? surface.lineHeight : 1;
  // Whole lines and the pixels left below them: a bottom of 410 with lines of 18 gives 22 lines,
  // which take 396 pixels, and a remainder of 14.
  surface.lines = surface.textRect.bottom / line;
  surface.remainder = surface.textRect.bottom % line;
  SelectObject(use, previous);
  if (!dc) ReleaseDC(hEngineWindow, use);
}

// Creates the default record on the first call, and only if the list is still empty. If another
// font got there first, the list's head is returned instead and no default record is made.
stFontRecord_t* CWinEngine::DefaultFontRecord() {
  if (!fontListStarted && !fontList) {
    stFontRecord_t* record = new stFontRecord_t();
    // A positive height asks for a cell 17 pixels high, and a width of 0 leaves the width to the
    // font mapper. The four fonts differ only in weight and slant.
    record->regular = CreateFontA(17, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, "Arial");
    record->bold = CreateFontA(17, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, "Arial");
    record->italic = CreateFontA(17, 0, 0, 0, FW_NORMAL, TRUE, FALSE, FALSE, 0, 0, 0, 0, 0, "Arial");
    record->boldItalic = CreateFontA(17, 0, 0, 0, FW_BOLD, TRUE, FALSE, FALSE, 0, 0, 0, 0, 0, "Arial");
    record->name = "DEFAULTFONT";
    record->next = fontList;
    fontList = record;
    fontListStarted = 1;
  }
  return fontList;
}

}  // namespace Quor
