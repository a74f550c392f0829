// The operations on one button that the caller side uses: its text, colours, font, size and place,
// and composing a skinned button's images again after such a change.
// Invariants:
// - Each acts only on a live button; any other record makes it fail and change nothing.
// - A skinned button's images always match its caption, font, size and place: every change below
//   composes them again before the button is sized and redrawn.
// Sections: Lookups, Text and colours, Font and size, Place, Skins
#include <string>

#include "engine/ButtonStyles.h"
#include "engine/CWinEngine.h"

namespace Quor {

namespace {

// [SECTION] Lookups

stEngineControl_t* LiveButton(stEngineControl_t* r) {
  return r && r->kind == kKindButton && r->IsLive() ? r : nullptr;
}

void Invalidate(stEngineControl_t* r, BOOL erase) {
  if (r->hWnd) InvalidateRect(r->hWnd, nullptr, erase);
}

}  // namespace

// [SECTION] Text and colours

const char* CWinEngine::GetButtonText(int id) {
  stEngineControl_t* r = LiveButton(FindById(id));
  if (!r) return nullptr;
  stButtonData_t& b = r->Block<stButtonData_t>();
  b.captionNarrow.SetFromWide(b.caption);
  return b.captionNarrow.GetText() ? b.captionNarrow.GetText() : "";
}

bool CWinEngine::RedrawButton(int id) {
  stEngineControl_t* r = LiveButton(FindById(id));
  if (!r) return false;
  Invalidate(r, TRUE);
  return true;
}

bool CWinEngine::SetButtonBgColor(int id, COLORREF colour) {
  stEngineControl_t* r = LiveButton(FindById(id));
  if (!r) return false;
  stButtonData_t& b = r->Block<stButtonData_t>();
  b.bgColor = colour;
  b.colorsChanged = 1;
  Invalidate(r, TRUE);
  return true;
}

bool CWinEngine::SetButtonTextColor(int id, COLORREF colour) {
  stEngineControl_t* r = LiveButton(FindById(id));
  if (!r) return false;
  r->Block<stButtonData_t>().textColor = colour;
  Invalidate(r, TRUE);
  return true;
}

bool stButtonData_t::SetText(const wchar_t* wide, const char* narrow) {
  if (!self || !engine) return false;
  // The caption's text, size and text position are read by the painter: all change on the GUI
  // thread, between two paints.
  if (!engine->OnGuiThread()) {
    GuiCallable set = [=, this] { SetText(wide, narrow); };
    engine->CallOnGuiThread(&set);
    return true;
  }
  if (narrow)
    caption = narrow;
  else
    caption = wide ? wide : L"";
  uint8_t held = redrawHeld;
  redrawHeld = 1;
  RebuildStyleImages();
  // Sized before it is placed: a right-aligned or centred button is placed by its new width.
  engine->SizeButton(self, false, nullptr);
  if (placeMode != 3) {
    stButtonMove_t move{0, self->y, 1};
    SendMessageW(hButton, kEngineMessage, kRequestButtonMove, (LPARAM)&move);
  }
  redrawHeld = held;
  Redraw();
  return true;
}

// [SECTION] Font and size

bool CWinEngine::SetButtonFont(stEngineControl_t* record, const char* description) {
  stEngineControl_t* r = LiveButton(record);
  if (!r || !r->window) return false;
  HFONT font = r->window->MakeFont(description, nullptr, nullptr, 1);
  if (!font) return true;
  stButtonData_t& b = r->Block<stButtonData_t>();
  b.hFont = font;
  SendMessageW(r->hWnd, WM_SETFONT, (WPARAM)font, 0);
  MSG peek;
  PeekMessageW(&peek, r->hWnd, 0, 0, PM_NOREMOVE);
  b.RebuildStyleImages();
  b.Redraw();
  SizeButton(r, true, nullptr);
  b.Redraw();
  return true;
}

bool CWinEngine::SetButtonFontHandle(int index, HFONT font) {
  stEngineControl_t* r = LiveButton(FindControl(index));
  if (!r || !font) return false;
  stButtonData_t& b = r->Block<stButtonData_t>();
  b.hFont = font;
  SizeButton(r, false, nullptr);
  if (!b.redrawHeld) {
    r->RefreshRect(true);
    Invalidate(r, TRUE);
  }
  return true;
}

bool CWinEngine::SetButtonSize(int index, int width, int height) {
  stEngineControl_t* r = LiveButton(FindControl(index));
  if (!r || width < 0 || height < 0) return false;
  stButtonData_t& b = r->Block<stButtonData_t>();
  if (width) b.reqWidth = width;
  if (height) b.reqHeight = height;
  b.RebuildStyleImages();
  SizeButton(r, false, nullptr);
  b.Redraw();
  return true;
}

// [SECTION] Place

bool stButtonData_t::MoveTo(int x, int y, bool keepPlacement) {
  if (!self) return false;
  if (!keepPlacement) placeMode = 3;
  if (keepPlacement && placeMode != 3) {
    self->RefreshRect(true);
    RECT client{};
    GetClientRect(hParent, &client);
    if (placeMode == 0) x = (client.right - self->width) / 2;
    if (placeMode == 1) x = client.right - self->width - (placeOffset < 0 ? -placeOffset : placeOffset);
    if (placeMode == 2) x = placeOffset;
  }
  SetWindowPos(hButton, nullptr, x, y, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
  self->x = x;
  self->y = y;
  RebuildStyleImages();
  Redraw();
  return true;
}

// [SECTION] Skins

bool stButtonData_t::RebuildStyleImages() {
  if (styled != 1 || !self || !engine) return true;
  // The GUI thread paints from the images: they are replaced there, between two paints.
  if (!engine->OnGuiThread()) {
    GuiCallable rebuild = [this] { RebuildStyleImages(); };
    engine->CallOnGuiThread(&rebuild);
    return true;
  }
  stButtonImages_t* saved = styleImages;
  styleImages = nullptr;
  int savedKind = styleKind;
  bool ok = self->window && ApplyButtonStyle(engine, self->window, self, false);
  if (ok) {
    if (saved) {
      saved->Free();
      delete saved;
    }
  } else {
    // A failed build keeps the images the button had.
    FreeButtonImages(*this);
    styleImages = saved;
    styleKind = savedKind;
    styled = 1;
    if (saved) {
      self->width = saved->width;
      self->height = saved->height;
    }
  }
  return true;
}

bool CWinEngine::RebuildButtonStyle(int index) {
  stEngineControl_t* r = LiveButton(FindControl(index));
  if (!r) return false;
  stButtonData_t& b = r->Block<stButtonData_t>();
  b.RebuildStyleImages();
  if (!b.redrawHeld) {
    r->RefreshRect(true);
    Invalidate(r, TRUE);
  }
  return true;
}

}  // namespace Quor
