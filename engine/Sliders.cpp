// Sliders: a trackbar with an optional title and value drawn below it. Options, creation on the GUI
// thread, the size that makes room for the text, and the mapping between trackbar positions and
// the values of floating-point sliders.
// Invariants:
// - A floating-point slider has `steps` positions (at least 2) over its range; its `position`
//   starts where its default value maps, so the first scroll notice compares with the real thumb.
// - An empty floating range (minimum = maximum) maps every value to position 0: no division.
// Sections: Options, Creation, Size, Positions and values, Operations
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/NumberText.h"
#include "engine/CWinEngine.h"
#include "engine/OptionTextScan.h"

namespace Quor {

namespace {

bool Word(const char* options, const char* word) {
  return options && stEngineWindow_t::OptHasWord(options, word);
}
const char* Value(const char* options, const char* key) {
  return options ? stEngineWindow_t::OptGetValue(options, key) : nullptr;
}
bool ReadColor(const CWinEngine* engine, const char* options, const char* key, COLORREF* out) {
  const char* text = Value(options, key);
  if (!text) return false;
  int packed = 0;
  bool ok =
      text[0] == '\\' && text[1] == 'x' ? ParseHex(text + 2, &packed) : engine->GetColorValue(text, &packed);
  if (ok) *out = (COLORREF)packed;
  return ok;
}

}  // namespace

// [SECTION] Options

int CWinEngine::CreateSlider(stEngineWindow_t* window, int x, int y, int width, int height,
                             const wchar_t* caption, const char* options, int, void* frontEnd) {
  if (!window || !window->hWnd) return 0;
  // Refused as given, before the width is held within the coordinate bound.
  if (!WidthAccepted(width)) return 0;
  ClampPlace(x, y, width, height);
  ClearCreateTemplate();
  stEngineControl_t& t = createTemplate;
  t.kind = kKindSlider;
  stSliderData_t& s = *new (t.kindBlock) stSliderData_t();
  s.frontEnd = frontEnd;
  s.textColor = window->fgColor;
  s.bgColor = window->bgColor;
  const char* colors = Value(options, "Colors");
  if (Word(options, "WinColors") ||
      (colors && (StrEqualNoCase(colors, "Windows") || StrEqualNoCase(colors, "WinColors")))) {
    s.textColor = GetSysColor(COLOR_BTNTEXT);
    s.bgColor = GetSysColor(COLOR_BTNFACE);
  }
  ReadColor(this, options, "TextColor", &s.textColor) || ReadColor(this, options, "FgColor", &s.textColor);
  s.valueColor = s.textColor;
  ReadColor(this, options, "Color", &s.bgColor) || ReadColor(this, options, "BgColor", &s.bgColor);
  ReadColor(this, options, "ValueColor", &s.valueColor);
  if (const char* v = Value(options, "MinValue")) {
    s.minInt = std::atoi(v);
    s.minFloat = std::atof(v);
  }
  if (const char* v = Value(options, "MaxValue")) {
    s.maxInt = std::atoi(v);
    s.maxFloat = std::atof(v);
  }
  int defaultInt = 0;
  double defaultFloat = 0;
  if (const char* v = Value(options, "Default")) {
    defaultInt = std::atoi(v);
    defaultFloat = std::atof(v);
  }
  if (const char* v = Value(options, "Group")) s.groupId = window->RegisterGroup(v, kGroupSlider, 0);
  if (const char* v = Value(options, "GroupID"))
    s.groupId = window->RegisterGroup(v, kGroupSlider, std::atoi(v));
  if (Word(options, "ShowValue")) s.showValue = 1;
  if (Word(options, "WinTooltip")) s.winTooltip = 1;
  if (Word(options, "EnableFocusBox")) s.noFocusBox = 0;
  if (Word(options, "AsFloat")) s.asFloat = 1;
  if (const char* v = Value(options, "Style"))
    if (FindTextNoCase(v, "small")) s.small = 1;
  s.heightAdjust = s.small ? -5 : -8;
  if (Word(options, "bottom") || Word(options, "right")) s.valueBelow = 1;
  if (options && OptFindAnyWord(options, "disabled")) s.disabled = 1;
  if (Word(options, "Hide") || Word(options, "Hidden")) s.createHidden = 1;
  const char* title = Value(options, "title");
  if (!title) title = Value(options, "label");
  if (title) {
    s.title = title;
    s.hasTitle = s.showValue = 1;
  } else if (caption && *caption) {
    s.title = caption;
    s.hasTitle = 1;
    // A captioned slider shows its value too.
    s.showValue = 1;
  }
  s.hFont = s.hFont2 = window->hSliderFont;
  const char* font = Value(options, "Font");
  if (!font) font = Value(options, "TextFont");
  if (!font) font = Value(options, "ValueFont");
  if (font)
    if (HFONT f = window->MakeFont(font, nullptr, nullptr, 1)) s.hFont = s.hFont2 = f;
  const char* name = Value(options, "Name");
  if (name) t.name = name;
  const char* id = Value(options, "ControlID");
  if (!id) id = Value(options, "ID");
  if (id) {
    t.userId = std::atoi(id);
    t.userIdGiven = 1;
  }
  s.defaultInt = std::min(std::max(defaultInt, s.minInt), s.maxInt);
  double low = std::min(s.minFloat, s.maxFloat), high = std::max(s.minFloat, s.maxFloat);
  s.defaultFloat = std::clamp(defaultFloat, low, high);
  s.showText = s.showValue || s.hasTitle;
  // A floating-point slider needs at least two positions for its range.
  s.steps = std::max(width, 2);
  t.x = x;
  t.y = y;
  t.width = width;
  t.height = height;
  t.window = window;
  t.hParent = window->hWnd;
  s.hParent = window->hWnd;
  return SendCreateRequest();
}

// [SECTION] Creation

stEngineControl_t* CWinEngine::DoCreateTrackbar() {
  stEngineControl_t& t = createTemplate;
  stSliderData_t& s = t.Block<stSliderData_t>();
  stEngineWindow_t* parent = t.window;
  if (!parent) return nullptr;
  DWORD style = WS_CHILD | TBS_FIXEDLENGTH;
  if (t.height == 0) style |= s.valueBelow ? TBS_TOP : TBS_VERT;
  if (s.winTooltip) style |= TBS_TOOLTIPS;
  if (s.disabled) style |= WS_DISABLED;
  // The window is made before the record, so that a refused window leaves no record behind.
  HWND hwnd = CreateWindowExW(0, L"ce_KirTrackbar", L"hello there", style, t.x, t.y, t.width, 25,
                              parent->hWnd, nullptr, g_moduleInstance, nullptr);
  if (!hwnd) return nullptr;
  s.hBrush = CreateSolidBrush(s.bgColor);
  t.hWnd = hwnd;
  stEngineControl_t* record = NewControlRecord(parent);
  new (t.kindBlock) stSliderData_t();
  stSliderData_t& rs = record->Block<stSliderData_t>();
  rs.self = record;
  rs.hSlider = hwnd;
  SetFlag(rs.doubleClicked, uint8_t(0));
  SetFlag(rs.thumbDoubleClicked, uint8_t(0));
  SetFlag(rs.moved, uint8_t(0));
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR)record);
  if (rs.small) SendMessageW(hwnd, TBM_SETTHUMBLENGTH, 19, 0);
  if (rs.groupId) {
    parent->AddGroupMember(rs.groupId, record, kGroupSlider);
    if (record->userIdGiven) parent->SetGroupMemberValue(rs.groupId, record, record->userId);
  }
  if (rs.asFloat) {
    rs.minInt = 0;
    rs.maxInt = rs.steps - 1;
    SendMessageW(hwnd, TBM_SETRANGE, FALSE, MAKELPARAM(0, rs.steps - 1));
    SendMessageW(hwnd, TBM_SETPOS, TRUE, rs.PositionFromValue(rs.defaultFloat));
  } else {
    SendMessageW(hwnd, TBM_SETRANGEMIN, FALSE, rs.minInt);
    SendMessageW(hwnd, TBM_SETRANGEMAX, FALSE, rs.maxInt);
    SendMessageW(hwnd, TBM_SETPOS, TRUE, rs.defaultInt);
  }
  rs.startPosition = (int)SendMessageW(hwnd, TBM_GETPOS, 0, 0);
  rs.value = rs.defaultFloat;
  SetFlag(rs.position, (int32_t)rs.startPosition);
  SizeSlider(record, false);
  record->RefreshRect(true);
  rs.CaptureBackground();
  rs.Redraw();
  return record;
}

// [SECTION] Size

void CWinEngine::SizeSlider(stEngineControl_t* record, bool redraw) {
  if (!record || record->kind != kKindSlider) return;
  stSliderData_t& s = record->Block<stSliderData_t>();
  HWND hwnd = record->hWnd;
  s.showText = s.showValue || (s.hasTitle && s.title.GetLength() > 0);
  GetWindowRect(hwnd, &s.windowRect);
  RECT thumb{0, 0, 0, 0};
  SendMessageW(hwnd, TBM_GETTHUMBRECT, 0, (LPARAM)&thumb);
  int height = thumb.bottom;
  if (s.showText && s.hFont) {
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, s.hFont);
    SIZE extent{0, 0};
    GetTextExtentPoint32W(dc, L"ghpAZq", 6, &extent);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    height += extent.cy + 1;
  }
  height += s.heightAdjust;
  int width = s.windowRect.right - s.windowRect.left;
  SetWindowPos(hwnd, nullptr, 0, 0, width, height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
  GetWindowRect(hwnd, &s.windowRect);
  if (redraw) {
    LRESULT length = SendMessageW(hwnd, TBM_GETTHUMBLENGTH, 0, 0);
    SendMessageW(hwnd, TBM_SETTHUMBLENGTH, (WPARAM)length, 0);
    InvalidateRect(hwnd, nullptr, TRUE);
  }
}

// [SECTION] Positions and values

int stSliderData_t::PositionFromValue(double v) const {
  int n = std::max(steps, 2);
  double span = maxFloat - minFloat;
  if (span == 0 || !std::isfinite(v)) return 0;
  double scaled = (v - minFloat) / span * (n - 1);
  if (!(scaled > 0)) return 0;
  if (scaled >= n - 1) return n - 1;
  return (int)scaled;
}

double stSliderData_t::ValueAt(int pos) const {
  int n = std::max(steps, 2);
  if (pos == startPosition) return defaultFloat;
  if (pos < 1) return minFloat;
  if (pos >= n - 1) return maxFloat;
  return minFloat + (maxFloat - minFloat) * pos / (n - 1);
}

bool stSliderData_t::ValueFromPosition(int pos) {
  if (!asFloat) return true;
  SetFlag(value, ValueAt(pos));
  return true;
}

bool stSliderData_t::CaptureBackground() {
  if (!captureBackground || !self || !self->window) return false;
  // The GUI thread paints from the copy: it is replaced there, between two paints.
  CWinEngine* engine = self->engine;
  if (engine && !engine->OnGuiThread()) {
    bool captured = false;
    GuiCallable capture = [this, &captured] { captured = CaptureBackground(); };
    engine->CallOnGuiThread(&capture);
    return captured;
  }
  stEngineWindow_t* w = self->window;
  background.Free();
  packedBackground.Forget();
  int width = self->width, height = self->height;
  if (width <= 0 || height <= 0 || !w->dibBits) return false;
  if (!stBitmap24_t::Allocate(width, height, background)) return false;
  CDrawLock hold(w, 40);
  const size_t rowWords =
      w->DibRowWords(std::min(self->x + width, w->dibWidth), std::min(self->y + height, w->dibHeight));
  // Rows bottom first, as every 24-bit bitmap record keeps them.
  for (int row = 0; row < height; row++) {
    int sy = self->y + height - 1 - row;
    unsigned char* out = background.pixels + (size_t)row * (size_t)background.stride;
    for (int col = 0; col < width; col++) {
      int sx = self->x + col;
      uint32_t p = 0;
      if (sx >= 0 && sy >= 0 && sx < w->dibWidth && sy < w->dibHeight)
        p = w->dibBits[(size_t)sy * rowWords + (size_t)sx];
      out[col * 3] = (unsigned char)(p & 0xFF);
      out[col * 3 + 1] = (unsigned char)((p >> 8) & 0xFF);
      out[col * 3 + 2] = (unsigned char)((p >> 16) & 0xFF);
    }
  }
  return true;
}

bool stSliderData_t::Redraw() {
  if (redrawHeld || !self) return false;
  self->RefreshRect(true);
  InvalidateRect(self->hWnd, nullptr, TRUE);
  return true;
}

void stSliderData_t::UpdateLinks(int pos) {
  if (linkMoved) {
    std::atomic_ref<uint8_t>(*linkMoved).store(1);
    if (linkPosition) std::atomic_ref<int32_t>(*linkPosition).store(pos);
  } else if (linkPosition) {
    std::atomic_ref<int32_t>(*linkPosition).store(pos);
  } else {
    return;
  }
  if (linkFunc) linkFunc(linkArg1, linkArg2);
}

bool stSliderData_t::Nudge(bool recapture) {
  if (recapture) CaptureBackground();
  if (hSlider) SendMessageW(hSlider, TBM_CLEARSEL, TRUE, 0);
  return true;
}

bool stSliderData_t::SetValueDisplay(const char* prefix, const char* suffix, double offset, double scale,
                                     bool asFloat) {
  std::free(valuePrefix);
  std::free(valueSuffix);
  valuePrefix = prefix && *prefix ? strdup(prefix) : nullptr;
  valueSuffix = suffix && *suffix ? strdup(suffix) : nullptr;
  displayOffset = offset;
  displayScale = scale;
  valueIsFloat = asFloat;
  valueTextOn = 1;
  Redraw();
  return true;
}

// [SECTION] Operations

bool CWinEngine::NudgeSlider(int index, bool recapture) {
  stEngineControl_t* r = FindControl(index);
  if (!r || r->kind != kKindSlider) return false;
  return r->Block<stSliderData_t>().Nudge(recapture);
}

bool CWinEngine::MoveSlider(int index, int x, int y) {
  stEngineControl_t* r = FindControl(index);
  if (!r || r->kind != kKindSlider) return false;
  stSliderData_t& s = r->Block<stSliderData_t>();
  SetWindowPos(r->hWnd, nullptr, x, y, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
  r->RefreshRect(true);
  s.CaptureBackground();
  s.Redraw();
  return true;
}

namespace {

// Puts the thumb at a position, which the trackbar clamps into its range, and records where it is;
// a floating slider whose value was not set with it takes the value of that position. GUI thread.
bool PlaceThumb(stEngineControl_t* r, int position, bool takeValue) {
  stSliderData_t& s = r->Block<stSliderData_t>();
  SendMessageW(r->hWnd, TBM_SETPOS, TRUE, position);
  int placed = (int)SendMessageW(r->hWnd, TBM_GETPOS, 0, 0);
  SetFlag(s.position, (int32_t)placed);
  if (takeValue) s.ValueFromPosition(placed);
  s.Redraw();
  return true;
}

}  // namespace

bool CWinEngine::SetSliderPos(int index, int position) {
  stEngineControl_t* r = FindControl(index);
  if (!r || r->kind != kKindSlider) return false;
  // The recorded position, the value and the thumb change together on the GUI thread, which also
  // paints the value text and handles the user's moves: none of them sees half a set.
  if (!OnGuiThread()) {
    GuiCallableResult set = [this, index, position] { return (int64_t)SetSliderPos(index, position); };
    return CallOnGuiThread(&set) != 0;
  }
  return PlaceThumb(r, position, true);
}

bool CWinEngine::SetSliderValue(int index, double value) {
  stEngineControl_t* r = FindControl(index);
  if (!r || r->kind != kKindSlider) return false;
  if (!OnGuiThread()) {
    GuiCallableResult set = [this, index, value] { return (int64_t)SetSliderValue(index, value); };
    return CallOnGuiThread(&set) != 0;
  }
  stSliderData_t& s = r->Block<stSliderData_t>();
  if (!s.asFloat) {
    // An integer slider's trackbar counts in its own range, not in the floating steps: mapping the
    // value to steps would cache a position the trackbar clamps away, and the slider would answer
    // two different positions. The value is taken as a position, truncated like GetPos truncates.
    int low = std::min(s.minInt, s.maxInt), high = std::max(s.minInt, s.maxInt);
    if (std::isnan(value)) value = low;
    return PlaceThumb(r, (int)std::clamp(value, (double)low, (double)high), false);
  }
  double low = std::min(s.minFloat, s.maxFloat), high = std::max(s.minFloat, s.maxFloat);
  if (std::isnan(value)) value = low;
  // The value is kept as set (clamped into the range), not as the value of the step the thumb
  // lands on: GetPosf answers what SetPosf stored.
  value = std::clamp(value, low, high);
  SetFlag(s.value, value);
  return PlaceThumb(r, s.PositionFromValue(value), false);
}

}  // namespace Quor
