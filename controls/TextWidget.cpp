// CTextWidget: creation from options, layout in the parent, background capture, rendering with
// optional blending, the drag and widget-message handlers, and CWindow::NewTextWidget.
// Invariants:
// - m_x, m_y is where the widget is meant to be in its parent; the background copy is always taken
//   there, and a render draws over the copy it finds, never over a copy of another size without
//   checking it (the box may have grown since the copy was taken).
// - Pads are added to a computed placement every time, but to a kept location only once: a
//   location the widget was given, or dragged to, already holds them.
// Sections: Creation, Locking, Layout and background, Rendering, Operations, Handlers, Widget
// interface, Window glue
#include "controls/TextWidget.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

#include "controls/EmptyControls.h"
#include "options/KwFactories.h"
#include "options/ValueMaps.h"

namespace Quor {

namespace {

// The words the label's window is made with: a child with no frame of any kind, hidden until the
// widget has drawn itself.
constexpr const char* kWindowWords = "nosizing,child,nosysmenu,notaskbar,innersize,nocaption,hidden";
constexpr int kAutoWidth = 200, kAutoHeight = 10;
constexpr int kMaxExtraWidth = 5000, kMaxExtraHeight = 200;

// Widgets made by NewTextWidget, for the life of the process: callers and the module's registry
// keep their addresses after their windows have gone.
void KeepForProcess(CTextWidget* widget) {
  static std::mutex lock;
  static std::vector<CTextWidget*>* made = new std::vector<CTextWidget*>();
  std::lock_guard<std::mutex> hold(lock);
  made->push_back(widget);
}

// -extra capped at limit for a negative given size; 0 otherwise.
int ExtraFor(int given, int limit) { return given < 0 ? (given < -limit ? limit : -given) : 0; }

// The pixel at (x, y from the top) of a bottom-up 24-bit record.
unsigned char* PixelAt(const stBitmap24_t& b, int x, int yFromTop) {
  return b.memory + (size_t)(b.height - 1 - yFromTop) * (size_t)b.stride + (size_t)x * 3;
}

}  // namespace

// [SECTION] Creation

CTextWidget::CTextWidget() { m_widget = new (std::nothrow) CWidget(this); }

CTextWidget::CTextWidget(CWindow* parent, int x, int y, int width, int height, const char* text,
                         const kwType::ckw& options) {
  m_widget = new (std::nothrow) CWidget(this);
  if (!parent) return;
  m_parent = parent;
  m_x = x;
  m_y = y;
  m_width = width;
  m_height = height;
  Create(text, options);
}

CTextWidget& CTextWidget::Empty() { return EmptyTextWidget(); }

bool CTextWidget::MakeWindow(const char* name) {
  // The parent's child-window path binds this object to the new window; anything else it hands
  // back (its shared fallback window) means no window was made.
  kwType::ckw nameEntry = kw::Name(name);
  kwType::ckw wordsEntry = kw::Options(kWindowWords);
  stKwList_t<10> list;
  list.Add(nameEntry).Add(wordsEntry);
  CWindow* made = m_parent->ChildWindowCore(this, m_x, m_y, m_width, m_height, "", list.Head());
  return made == this && isValid();
}

void CTextWidget::ReadOptions(const stKwTable_t& table) {
  auto flag = [&](int id) {
    const kwType::ckw* e = table.Get(id);
    return e && e->Get<uint8_t>() != 0;
  };
  auto number = [&](int id, int otherwise) {
    const kwType::ckw* e = table.Get(id);
    return e ? e->Get<int32_t>() : otherwise;
  };
  m_hidden = flag(kwId::Hidden);
  // Opacity is a percentage; outside 0..100 the mix would run past the colour range.
  m_opacity = std::clamp(number(13, 0), 0, 100);
  m_padX = ClampCoord(number(85, 0));
  m_padY = ClampCoord(number(86, 0));
  m_allowDrag = flag(kwId::AllowDrag);

  auto named = [&](const char* name, RgbColor& out) {
    bool found = false;
    RgbColor c = m_parent->GetColor(name ? name : "", &found);
    if (!found || !c.IsValid()) return false;
    out = c;
    return true;
  };
  if (const kwType::ckw* e = table.Get(kwId::BgColor); e && e->Get<stKwColorPair_t>().color1.IsValid()) {
    m_bgColor = e->Get<stKwColorPair_t>().color1;
    m_bgColorGiven = true;
  } else if (const kwType::ckw* n = table.Get(kwId::BgColorText)) {
    m_bgColorGiven = named(n->Get<stKwTextPair_t>().text1, m_bgColor);
  }
  if (const kwType::ckw* e = table.Get(kwId::TextColor); e && e->Get<RgbColor>().IsValid()) {
    m_textColor = e->Get<RgbColor>();
  } else if (const kwType::ckw* n = table.Get(kwId::TextColorText)) {
    named(n->Get<const char*>(), m_textColor);
  }
  CString font = KeywordValueText(table, nullptr);
  if (font.GetLength() > 0) SetFont(font.GetText());

  // Where the box goes in the parent (u) and where the text goes in the box (t).
  int u = kwType::GetPlacementCode(table.Get(kwId::Just), table.Get(kwId::Placement), 0, false);
  int t = kwType::GetPlacementCode(table.Get(kwId::TextJust), table.Get(kwId::TextPlacement), 0, false);
  if (u == 1 || u == 10) m_placeX = m_justify = kMiddle;
  if (u == 11) m_placeY = m_justify = kMiddle;
  if (flag(kwId::CenterXY)) m_placeX = m_placeY = m_justify = kMiddle;
  struct stCorner_t {
    int code, x, y, justify;
  };
  static constexpr stCorner_t kCorners[] = {
      {7, kMiddle, kFar, kMiddle},  {8, kNear, kFar, kNear},  {6, kFar, kFar, kFar},
      {3, kMiddle, kNear, kMiddle}, {2, kNear, kNear, kNear}, {4, kFar, kNear, kFar},
  };
  for (const stCorner_t& c : kCorners) {
    if (c.code != u) continue;
    m_placeX = c.x;
    m_placeY = c.y;
    m_justify = c.justify;
  }
  switch (t) {
    case 1:
    case 10:
      m_justify = kMiddle;
      break;
    case 5:
      m_justify = kFar;
      break;
    case 9:
      m_justify = kNear;
      break;
    case 11:
      m_alignV = kMiddle;
      break;
    case 3:
      m_alignV = kNear;
      break;
    case 7:
      m_alignV = kFar;
      break;
    default:
      break;
  }
  m_transparent = flag(kwId::Transparent) || !m_bgColorGiven;
}

void CTextWidget::Create(const char* text, const kwType::ckw& options) {
  stKwTable_t table{};
  kwType::BuildKwTable(&options, &table);
  m_text = text ? text : "";

  const bool autoWidth = m_width < 1, autoHeight = m_height < 1;
  const int givenWidth = m_width, givenHeight = m_height;
  if (autoHeight) m_height = kAutoHeight;
  if (autoWidth) m_width = kAutoWidth;

  const kwType::ckw* nameOption = table.Get(kwId::Name);
  const char* name = nameOption ? nameOption->Get<const char*>() : nullptr;
  if (!MakeWindow(name ? name : "")) return;

  SetTextCentring(true);
  SetAutoUpdateRaw(0);
  // The markup writer must not scroll the label's text area when a text reaches its bottom.
  SetWinControlValue(1);
  SetOpaqueText(false);
  m_bgColor = m_parent->GetBgColor();
  m_textColor = m_parent->GetFgColor();
  ReadOptions(table);
  SetFgColor(m_textColor);

  // A side measured from the text is no size the script gave: held within the size bound (the text
  // is cut at the edge, as any line longer than its box is) rather than refused after the widget
  // was made.
  if (autoWidth && m_text.GetLength() > 0) {
    const long long measured =
        (long long)GetTextSize(m_text.GetText()).cx + ExtraFor(givenWidth, kMaxExtraWidth);
    m_width = (int)std::min({measured, (long long)kSizeLimit, kAreaLimit / std::max(m_height, 1)});
    SetWindowSize(m_width, m_height, true);
  }
  if (autoHeight) {
    const long long measured = (long long)LineHeight() + ExtraFor(givenHeight, kMaxExtraHeight);
    m_height = (int)std::min({measured, (long long)kSizeLimit, kAreaLimit / std::max(m_width, 1)});
    SetWindowSize(m_width, m_height, true);
  }

  m_live = true;
  m_startX = m_x;
  m_startY = m_y;
  Layout();
  Hold();
  DrawBackground();
  if (m_text.GetLength() > 0) Draw(false);
  Release();
  SendWidgetMessage(this, this, 0);
  if (m_allowDrag) ReportMouseEvents(true);
  if (!m_hidden) CWindow::Show(true);
}

CTextWidget::~CTextWidget() {
  // The GUI thread may be inside a handler of this object; it must be out before the members go.
  DetachFromEngine();
  m_packedBackground.Forget();
  delete m_widget;
  m_widget = nullptr;
  UnregisterWidget(this);
}

// [SECTION] Locking

void CTextWidget::Hold() {
  HWND own = GetWindowHandle();
  if (!own || GetWindowThreadProcessId(own, nullptr) != GetCurrentThreadId()) {
    // The lock is never held here (it is not taken twice), so waiting for the GUI thread's turn
    // holds nothing it needs.
    while (m_guiWaiting.load(std::memory_order_acquire)) Sleep(0);
    LockWindow();
    return;
  }
  // The GUI thread: the caller's thread may hold the lock while it waits for this thread (a copy of
  // the parent's pixels is made here), so the wait serves what is sent meanwhile.
  m_guiWaiting.store(true, std::memory_order_release);
  while (!TryLockWindow()) {
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    Sleep(0);
  }
  m_guiWaiting.store(false, std::memory_order_release);
}

void CTextWidget::Release() { UnlockWindow(); }

// [SECTION] Layout and background

int CTextWidget::LineHeight() { return GetCharSize(nullptr).cy; }

void CTextWidget::Layout() {
  if (!m_live) return;
  const bool placed = m_placeX != kNone || m_placeY != kNone;
  SIZE parent = placed ? m_parent->GetWindowSize(false) : SIZE{0, 0};
  const int line = LineHeight();
  Hold();
  if (placed) {
    auto place = [](int how, int room, int size, int start) {
      switch (how) {
        case kNear:
          return 0;
        case kFar:
          return room - size;
        case kMiddle:
          return (room - size) / 2;
        default:
          return start;
      }
    };
    m_x = place(m_placeX, parent.cx, m_width, m_startX);
    m_y = place(m_placeY, parent.cy, m_height, m_startY);
  }
  m_textY = m_alignV == kFar ? m_height - line : m_alignV == kMiddle ? (m_height - line) / 2 : 0;
  // A computed place is fresh each time; a kept one carries its pads already after the first
  // layout, and adding them again would walk the widget across the parent on every redraw.
  if (placed || !m_padsApplied) {
    m_x = ClampCoord((long long)m_x + m_padX);
    m_y = ClampCoord((long long)m_y + m_padY);
    m_padsApplied = true;
  }
  CaptureBackground();
  const int x = m_x, y = m_y;
  Release();
  POINT at = GetWinLocation();
  if (at.x != x || at.y != y) SetWinLocation(x, y);
}

void CTextWidget::CaptureBackground() {
  if (!m_transparent || !m_parent) return;
  // A packed copy is replaced as the copy is.
  m_packedBackground.Forget();
  // Only the part of the box over the parent's canvas has pixels under it: the copy stops at the
  // canvas's edge (drawing and mixing leave the rest as drawn), so a box far larger than its parent
  // keeps no copy of pixels nobody can see.
  const SIZE canvas = m_parent->GetCanvasSize();
  const long long width = std::min<long long>(m_width, (long long)canvas.cx - m_x);
  const long long height = std::min<long long>(m_height, (long long)canvas.cy - m_y);
  if (m_x < 0 || m_y < 0) {
    m_background = m_parent->GetWindowBitmap(POINT{m_x, m_y}, SIZE{m_width, m_height}, false);
    return;
  }
  if (width < 1 || height < 1) {
    m_background = CBitmap();
    return;
  }
  m_background = m_parent->GetWindowBitmap(POINT{m_x, m_y}, SIZE{(LONG)width, (LONG)height}, false);
}

void CTextWidget::DrawBackground() {
  m_packedBackground.Unpack(m_background);
  if (m_transparent && m_background.IsWalkable())
    DisplayBitmap(0, 0, m_background);
  else
    Cls(m_bgColor);
}

// [SECTION] Rendering

void CTextWidget::Render(const char* text, bool capture, bool dragging) {
  if (!m_live) return;
  Hold();
  // The stored text is read and replaced only under the lock: a render of the other thread may be
  // drawing it.
  if (text && text != m_text.GetText()) m_text = text;
  if (capture) CaptureBackground();
  Draw(dragging);
  Release();
}

void CTextWidget::Draw(bool dragging) {
  DrawBackground();
  if (m_text.GetLength() > 0) {
    int width = GetTextSize(m_text.GetText()).cx;
    int x = m_justify == kMiddle ? (m_width - width) / 2 : m_justify == kFar ? m_width - width - 5 : 0;
    SetWritePos(x, m_textY);
    CWindow::Write(m_text.GetText());
  }
  if (m_opacity > 0) Blend();
  // While dragged, the copy to the screen follows from the widget message the drag sends.
  if (!dragging) CWindow::Update(0);
}

void CTextWidget::Blend() {
  // A transparent widget mixes with the pixels under it, so without a copy of them it does not mix.
  m_packedBackground.Unpack(m_background);
  if (m_transparent && !m_background.IsWalkable()) return;
  // The box is the client area; the engine's record of the client size is rewritten by the GUI
  // thread whenever anyone asks where a window is, so it is not read from here.
  CBitmap shown = GetWindowBitmap(POINT{0, 0}, SIZE{m_width, m_height}, false);
  if (!shown.IsWalkable()) return;
  const int d = m_opacity * 255 / 100, e = 255 - d;
  const unsigned char plain[3] = {(unsigned char)m_bgColor.blue, (unsigned char)m_bgColor.green,
                                  (unsigned char)m_bgColor.red};
  for (int y = 0; y < shown.height; y++) {
    for (int x = 0; x < shown.width; x++) {
      const unsigned char* under = plain;
      if (m_transparent) {
        // Outside the copy there is nothing known to mix with: the pixel stays as drawn.
        if (x >= m_background.width || y >= m_background.height) continue;
        under = PixelAt(m_background, x, y);
      }
      unsigned char* p = PixelAt(shown, x, y);
      for (int c = 0; c < 3; c++) p[c] = (unsigned char)((p[c] * d + under[c] * e) / 255);
    }
  }
  DisplayBitmap(0, 0, shown);
}

// [SECTION] Operations

void CTextWidget::Write(const char* text) {
  if (m_live) Render(text ? text : "", false, false);
}

void CTextWidget::SetText(const char* text) { Render(text ? text : "", false, false); }

void CTextWidget::SetLocation(int x, int y) {
  if (!m_live) return;
  Hold();
  m_x = x;
  m_y = y;
  m_padX = m_padY = 0;
  CaptureBackground();
  Draw(false);
  Release();
  SetWinLocation(x, y);
}

bool CTextWidget::SetSize(SIZE size) {
  if (!GetWindowHandle()) return false;
  SetWindowSize(size, true);
  SIZE canvas = GetCanvasSize();
  if (canvas.cx < size.cx || canvas.cy < size.cy) SetWindowSize2(size, false);
  Hold();
  m_width = size.cx;
  m_height = size.cy;
  // The copy of the parent's pixels follows the new box, so that a later render mixes with all
  // of it.
  CaptureBackground();
  Release();
  return true;
}

bool CTextWidget::Update(bool notify) {
  if (!m_live) return false;
  Render(nullptr, true, false);
  if (notify) SendWidgetMessage(this, this, 0);
  return true;
}

bool CTextWidget::Show(bool show) { return m_live && CWindow::Show(show); }

void CTextWidget::LetGoOfShownState() {
  if (GetEngineRecord()) return;
  // Under the lock all renders take, though none can be running by now.
  Hold();
  m_background.Free();
  m_packedBackground.Forget();
  Release();
  CWindow::LetGoOfShownState();
}

size_t CTextWidget::BackgroundBytes() const {
  // A packed copy is kept all the same: its pixels' bytes, as it unpacks.
  if (m_packedBackground.IsPacked())
    return (size_t)stBitmap24_t::StrideFor(m_packedBackground.width) * (size_t)m_packedBackground.height;
  return m_background.memory ? (size_t)m_background.stride * (size_t)m_background.height : 0;
}

void CTextWidget::OnHiddenByCloseBox() {
  // The GUI thread does not wait here: a busy widget is in use, and keeps its copy as it is.
  if (!TryLockWindow()) return;
  m_packedBackground.Pack(m_background);
  UnlockWindow();
}

// [SECTION] Handlers

int CTextWidget::OnMoving(int x, int y) {
  if (!m_live) return 1;
  Hold();
  m_x = x;
  m_y = y;
  CaptureBackground();
  Release();
  Render(nullptr, false, true);
  SendWidgetMessage(this, this, 0);
  return 1;
}

int CTextWidget::OnWidgetMessage(void* sender, int message) {
  if (sender == static_cast<CWindow*>(this) && message == 0) CWindow::Update(0);
  return 1;
}

// [SECTION] Widget interface

CWindow* CTextWidget::CWidget::GetWindow() { return m_owner; }

bool CTextWidget::CWidget::SetLocation(int x, int y) {
  if (!m_owner) return false;
  m_owner->SetLocation(x, y);
  return true;
}

bool CTextWidget::CWidget::isValid() { return m_owner && m_owner->m_live && m_owner->isValid(); }

bool CTextWidget::CWidget::Show(bool bShow) {
  if (!m_owner) return false;
  m_owner->Show(bShow);
  return true;
}

bool CTextWidget::CWidget::Hide(bool bHide) { return Show(!bHide); }

int CTextWidget::CWidget::GetID() { return m_owner ? m_owner->GetControlID() : -1; }

const char* CTextWidget::CWidget::GetName() { return m_owner ? m_owner->GetName() : ""; }

bool CTextWidget::CWidget::Redraw() {
  if (!m_owner || !m_owner->m_live) return false;
  m_owner->Layout();
  m_owner->Render(nullptr, false, false);
  return true;
}

bool CTextWidget::CWidget::Update(bool notify) { return m_owner && m_owner->Update(notify); }

// [SECTION] Window glue

CTextWidget* CWindow::NewTextWidget(int x, int y, int width, int height, const char* text,
                                    const kwType::ckw& options) {
  CTextWidget* widget = new (std::nothrow) CTextWidget(this, x, y, width, height, text, options);
  if (!widget) return &CTextWidget::Empty();
  KeepForProcess(widget);
  return widget;
}

}  // namespace Quor
