// The developer-controls column: construction, placement bookkeeping, the painted frame (title
// bar, close box, two-colour background), closing, and the configuration operations.
// Close timeline (GUI thread, in the window's handler):
//   click on the close box      -> closed; hidden as well once the close is forced or auto-close
//                                  is on; the parent hears of it (a widget event)
//   Close button pressed        -> closed and hidden
//   "no visible window left"    -> a column of the main window gets its close box; close forced
// Sections: Life, Placement, Frame, Closing, Configuration
#include "controls/DevControls.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "app/CQuorkit.h"
#include "controls/Button.h"
#include "core/BmpFile.h"
#include "engine/CWinEngine.h"
#include "engine/Records.h"
#include "options/KwFactories.h"
#include "window/Window.h"

namespace Quor {

namespace {

// Both pictures share this size; IconImage and CloseBoxImage choose their coordinates for it, so a
// change here means redrawing them.
constexpr int kPictureWidth = 15;
constexpr int kPictureHeight = 17;
constexpr int kSeparateX = 1000;
constexpr int kSeparateY = 100;
// Lower edge of the painted gradient; DrawBackground paints nothing for a start beyond it.
constexpr int kBackgroundBottom = 800;

// A 24-bit BMP file image of the picture drawn by pixel(x, y) (y counted from the top).
template <class Pixel>
std::vector<unsigned char> MakeBmpImage(Pixel pixel) {
  // BMP rows are padded to a multiple of four bytes: 15 pixels take 45 bytes, rounded up to 48.
  // Seventeen rows make 816 bytes, and the whole file 870.
  const int stride = (kPictureWidth * 3 + 3) & ~3;
  const int dataSize = stride * kPictureHeight;
  // The zero fill also supplies the header fields not written below, among them the compression
  // field, where 0 means plain uncompressed pixels.
  std::vector<unsigned char> file(54 + dataSize, 0);
  // Writes the value low byte first, as BMP headers need, whatever the alignment of the offset.
  auto put32 = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; i++) file[at + i] = (unsigned char)(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, (uint32_t)file.size());
  // Pixel data begins after the 14-byte file header and the 40-byte info header.
  put32(10, 54);
  put32(14, 40);
  put32(18, kPictureWidth);
  put32(22, kPictureHeight);
  file[26] = 1;
  file[28] = 24;
  put32(34, (uint32_t)dataSize);
  for (int y = 0; y < kPictureHeight; y++) {
    // A positive height in the header means the bottom row is stored first, so the rows are turned
    // over: y = 0 goes to offset 54 + 16 * 48 = 822.
    unsigned char* row = &file[54 + (kPictureHeight - 1 - y) * stride];
    for (int x = 0; x < kPictureWidth; x++) {
      RgbColor c = pixel(x, y);
      // 24-bit BMP pixels are stored blue, green, red.
      row[x * 3] = (unsigned char)c.blue;
      row[x * 3 + 1] = (unsigned char)c.green;
      row[x * 3 + 2] = (unsigned char)c.red;
    }
  }
  return file;
}

// The title-bar icon: three slider marks on the bar's blue.
const std::vector<unsigned char>& IconImage() {
  static const std::vector<unsigned char> image = MakeBmpImage([](int x, int y) {
    RgbColor bar(14, 101, 198);
    if (x < 2 || x > 12 || y < 3 || y > 13) return bar;
    if (y == 4 || y == 8 || y == 12) {
      // The knob centres are x = 5, 9 and 7 for the tracks at y = 4, 8 and 12. The rows just above
      // and below a track repeat its knob, which makes each knob a 3 x 3 block; the two choices of
      // centre must stay in step.
      int knob = y == 4 ? 5 : y == 8 ? 9 : 7;
      if (x >= knob - 1 && x <= knob + 1) return RgbColor(255, 210, 60);
      return RgbColor(230, 240, 255);
    }
    if ((y == 3 || y == 5 || y == 7 || y == 9 || y == 11 || y == 13)) {
      int knob = y < 6 ? 5 : y < 10 ? 9 : 7;
      if (x >= knob - 1 && x <= knob + 1) return RgbColor(255, 210, 60);
    }
    return bar;
  });
  return image;
}

// The close box: a white cross on red.
const std::vector<unsigned char>& CloseBoxImage() {
  static const std::vector<unsigned char> image = MakeBmpImage([](int x, int y) {
    int cy = y - 1;  // the cross sits on a 15 x 15 square under one row of bar colour
    if (y == 0 || y == kPictureHeight - 1) return RgbColor(14, 101, 198);
    bool edge = x == 0 || x == kPictureWidth - 1 || cy == 0 || cy == 14;
    // Two diagonals, x = cy and x + cy = 14, meet at (7, 7); allowing a difference of one makes
    // each three pixels wide. The limits of 3 to 11 keep the arms clear of the darker edge.
    bool cross = (x >= 3 && x <= 11) && (std::abs(x - cy) <= 0 || std::abs(x + cy - 14) <= 0 ||
                                         std::abs(x - cy) == 1 || std::abs(x + cy - 14) == 1);
    if (edge) return RgbColor(150, 20, 20);
    if (cross && cy >= 3 && cy <= 11) return RgbColor(255, 255, 255);
    return RgbColor(200, 40, 40);
  });
  return image;
}

// Decodes afresh on each call; only the file bytes are cached, so every drawing method works on a
// bitmap of its own.
CBitmap ReadPicture(const std::vector<unsigned char>& image) {
  return CBitmap(ReadBmpFromMemory(image.data(), image.size()));
}

// An option that was not given counts the same as one given as 0.
bool Flag(const stKwTable_t& table, int id) {
  const kwType::ckw* e = table.Get(id);
  return e && e->Get<uint8_t>() != 0;
}

stColorGradient_t Solid(RgbColor c) { return stColorGradient_t::FromRgb(c); }

int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

}  // namespace

// [SECTION] Life

CDevControls::CDevControls(CWindow* parent, const char* title, const kwType::ckw& options) {
  // Set before the parent test, so the shared empty object has a title too.
  m_title = (title && *title) ? title : kDefaultTitle;
  // Without a parent no window is made; Empty() relies on this early return.
  if (!parent) return;
  m_parent = parent;
  m_accent = GetColorByName("Cyan");

  stKwTable_t table{};
  kwType::BuildKwTable(&options, &table);
  // 0 means "not given" and selects the defaults further down.
  int width = 0, height = 0;
  if (const kwType::ckw* e = table.Get(kwId::Width)) width = ClampCoord(e->Get<int32_t>());
  if (const kwType::ckw* e = table.Get(kwId::Height)) height = ClampCoord(e->Get<int32_t>());
  // Negative channels mark a colour as not set, which IsValid() tells apart from black.
  RgbColor background(-1, -1, -1);
  // A colour value takes precedence over a colour name: once BgColor is present, the name is not
  // looked at, even if the value is invalid.
  if (const kwType::ckw* e = table.Get(kwId::BgColor)) {
    RgbColor c = e->Get<stKwColorPair_t>().color1;
    if (c.IsValid()) background = c;
  } else if (const kwType::ckw* e = table.Get(kwId::BgColorText)) {
    const char* name = e->Get<stKwTextPair_t>().text1;
    bool found = false;
    RgbColor c = CQuorkit::GetColor(name ? name : "", &found);
    if (found && c.IsValid()) background = c;
  }
  const kwType::ckw* padX = table.Get(kwId::PadX);
  const kwType::ckw* padY = table.Get(kwId::PadY);
  m_embedded = Flag(table, kwId::Option204);
  m_transparent = Flag(table, kwId::Transparent);
  // A column that would start past the size bound is not made.
  if ((padX && !PlaceAccepted(padX->Get<int32_t>())) || (padY && !PlaceAccepted(padY->Get<int32_t>())))
    return;

  // Only a column that no primary window keeps company gets its close box at once.
  bool closeBoxAtCreation = true;
  if (CQuorkit* app = CQuorkit::Current(); app && app->GetEngine())
    closeBoxAtCreation = app->GetEngine()->visibleCounts[0].load() <= 0;

  CWindow* window = nullptr;
  if (m_embedded) {
    // Only what was asked for goes into the list. The window is made hidden because UpdateLayout
    // shows it once something has been placed.
    stKwList_t<4> list;
    if (m_transparent) list.Add(kw::Transparent(true));
    if (background.IsValid()) list.Add(kw::BgColor(background));
    list.Add(kw::Hidden(true));
    window = parent->NewChildWindow(padX ? padX->Get<int32_t>() : 0, padY ? padY->Get<int32_t>() : 0,
                                    width > 0 ? width : 250, height > 0 ? height : 700, list.Head());
  } else {
    // The separate window has no system caption, since DrawTopBar paints the title bar and close
    // box itself. It starts large, and UpdateLayout later cuts it to the column's real size.
    stKwList_t<4> list;
    list.Add(kw::Hidden(true)).Add(kw::Options(",nosizing,nocaption"));
    window = parent->ChildWindow(kSeparateX, kSeparateY, 1920, 1080, m_title.GetText(), list.Head());
    if (window && window->isValid()) window->SetCanvasSize(1000, 2000, false);
  }
  if (!window || !window->isValid()) return;
  // Must be set before the drawing calls below, which do nothing while IsValid() is false.
  m_window = window;
  window->SetMessageHandler(&m_handler, this);
  window->SetAutoUpdate(3);

  m_parentIsMain = parent == CWindow::GetMainWindow();
  if (stEngineWindow_t* record = window->GetEngineRecord(); record && record->engine)
    record->engine->SetDevWindowFlags(window->GetWindowIndex() - 1, m_parentIsMain);

  // A negative position is treated like a missing one and becomes 10.
  int px = padX ? padX->Get<int32_t>() : -1, py = padY ? padY->Get<int32_t>() : -1;
  m_x = px >= 0 ? ClampCoord(px) : 10;
  m_nextY = py >= 0 ? ClampCoord(py) : 10;
  // A given width is held between 100 and 1000, so 50 becomes 100. Without one, a column at m_x =
  // 10 gets 410.
  m_windowWidth = width > 0 ? std::clamp(width, 100, 1000) : m_x + 400;
  m_xStart = m_x;
  m_yStart = m_nextY;

  window->SetWinControlValue(1);
  window->ReportMouseEvents(!m_embedded);
  // DrawTopBar has to run first because it measures m_titleSize. The first control then starts 12
  // below the title's height, 30 for a title 18 high, and this replaces any PadY for a separate
  // column.
  if (IsSeparate()) {
    window->SetWinLocation(kSeparateX, kSeparateY);
    DrawTopBar(false);
    m_nextY = m_titleSize.cy + 12;
  }
  // From here on the window can report its end through Destroy, so the destructor must unregister
  // while the window still lives.
  window->RegisterWidget(this, reinterpret_cast<void*>(&CDevControls::Destroy));
  // Both flags together make the first UpdateLayout show the window; an earlier call of Show()
  // clears the pending one and takes over.
  m_showPending = true;
  m_showOnFirstPlacement = true;
  if (closeBoxAtCreation && IsSeparate() && !m_closeBoxShown) {
    m_closeBoxShown = true;
    DrawCloseBox(true);
  }
}

CDevControls::~CDevControls() {
  // Unregistering keeps the window from calling Destroy with a deleted object. When the window has
  // already gone, m_window is not used for it.
  if (m_window && !m_gone && m_window->isValid()) m_window->UnregisterWidget(this);
  // Bitmap items are owned by the column; controls of other kinds are left alone here.
  for (stDevItem_t& item : m_items)
    if (item.kind == DevItemKind::Bitmap) delete static_cast<CBitmap*>(item.control);
}

CDevControls& CDevControls::Empty() {
  // Kept for the process: the binding hands it out as a placeholder.
  static CDevControls* empty = new CDevControls(nullptr, nullptr);
  return *empty;
}

// The window is gone: the object stays (the script may hold it) and refuses from now on.
void CDevControls::Destroy(void* object) {
  auto* self = static_cast<CDevControls*>(object);
  if (self) self->m_gone = true;
}

bool CDevControls::IsValid() { return m_window && !m_gone && m_window->isValid(); }

// [SECTION] Placement

void CDevControls::PlaceItem(void* control, DevItemKind kind, int64_t size, int gap) {
  // size packs the width in its low 32 bits and the height in its high 32 bits: 0x0000001400000050
  // is 80 wide and 20 high.
  stDevItem_t item;
  item.x = m_x;
  item.y = m_nextY;
  item.width = ClampCoord((int32_t)(uint32_t)(uint64_t)size);
  item.height = ClampCoord((int32_t)(uint32_t)((uint64_t)size >> 32));
  item.kind = kind;
  item.control = control;
  m_items.push_back(item);
  m_placed++;
  m_placedCount++;
  // A negative gap means the usual 10: from 100, an item 20 high moves the next position to 130.
  // The sum is made in long long so that it cannot overflow before it is clamped.
  m_nextY = ClampCoord((long long)m_nextY + item.height + (gap >= 0 ? gap : 10));
}

// Brings the window into line with the placed items: size first, then background, then the first
// showing, and the stacking order last.
void CDevControls::UpdateLayout() {
  if (!IsValid()) return;
  // A separate column grows with its controls up to the screen's height and no further: what lies
  // below the screen cannot be seen, and a long column would keep its pixels all the same.
  if (IsSeparate())
    m_window->SetWindowSize(m_windowWidth, std::min(m_nextY, (int)CQuorkit::GetDesktopSize().cy), true);
  // Repaints only from the top of the last item down, so the background behind earlier items is
  // not painted again.
  DrawBackground(LastItem() ? LastItem()->y : 0, false);
  if (HWND hwnd = m_window->GetWindowHandle()) InvalidateRect(hwnd, nullptr, IsSeparate() ? TRUE : FALSE);
  // Happens once. Later calls leave visibility alone, so a column the script has hidden does not
  // come back when another control is placed.
  if (m_showOnFirstPlacement && m_showPending) {
    m_showPending = false;
    m_window->Show(true);
  }
  if (m_topMost)
    m_window->SetTopMost(true);
  else
    m_window->BringToTop();
}

// [SECTION] Frame

void CDevControls::DrawTopBar(bool force) {
  if (!IsValid()) return;
  CWindow* w = m_window;
  CBitmap icon = ReadPicture(IconImage());
  bool iconValid = !icon.IsInvalid();
  if (iconValid) {
    // Stored before DrawBackground runs because its clip height depends on the icon height;
    // SetBgColor and SetBgBitmap use it as well.
    m_iconWidth = icon.width;
    m_iconHeight = icon.height;
  }
  w->Cls(m_bg2);
  DrawBackground(0, force);
  // The foreground colour and the font are changed for the title and put back at the end, so later
  // output in the column keeps its own settings.
  RgbColor fg = w->GetFgColor();
  w->PushFont("Arial,12");
  // Measured even when no bar is shown, as the constructor places the first control by it.
  m_titleSize = w->GetTextSize(m_title.GetText());
  int barHeight = m_titleSize.cy + 2, textX = 4;
  if (iconValid) {
    // The bar fits the taller of title and icon: a title 18 high gives 20 against an icon of 17.
    // Both are then centred, each one pixel down.
    barHeight = std::max((int)m_titleSize.cy + 2, icon.height);
    textX = icon.width;
  }
  // Without a bar, the close box is still drawn, as a plain letter on the background.
  if (!m_topBarShown) {
    if (IsSeparate()) DrawCloseBox(false);
  } else if (IsSeparate()) {
    stColorGradient_t bar = Solid(RgbColor(14, 101, 198));
    w->FillRectangleFast(0, 0, 1920, barHeight, bar, bar);
    // Drawn after the bar is filled, or the fill would cover it.
    DrawCloseBox(false);
    if (iconValid) w->DisplayBitmap(0, (barHeight - icon.height) / 2, icon);
    w->SetFgColor(RgbColor(255, 255, 255));
    w->WriteXY(textX, (barHeight - (int)m_titleSize.cy) / 2, m_title.GetText());
  }
  w->Update(0);
  w->RestoreFont();
  w->SetFgColor(fg);
}

void CDevControls::DrawBackground(int y0, bool force) {
  if (!IsValid()) return;
  // An embedded column leaves its background alone unless forced, which SetBgBitmap does through
  // DrawTopBar(true).
  if (m_embedded && !force) return;
  CWindow* w = m_window;
  int top = BarOffset();
  // Nothing of the gradient lies below its bottom edge: a start past it clips to nothing.
  int clipHeight = kBackgroundBottom - m_iconHeight - y0;
  if (clipHeight > 0) {
    // The clip restricts painting to the part from y0 down, while the gradient is still laid over
    // its full height. The repainted part therefore matches the colours already above it.
    w->ClipWindow(0, y0, 1000, clipHeight, false);
    w->GradientFillRect(RECT{0, top, 1000, kBackgroundBottom}, Solid(m_bg1), Solid(m_bg2), false);
    if (!m_bgBitmap.IsInvalid()) w->DisplayBitmap(0, top, m_bgBitmap);
    // Without this, later drawing in the window would stay cut to the strip.
    w->ResetClip();
  }
  w->SetBgColor(RgbColor(Clamp255(m_bg1.red + m_bg2.red) / 2, Clamp255(m_bg1.green + m_bg2.green) / 2,
                         Clamp255(m_bg1.blue + m_bg2.blue) / 2));
}

// Draws the box and records where it can be clicked. m_closeBox holds x, y, width and height, so
// its right and bottom members are sizes and not edges; CloseBoxClicked reads it the same way.
bool CDevControls::DrawCloseBox(bool update) {
  if (!IsValid() || !m_closeBoxShown) return false;
  CWindow* w = m_window;
  CBitmap box = ReadPicture(CloseBoxImage());
  if (!m_topBarShown) {
    int cw = (int)w->GetTextSize("Arial,12,bold", "x").cx;
    int clientWidth = (int)w->GetClientSize().cx;
    stKwList_t<2> list;
    list.Add(kw::Font("12,bold")).Add(kw::TextColor(RgbColor(192, 192, 192)));
    // The letter stands 5 from the right edge and the clickable area begins 5 further left: with a
    // client width of 410 and a letter 8 wide, at 397 and 392.
    w->WriteXY(clientWidth - cw - 5, 2, "X", list.Head());
    if (update) w->Update(0);
    m_closeBox = RECT{clientWidth - cw - 10, 0, box.width, box.height};
    return true;
  }
  // A picture that cannot be read switches the box off and empties its area, so no click is taken
  // for a box nobody can see.
  if (box.IsInvalid()) {
    m_closeBoxShown = false;
    m_closeBox = RECT{0, 0, 0, 0};
    return false;
  }
  // Placed against the column's own width: with 410 it starts at 395.
  int x = m_windowWidth - box.width;
  m_closeBox = RECT{x, 0, box.width, box.height};
  w->DisplayBitmap(x, 0, box);
  if (update) w->Update(0);
  return true;
}

void CDevControls::RemoveCloseBox() {
  // Cleared before the redraw, since DrawTopBar calls DrawCloseBox, which draws only while this is
  // set. Repainting the frame is what removes the old box.
  m_closeBoxShown = false;
  if (CButton* button = m_closeButton.load()) button->Show(false);
  DrawTopBar(false);
}

// [SECTION] Closing

void CDevControls::CloseBoxClicked(int x, int y) {
  if (!IsValid()) return;
  POINT p{x, y};
  // The click comes in screen coordinates, while m_closeBox is relative to the client area.
  if (HWND hwnd = m_window->GetWindowHandle()) ScreenToClient(hwnd, &p);
  const RECT& r = m_closeBox;  // x, y, width, height
  if (!m_closeBoxShown || p.x < r.left || p.x >= r.left + r.right || p.y < r.top || p.y > r.top + r.bottom)
    return;
  // Stays set until Show(true) clears it, so WindowClosed() reports the click however late the
  // script asks.
  m_closed = true;
  m_closedMirror = true;
  if (m_closeBoxForced || m_autoClose) {
    m_window->Show(false);
    SetWindowClosedFlag(true);
  }
  // Sent after the flags are set, so whoever is woken by the event already finds the column
  // closed.
  if (m_parent) m_parent->SendWidgetEvent(nullptr);
}

int CDevControls::CDevWinHandler::OnNCMouseButtonDown(int x, int y) {
  if (m_owner) m_owner->CloseBoxClicked(x, y);
  return 1;
}

int CDevControls::CDevWinHandler::OnEvent() {
  CDevControls* o = m_owner;
  if (!o || !o->IsValid()) return 1;
  CButton* button = o->m_closeButton.load();
  if (button && button->Pressed(true)) {
    // Recording the press here lets WindowClosed() answer true from m_closed, without depending on
    // the button's state at the time it is asked.
    o->m_closed = true;
    o->m_closedMirror = true;
    o->m_window->Show(false);
  }
  return 1;
}

int CDevControls::CDevWinHandler::OnBroadcast(int value) {
  CDevControls* o = m_owner;
  // Only the value -1 matters, and only to a column whose parent is the main window.
  if (value != -1 || !o || !o->m_parentIsMain || !o->IsValid()) return 1;
  if (o->IsSeparate() && !o->m_closeBoxShown) {
    o->m_closeBoxShown = true;
    o->DrawCloseBox(true);
  }
  // Set for embedded columns too, although they get no close box; from now on CloseBoxClicked
  // hides the window as well as marking it closed.
  o->m_closeBoxForced = true;
  return 1;
}

// Asking also equips the column: the first call gives a separate column its close box and, on
// request, adds a Close button. Later calls find both in place and only report.
bool CDevControls::WindowClosed(bool addButton) {
  if (!IsValid()) return false;
  if (IsSeparate() && !m_closeBoxShown) {
    m_closeBoxShown = true;
    DrawCloseBox(true);
  }
  if (addButton && !m_closeButton.load()) {
    CButton* button = AddButton("   Close   ");
    // A refused button is not stored, so a later call tries again.
    if (button && button != &CButton::Empty()) {
      m_closeButton = button;
      button->Show(true);
    }
  }
  if (m_closed) return true;
  CButton* button = m_closeButton.load();
  return button && button->Pressed(true);
}

bool CDevControls::SetCloseable(bool closeable, bool closeButton) {
  if (!IsValid()) return false;
  if (closeable)
    WindowClosed(closeButton);
  else
    RemoveCloseBox();
  return true;
}

bool CDevControls::SetAutoCloseX(bool autoClose) {
  if (!IsValid()) return false;
  // An embedded column accepts the call but changes nothing.
  if (m_embedded) return true;
  if (!autoClose) RemoveCloseBox();
  // Sets a switch of the whole application and not of this column; m_autoClose keeps its value,
  // unlike in SetAutoClose.
  CQuorkit::SetAutoCloseOff(!autoClose);
  return true;
}

bool CDevControls::SetAutoClose(bool autoClose) {
  if (!IsValid()) return false;
  if (autoClose) {
    if (IsSeparate()) {
      m_closeBoxShown = true;
      DrawCloseBox(true);
    }
  } else {
    RemoveCloseBox();
  }
  // CloseBoxClicked reads this to decide whether a click also hides the window.
  m_autoClose = autoClose;
  if (stEngineWindow_t* record = m_window->GetEngineRecord(); record && record->engine)
    record->engine->SetKeepAlive(record, !autoClose);
  return true;
}

bool CDevControls::HasCloseBox() { return m_closeBoxShown; }

// [SECTION] Configuration

bool CDevControls::SetLocation(int x, int y) {
  if (!IsValid()) return false;
  m_window->SetWinLocation(x, y);
  return true;
}

bool CDevControls::SetNextY(int y) {
  if (!IsValid()) return false;
  // y counts from below the title bar. The sum is tested in long long, so the int addition after
  // it runs only on an accepted value.
  if (!PlaceAccepted((long long)y + BarOffset())) return false;  // past the size bound: refused
  m_nextY = y + BarOffset();
  return true;
}

bool CDevControls::SetTopMost(bool topMost) {
  if (!IsValid()) return false;
  // Remembered because UpdateLayout applies the stacking order again after each placement.
  m_topMost = topMost;
  if (topMost)
    m_window->SetTopMost(true);
  else
    m_window->BringToTop();
  return true;
}

bool CDevControls::Show(bool show) {
  if (!IsValid()) return false;
  // Cleared for both values: after Show(false), the first placed control no longer brings the
  // window up.
  m_showPending = false;
  m_window->Show(show);
  if (show) {
    // Showing the column again reopens it; hiding it leaves the closed state as it was.
    m_closed = false;
    m_closedMirror = false;
  }
  return true;
}

// Answers without a validity test: the pointer is set only after the constructor got a valid
// window, and Destroy does not clear it.
CWindow* CDevControls::GetWindow() { return m_window; }

bool CDevControls::ClearBackground() {
  if (!IsValid()) return false;
  if (m_transparent)
    m_window->UpdateBgFromParent(true);
  else
    m_window->Cls(-1, -1);
  return true;
}

bool CDevControls::SetBgColor(RgbColor color1, RgbColor color2, bool topBar) {
  if (!IsValid() || !color1.IsValid()) return false;
  // Read before m_topBarShown is overwritten, as the shift below applies only when the bar goes
  // from shown to hidden.
  bool wasShown = m_topBarShown;
  m_bg1 = color1;
  m_bg2 = color2.IsValid() ? color2 : color1;
  m_topBarShown = topBar;
  m_bgBitmap.Free();
  // With the bar gone the column can start higher, for example at 13 instead of 30 with an icon 17
  // high. Once items exist their positions are fixed, so the next one must not move up into them.
  if (m_items.empty() && wasShown && !topBar) m_nextY -= m_iconHeight;
  DrawTopBar(false);
  return true;
}

// Accepts two names, or one text such as "red,blue" when second is null. A missing or unknown
// second colour ends up equal to the first, which gives a plain background.
bool CDevControls::SetBgColor(const char* text, const char* second, bool topBar) {
  if (!text || !*text) return false;
  if (!IsValid()) return false;
  RgbColor c1(-1, -1, -1), c2(-1, -1, -1);
  auto lookup = [](const char* name) {
    bool found = false;
    RgbColor c = CQuorkit::GetColor(name, &found);
    return found ? c : RgbColor(-1, -1, -1);
  };
  if (!second) {
    const char* comma = std::strchr(text, ',');
    size_t length = std::strlen(text);
    // A comma at the very start or end separates nothing, so such a text is looked up whole.
    if (comma && comma != text && comma != text + length - 1) {
      CString first;
      first.SetN(text, (int)(comma - text));
      c1 = lookup(first.GetText());
      c2 = lookup(comma + 1);
    }
  }
  // If the part before the comma is not a colour, the entire text is tried as a single one.
  if (!c1.IsValid()) c1 = lookup(text);
  if (!c2.IsValid()) c2 = second ? lookup(second) : RgbColor(-1, -1, -1);
  return SetBgColor(c1, c2, topBar);
}

bool CDevControls::SetBgBitmap(const stBitmap24_t& bitmap, bool topBar, const kwType::ckw& options) {
  if (!IsValid() || bitmap.IsInvalid()) return false;
  stKwTable_t table{};
  kwType::BuildKwTable(&options, &table);
  const kwType::ckw* padY = table.Get(kwId::PadY);
  // An offset past the size bound is refused before anything changes.
  if (padY && !PlaceAccepted((long long)m_nextY + padY->Get<int32_t>())) return false;
  // Kept for the same shift as in SetBgColor, and likewise read before the new value goes in.
  bool wasShown = m_topBarShown;
  m_topBarShown = topBar;
  if (!bitmap.CopyTo(m_bgBitmap)) return false;
  if (m_items.empty() && wasShown && !topBar) m_nextY -= m_iconHeight;
  // Forced, so that an embedded column paints the picture too.
  DrawTopBar(true);
  // PadY is an offset from the current next position, added after any shift for a hidden bar.
  if (padY) m_nextY = ClampCoord((long long)m_nextY + padY->Get<int32_t>());
  return true;
}

// Trims control characters from both ends, drops carriage returns and joins runs of line feeds
// into one: "\r\n a\r\n\r\nb\n" becomes " a\nb". Spaces are kept, and bytes above 127 count as
// text because the trimming compares them unsigned.
CString CDevControls::CleanListText(const char* text) {
  CString out;
  if (!text || !*text) return out;
  const char* begin = text;
  const char* end = text + std::strlen(text);
  while (begin < end && (unsigned char)*begin < 32) begin++;
  while (end > begin && (unsigned char)end[-1] < 32) end--;
  // Gathered apart and appended once: a character at a time, each append would measure the text
  // so far again.
  std::string kept;
  kept.reserve((size_t)(end - begin));
  bool afterLineFeed = false;
  for (const char* p = begin; p < end; p++) {
    // Skipped without touching afterLineFeed, so line feeds with carriage returns between them
    // still count as one run.
    if (*p == '\r') continue;
    if (*p == '\n') {
      if (afterLineFeed) continue;
      afterLineFeed = true;
      kept.push_back('\n');
      continue;
    }
    afterLineFeed = false;
    kept.push_back(*p);
  }
  // AppendN takes an int length, so a longer text is cut at INT_MAX instead of wrapping to a
  // negative count.
  if (!kept.empty()) out.AppendN(kept.data(), (int)std::min<size_t>(kept.size(), INT_MAX));
  return out;
}

}  // namespace Quor
