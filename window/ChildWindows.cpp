// Child windows of a CWindow: the one path that makes an engine window under this one and binds a
// CWindow to it, and the option-driven panel built on it (border, colours and background taken
// from the parent, centring, a see-through background, dragging).
// Invariants:
// - Creators never answer null: a parent that is not there, or a window the engine refused, gives
//   the shared fallback window.
// - Objects made here are never freed; a child that goes only leaves its object unbound, since
//   scripts may still hold it.
// Sections: Core, Panels, Caption labels
#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

#include "controls/TextWidget.h"
#include "core/Bitmap.h"
#include "engine/CWinEngine.h"
#include "options/KwFactories.h"
#include "options/OptionText.h"
#include "options/ValueMaps.h"
#include "window/Window.h"

namespace Quor {

namespace {

bool FlagOf(const stKwTable_t& table, int id) {
  const kwType::ckw* e = table.Get(id);
  return e && e->Get<uint8_t>() != 0;
}

// What a child's option list asks of its drawing: direct drawing implies real time.
struct stChildDrawing_t {
  bool directDraw = false;
  bool realTime = false;
};

void ApplyDrawing(CWinEngine* engine, int id, CWindow* child, stChildDrawing_t drawing) {
  if (drawing.directDraw) {
    engine->SetEngineMode1(id);
  } else {
    engine->SetEngineMode2(id);
  }
  // Real-time windows copy to the screen themselves; there is no timer resolution to raise here.
  if (drawing.directDraw || drawing.realTime) child->SetRealTime();
}

// What a panel's options ask of its caption label, read once and handed to SetWindowLabel as
// options of its own. The texts live here, so the options must not outlive this record.
struct stCaption_t {
  std::string text;  // empty: no label
  bool top = false;
  RgbColor color{-1, -1, -1};
  std::string font;
  int pad = 0;
  stKwList_t<10> list;

  explicit stCaption_t(const stKwTable_t& table) {
    const kwType::ckw* label = table.Get(kwId::Label);
    const char* given = label ? label->Get<const char*>() : nullptr;
    text = given ? given : "";
    // Below the window unless asked to go above it.
    top = FlagOf(table, kwId::LabelTop) && !text.empty();
    if (const kwType::ckw* e = table.Get(kwId::LabelColor)) {
      color = e->Get<RgbColor>();
    } else if (const kwType::ckw* n = table.Get(kwId::LabelColorText)) {
      bool found = false;
      RgbColor named = LookUpColorName(n->Get<const char*>(), &found);
      if (found && named.IsValid()) color = named;
    }
    const kwType::ckw* fontText = table.Get(kwId::LabelFont);
    const kwType::ckw* fontSize = table.Get(kwId::LabelFontSize);
    const kwType::ckw* fontFloat = table.Get(kwId::LabelFontSizeFloat);
    if (fontText && fontText->Get<const char*>()) {
      font = fontText->Get<const char*>();
    } else if (fontSize && fontSize->Get<int32_t>() != 0) {
      font = std::to_string(fontSize->Get<int32_t>());
    } else if (fontFloat && fontFloat->Get<float>() != 0.0f) {
      char buffer[32];
      snprintf(buffer, sizeof buffer, "%g", (double)fontFloat->Get<float>());
      font = buffer;
    }
    if (const kwType::ckw* e = table.Get(kwId::PadX)) pad = e->Get<int32_t>();
  }

  const kwType::ckw& Options(bool hidden) {
    if (hidden) list.Add(kw::Hidden(true));
    if (top) list.Add(kw::JustTopCenter(true));
    if (color.IsValid()) list.Add(kw::TextColor(color));
    if (!font.empty()) list.Add(kw::Font(font.c_str()));
    // The panel's pad widens the gap to its label.
    if (pad != 0) list.Add(kw::PadX(pad)).Add(kw::PadY(pad));
    return list.Head();
  }
};

}  // namespace

// [SECTION] Core

CWindow* CWindow::ChildWindowCore(CWindow* existing, int x, int y, int width, int height, const char* title,
                                  const kwType::ckw& options) {
  stBinding_t b;
  if (!Bound(b)) return &Fallback();
  // What the parent shows is current before the child covers part of it.
  b.record->Update(0, true, false);
  stKwTable_t table{};
  kwType::BuildKwTable(&options, &table);
  const bool allowDrag = FlagOf(table, kwId::AllowDrag);
  const bool resizable = FlagOf(table, kwId::ResizeOk);
  const stChildDrawing_t drawing{FlagOf(table, kwId::DirectDraw), FlagOf(table, kwId::RealTime)};
  stOptText_t optionText;
  table.GetWindowOpts(optionText);
  int id = b.engine->CreateWindow(m_index, x, y, width, height, title ? title : "", optionText.GetText());
  if (id == 0) return &Fallback();
  b.engine->SetEngineMode2(id);
  CWindow* child = existing ? existing : new (std::nothrow) CWindow();
  if (!child) return &Fallback();
  child->InitWindow(id, b.engine, m_application, m_host);
  // The parent hears of the child's events too.
  child->SetTransparentParent(this);
  if (allowDrag) b.engine->ReportMouseEvents(id - 1, true);
  // Children of the hidden main window stand for windows of their own; others do not.
  if (this == GetMainWindow()) child->SetPrimaryWindow(true);
  // Through the window, so the frame is worked out again at once: a caller that sizes the client
  // area next measures the frame the window really has.
  child->SetResizable(resizable);
  b.engine->SetWindowFlag(id - 1, true);
  ApplyDrawing(b.engine, id, child, drawing);
  return child;
}

CWindow* CWindow::ChildWindow(int x, int y, int width, int height, const char* title,
                              const kwType::ckw& options) {
  return ChildWindowCore(nullptr, x, y, width, height, title, options);
}

// [SECTION] Panels

CWindow* CWindow::NewChildWindow(int64_t location, int64_t size, const kwType::ckw& options) {
  auto low = [](int64_t v) { return (int)(uint32_t)(uint64_t)v; };
  auto high = [](int64_t v) { return (int)(uint32_t)((uint64_t)v >> 32); };
  return NewChildWindow(nullptr, low(location), high(location), low(size), high(size), options);
}

CWindow* CWindow::NewChildWindow(int x, int y, int width, int height, const kwType::ckw& options) {
  return NewChildWindow(nullptr, x, y, width, height, options);
}

CWindow* CWindow::NewChildWindow(CWindow* existing, int x, int y, int width, int height,
                                 const kwType::ckw& options) {
  stBinding_t b;
  if (!Bound(b)) return &Fallback();
  stKwTable_t table{};
  kwType::BuildKwTable(&options, &table);
  RgbColor parentBg(0, 0, 0), parentFg(0, 0, 0);
  if (HDC dc = b.record->GetDC()) {
    COLORREF bg = GetBkColor(dc), fg = GetTextColor(dc);
    parentBg = RgbColor(GetRValue(bg), GetGValue(bg), GetBValue(bg));
    parentFg = RgbColor(GetRValue(fg), GetGValue(fg), GetBValue(fg));
  }
  const bool bordered = FlagOf(table, kwId::Border) || FlagOf(table, kwId::ThickBorder);
  const bool hidden = FlagOf(table, kwId::Hidden);
  const bool transparent = FlagOf(table, kwId::Transparent);
  const bool allowDrag = FlagOf(table, kwId::AllowDrag);
  const stChildDrawing_t drawing{FlagOf(table, kwId::DirectDraw), FlagOf(table, kwId::RealTime)};
  const int placement = kwType::GetPlacementCode(table.Get(kwId::Just), table.Get(kwId::Placement), 0, false);
  stCaption_t caption(table);

  // The caller's colour when given, else a named one that is found, else the parent's.
  RgbColor textColor = parentFg;
  if (const kwType::ckw* e = table.Get(kwId::TextColor)) {
    textColor = e->Get<RgbColor>();
  } else if (const kwType::ckw* n = table.Get(kwId::TextColorText)) {
    bool found = false;
    RgbColor named = LookUpColorName(n->Get<const char*>(), &found);
    if (found && named.IsValid()) textColor = named;
  }
  RgbColor bgColor = parentBg;
  if (const kwType::ckw* e = table.Get(kwId::BgColor); e && e->Get<stKwColorPair_t>().color1.IsValid()) {
    bgColor = e->Get<stKwColorPair_t>().color1;
  } else if (const kwType::ckw* n = table.Get(kwId::BgColorText); n && !table.Get(kwId::BgColor)) {
    bool found = false;
    RgbColor named = LookUpColorName(n->Get<stKwTextPair_t>().text1, &found);
    if (found && named.IsValid()) bgColor = named;
  }

  stKwList_t<20> list;
  list.Add(kw::Child(true));
  list.Add(kw::NoTitle(true));
  list.Add(kw::NoTaskbar(true));
  list.Add(kw::Hidden(true));
  list.Add(kw::NotResizable(true));
  list.Add(bordered ? kw::Sunken(true) : kw::NoBorder(true));
  list.Add(options);

  if (placement == 10 || placement == 11 || placement == 1) {
    RECT client{0, 0, 0, 0};
    GetClientRect(b.record->hWnd, &client);
    if (placement != 11) x = (client.right - client.left - width) / 2;
    if (placement != 10) y = (client.bottom - client.top - height) / 2;
  }
  CWindow* child = ChildWindowCore(existing, x, y, width, height, "", list.Head());
  stBinding_t c;
  if (!child->Bound(c)) return child;
  const int id = child->GetWindowIndex();
  b.engine->SetControlLocation(id - 1, x, y);
  {
    stKwTable_t listed{};
    kwType::BuildKwTable(&list.Head(), &listed);
    stOptText_t text;
    listed.GetWindowOpts(text);
    if (stEngineWindow_t::OptHasWord(text.GetText(), "noautoupdate")) c.record->SetAutoUpdate(false, false);
  }
  if (stWinExtras_t* extras = child->GetExtras()) extras->radialOn = 0;
  child->Cls(bgColor);
  if (textColor.IsValid()) child->SetFgColor(textColor);

  if (transparent) {
    // The child shows the parent's picture under it, now and after every later clear.
    CBitmap under = GetWindowBitmap(POINT{x, y}, SIZE{width, height}, false);
    if (under.HasData()) {
      child->SetBgFromParent(true);
      child->DisplayBitmap(0, 0, under);
      child->SetClsBitmap(under, true);
    }
  }
  if (!hidden) child->Show(true);
  if (!caption.text.empty()) child->SetWindowLabel(caption.text.c_str(), caption.Options(hidden));
  child->SetTransparentParent(this);
  if (allowDrag) b.engine->ReportMouseEvents(id - 1, true);
  ApplyDrawing(b.engine, id, child, drawing);
  return child;
}

// [SECTION] Caption labels

bool CWindow::SetWindowLabel(const char* label) { return SetWindowLabel(label, kwType::kNoOptions); }

bool CWindow::SetWindowLabel(const char* label, const kwType::ckw& options) {
  stBinding_t b;
  if (!Bound(b) || !m_extras) return false;
  stKwTable_t table{};
  kwType::BuildKwTable(&options, &table);
  const bool top =
      kwType::GetPlacementCode(table.Get(kwId::Just), table.Get(kwId::Placement), 0, false) == 3 ||
      kwType::GetPlacementCode(table.Get(kwId::TextJust), table.Get(kwId::TextPlacement), 0, false) == 3;
  const bool hidden = FlagOf(table, kwId::Hidden);
  const kwType::ckw* padOption = table.Get(kwId::PadY);
  const int padY = padOption ? padOption->Get<int32_t>() : 0;
  CString font = KeywordValueText(table, "17");
  RgbColor color(-1, -1, -1);
  if (const kwType::ckw* e = table.Get(kwId::TextColor)) {
    color = e->Get<RgbColor>();
  } else if (const kwType::ckw* n = table.Get(kwId::TextColorText)) {
    bool found = false;
    RgbColor named = LookUpColorName(n->Get<const char*>(), &found);
    if (found && named.IsValid()) color = named;
  }

  stKwList_t<10> list;
  if (color.IsValid()) list.Add(kw::TextColor(color));
  list.Add(kw::Font(font.GetText()));
  list.Add(kw::TextCenter(true));
  list.Add(kw::Transparent(true));
  list.Add(kw::Hidden(true));

  RECT frame{0, 0, 0, 0};
  GetWindowRect(b.record->hWnd, &frame);
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  const POINT at = GetWinLocation();
  CWindow* parent = m_parentWindow;
  CTextWidget* widget = m_extras->attachedWidget;
  // Without a parent window there is nowhere to put the label; that is not a failure of the call.
  if ((!label && !widget) || !parent) return true;
  if (!widget) {
    widget = parent->NewTextWidget(at.x, at.y + h + 10, 500, 0, label, list.Head());
    // The shared empty widget belongs to the process, never to this window.
    if (widget == &CTextWidget::Empty()) return true;
    m_extras->attachedWidget = widget;
  }
  const SIZE size = widget->GetSize();
  const int gap = std::max(size.cy / 3, 7) + padY;
  const int width = std::clamp(w, 1, 500);
  widget->SetSize(SIZE{width, size.cy});
  widget->SetLocation(at.x + (w - width) / 2, top ? at.y - gap - size.cy : at.y + h + gap);
  if (label) {
    widget->SetText(label);
  } else {
    widget->Update(true);
  }
  if (!hidden) widget->Show(true);
  return true;
}

}  // namespace Quor
