// Painting of what the engine draws itself: owner-drawn buttons (themed glyphs or plain 3D faces)
// at their parent's WM_DRAWITEM, and the title and value text under a slider at its custom-draw
// notices.
// Invariant: runs on the GUI thread inside the parent window's procedure; nothing here waits.
// Sections: Themed buttons, Plain buttons, Dispatch, Slider text
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "engine/ButtonStyles.h"
#include "engine/CWinEngine.h"
#include "engine/ControlProcs.h"
#include "engine/MemoryDC.h"

namespace Quor {

namespace {

bool IsChecked(stButtonData_t& b) { return (b.isCheckbox || b.isRadio) && Flag(b.checked); }

const wchar_t* Caption(stButtonData_t& b) { return b.caption.GetText() ? b.caption.GetText() : L""; }

// [SECTION] Themed buttons

int ThemeState(const DRAWITEMSTRUCT* item, stButtonData_t& b) {
  UINT s = item->itemState;
  int state = (s & ODS_DISABLED) ? 4 : 1;
  if (s & (ODS_DEFAULT | ODS_INACTIVE | ODS_NOFOCUSRECT)) state = 1;
  if (s & ODS_HOTLIGHT) state = 2;
  if (s & ODS_FOCUS) state = 1;
  if ((s & ODS_SELECTED) && (s & ODS_FOCUS)) state = 3;
  if (b.disabled) state = 4;
  if (IsChecked(b)) state = state == 4 ? 8 : (s & ODS_HOTLIGHT) ? 6 : 5;
  return state;
}

// The focus callback runs apart when asked: it may take long, and the GUI thread must not wait.
void CallFocusFunction(stButtonData_t& b) {
  if (!b.focusFunc) return;
  if (!b.focusOnThread) {
    b.focusFunc(b.focusArg);
    return;
  }
  auto fn = b.focusFunc;
  int64_t arg = b.focusArg;
  std::thread([fn, arg] { fn(arg); }).detach();
}

// The constant alpha of a blended button: its hot opacity while highlighted or pressed, when it has
// one and is not disabled; its opacity otherwise. A pressed button without a hot opacity keeps its
// opacity, so it never vanishes under the pointer.
int BlendAlpha(const DRAWITEMSTRUCT* item, const stButtonData_t& b, int state) {
  bool hotOrPressed = (item->itemState & ODS_HOTLIGHT) || state == 3;
  int alpha = hotOrPressed && b.opacityHot != 0 && state != 4 ? b.opacityHot : b.opacity;
  return std::clamp(alpha, 0, 255);
}

void DrawThemedFace(stEngineControl_t* record, DRAWITEMSTRUCT* item, HDC dc, int state) {
  stButtonData_t& b = record->Block<stButtonData_t>();
  int w = record->width, h = record->height;
  SetBkMode(dc, OPAQUE);
  bool glyph = b.isCheckbox || b.isRadio;
  if (glyph) {
    RECT area{0, 0, b.glyphPad + 1, h};
    if (b.hasBackground && b.background.pixels)
      DrawBitmap24(dc, b.background, 0, 0, area.right, area.bottom);
    else if (HBRUSH brush = b.GetBrush(dc))
      FillRect(dc, &area, brush);
  }
  RECT whole{0, 0, w - 1, h - 1};
  RECT glyphRect = b.glyphWidth ? RECT{0, 0, b.glyphWidth, h - 1} : whole;
  DrawThemeBackground(b.hTheme, dc, b.themePart, state, &glyphRect, &whole);
  HGDIOBJ oldFont = SelectObject(dc, b.hFont);
  RECT textRect{b.glyphPad, 0, w - 1, h - 1};
  COLORREF text = b.disabled ? 0x808080 : b.textColor;
  if (glyph) {
    if (item->itemAction & ODA_DRAWENTIRE) {
      SetTextColor(dc, text);
      SetBkColor(dc, b.bgColor);
      SetBkMode(dc, b.hasBackground ? TRANSPARENT : OPAQUE);
      DrawTextW(dc, Caption(b), -1, &textRect, DT_SINGLELINE | DT_VCENTER);
    }
  } else {
    DTTOPTS options{};
    options.dwSize = sizeof(options);
    options.dwFlags = DTT_TEXTCOLOR;
    options.crText = text;
    DrawThemeTextEx(b.hTheme, dc, b.themePart, state, Caption(b), -1,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP, &textRect, &options);
  }
  SelectObject(dc, oldFont);
}

// A button with an opacity and a backdrop window is drawn onto a copy of the backdrop's top-left
// corner, then blended over a second copy, which goes to the button: the backdrop shows through.
// Without the backdrop's pixels it is drawn as any themed button.
void DrawThemed(CWinEngine* engine, stEngineWindow_t* window, stEngineControl_t* record,
                DRAWITEMSTRUCT* item) {
  stButtonData_t& b = record->Block<stButtonData_t>();
  int state = ThemeState(item, b);
  int w = record->width - 1, h = record->height - 1;
  stEngineWindow_t* backdropWindow =
      b.opacity >= 0 && b.bgWindowId ? engine->FindWindowById(b.bgWindowId) : nullptr;
  stBitmap24_t backdrop;
  if (backdropWindow && w > 0 && h > 0) backdrop = CaptureBackBuffer(engine, backdropWindow, 0, 0, w, h);
  if (!backdrop.pixels) {
    backdrop.Free();
    DrawThemedFace(record, item, item->hDC, state);
  } else {
    CMemoryDC drawing(engine, item->hDC, w, h), blended(engine, item->hDC, w, h);
    DrawBitmap24(drawing.GetDC(), backdrop, 0, 0, w, h);
    DrawBitmap24(blended.GetDC(), backdrop, 0, 0, w, h);
    backdrop.Free();
    DrawThemedFace(record, item, drawing.GetDC(), state);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, (BYTE)BlendAlpha(item, b, state), 0};
    AlphaBlend(blended.GetDC(), 0, 0, w, h, drawing.GetDC(), 0, 0, w, h, blend);
    BitBlt(item->hDC, 0, 0, w, h, blended.GetDC(), 0, 0, SRCCOPY);
  }
  bool glyph = b.isCheckbox || b.isRadio;
  if ((item->itemAction & ODA_FOCUS) && (item->itemState & ODS_FOCUS) && !b.disabled && glyph) {
    CallFocusFunction(b);
    // The event goes to the window being painted in, so that its own event notification runs;
    // the button's procedure has none.
    engine->RaiseEvent(6, window ? window->hWnd : b.hParent, engine->FindControlByHwnd(b.hParent));
  }
}

// [SECTION] Plain buttons

void Line(HDC dc, HPEN pen, std::initializer_list<POINT> points) {
  HGDIOBJ old = SelectObject(dc, pen);
  auto p = points.begin();
  MoveToEx(dc, p->x, p->y, nullptr);
  for (++p; p != points.end(); ++p) LineTo(dc, p->x, p->y);
  SelectObject(dc, old);
}

void DrawPlain(CWinEngine* engine, stEngineControl_t* record, DRAWITEMSTRUCT* item) {
  stButtonData_t& b = record->Block<stButtonData_t>();
  if ((b.isCheckbox || b.isRadio) && !b.panelStyle) return;
  HDC dc = item->hDC;
  int w = record->width, h = record->height;
  bool hot = Flag(b.hot) != 0;
  bool checked = IsChecked(b);
  COLORREF text = hot ? b.textColorHot : b.textColor;
  COLORREF face = hot ? b.bgColorHot : b.bgColor;
  if (checked && !(hot && b.bgColorHot != b.bgColor)) {
    text = b.textColorChecked;
    face = b.bgColorChecked;
  }
  if (item->itemState & ODS_DISABLED) text = 0xC0C0C0;
  HFONT font = checked ? b.hFontChecked : hot ? b.hFontHot : b.hFont;
  SetBkColor(dc, face);
  RECT whole{0, 0, w, h};
  HBRUSH brush = CreateSolidBrush(face);
  FillRect(dc, &whole, brush);
  DeleteObject(brush);
  int offset = 0;
  bool sunken = ((item->itemState & ODS_SELECTED) && !b.disabled) || checked;
  if (sunken) {
    offset = 1;
    bool edges = b.panelStyle == 3 ? false : b.panelStyle == 2 ? (checked && hot) : true;
    if (edges) {
      Line(dc, engine->hPenWhite, {{w - 1, 0}, {w - 1, h - 1}, {0, h - 1}});
      Line(dc, engine->hPenDark, {{0, h - 2}, {0, 0}, {w - 2, 0}});
      Line(dc, engine->hPenGray, {{1, h - 3}, {1, 1}, {w - 3, 1}});
    }
  } else if (!b.noBorder) {
    Line(dc, engine->hPenWhite, {{0, 0}, {w - 1, 0}, {w - 1, h - 1}});
    Line(dc, engine->hPenWhite, {{0, 0}, {0, h - 1}});
    Line(dc, engine->hPenDark, {{0, h - 1}, {w - 1, h - 1}, {w - 1, 0}});
    Line(dc, engine->hPenGray, {{1, h - 2}, {w - 2, h - 2}, {w - 2, 1}});
  }
  HGDIOBJ oldFont = SelectObject(dc, font);
  const wchar_t* caption = Caption(b);
  int length = (int)wcslen(caption);
  int x = b.textX, y = b.textY;
  if (hot && b.hFontHot != b.hFont) {
    SIZE extent{0, 0};
    GetTextExtentPoint32W(dc, caption, length, &extent);
    y = (h - extent.cy) / 2;
    x = b.textAlign == 2 ? 2 : b.textAlign == 1 ? std::max(0, (int)(w - extent.cx - 2)) : (w - extent.cx) / 2;
  }
  if (b.disabled) text = 0xC0C0C0;
  SetBkMode(dc, TRANSPARENT);
  if (b.recessed) {
    // Engraved: a lighter copy under black text one pixel up and left of it. Enabled, the light
    // copy is white one pixel right and down of the place; disabled, it is the grey caption at
    // the place itself, so the black copy sits one pixel up and left of that.
    int shift = b.disabled ? 0 : 1;
    int lightX = x + offset + shift, lightY = y + offset + shift;
    SetTextColor(dc, b.disabled ? text : 0xFFFFFF);
    TextOutW(dc, lightX, lightY, caption, length);
    SetTextColor(dc, 0);
    TextOutW(dc, lightX - 1, lightY - 1, caption, length);
  } else {
    SetTextColor(dc, text);
    TextOutW(dc, x + offset, y + offset, caption, length);
  }
  SelectObject(dc, oldFont);
}

}  // namespace

// [SECTION] Dispatch

int CWinEngine::DrawButtonItem(stEngineWindow_t* window, UINT, WPARAM, DRAWITEMSTRUCT* item,
                               LRESULT* result) {
  *result = 0;
  if (!item) return 1;
  stEngineControl_t* record = FindControlByHwnd(item->hwndItem);
  if (!record || record->kind != kKindButton) return 1;
  stButtonData_t& b = record->Block<stButtonData_t>();
  if (b.drawnByStyle) {
    *result = DrawStyledButton(record, item);
    return 0;
  }
  if (b.themed && b.hTheme)
    DrawThemed(this, window, record, item);
  else
    DrawPlain(this, record, item);
  return 1;
}

// [SECTION] Slider text

namespace {

void PaintStrip(HDC dc, stSliderData_t& s, RECT r) {
  if (r.bottom <= r.top || r.right <= r.left) return;
  // Kept compressed while the window was hidden by its close box.
  s.packedBackground.Unpack(s.background);
  if (s.background.pixels && s.background.width > 0) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = s.background.width;
    info.bmiHeader.biHeight = s.background.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // Rows are kept bottom first: the strip's rows are counted from the top.
    SetDIBitsToDevice(dc, r.left, r.top, (DWORD)(r.right - r.left), (DWORD)(r.bottom - r.top), r.left,
                      s.background.height - r.bottom, 0, (UINT)s.background.height, s.background.pixels,
                      &info, DIB_RGB_COLORS);
  } else if (s.hBrush) {
    FillRect(dc, &r, s.hBrush);
  }
}

std::wstring ValueText(stEngineControl_t* record, stSliderData_t& s, int pos) {
  char text[160] = {};
  if (s.valueTextOn) {
    double shown = pos * s.displayScale + s.displayOffset;
    char number[64];
    if (s.valueIsFloat)
      std::snprintf(number, sizeof(number), "%g", shown);
    else
      std::snprintf(number, sizeof(number), "%d", (int)shown);
    std::snprintf(text, sizeof(text), "%s%s%s", s.valuePrefix ? s.valuePrefix : "", number,
                  s.valueSuffix ? s.valueSuffix : "");
  } else {
    const char* fromHandler = nullptr;
    bool hasHandler = false;
    if (record->IsLive()) {
      CHandlerCall<CSliderHandler> call(&s.handler);
      if (call.handler()) {
        hasHandler = true;
        fromHandler = call.handler()->GetValueText(pos);
      }
    }
    if (hasHandler && fromHandler) {
      std::snprintf(text, sizeof(text), "%.99s", fromHandler);
    } else if (s.asFloat) {
      // The value the slider holds while the thumb is where that value put it, else the value of
      // the thumb's position. Read only: the script may have just set the value on its own thread.
      double shown = pos == Flag(s.position) ? Flag(s.value) : s.ValueAt(pos);
      std::snprintf(text, sizeof(text), "%.4g", shown);
    } else {
      std::snprintf(text, sizeof(text), "%d", pos == s.startPosition ? s.defaultInt : pos);
    }
  }
  std::wstring out;
  for (const char* p = text; *p; p++) out += (wchar_t)(unsigned char)*p;
  return out;
}

}  // namespace

LRESULT DispatchTrackbarNotify(stWinMsgContext_t& c, NMHDR* header) {
  stEngineControl_t* r = c.record;
  stSliderData_t& s = r->Block<stSliderData_t>();
  auto* draw = reinterpret_cast<NMCUSTOMDRAW*>(header);
  int answer = CallSliderHandler(r, [draw](CSliderHandler* h) { return h->OnCustomDraw(draw, 0, 0); });
  if (answer == 0) return CDRF_DODEFAULT;
  LRESULT out = CDRF_DODEFAULT;
  HWND bar = r->hWnd;
  RECT client{};
  GetClientRect(bar, &client);
  RECT thumb{};
  SendMessageW(bar, TBM_GETTHUMBRECT, 0, (LPARAM)&thumb);
  if (draw->dwDrawStage == CDDS_PREPAINT) {
    out = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
  } else if (draw->dwDrawStage == CDDS_ITEMPREPAINT) {
    if (draw->dwItemSpec == TBCD_TICS)
      PaintStrip(draw->hdc, s, {0, thumb.bottom, client.right, client.bottom});
    if (draw->dwItemSpec == TBCD_CHANNEL) PaintStrip(draw->hdc, s, {0, 0, client.right, client.bottom});
    out = s.showText ? CDRF_NOTIFYPOSTPAINT : CDRF_DODEFAULT;
  } else if (draw->dwDrawStage == CDDS_ITEMPOSTPAINT && draw->dwItemSpec == TBCD_CHANNEL && s.showText) {
    RECT channel{};
    SendMessageW(bar, TBM_GETCHANNELRECT, 0, (LPARAM)&channel);
    int y = thumb.bottom + s.heightAdjust + (s.small ? 0 : 2) - 2;
    PaintStrip(draw->hdc, s, {0, y, client.right, client.bottom});
    HDC dc = draw->hdc;
    HGDIOBJ oldFont = SelectObject(dc, s.hFont);
    SetBkMode(dc, TRANSPARENT);
    if (s.hasTitle && s.title.GetText()) {
      SetTextColor(dc, s.textColor);
      TextOutW(dc, channel.left, y, s.title.GetText(), s.title.GetLength());
    }
    if (s.showValue) {
      std::wstring value = ValueText(r, s, (int)SendMessageW(bar, TBM_GETPOS, 0, 0));
      SIZE extent{0, 0};
      GetTextExtentPoint32W(dc, value.c_str(), (int)value.size(), &extent);
      SetTextColor(dc, s.valueColor);
      TextOutW(dc, channel.right - 1 - extent.cx, y, value.c_str(), (int)value.size());
    }
    SelectObject(dc, oldFont);
  }
  if (answer == 3)
    CallSliderHandlerAgain(r, [draw](CSliderHandler* h) { return h->OnCustomDraw(draw, 0, 0); });
  return out;
}

}  // namespace Quor
