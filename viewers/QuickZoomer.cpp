// The zoomable image window: creation and sizing, polling the window's mouse state, zooming about a
// point, placement against the window's edges, and drawing.
// Sections: Creation, Polling and zooming, Drawing, Window handler
#include "viewers/QuickZoomer.h"

#include <algorithm>

#include "app/CQuorkit.h"
#include "engine/LiveWindows.h"
#include "options/KwFactories.h"
#include "window/Window.h"

namespace Quor {

namespace {

const RgbColor kDefaultLabelColor{255, 255, 255};
// Used with the Border option until the zoom first rises above the fill zoom.
const RgbColor kBorderLabelColor{210, 210, 210};
// Smallest client side, in pixels, that Create lays out for and ResizedTo accepts.
constexpr int kMinClient = 25;

}  // namespace

// [SECTION] Creation

CQuickZoomer::CQuickZoomer(const stBitmap24_t* bitmap, int64_t position, int64_t size,
                           const kwType::ckw& options, bool linkNow) {
  // Set before Create, which may link the handler and so let events reach it.
  m_handler.zoomer = this;
  m_labelFont = "20";
  // A negative height is accepted and its absolute value used later; zero is refused because the
  // zooms divide by it. A refused bitmap never reaches Create, so no window is made.
  if (!bitmap || !bitmap->pixels || bitmap->IsInvalid() || bitmap->width <= 0 || bitmap->height == 0) return;
  m_bitmap = bitmap;
  Create(position, size, options, linkNow);
}

// Does nothing after a failed Create, so it can be called without checking first.
void CQuickZoomer::LinkHandler() {
  if (!m_invalid && m_window) m_window->SetMessageHandler(&m_handler, this);
}

CQuickZoomer::CQuickZoomer(stPaneTag_t, CWindow* pane, const stBitmap24_t* bitmap) {
  m_handler.zoomer = this;
  // Set before Init, because Redraw calls isValid, which chooses its test by m_pane. It also tells
  // the destructor to leave the supplied window alone.
  m_pane = m_suppliedWindow = true;
  m_labelFont = "20";
  Init(pane, bitmap);
}

// Borrows both the pane and the bitmap, which must outlive the zoomer's use of them. An early
// return leaves the zoomer without a window.
void CQuickZoomer::Init(CWindow* pane, const stBitmap24_t* bitmap) {
  if (!bitmap || !bitmap->pixels || bitmap->IsInvalid() || bitmap->width <= 0 || bitmap->height == 0) return;
  if (!pane || !pane->isValid() || pane == &CWindow::Fallback()) return;
  m_bitmap = bitmap;
  m_window = pane;
  m_bitmapWidth = bitmap->width;
  m_bitmapHeight = std::abs(bitmap->height);
  const SIZE client = pane->GetClientSize();
  m_clientWidth = std::max((int)client.cx, 1);
  m_clientHeight = std::max((int)client.cy, 1);
  m_centerX = m_clientWidth / 2;
  m_centerY = m_clientHeight / 2;
  // The whole image visible, never enlarged.
  m_fillZoom = m_clientWidth / m_bitmapWidth;
  // Takes the smaller of the two ratios: a 2000x1000 image in an 800x300 pane gets 0.4 from the
  // width, but that is 400 high, so the height's 0.3 is used.
  if (m_bitmapHeight * m_fillZoom > m_clientHeight) m_fillZoom = m_clientHeight / m_bitmapHeight;
  m_fillZoom = std::min(m_fillZoom, 1.0);
  // Drags pan the image; they must not move the panel.
  m_window->ReportMouseEvents(false);
  m_window->SetAutoUpdateRaw(0);
  m_window->GetDefaultFont(30);
  m_window->SetFgColor(RgbColor{220, 220, 220});
  // Must be cleared before Redraw, which returns at once while isValid is false.
  m_invalid = false;
  Fit();
  Redraw(false, false);
  m_window->Show(true);
}

// Only a window made by Create is closed; a pane stays with its supplier, and the bitmap is not
// freed in either case.
CQuickZoomer::~CQuickZoomer() {
  if (m_pane) return;
  if (m_window && !m_invalid) {
    // Unlink first, so no event reaches a zoomer that is going.
    m_window->AddMessageHandler(nullptr, nullptr);
    m_window->CloseWindow();
  }
  // Gives back the reference Create took on the entry, after the window has been closed.
  if (m_registry && m_entry) m_registry->ReleaseEntry(m_entry);
}

// Needs m_bitmap set. Reads the options, makes a hidden window, settles its size and fill zoom,
// then draws, links and shows it. Position and size are packed pairs whose halves may each be
// kZoomUnset. m_invalid is cleared only once the whole layout is known, so a failure to make the
// window leaves the zoomer invalid.
void CQuickZoomer::Create(int64_t position, int64_t size, const kwType::ckw& options, bool linkNow) {
  stKwTable_t table;
  kwType::BuildKwTable(&options, &table);
  auto flag = [&](int id) { return table.Flag(id); };
  auto text = [&](int id) { return table.Text(id); };

  double scale = 0.9;
  bool maximize = flag(kwId::Maximize);
  const bool border = flag(kwId::Border);
  const bool growFirstZoom = flag(kwId::GrowFirstZoom);
  m_labelColor = kDefaultLabelColor;
  m_labelFont = KeywordValueText(table, "20");
  if (const char* label = text(kwId::Label)) m_label = label;
  // The percentage is a share of the desktop, not of the image. Zero keeps 0.9, other values up to
  // 24 become 0.25, 50 becomes 0.5, and 100 or more maximizes a window first sized with 0.9.
  if (const kwType::ckw* e = table.Get(kwId::Percent)) {
    const int n = e->Get<int32_t>();
    if (n != 0 && n <= 24)
      scale = 0.25;
    else if (n >= 25 && n <= 99)
      scale = n / 100.0;
    else if (n >= 100)
      maximize = true;
  }
  if (const char* title = text(kwId::Title))
    m_title = title;
  else if (m_label.GetLength() > 0)
    m_title = m_label.GetText();
  // The Pos option replaces the position argument.
  if (const kwType::ckw* e = table.Get(kwId::Pos)) {
    const stKwIntPair_t p = e->Get<stKwIntPair_t>();
    position = PackPair(p.x, p.y);
  }
  // Both halves must be given; a position with only one set counts as none.
  const bool placed = PairLow(position) != kZoomUnset && PairHigh(position) != kZoomUnset;

  // The window starts hidden and is shown once it has its size and first picture.
  kwType::ckw hidden = kw::Hidden(true);
  kwType::ckw sysMenu = kw::UsingSysMenu(true);
  if (flag(kwId::UsingSysMenu)) hidden + sysMenu;
  CWindow* window =
      placed ? CQuorkit::BitmapWindowAt(POINT{PairLow(position), PairHigh(position)}, *m_bitmap, hidden)
             : CQuorkit::BitmapWindow(*m_bitmap, hidden);
  if (!window || !window->isValid() || window == &CWindow::Fallback()) return;
  m_window = window;
  m_window->SetAutoUpdateRaw(0);

  // An explicit size: both sides 20..5000, or one side 21..4999 with the other from the aspect.
  int wantW = PairLow(size), wantH = PairHigh(size);
  // The Size option replaces the argument as a whole: a side it leaves out becomes unset even if
  // the argument gave one.
  if (const kwType::ckw* e = table.Get(kwId::Size)) {
    const stKwSize_t s = e->Get<stKwSize_t>();
    wantW = s.hasWidth ? s.width : (s.hasFloatWidth ? (int)s.floatWidth : kZoomUnset);
    wantH = s.hasHeight ? s.height : (s.hasFloatHeight ? (int)s.floatHeight : kZoomUnset);
  }
  m_bitmapWidth = m_bitmap->width;
  m_bitmapHeight = std::abs(m_bitmap->height);
  const bool hasW = wantW != kZoomUnset && wantW != 0, hasH = wantH != kZoomUnset && wantH != 0;
  bool explicitSize = false;
  // With both sides given, one out of range rejects the pair, and the automatic size below is used
  // instead of a clamped one.
  if (hasW && hasH) {
    explicitSize = wantW >= 20 && wantW <= 5000 && wantH >= 20 && wantH <= 5000;
  } else if (hasW && wantW >= 21 && wantW <= 4999) {
    // The other side follows the aspect: width 800 for a 1600x1200 image gives height 600.
    wantH = (int)(wantW * m_bitmapHeight / m_bitmapWidth);
    explicitSize = true;
  } else if (hasH && wantH >= 21 && wantH <= 4999) {
    wantW = (int)(wantH * m_bitmapWidth / m_bitmapHeight);
    explicitSize = true;
  }
  if (border) m_labelColor = kBorderLabelColor;

  const SIZE desktop = CQuorkit::GetDesktopSize();
  int clientW, clientH;
  if (explicitSize) {
    clientW = wantW;
    clientH = wantH;
  } else {
    // The tighter direction decides. With Percent 50 on a 1920x1080 desktop, a 3840x1080 image
    // gets min(0.5, 0.25), so the client area is 960x270.
    const double s = std::min(desktop.cy * scale / m_bitmapHeight, desktop.cx * scale / m_bitmapWidth);
    clientW = (int)(m_bitmapWidth * s);
    clientH = (int)(m_bitmapHeight * s);
    // Without GrowFirstZoom the automatic size never exceeds the image, so a 300x200 image asks
    // for 300x200.
    if (!growFirstZoom) {
      clientW = std::min(clientW, (int)m_bitmapWidth);
      clientH = std::min(clientH, (int)m_bitmapHeight);
    }
  }

  // The key and entry are what isValid later compares; the destructor releases the entry.
  m_registry = m_window->AcquireLinkedWindowEntry(&m_key, &m_entry);
  clientW = std::max(clientW, kMinClient);
  clientH = std::max(clientH, kMinClient);
  m_clientWidth = clientW;
  m_clientHeight = clientH;
  if (m_title.GetLength() == 0) m_title = "Image Window";
  if (placed) m_window->SetWinLocation(PairLow(position), PairHigh(position));

  // The fill zoom makes the image cover the area it was sized for; a border leaves 50 pixels round.
  m_fillZoom = (int)(m_bitmapHeight * clientW / m_bitmapWidth) < clientH ? clientH / m_bitmapHeight
                                                                         : clientW / m_bitmapWidth;
  // Added after the fill zoom is worked out; done earlier, the image would grow into the margin.
  if (border) {
    clientW += 100;
    clientH += 100;
  }
  m_window->SetWindowSize(clientW, clientH, true);

  m_window->ReportMouseEvents(false);
  m_window->SetAutoUpdateRaw(0);
  m_window->GetDefaultFont(30);
  m_window->SetFgColor(RgbColor{220, 220, 220});
  // Layout uses the client size read back from the window, which may differ from the size
  // requested.
  const SIZE client = m_window->GetClientSize();
  m_clientWidth = std::max((int)client.cx, kMinClient);
  m_clientHeight = std::max((int)client.cy, kMinClient);
  m_centerX = m_clientWidth / 2;
  m_centerY = m_clientHeight / 2;
  m_window->SetWindowSize2(desktop, true);
  if (flag(kwId::NotResizable)) m_window->SetResizable(false);
  // Small images stay at their own size: a 10x10 image in the minimum 25x25 area has a fill zoom
  // of 2.5, which is cut to 1.
  if (!growFirstZoom && m_fillZoom > 1) m_fillZoom = 1;

  // The image is drawn at base + offset + drag: base centres it at the current zoom, offset holds
  // finished pans, and drag holds the one in progress.
  m_offsetX = m_offsetY = 0;
  m_dragX = m_dragY = 0;
  m_zoom = m_fillZoom;
  m_zoomedWidth = m_bitmapWidth * m_zoom;
  m_zoomedHeight = m_bitmapHeight * m_zoom;
  m_baseX = m_centerX - m_zoomedWidth / 2;
  m_baseY = m_centerY - m_zoomedHeight / 2;
  // Cleared before Redraw, which draws nothing while the zoomer is invalid.
  m_invalid = false;
  m_selfHandling = flag(kwId::Option232);
  Redraw(false, false);
  // Linked before Maximize, so the resulting size change can reach ResizedTo.
  if (linkNow) LinkHandler();
  if (maximize) m_window->Maximize();
  m_window->Show(true);
}

// A pane asks its window. An owned window must still be found under its key as the very entry
// acquired in Create, and that entry must be open.
bool CQuickZoomer::isValid() {
  if (m_pane) return !m_invalid && m_window && m_window->isValid();
  if (m_invalid || !m_registry || !m_entry) return false;
  return m_registry->Find(m_key) == m_entry && m_entry->open;
}

// Falls back to the shared window rather than null once the zoomer is not valid.
CWindow* CQuickZoomer::GetWindow() { return isValid() ? m_window : &CWindow::Fallback(); }

// Matches the last picture after a Redraw, because Redraw writes its corrected placement back into
// the offsets.
POINT CQuickZoomer::GetImageOrigin() const {
  return POINT{(int)(m_baseX + m_offsetX + m_dragX), (int)(m_baseY + m_offsetY + m_dragY)};
}

// Reading clears the flag, so each change is reported once; Poll sets it when it redraws for
// input.
bool CQuickZoomer::TakeChanged() {
  const bool changed = m_changed;
  m_changed = false;
  return changed;
}

// Null means no label. The change shows at the next Redraw.
void CQuickZoomer::SetLabel(const char* text) { m_label = text ? text : ""; }

// [SECTION] Polling and zooming

bool CQuickZoomer::Poll(bool force) {
  // Turns pending mouse input into view state, then redraws once for all of it. Returns true if it
  // redrew, or once after a resize.
  if (!isValid()) return false;
  bool changed = false, moving = false;
  if (m_window->MouseDragPending(0)) {
    m_window->CaptureMouse(true);
    const POINT now = m_window->MouseDragPos(), start = m_window->GetDragStartPos();
    // The drag is the whole distance from its start, replaced on each poll and not added up.
    m_dragX = now.x - start.x;
    m_dragY = now.y - start.y;
    changed = moving = true;
  }
  if (m_window->MouseDragEnded(0)) {
    m_window->ReleaseCapture();
    // Moving the drag into the offset leaves the sum unchanged, so the image stays put on release.
    m_offsetX += m_dragX;
    m_offsetY += m_dragY;
    m_dragX = m_dragY = 0;
    changed = true;
  }
  if (const stOptInt_t wheel = m_window->MouseWheelMoved(false); wheel.present) {
    const POINT at = m_window->GetMousePos();
    // A wheel value of 1 changes the zoom by 0.1, keeping the pixel under the mouse in place.
    SetZoomAt(m_zoom + wheel.value / 10.0, PackPair(at.x, at.y));
    changed = moving = true;
  }
  // Comes last, so a right click overrides a drag or wheel turn from the same poll.
  if (m_window->MouseRClicked(false)) {
    Fit();
  } else if (!changed && !force && !m_moving) {
    // Reached when nothing happened and the last frame was already a settled one. After a moving
    // frame, m_moving forces one more Redraw with moving false.
    const bool fitDone = m_fitDone;
    m_fitDone = false;
    return fitDone;
  }
  m_dragging = moving;
  m_changed = true;
  Redraw(moving, false);
  m_fitDone = false;
  return true;
}

// Changes the view state only; the caller redraws. The anchor is a packed client-area point, and
// the zoom is kept at 0.1 or m_minZoom, whichever is larger.
void CQuickZoomer::SetZoomAt(double zoom, int64_t anchor) {
  const double ax = PairLow(anchor), ay = PairHigh(anchor);
  const double oldZoom = m_zoom;
  if (zoom < 0.1) zoom = 0.1;
  if (zoom < m_minZoom) zoom = m_minZoom;
  // The pixel under the anchor is taken from where the image is drawn now, drag included, so a
  // wheel turn in the middle of a drag does not make the image jump.
  const int px = (int)((ax - (m_offsetX + m_baseX + m_dragX)) / oldZoom);
  const int py = (int)((ay - (m_offsetY + m_baseY + m_dragY)) / oldZoom);
  // The old zoom and base are replaced only now, because px and py were worked out from them.
  m_zoom = zoom;
  m_zoomedWidth = m_bitmapWidth * zoom;
  m_zoomedHeight = m_bitmapHeight * zoom;
  m_baseX = m_centerX - m_zoomedWidth / 2;
  m_baseY = m_centerY - m_zoomedHeight / 2;
  // A pane keeps its place when the anchor is off the image (over the bare margin round it).
  if (m_pane && (px < 0 || py < 0 || px > m_bitmapWidth - 1 || py > m_bitmapHeight - 1)) return;
  // Puts pixel px back under the anchor. A 1000-wide image in a 500-wide window at zoom 0.5, with
  // no pan, has pixel 200 at x 100. At zoom 1 the base is -250 and the offset 500 - 200 + (100 -
  // 250) = 150, so the image starts at -100 and pixel 200 is again at 100. The drag is subtracted
  // because drawing adds it.
  m_offsetX = m_zoomedWidth / 2 - px * zoom + (ax - m_clientWidth / 2.0) - m_dragX;
  m_offsetY = m_zoomedHeight / 2 - py * zoom + (ay - m_clientHeight / 2.0) - m_dragY;
}

// Drops all panning, a drag in progress included, and leaves the drawing to the caller.
void CQuickZoomer::Fit() {
  m_offsetX = m_offsetY = 0;
  m_dragX = m_dragY = 0;
  m_zoom = m_fillZoom;
  m_zoomedWidth = m_bitmapWidth * m_zoom;
  m_zoomedHeight = m_bitmapHeight * m_zoom;
  m_baseX = m_centerX - m_zoomedWidth / 2;
  m_baseY = m_centerY - m_zoomedHeight / 2;
}

// Redraw works out the zoomed size and base again from this window's own bitmap and centre, so
// what carries over is the zoom, offsets, drag and moving flag.
void CQuickZoomer::SetViewState(const stZoomViewState_t& s) {
  m_zoomedWidth = s.zoomedWidth;
  m_zoomedHeight = s.zoomedHeight;
  m_baseX = s.baseX;
  m_baseY = s.baseY;
  m_zoom = s.zoom;
  m_offsetX = s.offsetX;
  m_offsetY = s.offsetY;
  m_dragX = s.dragX;
  m_dragY = s.dragY;
  Redraw(s.moving, false);
}

stZoomViewState_t CQuickZoomer::GetViewState() const {
  return stZoomViewState_t{m_zoomedWidth, m_zoomedHeight, m_baseX, m_baseY, m_zoom,
                           m_offsetX,     m_offsetY,      m_dragX, m_dragY, m_moving};
}

void CQuickZoomer::ResizedTo(int width, int height) {
  // A smaller size keeps the old layout and only redraws.
  if (width >= kMinClient && height >= kMinClient) {
    m_clientWidth = width;
    m_clientHeight = height;
    m_offsetX = m_offsetY = 0;
    m_dragX = m_dragY = 0;
    m_centerX = width / 2;
    m_centerY = height / 2;
    const double fw = width / m_bitmapWidth, fh = height / m_bitmapHeight;
    double zoom;
    // The larger ratio becomes the fill zoom and the smaller one is shown now. A 1000x500 image in
    // a 500x400 window has ratios 0.5 and 0.8; 500 * 0.5 is under 400, so it is shown whole at
    // 0.5, and a later Fit goes to 0.8 and covers the window.
    if (m_bitmapHeight * fw >= height) {
      m_fillZoom = fw;
      zoom = fh;
    } else {
      m_fillZoom = fh;
      zoom = fw;
    }
    SetZoomAt(zoom, PackPair(m_centerX, m_centerY));
    // Makes the next idle Poll return true once, so a polling caller learns of the resize.
    m_fitDone = true;
  }
  // Forced, so the new size is presented even while updates are held.
  Redraw(false, true);
}

// [SECTION] Drawing

void CQuickZoomer::StopDragAtEdge(bool horizontal) {
  // horizontal names the direction that met the edge. The other direction's drag is saved in its
  // offset first: a drag of (40, 15) stopped sideways adds 15 to m_offsetY. The caller then sets
  // the offset of the stopped direction.
  if (horizontal)
    m_offsetY += m_dragY;
  else
    m_offsetX += m_dragX;
  m_dragX = m_dragY = 0;
  m_window->ResetMouseDrag();
}

// Corrects the zoom and placement before drawing and stores the result, so later polls start from
// what is on screen.
void CQuickZoomer::Redraw(bool moving, bool force) {
  if (!isValid()) return;
  // One-way: the border label colour does not come back when the zoom drops again.
  if (m_zoom > m_fillZoom) m_labelColor = kDefaultLabelColor;
  if (m_zoom <= m_minZoom) {
    m_zoom = m_minZoom;
    moving = false;
  }
  // Snaps near-unity zooms to exact size: 0.97 becomes 1.0. A wheel step of 0.1 still leaves the
  // range.
  if (m_zoom >= 0.95 && m_zoom <= 1.05) m_zoom = 1.0;
  // Worked out again because the zoom may just have changed.
  m_zoomedWidth = m_bitmapWidth * m_zoom;
  m_zoomedHeight = m_bitmapHeight * m_zoom;
  m_baseX = m_centerX - m_zoomedWidth / 2;
  m_baseY = m_centerY - m_zoomedHeight / 2;

  const double zw = m_zoomedWidth, zh = m_zoomedHeight;
  const double cw = m_clientWidth, ch = m_clientHeight;
  double x = m_baseX + m_offsetX + m_dragX;
  double y = m_baseY + m_offsetY + m_dragY;
  // Taken before the correction below. When it is false the image overlaps every edge, so neither
  // direction is moved and nothing can be bare.
  const bool uncovered = x >= 0 || y >= 0 || x + zw <= cw || y + zh <= ch;

  // An image narrower than the window stays centred; a drag across that direction is ignored
  // without ending it, so the other direction can still be dragged.
  // One direction at a time: pos is where the image starts, size its zoomed extent, client the
  // window's.
  auto keepOnScreen = [&](double& pos, double size, double client, double base, double& offset, int& drag,
                          bool horizontal) {
    if (size < client || (pos >= 0 && pos + size <= client)) {
      offset = 0;
      drag = 0;
      pos = base;
    } else if (pos > 0) {
      // The image's near edge has come inside the window, so it is pinned at 0; offset = -base
      // makes the stored sum agree.
      StopDragAtEdge(horizontal);
      offset = -base;
      pos = 0;
    } else if (pos + size < client) {
      // The far edge has come inside. With size 800, client 500 and base -150, a pos of -350 ends
      // at 450, so pos becomes -300 and offset -150.
      StopDragAtEdge(horizontal);
      pos = client - size;
      offset = pos - base;
    }
  };
  // If x stops the drag, m_dragY moves into m_offsetY; y was summed beforehand and that sum is
  // unchanged, so it is still right for the next call.
  keepOnScreen(x, zw, cw, m_baseX, m_offsetX, m_dragX, true);
  keepOnScreen(y, zh, ch, m_baseY, m_offsetY, m_dragY, false);

  // The background is drawn only where the image leaves some of the window bare: an image that
  // covers every pixel (edges exactly on the window's included) hides it anyway, and clearing a
  // whole window per frame would double the cost of showing a stream of frames.
  const RECT drawn{(int)x, (int)y, (int)x + (int)zw, (int)y + (int)zh};
  if (uncovered &&
      (drawn.left > 0 || drawn.top > 0 || drawn.right < m_clientWidth || drawn.bottom < m_clientHeight))
    m_window->Cls(RgbColor{64, 64, 64}, RgbColor{32, 32, 32});
  m_window->DisplayBitmapEx(*m_bitmap, POINT{drawn.left, drawn.top}, SIZE{(int)zw, (int)zh});

  // A pane has no title or label here and ignores held updates.
  if (m_pane) {
    m_window->Update(0);
    m_moving = false;
    return;
  }
  // The title is set only when the zoom differs from the last one written; 0.25 gives "name
  // (25%)".
  if (m_zoom != m_lastTitleZoom && m_title.GetLength() > 0) {
    CString title;
    title.Append(m_title.GetText());
    title.Append(" (");
    title.AppendInt((int)(m_zoom * 100));
    title.Append("%)");
    m_window->SetWindowTitle(title.GetText());
    m_lastTitleZoom = m_zoom;
  }
  // Drawn after the bitmap so it lies on top, centred and 10 pixels above the bottom.
  if (m_label.GetLength() > 0) {
    m_window->SetFont(m_labelFont.GetText());
    const SIZE size = m_window->GetTextSize(m_label.GetText());
    m_window->SetFgColor(m_labelColor);
    m_window->WriteXY((m_clientWidth - (int)size.cx) / 2, m_clientHeight - (int)size.cy - 10,
                      m_label.GetText());
  }
  // While updates are held the frame is drawn but only marked as pending, unless the call is
  // forced.
  if (m_holdUpdates && !force)
    m_updatePending = true;
  else
    m_window->Update(0);
  // Poll reads this to draw a final settled frame after movement stops.
  m_moving = moving;
}

// [SECTION] Window handler

int CQuickZoomer::WindowHandler::OnClose() {
  zoomer->OnClose();
  return 1;
}

int CQuickZoomer::WindowHandler::OnMouseWheel(int steps, int x, int y) {
  (void)steps, (void)x, (void)y;
  // Only passes on focus; the wheel movement itself is read by Poll through MouseWheelMoved.
  zoomer->OnFocus();
  return 1;
}

int CQuickZoomer::WindowHandler::OnWidgetMessage(void* sender, int message) {
  (void)sender;
  // Message 101 takes the same route as closing the window. Any other message forces a redraw, but
  // only in a self-handling zoomer.
  if (message == 101)
    zoomer->OnClose();
  else if (zoomer->m_selfHandling)
    zoomer->Poll(true);
  return 1;
}

int CQuickZoomer::WindowHandler::OnEvent() {
  // A true result from OnEvent ends the work here, so Poll is skipped for that event.
  if (!zoomer->OnEvent() && zoomer->m_selfHandling) zoomer->Poll(false);
  return 1;
}

int CQuickZoomer::WindowHandler::OnSysMenuItem(int id) {
  zoomer->OnMenuItem(id);
  return 1;
}

int CQuickZoomer::WindowHandler::OnSize(int width, int height) {
  (void)width, (void)height;
  // Without a finished layout there is nothing to resize.
  if (zoomer->m_invalid || !zoomer->m_window) return 1;
  // The client area is read from the window, and the passed width and height are not used.
  const SIZE client = zoomer->m_window->GetClientSize();
  zoomer->ResizedTo((int)client.cx, (int)client.cy);
  return 1;
}

int CQuickZoomer::WindowHandler::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  (void)wParam, (void)lParam, (void)result;
  // Only observes the message: result is left untouched and 0 is returned for every message.
  if (msg == WM_SETFOCUS) zoomer->OnFocus();
  return 0;
}

}  // namespace Quor
