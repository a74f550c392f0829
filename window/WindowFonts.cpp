// CWindow's fonts, text colours and text measuring, and the rules that turn keyword options into a
// font text or a colour.
// Invariants:
// - Fonts belong to the engine's cache; nothing here deletes one.
// - Every temporary font change (measuring in another font) puts the previous font back and
//   leaves the font ring as it found it, also when the ring is full and refuses a push.
// Sections: Colour helpers, Fonts, Colours, Measuring
#include <cstdio>
#include <cstring>

#include "app/CQuorkit.h"
#include "engine/CWinEngine.h"
#include "options/KwFactories.h"
#include "window/Window.h"

namespace Quor {

namespace {

// [SECTION] Colour helpers

RgbColor FromColorRef(COLORREF c) {
  // (COLORREF)-1 means "no colour" and has to be caught before the split: its low three bytes are
  // all 255, so it would otherwise come out as white.
  if (c == (COLORREF)-1) return RgbColor(-1, -1, -1);
  return RgbColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

}  // namespace

// A named colour through the running engine's colour text; (-1, -1, -1) and found false when the
// text names none or nothing runs yet.
RgbColor LookUpColorName(const char* text, bool* found) {
  bool hit = false;
  RgbColor color(-1, -1, -1);
  CQuorkit* app = CQuorkit::Current();
  CWinEngine* engine = app ? app->GetEngine() : nullptr;
  if (engine && text && *text) {
    unsigned packed = engine->GetColor(text, &hit);
    // The mask keeps the low 24 bits, so a name that was found can never equal the (COLORREF)-1
    // that FromColorRef turns into "none".
    if (hit) color = FromColorRef(packed & 0xFFFFFF);
  }
  if (found) *found = hit;
  return color;
}

// The colour object wins over the name, and an invalid object falls through to the name. On false,
// out is left unwritten, which ResolveColorOr relies on.
bool ResolveColor(const RgbColor* color, const char* const* name, RgbColor& out) {
  if (color && color->IsValid()) {
    out = *color;
    return true;
  }
  if (name && *name && **name) {
    bool found = false;
    RgbColor named = LookUpColorName(*name, &found);
    if (found && named.IsValid()) {
      out = named;
      return true;
    }
  }
  return false;
}

RgbColor& ResolveColorOr(RgbColor& out, const RgbColor* color, const char* const* name,
                         const RgbColor& defaultColor) {
  // Unlike in ResolveColor, a colour that was passed but is invalid goes straight to the default
  // and the name is not tried. The name counts only when color is null.
  if (color) {
    out = color->IsValid() ? *color : defaultColor;
    return out;
  }
  if (!ResolveColor(nullptr, name, out)) out = defaultColor;
  return out;
}

// Takes the first usable option in a fixed order: font text, whole size, fractional size, font
// handle, then defaultText. An empty text or a zero size counts as not given, so Font "" with
// FontSize 12 yields "12", and FontSize 0 passes the choice on to FontSizeFloat.
CString KeywordValueText(const stKwTable_t& table, const char* defaultText) {
  CString out;
  const kwType::ckw* text = table.Get(kwId::Font);
  const kwType::ckw* size = table.Get(kwId::FontSize);
  const kwType::ckw* floatSize = table.Get(kwId::FontSizeFloat);
  const kwType::ckw* object = table.Get(kwId::FontHandle);
  if (text && text->Get<const char*>() && *text->Get<const char*>()) {
    out = text->Get<const char*>();
  } else if (size && size->Get<int32_t>() != 0) {
    out.SetInt(size->Get<int32_t>());
  } else if (floatSize && floatSize->Get<float>() != 0.0f) {
    out.AppendDouble(floatSize->Get<float>());
  } else {
    CString name;
    if (object && object->Get<HFONT>()) {
      // Turning a handle into text goes through the main window. Without one, or when the engine
      // has no description for the font, name stays empty and the default text is used.
      if (CWindow* main = CWindow::GetMainWindow()) main->GetFontName(name, object->Get<HFONT>());
    }
    out = name.GetLength() > 0 ? name.GetText() : (defaultText ? defaultText : "");
  }
  return out;
}

// Passing no default makes an empty text mean that no option named a font. In that case out keeps
// its old contents.
bool GetFontText(const stKwTable_t& table, CString& out) {
  CString text = KeywordValueText(table, nullptr);
  if (text.GetLength() == 0) return false;
  out = text.GetText();
  return true;
}

// [SECTION] Fonts

HFONT CWindow::GetFont(const char* description, const char* name) {
  stBinding_t b;
  if (!Bound(b)) return nullptr;
  return b.record->MakeFont(description, name, nullptr, 1);
}

// An empty description answers with the current font rather than null. Descriptions of up to 98
// characters are tried as a name first; longer ones go straight to the engine's search by
// description.
HFONT CWindow::FindTagFont(const char* description) {
  stBinding_t b;
  if (!Bound(b)) return nullptr;
  if (!description || !*description) return b.record->GetCurrentFont();
  // Known by the name it was made under, or by the description it was made from.
  if (std::strlen(description) < 99) {
    if (HFONT font = b.record->MakeFont(description, description, nullptr, 2)) return font;
  }
  return b.engine->FindFontByDescription(description);
}

HFONT CWindow::SetFont(const char* description, const char* name) {
  stBinding_t b;
  if (!Bound(b)) return nullptr;
  return b.record->MakeFont(description, name, nullptr, 0);
}

HFONT CWindow::GetDefaultFont(int size) {
  // Sizes below 1 are refused. A size of 12 becomes "Arial,12", and even the largest int needs
  // only 17 bytes with its terminator, so the buffer cannot cut the text.
  if (size < 1) return nullptr;
  char description[32];
  std::snprintf(description, sizeof(description), "Arial,%d", size);
  return SetFont(description, nullptr);
}

HFONT CWindow::SelectFont(HFONT font) {
  stBinding_t b;
  if (!font || !Bound(b)) return nullptr;
  return b.record->SetFont(font);
}

HFONT CWindow::GetCurrentFont() {
  stBinding_t b;
  if (!Bound(b)) return nullptr;
  return b.record->GetCurrentFont();
}

// An empty description pushes the current font again, so a caller can pair this with RestoreFont
// whether or not it named a font.
HFONT CWindow::PushFont(const char* description) {
  stBinding_t b;
  if (!Bound(b)) return nullptr;
  HFONT font = description && *description ? b.record->MakeFont(description, nullptr, nullptr, 1)
                                           : b.record->GetCurrentFont();
  // A full ring remembers nothing, but the caller still gets the font it asked for.
  if (!b.record->PushFont(font)) b.record->SetFont(font);
  // Read back from the record, so the answer is the font actually in force after either path.
  return b.record->GetCurrentFont();
}

HFONT CWindow::RestoreFont(int n) {
  stBinding_t b;
  if (!Bound(b)) return nullptr;
  return b.record->PopFont(n < 1 ? 1 : n);
}

CString& CWindow::GetFontName(CString& out, HFONT font) {
  out = "";
  // Only the engine pointer is needed here, so it is copied under the bind lock and the lock is
  // released before the engine is asked. On any failure out is the empty text set above.
  m_bindLock.Lock();
  CWinEngine* engine = m_engine;
  m_bindLock.Unlock();
  if (!font || !engine) return out;
  if (const char* text = engine->GetFontDescription(font)) out = text;
  return out;
}

// [SECTION] Colours

bool CWindow::SetFgColor(RgbColor color) {
  stBinding_t b;
  if (!color.IsValid() || !Bound(b)) return false;
  return b.record->SetTextColor(color.ToColorRef());
}

bool CWindow::SetTextColorRef(COLORREF color) {
  stBinding_t b;
  if (!Bound(b)) return false;
  return b.record->SetTextColor(color);
}

bool CWindow::SetBgColor(RgbColor color) {
  stBinding_t b;
  if (!Bound(b)) return false;
  // Out-of-range parts are held at the nearest end instead of wrapping to their low byte.
  COLORREF ref = (COLORREF)-1;
  // Only a colour with all three parts negative stays "none"; otherwise each part is clamped
  // separately. (300, -5, 10) becomes (255, 0, 10), and (-1, 0, 0) becomes black.
  if (!(color.red < 0 && color.green < 0 && color.blue < 0)) {
    ref = RgbColor(Clamp255(color.red), Clamp255(color.green), Clamp255(color.blue)).ToColorRef();
  }
  return b.record->SetTextBkColor(ref);
}

bool CWindow::SetTextColors(RgbColor text, RgbColor background) {
  stBinding_t b;
  if (!Bound(b)) return false;
  // An invalid colour is passed on as -1 instead of refusing the call, so one of the pair can be
  // given without the other.
  COLORREF t = text.IsValid() ? text.ToColorRef() : (COLORREF)-1;
  COLORREF g = background.IsValid() ? background.ToColorRef() : (COLORREF)-1;
  return b.record->PushColors(t, g);
}

bool CWindow::PopColors(int n) {
  stBinding_t b;
  if (!Bound(b)) return false;
  return b.record->PopColors(n < 1 ? 1 : n);
}

void CWindow::SetOpaqueText(bool opaque) {
  stBinding_t b;
  if (Bound(b)) b.record->SetOpaqueText(opaque);
}

RgbColor CWindow::GetFgColor() {
  stBinding_t b;
  // Black stands in when there is no window or no drawing DC, whereas GetDrawColor answers (-1,
  // -1, -1) for an unbound window.
  if (!Bound(b) || !b.record->hDrawDC) return RgbColor(0, 0, 0);
  return FromColorRef(GetTextColor(b.record->hDrawDC));
}

RgbColor CWindow::GetBgColor() {
  stBinding_t b;
  if (!Bound(b) || !b.record->hDrawDC) return RgbColor(0, 0, 0);
  return FromColorRef(GetBkColor(b.record->hDrawDC));
}

RgbColor CWindow::GetDrawColor() {
  stBinding_t b;
  if (!Bound(b)) return RgbColor(-1, -1, -1);
  return FromColorRef(stEngineWindow_t::GetDrawColor(b.record));
}

int CWindow::SetPenSize(int width) {
  stBinding_t b;
  if (!Bound(b)) return 0;
  // Widths below 1 are raised to 1. The result is the size read back afterwards, so 0 comes from
  // the unbound case above.
  stEngineWindow_t::SetPenSize(b.record, width < 1 ? 1 : width);
  return stEngineWindow_t::GetPenSize(b.record);
}

// [SECTION] Measuring

SIZE CWindow::GetTextSize(const char* text) {
  SIZE size{0, 0};
  stBinding_t b;
  if (!text || !*text || !Bound(b)) return size;
  b.engine->GetTextSize(b.control->index, text, &size);
  return size;
}

SIZE CWindow::GetTextSize(HFONT font, const char* text) {
  SIZE size{0, 0};
  stBinding_t b;
  if (!text || !*text || !Bound(b)) return size;
  if (!font) return GetTextSize(text);
  stEngineWindow_t* r = b.record;
  // Must be read before the push, because the full-ring path has no ring entry to restore from.
  // The other path undoes its own push with PopFont(1).
  HFONT previous = r->GetCurrentFont();
  if (r->PushFont(font)) {
    b.engine->GetTextSize(b.control->index, text, &size);
    r->PopFont(1);
  } else {
    // The ring is full: change the font without it and put the previous one back.
    r->SetFont(font);
    b.engine->GetTextSize(b.control->index, text, &size);
    r->SetFont(previous);
  }
  return size;
}

SIZE CWindow::GetTextSize(const char* description, const char* text) {
  SIZE size{0, 0};
  // The success flag is dropped; a failed call leaves the size at 0 by 0, since MeasureTextInFont
  // clears it first.
  MeasureTextInFont(description, text, size);
  return size;
}

bool CWindow::MeasureTextInFont(const char* description, const char* text, SIZE& out) {
  out = SIZE{0, 0};
  stBinding_t b;
  if (!Bound(b)) return false;
  if (!description || !*description) {
    if (!text || !*text) return true;
    return b.engine->GetTextSize(b.control->index, text, &out);
  }
  // Empty text succeeds with a zero size when no font was named, but fails when one was.
  if (!text || !*text) return false;
  HFONT font = b.record->MakeFont(description, nullptr, nullptr, 1);
  // A font that cannot be made is not an error: the text is measured in the current font instead.
  if (!font) return b.engine->GetTextSize(b.control->index, text, &out);
  out = GetTextSize(font, text);
  return true;
}

bool CWindow::MeasureText(const char* text, SIZE& out) {
  out = SIZE{0, 0};
  // Tested before the binding, so empty text succeeds even without a window.
  if (!text || !*text) return true;
  stBinding_t b;
  if (!Bound(b)) return false;
  return b.engine->GetTextSize(b.control->index, text, &out);
}

SIZE CWindow::GetCharSize(HFONT font) {
  stBinding_t b;
  if (!Bound(b)) return SIZE{0, 0};
  stEngineWindow_t* r = b.record;
  // The font is swapped directly rather than pushed, so the ring is untouched and a full ring
  // makes no difference. A null font measures the current one.
  HFONT previous = r->GetCurrentFont();
  if (font) r->SetFont(font);
  TEXTMETRICW metrics{};
  {
    // The inner block limits the draw lock to the metrics read and releases it before the font is
    // put back. The metrics start zeroed, so a failed read gives 0 by 0.
    CDrawLock hold(r, 15);
    GetTextMetricsW(r->hDrawDC, &metrics);
  }
  if (font) r->SetFont(previous);
  return SIZE{metrics.tmAveCharWidth, metrics.tmHeight};
}

// This is the font's average character width, so it does not give exact text lengths in a
// proportional font; it is 0 without a window.
int CWindow::GetCharWidth() { return GetCharSize(nullptr).cx; }

}  // namespace Quor
