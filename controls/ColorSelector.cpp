// The colour selector: building the panel, keeping the wheel, the boxes and the swatch in step on
// the GUI thread, and the flags the script polls.
// Event timeline on the GUI thread (ProcessEvents, once per event of the selector's window):
//   Return or arrow/wheel step in a box -> wheel takes the boxes' colour; value changed; notice
//   wheel turned (its notice is an event)  -> boxes and swatch take the wheel's colour; changed
//   close box                            -> hidden (unless close is disabled); closed; Cancel set
//   Ok or Cancel still pressed           -> notice again, until the script takes the press
// Sections: Life, Building, Display, Events, Script side, Widget interface
#include "controls/ColorSelector.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "controls/Button.h"
#include "controls/ColorWheel.h"
#include "controls/EditBox.h"
#include "options/KwFactories.h"
#include "window/Window.h"

namespace Quor {

namespace {

int Limit(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

bool Flag(const stKwTable_t& table, int id) {
  const kwType::ckw* e = table.Get(id);
  return e && e->Get<uint8_t>() != 0;
}

// The widget messages the selector sends itself.
enum : int { kRedraw = 0, kUpdateDisplay = 1, kMove = 2 };

constexpr const char* kBoxLabels[3] = {" Red", " Green", " Blue"};
constexpr int kBoxRows[3] = {120, 150, 180};

}  // namespace

// [SECTION] Life

ColorSelector::ColorSelector(CWindow* parent, int x, int y, const kwType::ckw& options) {
  Create(parent, x, y, options);
}

ColorSelector::ColorSelector(int x, int y, const kwType::ckw& options) { Create(nullptr, x, y, options); }

ColorSelector::~ColorSelector() {
  CWindow* window = m_window;
  if (window && window->isValid()) {
    window->UnregisterWidget(this);
    window->CloseWindow();
  }
  m_window = nullptr;
}

ColorSelector& ColorSelector::Empty() {
  // Kept for the process: a caller may still hold it while the process ends.
  static ColorSelector* empty = new ColorSelector(&CWindow::Fallback(), 0, 0);
  return *empty;
}

// The selector outlives its window, as every object the script may hold does: when the window
// goes, the selector only becomes invalid and answers neutrally from then on.
void ColorSelector::ReleaseCallback(void* object) {
  auto* self = static_cast<ColorSelector*>(object);
  if (self) self->m_invalid = true;
}

// [SECTION] Building

void ColorSelector::Create(CWindow* parent, int x, int y, const kwType::ckw& options) {
  m_createX = x;
  m_createY = y;
  bool popup = false;
  CWindow* main = nullptr;
  if (!parent) {
    parent = main = CWindow::GetMainWindow();
    popup = true;
  }
  if (!parent || !parent->isValid()) return;
  if (!main && parent->IsMainWindow()) popup = true;
  m_parent = parent;

  stKwTable_t table{};
  kwType::BuildKwTable(&options, &table);
  popup = popup || Flag(table, kwId::Popup);
  m_popup = popup;
  m_closeDisabled = Flag(table, kwId::NoClose);
  const kwType::ckw* position = table.Get(kwId::Pos);

  RgbColor colour1 = popup ? RgbColor(0, 30, 128) : parent->GetBgColor();
  RgbColor colour2 = popup ? RgbColor(75, 165, 255) : RgbColor(-1, -1, -1);
  if (const kwType::ckw* e = table.Get(kwId::BgColor)) {
    stKwColorPair_t pair = e->Get<stKwColorPair_t>();
    if (pair.color1.IsValid()) colour1 = pair.color1, colour2 = pair.color2;
  } else if (const kwType::ckw* e = table.Get(kwId::BgColorText)) {
    // "first,second": the second stands only when it is a colour too.
    std::string names = e->Get<stKwTextPair_t>().text1 ? e->Get<stKwTextPair_t>().text1 : "";
    size_t comma = names.find(',');
    std::string first = names.substr(0, comma);
    std::string second = comma == std::string::npos ? std::string() : names.substr(comma + 1);
    RgbColor c1 = parent->FindColor(first.c_str());
    if (c1.IsValid()) {
      RgbColor c2 = second.empty() ? RgbColor(-1, -1, -1) : parent->FindColor(second.c_str());
      colour1 = c1;
      colour2 = c2.IsValid() ? c2 : c1;
    }
  }

  const char* title = kTitle;
  if (const kwType::ckw* e = table.Get(kwId::Title); e && e->Get<const char*>())
    title = e->Get<const char*>();
  bool hidden = Flag(table, kwId::Hidden);
  const kwType::ckw* transparentOption = table.Get(kwId::Transparent);
  m_transparent = !popup && !(transparentOption && transparentOption->Get<uint8_t>() == 0);
  // Only these options reach the selector's window; the caller's others are the selector's own.
  stKwList_t<8> windowOptions;
  windowOptions.Add(kw::Hidden(true)).Add(kw::NoAutoUpdate(true));
  if (popup) windowOptions.Add(kw::NoClose(true));
  if (m_transparent) windowOptions.Add(kw::Transparent(true));
  if (table.Get(kwId::Border) && !popup) windowOptions.Add(kw::BorderAlt(true));

  // A popup is a titled window of its own that the parent owns; an embedded selector is a panel.
  CWindow* window = popup ? parent->ChildWindow(x, y, 500, 500, title, windowOptions.Head())
                          : parent->NewChildWindow(x, y, 500, 500, windowOptions.Head());
  if (!window || !window->isValid()) return;
  m_window = window;
  window->Cls(colour1, colour2);

  kwType::ckw wheelColour = kw::BgColor("Red");
  kwType::ckw wheelTransparent = kw::Transparent(true);
  m_wheel = new CColorWheelWidget(window, 20, 20, wheelColour + wheelTransparent);
  int64_t wheelSize = m_wheel->GetSize();
  int wheelWidth = (int32_t)wheelSize, wheelHeight = (int32_t)(wheelSize >> 32);
  m_swatchX = wheelWidth + 20;
  m_swatchY = 20;

  CEditBox** boxes[3] = {&m_red, &m_green, &m_blue};
  for (int i = 0; i < 3; i++) {
    stKwList_t<8> boxOptions;
    boxOptions.Add(kw::Font("arial,12")).Add(kw::LabelFont("Arial,12")).Add(kw::ArrowBox(true));
    boxOptions.Add(kw::LabelRight(true)).Add(kw::Label(kBoxLabels[i]));
    CEditBox* box = window->NewInputBox(wheelWidth + 35, kBoxRows[i], 40, 0, boxOptions.Head());
    *boxes[i] = box;
    box->SetMouseWheel(1, -1, 0, 255);
    box->SetReturnMirror(m_returnMirror, (int)sizeof(m_returnMirror));
  }

  if (popup) {
    stKwList_t<4> buttonOptions;
    buttonOptions.Add(kw::Style("Windows")).Add(kw::Font("arial,12"));
    m_ok = window->NewButton(wheelWidth - 70, wheelHeight + 38, 100, 22, "Ok", buttonOptions.Head());
    m_cancel = window->NewButton(wheelWidth + 40, wheelHeight + 38, 100, 22, "Cancel", buttonOptions.Head());
  }
  int clientHeight = wheelHeight + (popup ? 70 : 40);
  window->SetWindowSize(SIZE{wheelWidth + 150, clientHeight}, true);
  FitToClientArea(window);
  if (position) {
    stKwIntPair_t at = position->Get<stKwIntPair_t>();
    window->SetWinLocation(at.x, at.y);
  }

  UpdateDisplay();
  window->SetMessageHandler(this, this);
  if (!hidden) window->Show(true);
  window->RegisterWidget(this, reinterpret_cast<void*>(&ColorSelector::ReleaseCallback));
  if (popup) window->ReportMouseEvents(true);
  window->SetTransparentParent(nullptr);
  m_invalid = !window->isValid();
}

// The panel is laid out on a window larger than it ends (its size follows from the wheel's): what
// lies outside the final client area, of its canvas and of its background picture, is never shown
// and goes.
void ColorSelector::FitToClientArea(CWindow* window) {
  window->FitCanvasToClient();
  const CBitmap& picture = window->GetClsBitmap();
  SIZE client = window->GetClientSize();
  if (picture.IsInvalid() || client.cx < 1 || client.cy < 1) return;
  if (picture.width <= client.cx && picture.height <= client.cy) return;
  // Rows are stored bottom row first: the top of the picture is its last rows.
  SIZE shown{std::min<LONG>(picture.width, client.cx), std::min<LONG>(picture.height, client.cy)};
  CBitmap kept;
  if (!kept.SetSize(shown) ||
      !picture.CopyRectTo(POINT{0, picture.height - shown.cy}, kept, POINT{0, 0}, shown))
    return;
  window->SetClsBitmap(kept, false);
}

// [SECTION] Display

void ColorSelector::UpdateDisplay() {
  if (!m_window || !m_wheel) return;
  RgbColor c = m_wheel->GetRGBValue();
  if (!c.IsValid()) c = RgbColor(0, 0, 0);
  m_red->SetInteger(c.red);
  m_green->SetInteger(c.green);
  m_blue->SetInteger(c.blue);
  stColorGradient_t white = stColorGradient_t::FromRgb(RgbColor(255, 255, 255));
  stColorGradient_t colour = stColorGradient_t::FromRgb(c);
  // Each square's edge in its own colour: no border shows.
  m_window->FillRectangleFast(m_swatchX + 15, m_swatchY, 80, 80, white, white);
  m_window->FillRectangleFast(m_swatchX + 17, m_swatchY + 2, 76, 76, colour, colour);
  m_window->Update(0);
}

void ColorSelector::Redraw() {
  if (m_wheel) m_wheel->RefreshBackground(true);
  for (CEditBox* box : {m_red, m_green, m_blue})
    if (box) box->Refresh();
  UpdateDisplay();
}

// [SECTION] Events

void ColorSelector::NotifyParent() {
  // Posted: a notice from the GUI thread never shares the window's send block with the script.
  if (m_window && m_parent) m_window->PostWidgetMessage(m_parent->GetWindowHandle(), m_window, 0);
}

void ColorSelector::ProcessEvents() {
  if (!IsValid() || m_invalid) return;
  if (std::atomic_ref<char>(m_returnMirror[0]).exchange(0) != 0) {
    bool valid = false;
    RgbColor c(Limit(m_red->GetInteger(&valid)), Limit(m_green->GetInteger(&valid)),
               Limit(m_blue->GetInteger(&valid)));
    m_wheel->SetRGBValue(c);
    UpdateDisplay();
    m_valueChanged = true;
    NotifyParent();
  }
  if (m_wheel->ValueChanged(false)) {
    UpdateDisplay();
    m_valueChanged = true;
    NotifyParent();
  }
  if (m_window->CloseButtonPressed(false)) {
    if (!m_closeDisabled) m_window->Show(false);
    m_windowClosed = true;
    if (m_cancel) m_cancel->SetPressed();
    NotifyParent();
  }
  // An embedded selector has no buttons to ask.
  if (m_cancel && m_cancel->Pressed(true)) NotifyParent();
  if (m_ok && m_ok->Pressed(true)) NotifyParent();
}

int ColorSelector::OnEvent() {
  ProcessEvents();
  return 1;
}

int ColorSelector::OnWidgetMessage(void* sender, int message) {
  if (!m_window || sender != static_cast<void*>(m_window)) return 1;
  switch (message) {
    case kRedraw:
      if (IsValid() && m_transparent) {
        m_window->UpdateBgFromParent(false);
        Redraw();
      }
      break;
    case kUpdateDisplay:
      UpdateDisplay();
      break;
    case kMove:
      MoveToRequested();
      break;
    default:
      break;
  }
  return 1;
}

void ColorSelector::MoveToRequested() {
  if (!IsValid()) return;
  POINT at{m_requestedX.load(), m_requestedY.load()};
  if (m_transparent && m_parent) {
    CBitmap under = m_parent->GetWindowBitmap(at, m_window->GetClientSize(), false);
    if (!under.IsInvalid()) {
      m_window->SetClsBitmap(under, false);
      m_window->Cls(-1, -1);
      m_wheel->RefreshBackground(true);
      UpdateDisplay();
    } else {
      m_transparent = false;
    }
  }
  // A popup's place is given in the parent's client area and lands on the screen.
  if (m_popup && m_parent) {
    if (HWND parent = m_parent->GetWindowHandle()) ClientToScreen(parent, &at);
    m_requestedX = at.x;
    m_requestedY = at.y;
  }
  m_window->SetWinLocation(at.x, at.y);
  if (m_transparent) m_window->Update(0);
}

// [SECTION] Script side

bool ColorSelector::ValueChanged(bool peek) {
  if (!IsValid() || m_invalid) return false;
  return peek ? m_valueChanged.load() : m_valueChanged.exchange(false);
}

bool ColorSelector::OkPressed(bool peek) { return IsValid() && !m_invalid && m_ok && m_ok->Pressed(peek); }

bool ColorSelector::CancelPressed(bool peek) {
  return IsValid() && !m_invalid && m_cancel && m_cancel->Pressed(peek);
}

bool ColorSelector::WindowClosed(bool peek) {
  if (!IsValid() || m_invalid) return false;
  return peek ? m_windowClosed.load() : m_windowClosed.exchange(false);
}

bool ColorSelector::DisableClose(bool disable) {
  if (!IsValid() || m_invalid) return false;
  m_closeDisabled = disable;
  return true;
}

RgbColor ColorSelector::GetRGBValue() {
  if (!IsValid() || m_invalid) return RgbColor(0, 0, 0);
  return m_wheel->GetRGBValue();
}

bool ColorSelector::SetRGBValue(const RgbColor& colour) {
  if (!IsValid() || m_invalid) return false;
  m_wheel->SetRGBValue(colour);
  m_window->SendWidgetMessage(m_window, m_window, kUpdateDisplay);
  return true;
}

void ColorSelector::SetLocation(int x, int y) {
  if (!IsValid() || m_invalid) return;
  m_requestedX = x;
  m_requestedY = y;
  m_window->SendWidgetMessage(m_window, m_window, kMove);
}

void ColorSelector::Show(bool show) {
  if (!IsValid() || m_invalid) return;
  m_window->Show(show);
  if (show) m_window->BringToTop();
}

void ColorSelector::Hide(bool hide) { Show(!hide); }

// [SECTION] Widget interface

bool ColorSelector::CWidget::SetLocation(int x, int y) {
  if (!m_owner) return false;
  m_owner->SetLocation(x, y);
  return true;
}

bool ColorSelector::CWidget::isValid() {
  return m_owner && m_owner->IsValid() && !m_owner->m_invalid && m_owner->m_window->isValid();
}

bool ColorSelector::CWidget::Show(bool bShow) {
  if (!m_owner) return false;
  m_owner->Show(bShow);
  return true;
}

bool ColorSelector::CWidget::Hide(bool bHide) {
  if (!m_owner) return false;
  m_owner->Hide(bHide);
  return true;
}

int ColorSelector::CWidget::GetID() {
  return m_owner && m_owner->m_window ? m_owner->m_window->GetControlID() : -1;
}

const char* ColorSelector::CWidget::GetName() {
  return m_owner && m_owner->m_window ? m_owner->m_window->GetName() : nullptr;
}

}  // namespace Quor
