// Buttons, edit boxes, combo boxes and list boxes: their options are read into the create template
// on the caller's thread, and the GUI thread makes the window, the record and the group entries.
// Invariants:
// - A creator answers the new id only when the system made the window; otherwise no record is made
//   and the answer is 0, so a caller never takes an earlier control for the new one.
// - Group lookups made while the options are read run on the caller's thread (see
//   engine/ControlGroups.cpp); member arrays change on the GUI thread during creation.
// - Substring options match inside other words ("undisabled" disables, "nosystem" makes a system
//   button): that is how the option vocabulary has always been read.
// - Places and sizes are held within the coordinate bound as a creator is entered, before its own
//   arithmetic on them (padding from a negative size, the remembered far edges).
// Sections: Shared readers, Button options, Button creation, Button sizing,
// Edit boxes, Combo and list boxes
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/NumberText.h"
#include "engine/ButtonStyles.h"
#include "engine/CWinEngine.h"
#include "engine/OptionTextScan.h"

namespace Quor {

namespace {

// [SECTION] Shared readers

bool Word(const char* options, const char* word) {
  // Null option text counts as having no options: this reader and the two below answer false or
  // null for it, so the creators can test words without checking the pointer first.
  return options && stEngineWindow_t::OptHasWord(options, word);
}
bool Substring(const char* options, const char* text) { return options && OptFindAnyWord(options, text); }
const char* Value(const char* options, const char* key) {
  return options ? stEngineWindow_t::OptGetValue(options, key) : nullptr;
}

// "\x" and hexadecimal digits (the colour value itself) or colour text; out stays as it was when
// the text is no colour.
bool ReadColor(const CWinEngine* engine, const char* text, COLORREF* out) {
  // The second character is looked at only after a leading backslash, so an empty text is never
  // read past its end. Hexadecimal digits go into the COLORREF unchanged, and a COLORREF keeps red
  // in its lowest byte: "\xFF" gives 255, which is pure red.
  if (!text) return false;
  int packed = 0;
  bool ok =
      text[0] == '\\' && text[1] == 'x' ? ParseHex(text + 2, &packed) : engine->GetColorValue(text, &packed);
  if (ok) *out = (COLORREF)packed;
  return ok;
}
bool ReadColorKey(const CWinEngine* engine, const char* options, const char* key, COLORREF* out) {
  return ReadColor(engine, Value(options, key), out);
}

// "Name" wins over name2, and "ControlID" over "ID". userIdGiven is kept apart from the number
// because 0 is a possible id: "ID=0", or a text atoi can't read, stores 0 with the flag set, while
// a missing key leaves the flag alone.
void ReadNameAndId(stEngineControl_t& t, const char* options, const char* name2 = nullptr) {
  const char* name = Value(options, "Name");
  if (!name && name2) name = Value(options, name2);
  if (name) t.name = name;
  const char* id = Value(options, "ControlID");
  if (!id) id = Value(options, "ID");
  if (id) {
    t.userId = std::atoi(id);
    t.userIdGiven = 1;
  }
}

// The copy comes from the C heap, so it must be released with std::free, never delete. Null stays
// null, which leaves an absent name absent in the block.
char* CopyText(const char* text) { return text ? strdup(text) : nullptr; }

// A constant alpha read from option text: -1 is "none"; anything else is held to 0..255, since the
// value ends up in a byte.
int ClampAlpha(long value) { return value == -1 ? -1 : (int)std::clamp<long>(value, 0, 255); }

const char* SkipBlanks(const char* p) {
  while (*p == ' ' || *p == '\t') p++;
  return p;
}

// "transparent" with an optional "=N" and "/hot=M" right after the word.
void ReadTransparency(const char* options, stButtonData_t& b) {
  // Reads in stages, and each early return keeps what was already stored. For
  // "transparent=128/hot=300" the first number sets opacity to 128, and the second is held to 255
  // in opacityHot. With "transparent" alone only the flag is set, and opacity keeps its initial
  // -1.
  const char* after = OptFindAnyWord(options, "transparent");
  if (!after) return;
  b.transparent = 1;
  const char* p = SkipBlanks(after);
  if (*p != '=') return;
  char* end = nullptr;
  long n = std::strtol(SkipBlanks(p + 1), &end, 10);
  // strtol leaves end at its start when it finds no digits. Without this test "transparent=abc"
  // would store 0 as the opacity instead of leaving it at "none".
  if (end == SkipBlanks(p + 1)) return;
  b.opacity = ClampAlpha(n);
  p = SkipBlanks(end);
  if (*p != '/') return;
  p = SkipBlanks(p + 1);
  if (strncasecmp(p, "hot", 3) != 0) return;
  p = SkipBlanks(p + 3);
  if (*p != '=') return;
  const char* digits = SkipBlanks(p + 1);
  long m = std::strtol(digits, &end, 10);
  if (end != digits) b.opacityHot = ClampAlpha(m);
}

// Shows a new control unless asked not to, and notes whether it is hidden.
void ShowNew(stEngineControl_t* record, bool hide) {
  // The creators here make their windows without WS_VISIBLE, so a new window does start hidden.
  // The flag is cleared only after ShowWindow was called, so the two early exits leave a record
  // that says hidden.
  record->hidden = 1;
  if (hide || !record->hWnd) return;
  ShowWindow(record->hWnd, SW_SHOW);
  record->hidden = 0;
}

}  // namespace

// [SECTION] Button options

int CWinEngine::CreateButton(stEngineWindow_t* window, int type, int x, int y, int width, int height,
                             const wchar_t* caption, const char* options) {
  if (!window || !window->hWnd) return 0;
  // A size past the bound is refused before the button's look is composed for it, and as given,
  // before it is held within the coordinate bound.
  if (!SizeAccepted(width, height)) return 0;
  ClampPlace(x, y, width, height);
  ClearCreateTemplate();
  // t and b are references into the engine's one shared template, not local copies. DoCreateButton
  // reads the same storage, so every option must be stored before the request at the end, and
  // another creation started in between would overwrite it.
  stEngineControl_t& t = createTemplate;
  t.kind = kKindButton;
  t.createFlags = 4096;
  // Placement new runs the default member initializers in the template's raw storage. Options that
  // aren't given therefore keep those values, such as placeMode 3 (free), ownerDrawn 1 and opacity
  // -1.
  stButtonData_t& b = *new (t.kindBlock) stButtonData_t();
  b.engine = this;
  b.buttonType = type;
  b.caption = caption ? caption : L"";
  b.isCheckbox = type == 1;
  b.isRadio = type == 2;
  b.themed = b.isCheckbox || b.isRadio;
  b.hFont = window->hButtonFont;

  if (Substring(options, "recessed") || Substring(options, "depressed")) b.recessed = 1;
  if (Substring(options, "system")) b.ownerDrawn = 0;
  if (Substring(options, "disabled")) b.disabled = 1;
  if (Word(options, "hide") || Word(options, "hidden")) b.createHidden = t.createHidden = 1;
  if (options) ReadTransparency(options, b);
  // -1 means that no alignment was asked for. The default can't be chosen yet, because it depends
  // on isCheckbox, isRadio and panelStyle, which are settled further down.
  int align = -1;
  if (Word(options, "TextCenter") || Word(options, "TextCenterX"))
    align = 0;
  else if (Word(options, "TextRight"))
    align = 1;
  else if (Word(options, "TextLeft"))
    align = 2;
  if (Word(options, "Checked")) b.initChecked = 1;
  if (options && stEngineWindow_t::OptGetBoolValue(options, "Default")) b.initChecked = 1;
  const char* fontText = Value(options, "Font");
  if (!fontText) fontText = Value(options, "TextFont");
  if (!fontText) fontText = Value(options, "LabelFont");
  if (fontText) {
    // A font that can't be made leaves the window's button font in place and fontGiven at 0, so
    // the flag tells of a font really in use and not just of an option being present.
    if (HFONT f = window->MakeFont(fontText, nullptr, nullptr, 1)) {
      b.hFont = f;
      b.fontGiven = 1;
    }
  }
  // The hot and checked fonts start from the final base font, so this has to come after the base
  // font is read. "FontHigh" and "FontChecked" then replace them one at a time, and only when the
  // font could be made.
  b.hFontHot = b.hFontChecked = b.hFont;
  if (const char* f = Value(options, "FontHigh"))
    if (HFONT made = window->MakeFont(f, nullptr, nullptr, 1)) b.hFontHot = made;
  if (const char* f = Value(options, "FontChecked"))
    if (HFONT made = window->MakeFont(f, nullptr, nullptr, 1)) b.hFontChecked = made;
  ReadNameAndId(t, options, "ButtonName");

  const char* style = Value(options, "Style");
  // The style text is held in a local string for the length of the call below. A missing option is
  // passed on as null, which keeps it distinct from a "Style" that was given but is empty.
  std::string styleOption = style ? style : "";
  ChooseButtonStyle(this, b, style ? styleOption.c_str() : nullptr);

  // Must follow ChooseButtonStyle, which receives the block to fill in: until that call panelStyle
  // still has its initial 0, and a panel button would get the system's button colours here instead
  // of the window's.
  bool windowColors = b.panelStyle || type == 1 || type == 2;
  b.textColor = windowColors ? window->fgColor : GetSysColor(COLOR_BTNTEXT);
  b.bgColor = windowColors ? window->bgColor : GetSysColor(COLOR_BTNFACE);
  if (Word(options, "WinColors")) {
    b.textColor = window->fgColor;
    b.bgColor = window->bgColor;
  }
  // The second key is tried only when the first is missing or isn't a colour, so "TextColor" wins
  // over "FgColor". The background chain below works the same way with its three keys.
  if (ReadColorKey(this, options, "TextColor", &b.textColor) ||
      ReadColorKey(this, options, "FgColor", &b.textColor))
    b.textColorGiven = 1;
  ReadColorKey(this, options, "Color", &b.bgColor) || ReadColorKey(this, options, "BgColor", &b.bgColor) ||
      ReadColorKey(this, options, "ButtonColor", &b.bgColor);
  // The hot and checked colours copy the final base colours first, and the four reads below
  // override them singly. With only "bgHigh" given, the hot background changes while the hot text
  // colour and both checked colours stay equal to the base.
  b.bgColorHot = b.bgColorChecked = b.bgColor;
  b.textColorHot = b.textColorChecked = b.textColor;
  ReadColorKey(this, options, "bgHigh", &b.bgColorHot);
  ReadColorKey(this, options, "fgHigh", &b.textColorHot);
  ReadColorKey(this, options, "bgChecked", &b.bgColorChecked);
  ReadColorKey(this, options, "fgChecked", &b.textColorChecked);
  if (Word(options, "NoBorder") || b.panelStyle) b.noBorder = 1;
  // A push button whose options mention one of these words takes the look and behaviour flags of
  // that kind, while buttonType keeps the type passed in. This has to come before the radio group
  // options are read, since those are read only when isRadio is set.
  if (type != 1 && Substring(options, "checkbox")) b.isCheckbox = 1;
  if (type != 2 && Substring(options, "radiobutton")) b.isRadio = 1;
  if (b.isCheckbox || b.isRadio) b.themed = 1;
  // Later placement options win: "JustRight" replaces a centring word, and "JustRight=N" also
  // stores N as the offset. The x passed in matters only while placeMode stays 3, as
  // DoCreateButton has any other mode place the button again.
  if (Word(options, "Center") || Word(options, "CenterX") || Word(options, "JustCenter") ||
      Word(options, "JustCenterX"))
    b.placeMode = 0;
  if (Word(options, "JustRight")) b.placeMode = 1;
  if (const char* v = Value(options, "JustRight")) {
    b.placeMode = 1;
    b.placeOffset = std::atoi(v);
  }
  // The theme words are applied in order, so a later match wins over an earlier one and over the
  // default set for checkboxes and radio buttons above.
  if (Substring(options, "oldstyle") || Substring(options, "notheme")) b.themed = 0;
  // "themes" inside "nothemes" does not count.
  if (Substring(options, "themed")) b.themed = 1;
  for (const char* p = options; p && (p = FindTextNoCase(p, "themes")); p += 6) {
    // The distance test keeps p - 2 from pointing before the start of the text. In "nothemes" the
    // match is at offset 2 and the two characters before it are "no", so it is skipped; in
    // "nothemes themes" the second match counts and themed ends as 1. The loop steps by 6, the
    // length of the word.
    bool inNo = p - options >= 2 && strncasecmp(p - 2, "no", 2) == 0;
    if (!inNo) b.themed = 1;
  }
  // Without an alignment option, checkboxes, radio buttons and panel buttons are left-aligned (2)
  // and other buttons are centred (0).
  if (align < 0) align = b.isCheckbox || b.isRadio || b.panelStyle ? 2 : 0;
  b.textAlign = align;

  // The name is kept even when no such group exists at this point; validateGroupSet then stays 0
  // to show that validateGroupId isn't filled in. "ValidateGroupNum" below replaces the name and
  // id only when its number finds a group, and frees the earlier copy first.
  if (const char* v = Value(options, "ValidateGroup")) {
    b.validateGroup = CopyText(v);
    if (stGroupNode_t* g = window->FindGroupNode(v)) {
      b.validateGroupId = g->id;
      b.validateGroupSet = 1;
    }
  }
  if (const char* v = Value(options, "ValidateGroupNum")) {
    if (stGroupNode_t* g = window->FindGroupByKey(std::atoi(v))) {
      std::free(b.validateGroup);
      b.validateGroup = CopyText(g->name);
      b.validateGroupId = g->id;
      b.validateGroupSet = 1;
    }
  }
  if (const char* v = Value(options, "Group")) {
    b.groupName = CopyText(v);
    b.groupNameLength = (int)std::strlen(v);
    b.groupId = window->RegisterGroup(v, kGroupButton, 0);
  }
  // "GroupID" takes over from "Group" when both are given, so the earlier name copy is freed. The
  // digits themselves become the group's name: "GroupID=7" registers a group named "7" and passes
  // 7 along as its number.
  if (const char* v = Value(options, "GroupID")) {
    std::free(b.groupName);
    b.groupName = CopyText(v);
    b.groupNameLength = (int)std::strlen(v);
    b.groupId = window->RegisterGroup(v, kGroupButton, std::atoi(v));
  }
  if (t.userIdGiven) b.idIsMemberValue = 1;
  if (b.isRadio) {
    if (const char* v = Value(options, "RadioGroup")) {
      b.radioGroupName = CopyText(v);
      b.radioGroupId = window->RegisterGroup(v, kGroupRadio, 0);
    }
    // Unlike "RadioGroup", this number is used directly as the group's id and registers nothing.
    // It replaces the id from a name given as well, and radioById makes DoCreateButton set the
    // member's value to 0.
    const char* rid = Value(options, "RadioGroupID");
    if (!rid) rid = Value(options, "RadioID");
    if (rid) {
      b.radioGroupId = std::atoi(rid);
      b.radioById = 1;
    }
  }

  t.x = x;
  t.y = y;
  t.width = width > 0 ? width : 0;
  t.height = height > 0 ? height : 0;
  // A negative size means "fit the caption and add this much". A width of -12 gives t.width 0,
  // reqWidth 0 and padX 12, so SizeButton measures the caption and adds 12 pixels. A positive
  // width is taken as it stands, with padX 0.
  b.reqWidth = t.width;
  b.reqHeight = t.height;
  b.padX = width < 0 ? -width : 0;
  b.padY = height < 0 ? -height : 0;
  COLORREF wc = window->bgColor;
  b.windowColor = RgbColor(GetRValue(wc), GetGValue(wc), GetBValue(wc));
  b.windowColorValid = 1;
  b.hParent = t.hParent = window->hWnd;
  t.window = window;
  // Called last because it gets the whole template, with position, size, colours and fonts already
  // in it. Its outcome in styled decides whether DoCreateButton treats the button as drawn by its
  // style.
  ApplyButtonStyle(this, window, &t, true);
  b.drawnByStyle = b.styled != 0;

  // A window made with "localwindow" owns its buttons on the caller's thread.
  stEngineControl_t* own = window->controlRecord;
  // Such a button is made directly on the calling thread, without a request to the GUI thread.
  // Record indexes count from 0 and ids from 1, so the first record gives id 1 and 0 is free to
  // mean failure.
  if (own && own->kind == kKindWindow && own->WindowBlock().localWindow) {
    stEngineControl_t* record = DoCreateButton();
    return record ? record->index + 1 : 0;
  }
  return SendCreateRequest();
}

// [SECTION] Button creation

stEngineControl_t* CWinEngine::DoCreateButton() {
  stEngineControl_t& t = createTemplate;
  stButtonData_t& b = t.Block<stButtonData_t>();
  stEngineWindow_t* parent = t.window;
  if (!parent) return nullptr;
  // The window style is settled by elimination. Style 0 means "let the system draw it" and is
  // replaced by the fallback for the kind further down; BS_OWNERDRAW survives. A themed checkbox
  // thus stays owner-drawn, an unthemed one becomes BS_CHECKBOX, and a panel or skinned button is
  // owner-drawn whatever the options said.
  DWORD style = b.ownerDrawn ? BS_OWNERDRAW : 0;
  if (b.panelStyle) {
    b.themed = 0;
    style = BS_OWNERDRAW;
  }
  DWORD fallback = BS_FLAT;
  // The part numbers are those of the system's "Button" theme class: 1 push button, 2 radio
  // button, 3 checkbox. They are passed to GetThemePartSize below.
  b.themePart = 1;
  if (!b.panelStyle && b.isCheckbox) {
    b.themePart = 3;
    fallback = BS_CHECKBOX;
  } else if (!b.panelStyle && b.isRadio) {
    b.themePart = 2;
    fallback = BS_RADIOBUTTON;
  }
  if (!b.panelStyle && (b.isCheckbox || b.isRadio) && !b.themed) style = 0;
  if (b.drawnByStyle) {
    style = BS_OWNERDRAW;
    b.themed = 0;
  }
  if (style != BS_OWNERDRAW) style = fallback;
  style |= WS_CHILD | WS_CLIPSIBLINGS;

  HWND hwnd = CreateWindowExW(0, L"ce_KirButton", b.caption.GetText() ? b.caption.GetText() : L"", style, t.x,
                              t.y, t.width, t.height, parent->hWnd, nullptr, g_moduleInstance, nullptr);
  if (!hwnd) return nullptr;
  SendMessageW(hwnd, WM_SETFONT, (WPARAM)(b.hFont ? b.hFont : parent->hCurFont), 0);
  // A tracking request yields one WM_MOUSELEAVE, and the system posts it at once when the pointer
  // isn't over the window. A button that starts as hot without the pointer on it therefore still
  // gets its leave message.
  TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd, 0};
  b.hot = TrackMouseEvent(&track) ? 1 : 0;
  b.hTheme = nullptr;
  b.glyphPad = 0;
  b.hButton = hwnd;
  if (!b.drawnByStyle && b.themed) {
    if (!pOpenThemeData) {
      b.themed = 0;
    } else {
      // The theme has to be opened before SizeButton runs, because glyphPad is part of the
      // measured width. A checkbox glyph 13 pixels wide gives a glyphPad of 18. If no theme can be
      // opened, themed drops to 0 and SizeButton allows for the menu check mark's width instead.
      b.hTheme = OpenThemeData(hwnd, L"Button");
      if (!b.hTheme) {
        b.themed = 0;
      } else if (b.isCheckbox || b.isRadio) {
        RECT area{0, 0, 200, 200};
        SIZE size{0, 0};
        GetThemePartSize(b.hTheme, nullptr, b.themePart, 1, &area, TS_DRAW, &size);
        b.glyphSize = size;
        b.glyphWidth = size.cx;
        b.glyphPad = size.cx + 5;
      }
    }
  }
  t.hWnd = hwnd;
  // Sizes the template itself, before the record is made from it, so that the record starts with
  // the final width, height and text position.
  SizeButton(&t, false, nullptr);
  // A transparent radio button keeps the window's pixels under it: its glyph area is painted over
  // them instead of a face colour.
  if (b.transparent && b.isRadio) CaptureButtonBackground(this, parent, b, hwnd);
  SetFlag(b.checked, 0);
  SetFlag(b.pressed, 0);
  SetFlag(b.released, 0);

  // The record takes over the template's texts, font handles and heap pointers. Past the reset
  // below, b refers to an empty block, so the rest of this method must work through record and rb.
  stEngineControl_t* record = NewControlRecord(parent);
  stButtonData_t& rb = record->Block<stButtonData_t>();
  rb.self = record;
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR)record);
  // The template let go of its heap parts: they belong to the record now.
  new (t.kindBlock) stButtonData_t();

  if (rb.placeMode != 3) {
    // The 0 for x is only a filler: with keepPlacement set, the button's own procedure works out x
    // from its placement, which needs the width SizeButton found. SendMessageW returns after the
    // message was handled, so passing the address of a local is sound.
    stButtonMove_t move{0, record->y, 1};
    SendMessageW(hwnd, kEngineMessage, kRequestButtonMove, (LPARAM)&move);
  }
  if (rb.groupId) {
    // The answer 1 marks the group's first member, and a first radio button starts out checked so
    // that the group has a selection. The user's id, when one was given, becomes the member's
    // value.
    int count = parent->AddGroupMember(rb.groupId, record, kGroupButton);
    if (count == 1 && rb.isRadio) SetFlag(rb.checked, 1);
    if (rb.idIsMemberValue)
      parent->SetGroupMemberValue(rb.groupId, record, record->userIdGiven ? record->userId : -1);
  }
  if (rb.isCheckbox && rb.initChecked) SetFlag(rb.checked, 1);
  if (rb.radioGroupId) {
    parent->AddGroupMember(rb.radioGroupId, record, kGroupRadio);
    if (rb.radioById) parent->SetGroupMemberValue(rb.radioGroupId, record, 0);
  }
  // The checked flag is settled first, from the group or from the initial state, and the window is
  // told once here. The button isn't shown yet, so it appears with the right mark.
  if (Flag(rb.checked)) SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
  record->RefreshRect(true);
  ShowNew(record, rb.createHidden);
  if (parent->IsObscured()) parent->DrawToBackBuffer();
  return record;
}

// [SECTION] Button sizing

void CWinEngine::SizeButton(stEngineControl_t* record, bool redraw, HDC hdc) {
  if (!record) return;
  // The painter reads the size and the text position: they change on the GUI thread, between paints.
  if (!OnGuiThread()) {
    // The lambda calls this same method again with copies of the arguments. On the GUI thread the
    // test above fails, and the call goes on to the work below.
    GuiCallable size = [=, this] { SizeButton(record, redraw, hdc); };
    CallOnGuiThread(&size);
    return;
  }
  stButtonData_t& b = record->Block<stButtonData_t>();
  HWND hwnd = record->hWnd;
  // A button drawn by its style already has its size, so it is only placed and nothing is
  // measured.
  if (b.drawnByStyle) {
    SetWindowPos(hwnd, nullptr, record->x, record->y, record->width, record->height, SWP_NOACTIVATE);
  } else {
    HWND dcOwner = nullptr;
    if (!hdc) {
      // dcOwner is set only when the device context was borrowed here. It decides at the end
      // whether to release it; a context passed in stays the caller's.
      dcOwner = b.hParent;
      hdc = GetDC(dcOwner);
    }
    TEXTMETRICW before{};
    // Measured before the button's font is selected: the spacing below comes from the font the
    // device context arrived with, not from the button's own.
    GetTextMetricsW(hdc, &before);
    HGDIOBJ old = SelectObject(hdc, b.hFont ? (HGDIOBJ)b.hFont : GetStockObject(DEFAULT_GUI_FONT));
    const wchar_t* text = b.caption.GetText();
    if (!text || !*text) text = L"abcef";
    SIZE extent{0, 0};
    GetTextExtentPoint32W(hdc, text, (int)wcslen(text), &extent);
    // Growing an empty rectangle leaves just the border's own thickness, so frameW and frameH are
    // the pixels the frame adds to the text.
    RECT frame{0, 0, 0, 0};
    AdjustWindowRect(&frame, WS_CHILD | WS_VISIBLE | WS_BORDER, FALSE);
    int frameW = frame.right - frame.left, frameH = frame.bottom - frame.top;
    TEXTMETRICW tm{};
    GetTextMetricsW(hdc, &tm);
    int allowance = 0, height = 0;
    if (b.isCheckbox || b.isRadio) {
      allowance = b.hTheme ? 0 : GetSystemMetrics(SM_CXMENUCHECK) + 5;
      // The extra height asked for with a negative height applies to every kind of button.
      height = tm.tmHeight + b.padY;
    } else {
      // For a caption of 60 by 16 pixels, a frame of 2 by 2, a widest character of 14 and no
      // padding, the height is 0 + 7 + 16 + 2 = 25 and the width 60 + 2 + 14 = 76. Centred text
      // then starts at x 8 and y 4.
      allowance = before.tmMaxCharWidth;
      height = b.padY + allowance / 2 + extent.cy + frameH;
    }
    // A width taken from the caption stops at the screen's: a longer caption is cut as in a button
    // given its width, and the skin images (composed at the button's width, per state) cost no
    // more than a screen-wide button's however long the caption is.
    int width = b.reqWidth ? b.reqWidth
                           : std::min(b.padX + extent.cx + frameW + allowance + b.glyphPad,
                                      GetSystemMetrics(SM_CXSCREEN));
    if (b.reqHeight) height = b.reqHeight;
    record->width = width;
    record->height = height;
    // The centred position is the default, and the two tests below replace it for left or right
    // alignment. When a requested width is smaller than the caption, textX turns negative and the
    // text is cut at both ends: width 50 with a caption of 60 gives -5.
    b.textX = (width - extent.cx) / 2;
    b.textY = (height - extent.cy) / 2;
    int margin = (b.isCheckbox || b.isRadio) && b.panelStyle == 3 ? 0 : 2;
    if (b.textAlign == 2) b.textX = margin;
    if (b.textAlign == 1) b.textX = width - margin - extent.cx;
    SetWindowPos(hwnd, nullptr, record->x, record->y, width, height, SWP_NOACTIVATE | SWP_NOZORDER);
    SetWindowTextW(hwnd, b.caption.GetText() ? b.caption.GetText() : L"");
    // The earlier font goes back in before the context is released or returned, so that a caller's
    // context comes back as it was.
    SelectObject(hdc, old);
    if (dcOwner) ReleaseDC(dcOwner, hdc);
  }
  lastControlRect[0] = record->x + createTemplate.width;
  lastControlRect[1] = record->y + createTemplate.height;
  lastControlRect[2] = record->width;
  lastControlRect[3] = record->height;
  b.styleWidth = record->width;
  b.styleHeight = record->height;
  if (redraw) InvalidateRect(hwnd, nullptr, FALSE);
}

// [SECTION] Edit boxes

int CWinEngine::CreateEditBox(stEngineWindow_t* window, int x, int y, int width, int height,
                              const char* options, bool createHidden) {
  if (!window || !window->hWnd) return 0;
  // Refused as given, before the size is held within the coordinate bound.
  if (!SizeAccepted(width, height)) return 0;
  ClampPlace(x, y, width, height);
  ClearCreateTemplate();
  stEngineControl_t& t = createTemplate;
  t.kind = kKindEditBox;
  stEditBoxData_t& e = *new (t.kindBlock) stEditBoxData_t();
  e.Init();
  e.window = window;
  // The flags sit in two tables because a pointer to a byte member and a pointer to an int member
  // are different types. A new option word belongs in the table that matches its field. The scroll
  // words are in both: here they ask for the scroll bar, below for automatic scrolling.
  static const struct {
    const char* word;
    uint8_t stEditBoxData_t::* flag;
  } kByteWords[] = {
      {"__NoExdent", &stEditBoxData_t::noExdent},
      {"__TempEmptyOk", &stEditBoxData_t::tempEmptyOk},
      {"__EmptyBlankErr", &stEditBoxData_t::emptyBlankErr},
      {"noborder", &stEditBoxData_t::noBorder},
      {"ThickBorder", &stEditBoxData_t::thickBorder},
      {"Recessed", &stEditBoxData_t::recessed},
      {"floatsonly", &stEditBoxData_t::floatsOnly},
      {"numbersonly", &stEditBoxData_t::numbersOnly},
      {"startgroup", &stEditBoxData_t::startGroup},
      {"endgroup", &stEditBoxData_t::endGroup},
      {"tabstop", &stEditBoxData_t::tabStop},
      {"WantReturn", &stEditBoxData_t::wantReturn},
      {"HScroll", &stEditBoxData_t::hScroll},
      {"VScroll", &stEditBoxData_t::vScroll},
  };
  for (const auto& w : kByteWords)
    if (Word(options, w.word)) e.*w.flag = 1;
  // A box for real numbers filters its input as a numeric box does.
  if (e.floatsOnly) e.numbersOnly = 1;
  static const struct {
    const char* word;
    int stEditBoxData_t::* flag;
  } kIntWords[] = {
      {"multiline", &stEditBoxData_t::multiline},     {"password", &stEditBoxData_t::password},
      {"autovscroll", &stEditBoxData_t::autoVScroll}, {"vscroll", &stEditBoxData_t::autoVScroll},
      {"autohscroll", &stEditBoxData_t::autoHScroll}, {"hscroll", &stEditBoxData_t::autoHScroll},
      {"allowscroll", &stEditBoxData_t::autoHScroll}, {"scroll", &stEditBoxData_t::autoHScroll},
      {"TextCenter", &stEditBoxData_t::textCenter},   {"TextCenterX", &stEditBoxData_t::textCenter},
      {"TextLeft", &stEditBoxData_t::textLeft},       {"TextRight", &stEditBoxData_t::textRight},
      {"readonly", &stEditBoxData_t::readOnly},       {"Hide", &stEditBoxData_t::hidden},
      {"hidden", &stEditBoxData_t::hidden},
  };
  for (const auto& w : kIntWords)
    if (Word(options, w.word)) e.*w.flag = 1;
  if (const char* v = Value(options, "default")) e.defaultText = v;
  if (const char* v = Value(options, "MinValue")) {
    // The limit is read both ways: "MinValue=2.5" stores 2 in minInt and 2.5 in minFloat. Giving
    // either limit also makes the box numeric, which right-aligns its text unless another
    // alignment is asked for.
    e.minInt = std::atoi(v);
    e.minFloat = std::atof(v);
    e.hasMin = e.numbersOnly = 1;
  }
  if (const char* v = Value(options, "MaxValue")) {
    e.maxInt = std::atoi(v);
    e.maxFloat = std::atof(v);
    e.hasMax = e.numbersOnly = 1;
  }
  const char* button = Value(options, "Button");
  if (!button) button = Value(options, "ButtonName");
  if (button) e.buttonName = CopyText(button);
  if (const char* v = Value(options, "Group")) {
    e.SetGroupName(v);
    e.groupId = window->RegisterGroup(v, kGroupEdit, 0);
  }
  if (const char* v = Value(options, "GroupID")) {
    // A number that names no group joins nothing.
    if (stGroupNode_t* g = window->FindGroupByKey(std::atoi(v))) {
      e.SetGroupName(g->name);
      e.groupId = window->RegisterGroup(g->name, kGroupEdit, 0);
    }
  }
  ReadNameAndId(t, options);
  if (t.userIdGiven) e.idForGroup = 1;
  if (const char* v = Value(options, "font")) e.hFont = window->MakeFont(v, nullptr, nullptr, 1);
  HDC dc = window->hDrawDC;
  // The drawing context's present colours come first, so a box follows colours selected there; the
  // window's stored ones serve when there is no context.
  COLORREF windowBg = dc ? GetBkColor(dc) : window->bgColor;
  COLORREF windowFg = dc ? GetTextColor(dc) : window->fgColor;
  e.bgColor = windowBg;
  e.textColor = windowFg;
  bool winColors = options && stEngineWindow_t::OptGetBoolSyn(options, ";WinColors;WinColor");
  const char* colorWord = Value(options, "color");
  if (!colorWord) colorWord = Value(options, "colors");
  // Later lines win. "color=default" restores the default colours even when "WinColors" is
  // present, and any readable background or text colour in the loops below turns them off again.
  // In each loop the first key with a readable colour ends the search.
  if (winColors || (colorWord && StrEqualNoCase(colorWord, "Window"))) e.useDefaultColors = 0;
  if (colorWord && StrEqualNoCase(colorWord, "default")) e.useDefaultColors = 1;
  for (const char* key : {"bgColor", "bkcolor", "bg", "bk"})
    if (ReadColorKey(this, options, key, &e.bgColor)) {
      e.useDefaultColors = 0;
      break;
    }
  for (const char* key : {"fgColor", "fg", "textcolor"})
    if (ReadColorKey(this, options, key, &e.textColor)) {
      e.useDefaultColors = 0;
      break;
    }
  if (createHidden) e.hidden = 1;
  t.x = x;
  t.y = y;
  t.width = width;
  // A negative height asks for the automatic height plus extra pixels.
  e.extraHeight = height < 0 ? 1 - height : 0;
  // A height of 0 is the mark for automatic height: DoCreateEditBox then asks FittedHeight for it.
  // A requested height of -5 leaves 0 here and 6 in extraHeight.
  t.height = height > 0 ? height : 0;
  t.window = window;
  t.hParent = window->hWnd;
  int id = SendCreateRequest();
  // The owning window is brought to the front only when the box was really made, so a failed
  // creation doesn't disturb the user's active window.
  if (id) SetForegroundWindow(window->hWnd);
  return id;
}

stEngineControl_t* CWinEngine::DoCreateEditBox() {
  stEngineControl_t& t = createTemplate;
  stEditBoxData_t& e = t.Block<stEditBoxData_t>();
  stEngineWindow_t* parent = t.window;
  if (!parent) return nullptr;
  DWORD style = WS_CHILD | WS_TABSTOP;
  if (e.multiline) {
    style |= ES_MULTILINE;
    if (!e.vScroll) style |= ES_AUTOVSCROLL;
  }
  if (e.autoHScroll) style |= ES_AUTOHSCROLL;
  if (e.password) style |= ES_PASSWORD;
  if (e.wantReturn) style |= ES_WANTRETURN;
  if (e.hScroll) style |= WS_HSCROLL;
  if (e.vScroll) style |= WS_VSCROLL;
  if (e.endGroup) style |= WS_GROUP;
  if (e.startGroup) style |= WS_GROUP | WS_TABSTOP;
  // The first match decides: left beats right, and right beats centred. Numeric boxes are
  // right-aligned only when none of these was asked for.
  if (e.noExdent || e.textLeft)
    style |= ES_LEFT;
  else if (e.textRight)
    style |= ES_RIGHT;
  else if (e.textCenter)
    style |= ES_CENTER;
  else if (e.numbersOnly || e.floatsOnly)
    style |= ES_RIGHT;
  DWORD exStyle = 0, border = 0;
  // By default the box gets a thin border, and "ThickBorder" swaps it for a sunken edge.
  // "Recessed" is tested last and replaces both, even when "noborder" was given.
  if (!e.thickBorder && !e.noBorder) border = WS_BORDER;
  if (e.thickBorder && !e.noBorder) exStyle = WS_EX_CLIENTEDGE;
  if (e.recessed) {
    border = WS_DLGFRAME;
    exStyle = WS_EX_STATICEDGE;
  }
  e.borderStyle = border;
  e.borderExStyle = exStyle;
  HWND hwnd = CreateWindowExA(exStyle, "ce_KirEditBox", "", style | border, t.x, t.y, t.width,
                              t.height < 1 ? 1 : t.height, parent->hWnd, nullptr, g_moduleInstance, nullptr);
  if (!hwnd) return nullptr;
  e.hEdit = hwnd;
  e.hParent = parent->hWnd;
  // The font must be set before the height is worked out, since the fitted height is taken from
  // the font. Until then the window has a height of at least 1 as a placeholder.
  if (e.hFont) SendMessageW(hwnd, WM_SETFONT, (WPARAM)e.hFont, 0);
  RECT r{0, 0, 0, 0};
  AdjustWindowRect(&r, WS_BORDER, FALSE);
  e.frameBorder = {r.right - r.left, r.bottom - r.top};
  r = {0, 0, 0, 0};
  AdjustWindowRectEx(&r, 0, FALSE, WS_EX_CLIENTEDGE);
  e.frameEdge = {r.right - r.left, r.bottom - r.top};
  int height = t.height;
  if (height > 0) {
    SetWindowPos(hwnd, nullptr, 0, 0, t.width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    height = e.FittedHeight(nullptr);
    SetWindowPos(hwnd, nullptr, 0, 0, t.width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The rectangle of the box as made: an automatic height is its computed one.
  lastControlRect[0] = t.x + t.width;
  lastControlRect[1] = t.y + height;
  lastControlRect[2] = t.width;
  lastControlRect[3] = height;
  t.hWnd = hwnd;
  // The record now owns the name copies and texts. The reset below overwrites the template's block
  // without running destructors, so the heap parts are neither freed nor shared, and e must not be
  // used for the box's data any more.
  stEngineControl_t* record = NewControlRecord(parent);
  new (t.kindBlock) stEditBoxData_t();
  stEditBoxData_t& re = record->Block<stEditBoxData_t>();
  re.self = record;
  if (re.groupId) {
    parent->AddGroupMember(re.groupId, record, kGroupEdit);
    if (re.idForGroup)
      parent->SetGroupMemberValue(re.groupId, record, record->userIdGiven ? record->userId : -1);
  }
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR)record);
  // The record is already tied to the window here, so messages caused by setting the text can find
  // it. The text goes in before ShowNew, and the box appears already filled.
  re.RefreshRect();
  re.SetInitialText(re.defaultText.GetText());
  ShowNew(record, re.hidden);
  return record;
}

// [SECTION] Combo and list boxes

namespace {

struct stBoxColors_t {
  COLORREF text, background;
};

stBoxColors_t ReadBoxColors(const CWinEngine* engine, stEngineWindow_t* window, const char* options) {
  // Starts from the window's colours, lets the system's window colours replace both, then lets
  // "fgColor" and "bgColor" each override its own half. An unreadable colour leaves the value from
  // the step before.
  stBoxColors_t c{window->fgColor, window->bgColor};
  if (Word(options, "WinColors") || Word(options, "ColorsBW"))
    c = {GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW)};
  ReadColorKey(engine, options, "fgColor", &c.text);
  ReadColorKey(engine, options, "bgColor", &c.background);
  return c;
}

HFONT ReadBoxFont(CWinEngine* engine, stEngineWindow_t* window, const char* options) {
  if (const char* v = Value(options, "font"))
    if (HFONT f = window->MakeFont(v, nullptr, nullptr, 1)) return f;
  // Also reached when the requested font can't be made. A null result is allowed: the box is then
  // made without WM_SETFONT and keeps the system's default font.
  stFontRecord_t* def = engine->FindFontRecord("DefaultFont");
  return def ? def->regular : nullptr;
}

void NoteRect(CWinEngine* engine, int x, int y, int width, int height) {
  // Stores the right and bottom edges, then the size: a box at 10, 20 measuring 100 by 30 is kept
  // as 110, 50, 100, 30.
  engine->lastControlRect[0] = x + width;
  engine->lastControlRect[1] = y + height;
  engine->lastControlRect[2] = width;
  engine->lastControlRect[3] = height;
}

// Puts a box's template in its window at the size asked for, and remembers the rectangle for the
// control placed after it.
void PlaceBox(CWinEngine* engine, stEngineControl_t& t, stEngineWindow_t* window, int x, int y, int width,
              int height) {
  t.x = x;
  t.y = y;
  t.width = width;
  t.height = height;
  t.window = window;
  t.hParent = window->hWnd;
  // This runs before the window exists, so the rectangle remembered is the one asked for, not one
  // measured from the finished box.
  NoteRect(engine, x, y, width, height);
}

}  // namespace

int CWinEngine::CreateComboBox(stEngineWindow_t* window, int x, int y, int width, int height,
                               const char* options) {
  if (!window || !window->hWnd) return 0;
  // Refused as given, before the size is held within the coordinate bound.
  if (!SizeAccepted(width, height)) return 0;
  ClampPlace(x, y, width, height);
  ClearCreateTemplate();
  stEngineControl_t& t = createTemplate;
  t.kind = kKindComboBox;
  stComboBoxData_t& c = *new (t.kindBlock) stComboBoxData_t();
  c.engine = this;
  if (Word(options, "Hidden")) t.createHidden = 1;
  if (Word(options, "AddBorder")) c.clientEdge = 1;
  if (Word(options, "noscrollbar")) c.noScrollbar = 1;
  c.hFont = ReadBoxFont(this, window, options);
  const char* cue = Value(options, "cbTitleCell");
  if (!cue) cue = Value(options, "Title");
  if (cue) c.cueBanner = cue;
  stBoxColors_t colors = ReadBoxColors(this, window, options);
  c.textColor = colors.text;
  c.bgColor = colors.background;
  // Made once the background colour is final. The block owns the brush, and it passes to the
  // record together with the rest of the block.
  c.hBrush = CreateSolidBrush(c.bgColor);
  c.hParentCaller = window->hWnd;
  ReadNameAndId(t, options);
  PlaceBox(this, t, window, x, y, width, height);
  // A box that was not made leaves its brush and texts to the template's next clearing.
  return SendCreateRequest();
}

stEngineControl_t* CWinEngine::DoCreateComboBox() {
  stEngineControl_t& t = createTemplate;
  stComboBoxData_t& c = t.Block<stComboBoxData_t>();
  stEngineWindow_t* parent = t.window;
  if (!parent) return nullptr;
  DWORD style = WS_CHILD | CBS_DROPDOWNLIST;
  if (!c.noScrollbar) style |= WS_VSCROLL;
  HWND hwnd =
      CreateWindowExA(c.clientEdge ? WS_EX_CLIENTEDGE : 0, "ce_KirComboBox", "", style, t.x, t.y, t.width,
                      t.height < 1 ? 1 : t.height, parent->hWnd, nullptr, g_moduleInstance, nullptr);
  if (!hwnd) return nullptr;
  c.hParent = parent->hWnd;
  if (c.hFont) SendMessageW(hwnd, WM_SETFONT, (WPARAM)c.hFont, 0);
  t.hWnd = hwnd;
  stEngineControl_t* record = NewControlRecord(parent);
  new (t.kindBlock) stComboBoxData_t();
  stComboBoxData_t& rc = record->Block<stComboBoxData_t>();
  rc.self = record;
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR)record);
  record->RefreshRect(true);
  COMBOBOXINFO info{};
  // GetComboBoxInfo fails unless cbSize is filled in first. The drop-down list is a window of its
  // own, so the pair is stored to let FindComboByListHwnd get from either handle to the combo box.
  info.cbSize = sizeof(info);
  if (GetComboBoxInfo(hwnd, &info)) comboLists.push_back({hwnd, info.hwndList});
  // A drop-down list shows its cue text only while nothing is selected, hence the explicit -1 that
  // clears the selection.
  if (rc.cueBanner.GetLength() > 0) {
    SendMessageW(hwnd, CB_SETCUEBANNER, 0, (LPARAM)rc.cueBanner.GetText());
    SendMessageW(hwnd, CB_SETCURSEL, (WPARAM)-1, 0);
  }
  ShowNew(record, record->createHidden);
  return record;
}

// Accepts the handle of the combo box or of its list, and answers null for any other window. The
// result points into comboLists, so it should be used before that list changes.
const CWinEngine::stComboList_t* CWinEngine::FindComboByListHwnd(HWND hwnd) const {
  for (const stComboList_t& pair : comboLists)
    if (pair.combo == hwnd || pair.list == hwnd) return &pair;
  return nullptr;
}

int CWinEngine::CreateListBox(stEngineWindow_t* window, int x, int y, int width, int height,
                              const char* options) {
  if (!window || !window->hWnd) return 0;
  // Refused as given, before the size is held within the coordinate bound.
  if (!SizeAccepted(width, height)) return 0;
  ClampPlace(x, y, width, height);
  ClearCreateTemplate();
  stEngineControl_t& t = createTemplate;
  t.kind = kKindListBox;
  stListBoxData_t& l = *new (t.kindBlock) stListBoxData_t();
  l.engine = this;
  if (Word(options, "Hidden")) t.createHidden = 1;
  // The three words all ask for the sunken edge, and DoCreateListBox adds the thin border only
  // when there is neither this edge nor "noborder". With "Border" and "noborder" together, the
  // sunken edge stays.
  if (Word(options, "Recessed") || Word(options, "AddBorder") || Word(options, "Border")) l.clientEdge = 1;
  if (Word(options, "noscrollbar")) l.noScroll = 1;
  if (Word(options, "noborder")) l.noBorder = 1;
  l.font = ReadBoxFont(this, window, options);
  stBoxColors_t colors = ReadBoxColors(this, window, options);
  l.textColor = colors.text;
  l.bgColor = colors.background;
  l.hBrush = CreateSolidBrush(l.bgColor);
  ReadNameAndId(t, options);
  PlaceBox(this, t, window, x, y, width, height);
  return SendCreateRequest();
}

stEngineControl_t* CWinEngine::DoCreateListBox() {
  stEngineControl_t& t = createTemplate;
  stListBoxData_t& block = t.Block<stListBoxData_t>();
  stEngineWindow_t* parent = t.window;
  // LBS_NOTIFY makes the list box tell its parent about selection changes and double clicks;
  // without it the parent would hear of neither.
  DWORD style = WS_CHILD | LBS_NOTIFY;
  if (!block.noScroll) style |= WS_VSCROLL;
  if (!block.clientEdge && !block.noBorder) style |= WS_BORDER;
  // A missing parent isn't refused beforehand as in the other creators. The system won't make a
  // WS_CHILD window without a parent, so that case ends at the null test below.
  HWND hwnd = CreateWindowExA(block.clientEdge ? WS_EX_CLIENTEDGE : 0, "ce_KirListBox", "", style, t.x, t.y,
                              t.width, t.height < 1 ? 1 : t.height, parent ? parent->hWnd : nullptr, nullptr,
                              g_moduleInstance, nullptr);
  // A control without a window would be reported as made: nothing is recorded for it.
  if (!hwnd) return nullptr;
  t.hWnd = hwnd;
  block.hParent = parent ? parent->hWnd : nullptr;
  if (!t.hParent) t.hParent = block.hParent;
  if (block.font) SendMessageW(hwnd, WM_SETFONT, (WPARAM)block.font, 0);
  stEngineControl_t* record = NewControlRecord(parent);
  new (t.kindBlock) stListBoxData_t();
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR)record);
  record->Block<stListBoxData_t>().self = record;
  record->RefreshRect(true);
  // The record counts as hidden until the window is shown. A record that isn't active keeps its
  // window hidden, and one already being destroyed is hidden explicitly, with the flag following
  // destroying.
  record->hidden = 1;
  if (!record->createHidden && record->active && record->hWnd) {
    ::ShowWindow(record->hWnd, record->destroying ? SW_HIDE : SW_SHOW);
    record->hidden = record->destroying;
  }
  return record;
}

}  // namespace Quor
