// Windows from option text: CreateWindow reads the options into the create template on the
// calling thread; DoCreateWindow makes the window record, the styles and the window on the GUI
// thread (or on the caller's, for "localwindow").
// Invariants:
// - Plain finds match anywhere, also inside longer words ("noborder" contains "border"), so the
//   border words are tested shortest first and the last found wins.
// - The template's texts belong to the new control record once WM_CREATE has made it.
// Sections: Option words, Colour values, CreateWindow, Styles, DoCreateWindow
#include <cstdlib>
#include <string>

#include "core/NumberText.h"
#include "engine/CWinEngine.h"
#include "engine/OptionTextScan.h"

namespace Quor {

namespace {

// [SECTION] Option words

bool Has(const char* options, const char* word) { return options && OptFindAnyWord(options, word); }

struct stFlagWord_t {
  const char* word;
  int stWindowBlock_t::* flag;
};

// The plain-find words that set the window block flag of the same name.
const stFlagWord_t kFlagWords[] = {
    {"nosysmenu", &stWindowBlock_t::noSysMenu},     {"nocaption", &stWindowBlock_t::noCaption},
    {"toolwindow", &stWindowBlock_t::toolWindow},   {"doubleclick", &stWindowBlock_t::doubleClick},
    {"notaskbar", &stWindowBlock_t::noTaskbar},     {"noowner", &stWindowBlock_t::noOwner},
    {"nocursor", &stWindowBlock_t::noCursor},       {"maximize", &stWindowBlock_t::maximize},
    {"nosizing", &stWindowBlock_t::noSizing},       {"noclose", &stWindowBlock_t::noClose},
    {"xransparent", &stWindowBlock_t::layered},     {"dropshadow", &stWindowBlock_t::dropShadow},
    {"transparent", &stWindowBlock_t::transparent},
};

// The border words in test order: the last one found gives the border style.
const struct {
  const char* word;
  int style;
} kBorderWords[] = {{"border", 1}, {"raised", 2},   {"recessed", 3}, {"depressed", 3},
                    {"sunken", 4}, {"noborder", 5}, {"noborder2", 6}};

// [SECTION] Colour values

bool IsColorBlank(char c) { return (c >= 1 && c <= 32) || (unsigned char)c >= 128; }

// One colour text: "\x" and hexadecimal digits in COLORREF order, or colour text.
RgbColor ReadOneColor(const CWinEngine* engine, const std::string& text) {
  int packed = 0;
  bool ok = false;
  if (text.size() >= 2 && text[0] == '\\' && text[1] == 'x')
    ok = ParseHex(text.c_str() + 2, &packed);
  else
    ok = engine->GetColorValue(text.c_str(), &packed);
  if (!ok) return RgbColor();
  return RgbColor(GetRValue((COLORREF)packed), GetGValue((COLORREF)packed), GetBValue((COLORREF)packed));
}

// A value of one or two colours; second stays empty when the value holds one.
void SplitColors(const char* value, std::string& first, std::string& second) {
  first.clear();
  second.clear();
  if (!value) return;
  const char* p = value;
  while (IsColorBlank(*p)) p++;
  if (*p >= '0' && *p <= '9') {
    first = value;
    return;
  }
  const char* searchFrom = value;
  if (*p == '{') {
    const char* close = std::strchr(p, '}');
    if (close) searchFrom = close;
  }
  const char* comma = std::strchr(searchFrom, ',');
  if (!comma) {
    first = value;
    return;
  }
  const char* end = comma;
  while (end > value && IsColorBlank(end[-1])) end--;
  first.assign(value, (size_t)(end - value));
  const char* rest = comma + 1;
  while (IsColorBlank(*rest)) rest++;
  if (!*rest || first.empty()) return;
  second = rest;
}

}  // namespace

// [SECTION] CreateWindow

int CWinEngine::CreateWindow(int parentId, int x, int y, int width, int height, const char* title,
                             const char* options, eSettledFrame_t settles) {
  ClearCreateTemplate();
  stEngineControl_t& t = createTemplate;
  t.kind = kKindWindow;
  stWindowBlock_t& block = t.WindowBlock();

  stEngineControl_t* parent = nullptr;
  if (parentId < 0) return 0;
  // A size past the bound is refused before anything is made: its pixels could not be shown. The
  // whole window, with the frame it keeps, is held to the bound as it is made (DoCreateWindow).
  if (!SizeAccepted(width, height)) return 0;
  block.settledFrame = settles;
  if (parentId != 0) {
    parent = FindById(parentId);
    if (!parent || parent->kind != kKindWindow) return 0;
  }

  block.bgColor1 = block.bgColor2 = block.textColor = RgbColor();
  bool noborderWord = false;
  if (statusWindow && options) {
    if (const char* name = stEngineWindow_t::OptGetValue(options, "Name")) t.name = name;
    const char* id = stEngineWindow_t::OptGetValue(options, "ControlID");
    if (!id) id = stEngineWindow_t::OptGetValue(options, "ID");
    if (id) {
      t.userId = std::atoi(id);
      t.userIdGiven = 1;
    }
    if (const char* font = stEngineWindow_t::OptGetValue(options, "Font")) block.fontText = font;
    std::string first, second;
    SplitColors(stEngineWindow_t::OptGetValue(options, "bgColor"), first, second);
    if (!first.empty()) block.bgColor1 = ReadOneColor(this, first);
    if (second.empty()) {
      if (const char* c2 = stEngineWindow_t::OptGetValue(options, "bgColor2")) second = c2;
    }
    if (!second.empty()) block.bgColor2 = ReadOneColor(this, second);
    if (const char* fg = stEngineWindow_t::OptGetValue(options, "fgColor"))
      block.textColor = ReadOneColor(this, fg);
    if (const char* tc = stEngineWindow_t::OptGetValue(options, "TextColor"))
      block.textColor = ReadOneColor(this, tc);
    noborderWord = stEngineWindow_t::OptHasWord(options, "noborder");
  }

  block.borderStyle = 1;
  block.sizeIsClient = !Has(options, "FrameSize");
  block.isChild = Has(options, "child");
  for (const auto& b : kBorderWords)
    if (Has(options, b.word)) block.borderStyle = b.style;
  block.createHidden = Has(options, "hidden") || Has(options, "hide");
  block.useDefaultColors = Has(options, "usedefaultcolors") || Has(options, "defaultColors");
  block.useDefaultFont = Has(options, "usedefaultfont") || Has(options, "defaultfont");
  block.autoCapture = Has(options, "autocapture");
  for (const stFlagWord_t& f : kFlagWords) block.*(f.flag) = Has(options, f.word);
  block.noAutoUpdate = Has(options, "noautoupdate");
  bool resizeableWord = Has(options, "resizeable");
  block.usingSysMenu = options && stEngineWindow_t::OptGetBoolValue(options, "UsingSysMenu");
  bool notitle = Has(options, "notitle");
  bool notresizeable = Has(options, "notresizeable");
  block.localWindow = Has(options, "localwindow");
  block.noScrollbar = Has(options, "noscrollbar");

  block.hasTitle = !notitle;
  block.childOrNoTitle = notitle || block.isChild;
  if ((block.toolWindow || notitle || noborderWord) && !resizeableWord) block.noSizing = 1;
  if (parentId != 0 && options) {
    if (const char* mode = stEngineWindow_t::OptGetValue(options, "AutoUpdate"))
      block.initialUpdateMode = std::atoi(mode);
  }
  block.resizeable = !notresizeable;
  if (!block.isChild && noborderWord) {
    block.noCaption = 1;
    block.borderStyle = 1;
  }
  HWND parentHwnd = parent ? parent->hWnd : hEngineWindow;
  block.parentHwnd = parentHwnd;
  block.parentNode = parent;
  block.parentId = parentId;

  BufferMainWindow();

  t.x = x;
  t.y = y;
  t.width = width;
  t.height = height;
  t.hParent = parentHwnd;
  t.createFlags = 4096;
  t.createHidden = (uint8_t)block.createHidden;
  block.title = title ? title : "";
  block.optionText = options ? options : "";
  if (noborderWord) block.noSizing = 1;
  block.asDialog = Has(options, "asdialog");
  fontListStarted = 0;

  bool hidden = block.createHidden;
  bool hasTitle = block.hasTitle;
  int id = 0;
  if (block.localWindow) {
    createTemplate.self = nullptr;
    DoCreateWindow();
    if (!createTemplate.createFailed && createTemplate.self) id = createTemplate.self->index + 1;
  } else {
    id = SendCreateRequest();
  }
  stEngineWindow_t* made = id ? FindWindowById(id) : nullptr;
  if (!made || !made->hWnd) {
    if (hidden) return 0;
    if (statusWindow && statusWindow->hWnd) SendMessageW(statusWindow->hWnd, WM_SETFOCUS, 0, 0);
    UnbufferMainWindow();
    return 0;
  }
  if (!hidden) {
    ::ShowWindow(made->hWnd, SW_SHOW);
    InvalidateRect(made->hWnd, nullptr, FALSE);
    if (!hasTitle) SetWindowPos(made->hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
  } else {
    InvalidateRect(made->hWnd, nullptr, FALSE);
  }
  return id;
}

// [SECTION] Styles

namespace {

struct stStyles_t {
  DWORD style;
  DWORD frameStyle;  // base and added bits without the removed ones, for the frame computation
  DWORD exStyle;
};

stStyles_t ComputeStyles(stWindowBlock_t& block) {
  bool child = block.isChild || !block.hasTitle;
  block.isChild = child;
  DWORD base = child ? WS_CHILD : WS_POPUP;
  DWORD added = 0, removed = 0, ex = 0;
  if (block.hasTitle) added |= WS_OVERLAPPEDWINDOW;
  switch (block.borderStyle) {
    case 1:
    case 2:
    case 4:
      added |= WS_DLGFRAME;
      break;
    case 3:
      added |= WS_BORDER;
      break;
    case 5:
      if (block.hasTitle) added |= WS_CAPTION;
      break;
    default:
      break;
  }
  if (block.maximize) added |= WS_MAXIMIZE;
  if (block.noSizing) removed |= WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  if (block.noSysMenu) removed |= WS_SYSMENU;
  if (block.noCaption) removed |= WS_CAPTION;
  if (block.borderStyle >= 1 && block.borderStyle <= 6) removed |= WS_THICKFRAME;
  if (block.createHidden) removed |= WS_VISIBLE;
  if (block.borderStyle == 2) ex = WS_EX_WINDOWEDGE;
  if (block.borderStyle == 3) ex = WS_EX_CLIENTEDGE;
  if (block.borderStyle == 4) ex = WS_EX_STATICEDGE;
  if (block.toolWindow) ex |= WS_EX_TOOLWINDOW;
  if (child && block.borderStyle == 4) {
    added &= ~(DWORD)(WS_BORDER | WS_DLGFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    added |= WS_THICKFRAME;
    ex = WS_EX_CLIENTEDGE;
  }
  if (block.resizeable && !block.noSizing) {
    added |= WS_THICKFRAME;
    removed &= ~(DWORD)WS_THICKFRAME;
  }
  stStyles_t s;
  s.frameStyle = (base | added) & ~removed;
  s.style = (base | added | WS_CLIPSIBLINGS | WS_CLIPCHILDREN) & ~removed;
  s.exStyle = ex;
  return s;
}

const char* WindowClassFor(const stWindowBlock_t& block) {
  if (block.noCursor) return "ce_UserWinNoCursor";
  if (block.doubleClick) return "ce_UserWinDblClk";
  if (block.dropShadow) return "ce_UserWinDS";
  return "ce_UserWin";
}

}  // namespace

// [SECTION] DoCreateWindow

void CWinEngine::DoCreateWindow() {
  stEngineControl_t& t = createTemplate;
  stWindowBlock_t& block = t.WindowBlock();
  t.createdKind = kKindWindow;
  HWND parentHwnd = block.parentHwnd;
  t.createFailed = 0;

  stStyles_t styles = ComputeStyles(block);
  int x = t.x, y = t.y, width = t.width, height = t.height;
  if (block.borderStyle == 5) x = y = 0;
  // The whole window the size bound counts: the client area given with the frame the window keeps
  // (its maker may drop the sizing frame it is made with), or the size given when that is whole.
  long long keptWidth = width, keptHeight = height;
  if (block.sizeIsClient) {
    RECT frame{0, 0, 0, 0};
    if (AdjustWindowRectEx(&frame, styles.frameStyle, FALSE, styles.exStyle)) {
      width += frame.right - frame.left;
      height += frame.bottom - frame.top;
      block.frameTop = -frame.top;
      block.frameLeft = -frame.left;
    }
    const DWORD kept = block.settledFrame == eSettledFrame_t::WithoutSizing
                           ? styles.frameStyle & ~(DWORD)WS_THICKFRAME
                           : styles.frameStyle;
    RECT settled{0, 0, 0, 0};
    if (block.settledFrame != eSettledFrame_t::None &&
        AdjustWindowRectEx(&settled, kept, FALSE, styles.exStyle)) {
      keptWidth += settled.right - settled.left;
      keptHeight += settled.bottom - settled.top;
    }
  }
  // The whole window is held to the size bound, not only its client area.
  if ((keptWidth != t.width || keptHeight != t.height) &&
      !WholeSizeAccepted(t.width, t.height, keptWidth, keptHeight)) {
    block.windowRecord = nullptr;
    t.createFailed = 1;
    return;
  }
  stEngineWindow_t* record = new stEngineWindow_t(&t, parentHwnd, this);
  record->parentHwnd = parentHwnd;
  record->captureOnClick = block.autoCapture;
  block.windowRecord = record;
  DWORD exStyle = styles.exStyle | (block.layered ? WS_EX_LAYERED : 0);
  HWND owner = block.noOwner ? nullptr : parentHwnd;

  t.creating = 1;
  HWND hwnd =
      CreateWindowExA(exStyle, WindowClassFor(block), block.title.GetText() ? block.title.GetText() : "",
                      styles.style, x, y, width, height, owner, nullptr, g_moduleInstance, nullptr);
  if (stEngineControl_t* made = FindControlByHwnd(hwnd)) {
    made->creating = 0;
    const char* font = made->WindowBlock().fontText.GetText();
    if (font && *font && made->window) made->window->MakeFont(font, nullptr, nullptr, 0);
  }
  t.creating = 0;
  block.transparent = 0;

  if (hwnd) {
    t.hWnd = hwnd;
    block.hWnd = hwnd;
    return;
  }
  // A record the window procedure already bound is freed by its WM_DESTROY; an unbound one here.
  if (!t.self) delete record;
  block.windowRecord = nullptr;
  t.createFailed = 1;
}

}  // namespace Quor
