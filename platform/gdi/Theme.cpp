// The flat theme of the button parts: crisp push buttons, anti-aliased check marks and radios.
#include "platform/gdi/Theme.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <string>

#include "platform/gdi/Painter.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Text.h"

using namespace Gdi;

namespace {

// Not a GDI object type: theme handles share the table but no GDI call takes them.
constexpr DWORD kThemeType = 0x7400;
constexpr int kGlyph = 13;
constexpr double kTurn = 6.283185307179586;  // a full circle, in radians

class CThemeObj : public CObject {
 public:
  static bool Accepts(DWORD t) { return t == kThemeType; }
  CThemeObj() : CObject(kThemeType) {}
};

// Colours of one look: frame, face, and mark (check, dot or the push button's text).
struct stLook_t {
  COLORREF frame, face, mark;
};

// Push button states 1-5.
constexpr stLook_t kPushLooks[] = {
    {RGB(173, 173, 173), RGB(225, 225, 225), RGB(0, 0, 0)},        // normal
    {RGB(0, 120, 215), RGB(229, 241, 251), RGB(0, 0, 0)},          // hot
    {RGB(0, 84, 153), RGB(204, 228, 247), RGB(0, 0, 0)},           // pressed
    {RGB(191, 191, 191), RGB(204, 204, 204), RGB(131, 131, 131)},  // disabled
    {RGB(0, 120, 215), RGB(225, 225, 225), RGB(0, 0, 0)},          // defaulted
};
// Check box and radio button states, by (state - 1) % 4: normal, hot, pressed, disabled.
constexpr stLook_t kBoxLooks[] = {
    {RGB(51, 51, 51), RGB(255, 255, 255), RGB(51, 51, 51)},
    {RGB(0, 120, 215), RGB(255, 255, 255), RGB(0, 120, 215)},
    {RGB(0, 84, 153), RGB(204, 228, 247), RGB(0, 84, 153)},
    {RGB(204, 204, 204), RGB(255, 255, 255), RGB(204, 204, 204)},
};

bool ValidState(int part, int state) {
  switch (part) {
    case BP_PUSHBUTTON:
      return state >= PBS_NORMAL && state <= PBS_DEFAULTED;
    case BP_RADIOBUTTON:
      return state >= RBS_UNCHECKEDNORMAL && state <= RBS_CHECKEDDISABLED;
    case BP_CHECKBOX:
      return state >= CBS_UNCHECKEDNORMAL && state <= CBS_MIXEDDISABLED;
    default:
      return false;
  }
}

bool Disabled(int part, int state) {
  return part == BP_PUSHBUTTON ? state == PBS_DISABLED : (state - 1) % 4 == 3;
}

void SetColor(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

void DrawPush(CPainter& p, const RECT& r, int state) {
  const stLook_t& look = kPushLooks[state - 1];
  p.FillRect(r, p.Native(look.face));
  const uint32_t frame = p.Native(look.frame);
  // A default button has a second, inner frame.
  for (int ring = 0; ring < (state == PBS_DEFAULTED ? 2 : 1); ring++) {
    const RECT f{r.left + ring, r.top + ring, r.right - ring, r.bottom - ring};
    if (RectEmpty(f)) break;
    p.FillRect({f.left, f.top, f.right, f.top + 1}, frame);
    p.FillRect({f.left, f.bottom - 1, f.right, f.bottom}, frame);
    p.FillRect({f.left, f.top, f.left + 1, f.bottom}, frame);
    p.FillRect({f.right - 1, f.top, f.right, f.bottom}, frame);
  }
}

void DrawGlyph(CPainter& p, const RECT& r, int part, int state) {
  const stLook_t& look = kBoxLooks[(state - 1) % 4];
  const int x = r.left + (r.right - r.left - kGlyph) / 2, y = r.top + (r.bottom - r.top - kGlyph) / 2;
  const RECT box{x, y, x + kGlyph, y + kGlyph};
  const bool checked = state >= 5 && state <= 8, mixed = state >= 9;
  if (part == BP_CHECKBOX) {
    // The box is pixel-exact; only the check mark needs smoothing.
    p.FillRect(box, p.Native(look.frame));
    p.FillRect({x + 1, y + 1, x + kGlyph - 1, y + kGlyph - 1}, p.Native(look.face));
    if (mixed) p.FillRect({x + 3, y + 3, x + kGlyph - 3, y + kGlyph - 3}, p.Native(look.mark));
    if (!checked) return;
    p.WithCairo(box, [&](cairo_t* cr) {
      SetColor(cr, look.mark);
      cairo_set_line_width(cr, 1.6);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      cairo_move_to(cr, x + 3.0, y + 6.8);
      cairo_line_to(cr, x + 5.4, y + 9.2);
      cairo_line_to(cr, x + 10.0, y + 3.8);
      cairo_stroke(cr);
    });
    return;
  }
  p.WithCairo(box, [&](cairo_t* cr) {
    const double cx = x + kGlyph / 2.0, cy = y + kGlyph / 2.0;
    cairo_arc(cr, cx, cy, kGlyph / 2.0 - 0.5, 0, kTurn);
    SetColor(cr, look.face);
    cairo_fill_preserve(cr);
    SetColor(cr, look.frame);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (checked) {
      cairo_arc(cr, cx, cy, 3.5, 0, kTurn);
      SetColor(cr, look.mark);
      cairo_fill(cr);
    }
  });
}

COLORREF TextColor(int part, int state) {
  return Disabled(part, state) ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_BTNTEXT);
}

// DrawText in a colour and transparently, leaving the DC's own colour and mode as they were.
int ThemeDrawText(HDC dc, LPCWSTR text, int count, LPRECT rect, DWORD flags, COLORREF color) {
  const COLORREF oldColor = SetTextColor(dc, color);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const int height = DrawTextW(dc, text, count, rect, flags);
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColor);
  return height;
}

}  // namespace

HTHEME OpenThemeData(HWND, LPCWSTR classList) {
  if (!classList) return nullptr;
  std::wstring list(classList);
  for (auto& c : list) c = (wchar_t)std::towlower(c);
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(L';', start);
    if (end == std::wstring::npos) end = list.size();
    std::wstring name = list.substr(start, end - start);
    name.erase(0, name.find_first_not_of(L' '));
    name.erase(name.find_last_not_of(L' ') + 1);
    if (name == L"button") {
      StartGdi();
      return reinterpret_cast<HTHEME>(AddObject(std::make_shared<CThemeObj>()));
    }
    start = end + 1;
  }
  return nullptr;
}

HRESULT CloseThemeData(HTHEME theme) {
  if (!Find<CThemeObj>(theme)) return E_INVALIDARG;
  RemoveObject(theme);
  return S_OK;
}

BOOL IsThemeActive() { return TRUE; }
BOOL IsAppThemed() { return TRUE; }

HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip) {
  if (!Find<CThemeObj>(theme) || !rect || !ValidState(part, state) || Far(rect) || Far(clip))
    return E_INVALIDARG;
  CDcLock d(dc);
  if (!d) return E_INVALIDARG;
  // The clip rectangle narrows the DC's clip for this call only.
  auto savedClip = d->state.clip;
  if (clip) {
    const POINT o = d->Origin();
    const RECT c = RectOffset(RectNormal(*clip), o.x, o.y);
    pixman_region32_t r;
    pixman_region32_init_rect(&r, c.left, c.top, (unsigned)(c.right - c.left), (unsigned)(c.bottom - c.top));
    CombineClip(*d, &r, RGN_AND);
    pixman_region32_fini(&r);
  }
  {
    CPainter p(*d);
    if (p.Ok()) {
      const RECT r = RectOffset(*rect, p.Origin().x, p.Origin().y);
      if (part == BP_PUSHBUTTON)
        DrawPush(p, r, state);
      else
        DrawGlyph(p, r, part, state);
    }
  }
  d->state.clip = savedClip;
  return S_OK;
}

HRESULT DrawThemeText(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, int count, DWORD flags, DWORD,
                      const RECT* rect) {
  if (!Find<CThemeObj>(theme) || !text || !rect) return E_INVALIDARG;
  RECT r = *rect;
  return ThemeDrawText(dc, text, count, &r, flags, TextColor(part, state)) ? S_OK : E_FAIL;
}

HRESULT DrawThemeTextEx(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, int count, DWORD flags,
                        LPRECT rect, const DTTOPTS* options) {
  if (!Find<CThemeObj>(theme) || !text || !rect) return E_INVALIDARG;
  COLORREF color = TextColor(part, state);
  if (options && (options->dwFlags & DTT_TEXTCOLOR)) color = options->crText;
  if (options && (options->dwFlags & DTT_CALCRECT)) flags |= DT_CALCRECT;
  return ThemeDrawText(dc, text, count, rect, flags, color) ? S_OK : E_FAIL;
}

HRESULT GetThemePartSize(HTHEME theme, HDC, int part, int, const RECT* rect, THEMESIZE size, SIZE* out) {
  if (!Find<CThemeObj>(theme) || !out) return E_INVALIDARG;
  switch (part) {
    case BP_CHECKBOX:
    case BP_RADIOBUTTON:
      *out = {kGlyph, kGlyph};
      return S_OK;
    case BP_PUSHBUTTON:
      // A push button takes whatever it is drawn in; it needs room for its frame.
      *out = size == TS_DRAW && rect ? SIZE{rect->right - rect->left, rect->bottom - rect->top} : SIZE{4, 4};
      return S_OK;
    default:
      return E_INVALIDARG;
  }
}

HRESULT GetThemeMetric(HTHEME theme, HDC, int part, int, int property, int* value) {
  if (!Find<CThemeObj>(theme) || !value) return E_INVALIDARG;
  switch (property) {
    case TMT_BORDERSIZE:
      *value = 1;
      return S_OK;
    case TMT_WIDTH:
    case TMT_HEIGHT:
      if (part != BP_CHECKBOX && part != BP_RADIOBUTTON) return E_INVALIDARG;
      *value = kGlyph;
      return S_OK;
    default:
      return E_INVALIDARG;
  }
}
