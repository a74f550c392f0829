// The zoom box (thumbnail, view rectangle, zoom slider) and the controller that keeps a box and
// its zoomable window in step.
// Sections: Building the box, Polling the box, Controller
#include "viewers/ZoomBox.h"

#include <algorithm>

#include "app/CQuorkit.h"
#include "controls/Slider.h"
#include "options/KwFactories.h"
#include "viewers/QuickZoomer.h"
#include "window/Window.h"

namespace Quor {

namespace {

// Builds a small window with a thumbnail, a frame round the visible part and a zoom slider, and
// couples it to a zoomable window. UpdateBox only latches the user's actions as pending values;
// the controller's Poll takes them and turns them into zoom and offset changes on its target. The
// other way round, UpdateViewRect maps the target's view to thumbnail pixels. With the handler
// installed, a box event reaches Poll through the virtual Update; otherwise the caller polls.
// Drawing and slider calls refuse until Rebuild has run to its end once.
const char kSliderTip[] =
    "Set Zoom. Use Control-Key + MouseWheel for fine control.  Double-click on handle to set to 100% zoom.  "
    "Right-Click on image to reset to original zoom.";

// A negative height is accepted, which is why heights are read through std::abs further down.
bool Usable(const stBitmap24_t* b) {
  return b && b->pixels && !b->IsInvalid() && b->width > 0 && b->height != 0;
}

}  // namespace

// [SECTION] Building the box

CZoomBox::CZoomBox(const stBitmap24_t* bitmap, const kwType::ckw& options) {
  m_handler.box = this;
  m_thumbHandler.box = this;
  m_title = "Zoom Box";
  stKwTable_t table;
  kwType::BuildKwTable(&options, &table);
  // Read here because Rebuild ignores the options it is given.
  const kwType::ckw* hidden = table.Get(kwId::Hidden);
  m_createdHidden = hidden && hidden->Get<uint8_t>() != 0;
  if (!Usable(bitmap)) return;
  m_bitmap = bitmap;
  Rebuild(options);
}

CZoomBox::~CZoomBox() {
  // Both handlers are members of this box, so the windows' links to them are replaced before the
  // members go away.
  if (m_box && m_handlerInstalled) {
    m_box->AddMessageHandler(nullptr, nullptr);
    if (m_thumb) m_thumb->AddMessageHandler(nullptr, nullptr);
  }
  if (m_box && m_ownedByViewer) m_box->CloseWindow();
}

// Serves the first build and each change of bitmap: windows and slider are made once, then resized
// or moved. An early return leaves m_invalid as it was, so a failed first build stays invalid.
void CZoomBox::Rebuild(const kwType::ckw& options) {
  (void)options;
  const bool first = m_box == nullptr;
  // Mode 2 fits the image into 150 x 200 with its shape kept: 600 x 400 becomes 150 x 100, and the
  // box then measures 200 x 180.
  m_thumbBitmap = CQuorkit::ResizeBitmap(*m_bitmap, m_maxThumbWidth, m_maxThumbHeight, 2);
  if (!Usable(&m_thumbBitmap)) return;
  m_thumbWidth = m_thumbBitmap.width;
  m_thumbHeight = std::abs(m_thumbBitmap.height);
  m_boxWidth = m_thumbWidth + m_marginWidth;
  m_boxHeight = m_thumbHeight + m_marginHeight;

  if (first) {
    kwType::ckw size = kw::Size(SIZE{m_boxWidth, m_boxHeight});
    kwType::ckw hidden = kw::Hidden(true), o203 = kw::Option203(true), noUpdate = kw::NoAutoUpdate(true),
                tool = kw::ToolWindow(true);
    size + hidden + o203 + noUpdate + tool;
    CWindow* box = CQuorkit::NewWindow(m_title.GetText(), size);
    // The shared fallback window must not be adopted as the box, or the calls below would act on
    // it.
    if (!box || !box->isValid() || box == &CWindow::Fallback()) return;
    m_box = box;
    m_box->SetResizable(false);
  } else {
    m_box->SetWindowSize(m_boxWidth, m_boxHeight, true);
  }
  m_box->Cls(RgbColor{40, 145, 255}, RgbColor{0, 30, 128});

  if (!m_thumb) {
    kwType::ckw border = kw::Border(true), noUpdate = kw::NoAutoUpdate(true),
                transparent = kw::Transparent(true);
    border + noUpdate + transparent;
    CWindow* thumb = m_box->NewChildWindow(m_thumbX, m_thumbY, m_thumbWidth, m_thumbHeight, border);
    if (!thumb || !thumb->isValid() || thumb == &CWindow::Fallback()) return;
    m_thumb = thumb;
  } else {
    m_thumb->SetWindowSize(m_thumbWidth, m_thumbHeight, true);
  }

  // For a thumbnail 100 high this gives 100 + 23 + 10 = 133, which leaves 47 of the box's 180 rows
  // for the slider.
  const int sliderY = m_thumbHeight + m_thumbY + 10;
  if (!m_slider) {
    // Slider values are percent: 10 to 1500 stands for zoom 0.1 to 15.0.
    kwType::ckw title = kw::Title("Zoom"), style = kw::Style("small"), range = kw::Range(10, 1500);
    title + style + range;
    m_slider = m_box->NewSlider(10, sliderY, m_boxWidth - 20, title);
    if (m_slider) {
      m_slider->SetValueText("", "%");
      m_slider->SetTooltip(kSliderTip);
    }
  } else {
    m_slider->SetLocation(10, sliderY);
  }

  m_thumbScale = (double)m_thumbWidth / m_bitmap->width;
  if (first) {
    m_box->SetTopMost(true);
    m_box->ReportMouseEvents(true);
  }
  m_box->Update(0);
  // m_hidden starts out true, so a first build stays off the screen until Show(true); a
  // re-targeted box is shown here only if it was not hidden.
  if (!m_hidden && !m_createdHidden) m_box->Show(true);

  // Must be cleared before the calls below, which do nothing while it is set.
  m_invalid = false;
  RedrawThumb(true);
  if (!m_hidden) m_box->Show(true);
  m_createdHidden = false;
  m_viewX = m_viewY = 0;
  m_viewWidth = m_bitmap->width;
  m_viewHeight = std::abs(m_bitmap->height);
  DrawViewRect(nullptr);
  m_thumb->Update(0);
}

bool CZoomBox::SetBitmap(CWindow* window, const stBitmap24_t* bitmap) {
  (void)window;
  // A box whose first build made no window cannot be re-targeted.
  if (!Usable(bitmap) || !m_box) return false;
  m_bitmap = bitmap;
  Rebuild(kwType::kNoOptions);
  RedrawThumb(true);
  m_viewX = m_viewY = 0;
  m_viewWidth = bitmap->width;
  m_viewHeight = std::abs(bitmap->height);
  return true;
}

bool CZoomBox::RedrawThumb(bool update) {
  if (m_invalid || !m_thumb) return false;
  // The thumbnail goes first: it paints over the old frame, which DrawViewRect does not erase.
  m_thumb->DisplayBitmap(0, 0, m_thumbBitmap);
  DrawViewRect(nullptr);
  if (update) {
    m_thumb->Update(0);
    m_box->Update(0);
  }
  return true;
}

void CZoomBox::DrawRectLines(int x, int y, int w, int h, RgbColor color) {
  const stColorGradient_t c = stColorGradient_t::FromRgb(color);
  m_thumb->DrawLineFast(x, y, x + w, y, c, 1);
  m_thumb->DrawLineFast(x + w, y, x + w, y + h, c, 1);
  m_thumb->DrawLineFast(x, y, x, y + h, c, 1);
  // Runs one pixel past the top line's end to take in the lower right corner. The right and bottom
  // lines lie at x + w and y + h, so a frame at 0 in a 150 wide thumbnail can be at most 149 wide.
  m_thumb->DrawLineFast(x, y + h, x + w + 1, y + h, c, 1);
}

bool CZoomBox::DrawViewRect(const RECT* rect) {
  if (m_invalid || !m_thumb) return false;
  // right and bottom carry the width and height here, not coordinates; GetViewRect returns the
  // same form.
  if (rect) {
    m_viewX = rect->left;
    m_viewY = rect->top;
    m_viewWidth = rect->right;
    m_viewHeight = rect->bottom;
  }
  // A dark shadow one pixel down and right keeps the frame visible on light thumbnails.
  DrawRectLines(m_viewX + 1, m_viewY + 1, m_viewWidth, m_viewHeight, RgbColor{0, 0, 0});
  DrawRectLines(m_viewX, m_viewY, m_viewWidth, m_viewHeight, m_frameColor);
  return true;
}

bool CZoomBox::SetSliderPos(int position) {
  if (m_invalid || !m_slider || position < 0) return false;
  return m_slider->SetPos(position);
}

bool CZoomBox::SetTitle(const char* text) {
  if (m_invalid || !text || !*text) return false;
  return m_box->SetWindowTitle(text);
}

bool CZoomBox::Show(bool show) {
  if (m_invalid) return false;
  m_hidden = !show;
  return m_box->Show(show);
}

// Like the other Take calls, leaves its output alone when nothing is pending and keeps the action
// pending when peeking. A newer action overwrites one not yet taken.
bool CZoomBox::TakeWheel(int& value, bool peek) {
  if (!m_wheelPending) return false;
  value = m_wheelValue;
  if (!peek) m_wheelPending = false;
  return true;
}

bool CZoomBox::TakeDrag(POINT& at, bool peek) {
  if (!m_dragPending) return false;
  at = m_dragAt;
  if (!peek) m_dragPending = false;
  return true;
}

bool CZoomBox::TakeSlider(int& position, bool peek) {
  if (!m_sliderPending) return false;
  position = m_sliderValue;
  if (!peek) m_sliderPending = false;
  return true;
}

bool CZoomBox::TakeDoubleClick(bool peek) {
  if (!m_doubleClickPending) return false;
  if (!peek) m_doubleClickPending = false;
  return true;
}

void CZoomBox::InstallHandler(bool on) {
  if (!on || m_handlerInstalled || m_invalid) {
    if (!on) m_handlerInstalled = false;
    return;
  }
  m_box->AddMessageHandler(&m_handler, this);
  m_thumb->AddMessageHandler(&m_thumbHandler, this);
  m_handlerInstalled = true;
}

// [SECTION] Polling the box

bool CZoomBox::Update() { return UpdateBox(); }

bool CZoomBox::UpdateBox() {
  if (m_invalid) return false;
  bool changed = false;
  if (!m_ownedByViewer && m_box->CloseButtonPressed(false)) {
    m_box->Show(false);
    // Remembered so that a later change of bitmap does not bring the closed box back.
    m_hidden = true;
  }
  if (m_box->WindowClosing()) {
    m_closingPending = true;
    changed = true;
  }
  // The wheel over the thumbnail, or over the rest of the box.
  stOptInt_t wheel = m_thumb->MouseWheelMoved(false);
  if (!wheel.present) wheel = m_box->MouseWheelMoved(false);
  if (wheel.present) {
    m_wheelPending = true;
    m_wheelValue = wheel.value;
    changed = true;
  }
  if (m_thumb->MouseDragEvent(true, 0)) {
    // Capture keeps the drag going when the mouse leaves the thumbnail.
    m_thumb->CaptureMouse(true);
    const POINT p = m_thumb->GetMousePos();
    // Centres the frame on the mouse, then keeps it inside: with a frame 50 wide in 150, mouse x
    // 100 gives 75, while 140 gives 115, cut to 99. m_dragAt keeps the uncut mouse point.
    int x = std::max(0, (int)p.x - m_viewWidth / 2), y = std::max(0, (int)p.y - m_viewHeight / 2);
    x = std::min(x, m_thumbWidth - m_viewWidth - 1);
    y = std::min(y, m_thumbHeight - m_viewHeight - 1);
    m_viewX = x;
    m_viewY = y;
    m_dragPending = true;
    m_dragAt = p;
    changed = true;
  }
  if (int position = 0; m_slider && m_slider->Moved(position, false)) {
    m_sliderPending = true;
    m_sliderValue = position;
    changed = true;
  }
  if (m_slider && m_slider->HandleDoubleClicked(false)) {
    m_doubleClickPending = true;
    changed = true;
  }
  DrawViewRect(nullptr);
  return changed;
}

int CZoomBox::WindowHandler::OnEvent() {
  box->Update();
  return 1;
}

bool CImageZoomer::CSubZoomBox::TakeClosing() { return isValid() && GetBoxWindow()->WindowClosing(); }

// Leaves m_handlerInstalled unset, so Update still polls the box alone and the destructor does not
// touch these links. Needs a built box.
void CImageZoomer::CSubZoomBox::LinkToWindow(CWindowHandler* boxHandler, CWindowHandler* thumbHandler,
                                             void* user) {
  GetBoxWindow()->AddMessageHandler(boxHandler, user);
  GetThumbWindow()->AddMessageHandler(thumbHandler, user);
}

bool CImageZoomer::CSubZoomBox::Update() {
  // Poll calls UpdateBox, not Update, or the two would call each other without end.
  if (m_handlerInstalled && owner) return owner->Poll(false);
  return UpdateBox();
}

// [SECTION] Controller

CImageZoomer::CImageZoomer(CQuickZoomer* first, const kwType::ckw& options) {
  m_title = "Image Zoomer";
  SetTarget(first, options);
}

CImageZoomer::CImageZoomer(stPaneTag_t, CQuickZoomer* pane) {
  m_title = "Image Zoomer";
  // Set before SetTarget, which reads it to mark the new box as the viewer's.
  m_pane = true;
  SetTarget(pane);
  if (m_box) {
    m_box->Show(true);
    UpdateTitle();
  }
}

CImageZoomer::~CImageZoomer() { delete m_box; }

bool CImageZoomer::SetTarget(CQuickZoomer* zoomer, const kwType::ckw& options) {
  m_target = zoomer;
  m_bitmap = zoomer ? zoomer->GetBitmap() : nullptr;
  m_noTarget = !zoomer || !zoomer->isValid();
  if (m_noTarget) return false;
  if (m_box) {
    m_box->SetBitmap(zoomer->GetWindow(), m_bitmap);
  } else {
    m_box = new CSubZoomBox(m_bitmap, options);
    m_box->owner = this;
    if (m_pane) m_box->SetOwnedByViewer();
  }
  m_viewX = m_viewY = 0;
  m_viewWidth = m_bitmap->width;
  m_viewHeight = std::abs(m_bitmap->height);
  // The frame is worked out before the redraw, so that the thumbnail is restored and the new frame
  // drawn over it.
  UpdateViewRect();
  m_box->RedrawThumb(true);
  m_box->SetSliderPos((int)(zoomer->GetZoom() * 100));
  return true;
}

void CImageZoomer::Follow(CQuickZoomer* zoomer, bool force) {
  if (m_noTarget || !m_target) return;
  if (!zoomer) {
    if (m_box) m_box->Hide(true);
    m_target = nullptr;
    m_noTarget = true;
    return;
  }
  // The box stays with a window the user is working in.
  if (!force && m_target->isValid() && GetFocus() == m_target->GetWindow()->GetWindowHandle()) return;
  SetTarget(zoomer);
  UpdateTitle();
}

bool CImageZoomer::UpdateViewRect() {
  if (m_noTarget || !m_target || !m_box || !m_bitmap) return false;
  const stZoomViewState_t s = m_target->GetViewState();
  const SIZE client = m_target->GetClientSize();
  const SIZE thumb = m_box->GetThumbSize();
  const double scale = m_box->GetThumbScale();
  const double zw = s.zoomedWidth, zh = s.zoomedHeight;
  const double bw = m_bitmap->width, bh = std::abs(m_bitmap->height);
  // The image's top-left corner in client pixels; it is negative once the image reaches past the
  // window's left or top edge.
  const double x = s.dragX + s.offsetX + s.baseX, y = s.dragY + s.offsetY + s.baseY;
  // Example: a 600 x 400 image zoomed to 1200 x 800 in a 600 x 400 window, scale 0.25, x = -300,
  // thumbnail 150 wide: width is 600 * 0.5 * 0.25 = 75 and left is 300 / 1200 * 150 = 37. An image
  // that fits whole gives 150, cut to 149 below.
  int width = (int)(bw * std::min(1.0, client.cx / zw) * scale);
  int height = (int)(bh * std::min(1.0, client.cy / zh) * scale);
  const int left = (int)std::min((double)thumb.cx, std::max(0.0, -x / zw * thumb.cx));
  const int top = (int)std::min((double)thumb.cy, std::max(0.0, -y / zh * thumb.cy));
  if (left + width >= thumb.cx) width = thumb.cx - left - 1;
  if (top + height >= thumb.cy) height = thumb.cy - top - 1;
  m_viewX = left;
  m_viewY = top;
  m_viewWidth = width;
  m_viewHeight = height;
  const RECT r{left, top, width, height};
  return m_box->DrawViewRect(&r);
}

bool CImageZoomer::UpdateTitle() {
  if (!m_box || m_noTarget || !m_target) return false;
  CString title;
  title.Append(m_title.GetText());
  title.Append(" (");
  title.AppendInt((int)(m_target->GetZoom() * 100));
  title.Append("%)");
  return m_box->SetTitle(title.GetText());
}

void CImageZoomer::InstallBoxHandler() {
  if (m_box) m_box->InstallHandler(true);
}

bool CImageZoomer::Poll(bool force) {
  if (m_noTarget || !m_target || !m_box) return false;
  CQuickZoomer* t = m_target;
  bool changed = t->TakeChanged();
  // Taken before the zoomer is polled, so that a zoom made in its own window moves the slider too.
  const double zoomBefore = t->GetZoom();
  if (t->Poll(force)) changed = true;
  if (m_box->UpdateBox()) changed = true;
  const SIZE client = t->GetClientSize();
  const int64_t centre = PackPair(client.cx / 2, client.cy / 2);

  int value = 0;
  if (m_box->TakeWheel(value, false)) {
    // The wheel adds to the zoom: a value of 2 takes 1.0 to 1.2, about the middle of the window.
    t->SetZoomAt(t->GetZoom() + value / 10.0, centre);
    t->Poll(true);
  }
  POINT at{};
  if (m_box->TakeDrag(at, false)) {
    stZoomViewState_t s = t->GetViewState();
    const SIZE thumb = m_box->GetThumbSize();
    // Brings the clicked spot to the window's centre: at x 100 of 150 with a zoomed width of 1200,
    // the spot lies at 800, 200 past the middle, so the offset is -200.
    s.offsetX = -(at.x * s.zoomedWidth / thumb.cx - s.zoomedWidth / 2);
    s.offsetY = -(at.y * s.zoomedHeight / thumb.cy - s.zoomedHeight / 2);
    s.moving = true;
    t->SetViewState(s);
  }
  if (m_box->TakeSlider(value, false)) {
    t->SetZoomAt(value / 100.0, centre);
    t->Poll(true);
  }
  if (m_box->TakeDoubleClick(false)) {
    t->SetZoomAt(1.0, centre);
    t->Poll(true);
  }
  if (t->GetZoom() != zoomBefore) m_box->SetSliderPos((int)(t->GetZoom() * 100));
  // Runs after the box's actions are applied, so the frame and title show the resulting view.
  if (changed) {
    UpdateViewRect();
    m_box->RedrawThumb(true);
    UpdateTitle();
  }
  return changed;
}

}  // namespace Quor
