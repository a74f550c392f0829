// The before/after compare window: building it, keeping its panes in step, laying it out again
// after a resize, closing and freeing it, and the handle a script keeps.
// Sections: Panes, Building the viewer, Polling and layout, Closing, Handle, Load-time objects
#include "viewers/BeforeAfter.h"

#include <algorithm>

#include "app/AppLoadTime.h"
#include "app/CQuorkit.h"
#include "engine/CWinEngine.h"
#include "engine/LiveWindows.h"
#include "image/BuiltinPackages.h"
#include "image/PgrPackage.h"
#include "options/KwFactories.h"
#include "window/Window.h"

namespace Quor {

namespace {

const char kDefaultTitle[] = "Quorkit Before & After Image";
const char kWatermarkPath[] = "c:\\quorkit\\graphics\\watermark-100x20-75p.bmp";

// A negative height passes, so code that uses a bitmap's height as a size takes its absolute value
// first.
bool Usable(const stBitmap24_t* b) {
  return b && b->pixels && !b->IsInvalid() && b->width > 0 && b->height != 0;
}

CWinEngine* Engine() {
  CQuorkit* app = CQuorkit::GetStaticQuorkit();
  return app ? app->GetEngine() : nullptr;
}

std::atomic<int> g_liveViewers{0};

// CWindow::Fallback() is an object with an address, so a null test alone would take it for a real
// window.
bool Live(CWindow* w) { return w && w != &CWindow::Fallback() && w->isValid(); }

// The zoom that shows the whole image in a client area of that size, never enlarged.
double WholeImageZoom(SIZE client, double bitmapWidth, double bitmapHeight) {
  // The width sets the zoom first and the height lowers it if the result is still too tall. An
  // 800x1000 bitmap in a 400x300 client gives 0.5, then 500 > 300 brings it to 0.3. A 200x100
  // bitmap gives 2.0 and is cut to 1.0.
  double zoom = client.cx / bitmapWidth;
  if (bitmapHeight * zoom > client.cy) zoom = client.cy / bitmapHeight;
  return std::min(zoom, 1.0);
}

}  // namespace

// [SECTION] Panes

void stZoomView_t::ResetToZoom(double zoom) {
  if (!isValid()) return;
  const SIZE client = m_window->GetClientSize();
  // A pane with no client area counts as 1 by 1, so the sizes kept here are never zero.
  m_clientWidth = std::max((int)client.cx, 1);
  m_clientHeight = std::max((int)client.cy, 1);
  m_centerX = m_clientWidth / 2;
  m_centerY = m_clientHeight / 2;
  m_offsetX = m_offsetY = 0;
  m_dragX = m_dragY = 0;
  m_fillZoom = m_zoom = zoom;
  Fit();
  Redraw(false, true);
}

namespace Primerlets {

// [SECTION] Building the viewer

ImageZoomerBeforeAfter::ImageZoomerBeforeAfter(const char* title, const stBitmap24_t* before,
                                               const stBitmap24_t* after, const kwType::ckw& options) {
  // The handlers use this pointer without a null test, so it is set before Create can link them.
  m_handler.viewer = m_boxHandler.viewer = m_thumbHandler.viewer = this;
  // Counted before Create, so a viewer that failed to build is counted too until its destructor
  // takes it off again.
  g_liveViewers++;
  m_errorText = "There were no errors.";
  m_headerFont = "22";
  Create(title, before, after, options);
}

// The object stays constructed after a failure: HasError tells the owner, Poll returns at once,
// and the destructor frees what had been made so far.
void ImageZoomerBeforeAfter::Fail(const char* text) {
  m_errorText = text;
  m_error = true;
}

bool ImageZoomerBeforeAfter::Create(const char* title, const stBitmap24_t* before, const stBitmap24_t* after,
                                    const kwType::ckw& options) {
  if (!Usable(before) || !Usable(after)) return Fail("Either Before or After Image was not valid."), false;
  // Only the magnitudes of the heights are compared, so 640x480 and 640x-480 count as one size.
  if (before->width != after->width || std::abs(before->height) != std::abs(after->height))
    return Fail("Bitmaps must be the same size."), false;
  const int width = before->width, height = std::abs(before->height);
  // The panes show these copies, so the caller's bitmaps need not outlive the call and the flip
  // for Reversed leaves them untouched.
  m_before = CBitmap(stBitmap24_t::Make(width, height));
  m_after = CBitmap(stBitmap24_t::Make(width, height));
  if (!Usable(&m_before) || !Usable(&m_after))
    return Fail("Could not allocate new bitmaps for Before and After Images"), false;
  m_before.CopyFrom(*before, POINT{0, 0}, POINT{0, 0}, SIZE{width, height});
  m_after.CopyFrom(*after, POINT{0, 0}, POINT{0, 0}, SIZE{width, height});

  stKwTable_t table;
  kwType::BuildKwTable(&options, &table);
  auto flag = [&](int id) { return table.Flag(id); };
  auto text = [&](int id) { return table.Text(id); };

  SIZE desktop = CQuorkit::GetDesktopSize();
  if (desktop.cx < 1 || desktop.cy < 1) desktop = SIZE{1920, 1080};
  const char* windowTitle = text(kwId::WindowTitle);
  if (!windowTitle) windowTitle = text(kwId::Title);
  m_title = windowTitle ? windowTitle : kDefaultTitle;
  if (const char* header = text(kwId::DialogName))
    m_header = header;
  else if (const char* label = text(kwId::Label))
    m_header = label;
  CString font;
  if (GetFontText(table, font)) m_headerFont = font.GetText();
  m_beforeLabel = text(kwId::BeforeTitle) ? text(kwId::BeforeTitle) : "Original Image";
  m_afterLabel = text(kwId::AfterTitle) ? text(kwId::AfterTitle) : "Result Image";
  m_watermarkOn = flag(kwId::Watermark);
  // A viewer that stays on screen when closed only while no script waits on it.
  if (flag(kwId::NoClose)) m_hideOnClose = false;
  m_maximize = flag(kwId::Maximize);
  m_reversed = flag(kwId::Reversed);
  // A percent of 20 is raised to 0.35, 60 gives 0.6, and 100 maximises. Zero or a negative value
  // is ignored and the default 0.85 stays.
  if (const kwType::ckw* e = table.Get(kwId::Percent); e && e->Get<int32_t>() > 0) {
    const int n = e->Get<int32_t>();
    if (n < 35)
      m_sizeFactor = 0.35;
    else if (n > 99)
      m_maximize = true;
    else
      m_sizeFactor = n / 100.0;
  }
  // A 1920x1080 desktop at 0.6 gives a client area of 1152x648.
  const int clientW = std::min((int)desktop.cx, (int)(desktop.cx * m_sizeFactor));
  const int clientH = std::min((int)desktop.cy, (int)(desktop.cy * m_sizeFactor));
  if (m_reversed) {
    m_before.FlipVertical();
    m_after.FlipVertical();
  }

  // The window is opened hidden and without automatic updates, so the header and panes can be
  // built before Update and Show present them.
  kwType::ckw size = kw::Size(SIZE{clientW, clientH}), hidden = kw::Hidden(true),
              noUpdate = kw::NoAutoUpdate(true), resize = kw::ResizeOk(true),
              titleOption = kw::Title(m_title.GetText());
  size + hidden + noUpdate + resize + titleOption;
  CWindow* window = CQuorkit::NewWindow(size);
  if (!Live(window)) return Fail("Could not open the window."), false;
  m_window = window;
  m_hwnd = window->GetWindowHandle();
  m_window->SetPrimaryWindow(true);
  // New windows hide themselves on a close press; this one decides for itself when it polls.
  m_window->SetHideOnClosePress(0);
  // The entry taken here is held for the viewer's whole life; the destructor releases it.
  m_windowRegistry = m_window->AcquireLinkedWindowEntry(&m_windowKey, &m_windowEntry);

  if (m_watermarkOn) {
    int error = 0;
    // A failed read does not stop the viewer: the watermark is drawn only if Usable accepts it.
    m_watermark = CQuorkit::ReadImageFile(kWatermarkPath, &error);
  }
  if (const stBuiltinPackage_t* package = FindBuiltinPackage(kPkgBeforeAfter)) {
    bool ok = false;
    m_background = CQuorkit::GetPackageBitmap("image", package->data, &ok);
    if (!ok) m_background = CBitmap();
  }
  if (Usable(&m_background)) m_window->DisplayBitmap(0, 0, m_background);

  // A title passed as an argument wins over the DialogName and Label options. With none of them
  // the header is empty and the panes move up into its place.
  m_header = title && *title ? CString(title) : m_header;
  DrawHeader();
  const SIZE client = m_window->GetClientSize();
  const int w = (int)client.cx, h = (int)client.cy;
  // The 120 is a margin of 50 on each side and a gap of 20. A client width of 1632 gives panes of
  // 756, the left at 50 and the right at 826, ending at 1582.
  const int paneWidth = std::max((w - 120) / 2, 100);
  m_paneTop = m_headerHeight > 0 ? m_headerHeight + 35 : 20;
  // The panes end 50 above the client's bottom with or without a header. With a height of 918 and
  // a header of 30, the top is 65 and the height 803; without a header they are 20 and 848; both
  // end at 868. The minimum of 50 gives up that margin in a very low window.
  const int paneHeight = std::max(h + 20 + (m_headerHeight > 0 ? 45 - m_headerHeight : 60) - 150, 50);
  if (Usable(&m_watermark))
    m_window->DisplayBitmap(w - m_watermark.width - 5, h - std::abs(m_watermark.height) - 5, m_watermark);

  auto pane = [&](int x, const CString& label) {
    kwType::ckw border = kw::ThickBorder(true), labelOption = kw::Label(label.GetText()),
                labelFont = kw::LabelFont(16), pad = kw::PadY(5);
    border + labelOption + labelFont + pad;
    CWindow* p = m_window->NewChildWindow(x, m_paneTop, paneWidth, paneHeight, border);
    return Live(p) ? p : nullptr;
  };
  m_leftPane = pane(50, m_beforeLabel);
  m_rightPane = pane(paneWidth + 70, m_afterLabel);
  // The main window is kept on this failure, and the destructor closes it.
  if (!m_leftPane || !m_rightPane) return Fail("Could not open the window."), false;
  m_leftView = new stZoomView_t(m_leftPane, &m_before);
  m_rightView = new stZoomView_t(m_rightPane, &m_after);
  // Only the left view is put under the controller. Poll reads the right view itself and copies
  // the view state between the two.
  m_controller = new stPaneZoomer_t(m_leftView);

  // The window is centred across, but at most 200 from the left, and sits above the middle. On a
  // 1920x1080 desktop, a 1152x648 client gives x = 384, cut to 200, and y = 216 * 6 / 10 = 129.
  const int x = std::min(((int)desktop.cx - clientW) / 2, 200);
  const int y = std::clamp(((int)desktop.cy - clientH) / 2 * 6 / 10, 0, 200);
  m_window->SetWinLocation(x, y);
  m_window->Update(0);
  if (m_sizeFactor >= 1 || m_maximize) m_window->Maximize();
  m_window->Show(true);
  UpdateTitle();
  // The sizing above is not a resize to answer: the panes were laid out for it.
  if (!m_maximize) m_window->WindowResized(false);

  // The live entry is added only after every step that can fail, so a viewer with an error has
  // none. m_registry is set only together with an entry.
  CWindowRegistry* registry = CQuorkit::GetLiveWindowRegistry();
  if (registry) {
    m_liveKey = registry->NewTempKey();
    m_liveEntry = registry->Add(m_liveKey);
    m_registry = m_liveEntry ? registry : nullptr;
  }
  // Linking comes last because events may call Poll from here on, and Poll needs the views, the
  // controller and the window in place.
  if (flag(kwId::Option232)) {
    m_window->SetMessageHandler(&m_handler, this);
    if (stPaneZoomBox_t* box = m_controller->GetBox(); box && box->isValid()) {
      box->LinkToWindow(&m_boxHandler, &m_thumbHandler, this);
    }
    m_handlersLinked = true;
  }
  return true;
}

// Call this before working out the panes: it sets m_headerHeight, which their top and height
// depend on. The text is measured in the font it was drawn with.
void ImageZoomerBeforeAfter::DrawHeader() {
  if (m_header.GetLength() == 0) {
    m_headerHeight = 0;
    return;
  }
  kwType::ckw centre = kw::CenterX(true), font = kw::Font(m_headerFont.GetText());
  centre + font;
  m_window->WriteXY(0, 15, m_header.GetText(), centre);
  const SIZE size = m_window->GetTextSize(m_headerFont.GetText(), m_header.GetText());
  m_headerWidth = (int)size.cx;
  m_headerHeight = (int)size.cy;
  m_headerPlaced = true;
}

void ImageZoomerBeforeAfter::UpdateTitle() {
  if (!m_rightView) return;
  const double zoom = m_rightView->GetZoom();
  // m_lastTitleZoom starts at -1, so the first call writes the title; later calls write it only
  // when the zoom differs. The percentage is cut, not rounded: 0.756 shows as 75%.
  if (zoom == m_lastTitleZoom) return;
  m_lastTitleZoom = zoom;
  CString title;
  if (m_title.GetLength() > 0) {
    title.Append(m_title.GetText());
    title.Append(" (");
    title.AppendInt((int)(zoom * 100));
    title.Append("%)");
  } else {
    title.Append("Zoom ");
    title.AppendInt((int)(zoom * 100));
    title.Append("%");
  }
  m_window->SetWindowTitle(title.GetText());
}

// [SECTION] Polling and layout

bool ImageZoomerBeforeAfter::BoxClosing() {
  stPaneZoomBox_t* box = m_controller ? m_controller->GetBox() : nullptr;
  return box && box->TakeClosing();
}

void ImageZoomerBeforeAfter::Relayout() {
  // The background goes first because the header and the watermark are drawn over it.
  if (Usable(&m_background)) m_window->DisplayBitmap(0, 0, m_background);
  DrawHeader();
  const SIZE client = m_window->GetClientSize();
  const int w = (int)client.cx, h = (int)client.cy;
  int paneHeight = h + 20 + (m_headerHeight > 0 ? 45 - m_headerHeight : 60) - 150;
  // A client height of 100 without a header gives 30, which is raised to 50. The watermark is then
  // left out, as there is no room kept free below the panes.
  const bool raised = paneHeight < 50;
  if (raised) paneHeight = 50;
  const int paneWidth = std::max((w - 120) / 2, 100);
  m_leftPane->SetWindowSize(paneWidth, paneHeight, true);
  m_rightPane->SetWindowSize(paneWidth, paneHeight, true);
  m_rightPane->SetWinLocation(m_leftPane->GetWindowSize(true).cx + 62, m_paneTop);
  m_leftPane->SetWindowLabel(nullptr);
  m_rightPane->SetWindowLabel(nullptr);
  if (Usable(&m_watermark) && !raised && paneWidth >= 100)
    m_window->DisplayBitmap(w - m_watermark.width - 5, h - std::abs(m_watermark.height) - 5, m_watermark);
  m_window->Update(0);
}

bool ImageZoomerBeforeAfter::Poll(bool force, bool& deleteRequest) {
  deleteRequest = false;
  // Once the free is posted, later events must do nothing here. deleteRequest is already false, so
  // they cannot ask again.
  if (m_deletePosted || m_error || !m_window || !m_leftView || !m_rightView || !m_controller) return false;
  UpdateTitle();
  if (m_window->WindowResized(false)) {
    Relayout();
    // One zoom, taken from the right pane, is given to both views so that they still match after
    // the resize.
    const double zoom = WholeImageZoom(m_rightPane->GetClientSize(), m_after.width, std::abs(m_after.height));
    m_rightView->ResetToZoom(zoom);
    m_leftView->ResetToZoom(zoom);
    m_controller->Poll(true);
  }
  bool changed = false;
  // The right pane is polled first and its view copied to the left before the controller polls.
  // Copying back afterwards therefore returns the right pane's own change, with whatever the
  // controller added, instead of undoing it.
  if (m_rightView->Poll(force)) {
    m_leftView->CopyViewFrom(*m_rightView);
    // The box's slider follows a zoom made in the right pane too.
    if (stPaneZoomBox_t* box = m_controller->GetBox()) box->SetSliderPos((int)(m_leftView->GetZoom() * 100));
    changed = true;
  }
  // The left pane and its box follow the right one's change through a forced poll.
  const bool rightChanged = m_rightView->TakeChanged();
  if (m_controller->Poll(force || rightChanged)) {
    m_rightView->CopyViewFrom(*m_leftView);
    changed = true;
  }
  if (changed) UpdateTitle();

  if (!m_state->closed.load()) {
    // Kept in a local so that the box's flag is taken even when the window is closing too, and so
    // that the cause can be recorded below.
    const bool boxClosing = BoxClosing();
    if (m_window->WindowClosing() || boxClosing) {
      if (boxClosing) m_state->boxClosing = true;
      m_state->closed = true;
      // With NoClose set, a visible window stays on screen after a close press unless a script is
      // waiting; the viewer still counts as closed.
      if (m_hideOnClose || !m_window->isVisible() || CQuorkit::IsWaiting()) {
        m_window->Show(false);
        if (stPaneZoomBox_t* box = m_controller->GetBox()) box->Show(false);
      }
      // A wait returns at once.
      CQuorkit::PostMainWindowEvent();
    }
  }
  // Tested on each full poll, not just the one that saw the close, because a handle may set
  // deleteOnClose later and then send message 101.
  if (m_state->closed.load() && m_state->deleteOnClose.load()) deleteRequest = true;
  return changed;
}

// [SECTION] Closing

int ImageZoomerBeforeAfter::WindowHandler::OnEvent() {
  bool deleteRequest = false;
  viewer->Poll(false, deleteRequest);
  // This handler is a member of the viewer, so deleting the viewer here would destroy the handler
  // while it is still running.
  if (deleteRequest) viewer->DeleteLater();
  return 1;
}

int ImageZoomerBeforeAfter::WindowHandler::OnWidgetMessage(void* sender, int message) {
  (void)sender;
  // Message 101 forces a poll, which frees the viewer only if it is closed and deleteOnClose is
  // set. Message 100 closes and frees it whatever its state.
  if (message == 101) {
    bool deleteRequest = false;
    viewer->Poll(true, deleteRequest);
    if (deleteRequest) viewer->DeleteLater();
  } else if (message == 100) {
    viewer->DeleteLater();
  }
  return 1;
}

void ImageZoomerBeforeAfter::DeleteLater() {
  // Several handlers and messages can ask for the free; this guard lets only the first one post
  // it.
  if (m_deletePosted) return;
  m_deletePosted = true;
  m_state->closed = true;
  if (m_window) m_window->Show(false);
  if (m_controller && m_controller->GetBox()) m_controller->GetBox()->Show(false);
  // Closed for every handle at once; the memory goes once the running handler has returned.
  if (m_registry && m_liveEntry) {
    m_registry->CloseEntry(m_liveEntry);
    // Cleared so that the destructor does not close the same entry a second time.
    m_liveEntry = nullptr;
  }
  CQuorkit::PostMainWindowEvent();
  ImageZoomerBeforeAfter* self = this;
  GuiCallable* free = new GuiCallable([self] { delete self; });
  CWinEngine* engine = Engine();
  if (!engine || !engine->PostToGuiThread(free)) {
    // With no engine left to run it, the viewer is kept rather than freed under a handler.
    delete free;
  }
}

ImageZoomerBeforeAfter::~ImageZoomerBeforeAfter() {
  if (m_window && !m_error) m_window->Show(false);
  if (m_controller && m_controller->GetBox()) m_controller->GetBox()->Show(false);
  m_state->closed = true;
  if (m_registry && m_liveEntry) m_registry->CloseEntry(m_liveEntry);
  if (m_windowRegistry && m_windowEntry) m_windowRegistry->ReleaseEntry(m_windowEntry);
  // The handlers are members of this object, so the windows must let go of them before it is gone.
  // The flag is set only after the window and the controller were made, so neither needs a null
  // test here.
  if (m_handlersLinked) {
    m_window->AddMessageHandler(nullptr, nullptr);
    if (stPaneZoomBox_t* box = m_controller->GetBox(); box && box->isValid()) {
      box->GetBoxWindow()->AddMessageHandler(nullptr, nullptr);
      box->GetThumbWindow()->AddMessageHandler(nullptr, nullptr);
    }
  }
  // The controller was built on the left view, and the views on the panes and the bitmap members,
  // so they go in that order and the window after them. The bitmaps are destroyed only after this
  // body.
  delete m_controller;
  delete m_leftView;
  delete m_rightView;
  if (m_window) m_window->CloseWindow();
  g_liveViewers--;
}

int ImageZoomerBeforeAfter::LiveCount() { return g_liveViewers.load(); }

bool ImageZoomerBeforeAfter::TakeCloseEvent(stBeforeAfterState_t& state) {
  // The exchange comes after the test for a close, so asking early does not use up the one report.
  return (state.closed.load() || state.boxClosing.load()) && !state.closeEventReported.exchange(true);
}

}  // namespace Primerlets

// [SECTION] Handle

void ImgBeforeAfter::Create(const char* title, const stBitmap24_t& before, const stBitmap24_t& after,
                            const kwType::ckw& options) {
  // A handle can be used again: its earlier viewer is let go first, under the same rules as any
  // release.
  Release();
  m_closeEventReported = false;
  stKwTable_t table;
  kwType::BuildKwTable(&options, &table);
  const kwType::ckw* wait = table.Get(kwId::WaitforClose);
  // The wait is done by the handle, not the viewer, and only at the end, once the state and the
  // entry it tests are in place.
  const bool waitForClose = wait && wait->Get<uint8_t>() != 0;

  // This option makes the viewer link its message handlers, through which events reach Poll.
  kwType::ckw self = kw::Option232(true);
  if (options.id >= 0) self + options;
  auto* viewer = new Primerlets::ImageZoomerBeforeAfter(title, &before, &after, self);
  // The text is copied now because a failed viewer is deleted just below.
  m_errorText = viewer->GetErrorText();
  if (viewer->HasError() || !viewer->GetLiveEntry()) {
    // Nothing was shown and no handler holds it: it can go here and now.
    delete viewer;
    return;
  }
  m_viewer = viewer;
  m_state = viewer->GetState();
  m_registry = viewer->GetRegistry();
  m_entry = viewer->GetLiveEntry();
  m_entryId = m_entry->id;
  m_hwnd = viewer->GetWindowHandle();
  // The handle's own reference keeps the entry from being reused while the handle looks at it.
  if (!m_registry->AddRefEntry(m_entry)) {
    m_entry = nullptr;
    m_registry = nullptr;
  }
  if (waitForClose) WaitforClose();
}

bool ImgBeforeAfter::IsOpen() const {
  // An entry can be used again for another window, so its id must still be the one noted in
  // Create.
  return m_registry && m_entry && m_entry->active && m_entry->id == m_entryId && m_entry->open;
}

bool ImgBeforeAfter::Closing() const {
  return !IsOpen() || !m_state || m_state->closed.load() || m_state->boxClosing.load();
}

void ImgBeforeAfter::Wait() {
  // The close is tested again after each event, so whoever sets closed must also post an event to
  // wake the wait. A false from GetEvent ends the wait even if the viewer is still open.
  while (!Closing() && CQuorkit::GetEvent(false)) {
  }
}

bool ImgBeforeAfter::CloseWindow() {
  if (!IsOpen()) return false;
  // The GUI thread closes it, as its own handler may be running there now.
  CWindow* main = CWindow::GetMainWindow();
  if (main) main->SendWidgetMessage(m_hwnd, nullptr, 100);
  // True means only that the viewer was open when asked; the close itself happens later on the GUI
  // thread.
  return true;
}

bool ImgBeforeAfter::WaitforClose() {
  if (IsOpen() && m_state) {
    // Set before closed is read, while Poll sets closed before it reads deleteOnClose. Whichever
    // side comes second sees the other's flag, so the free is not missed between them.
    m_state->deleteOnClose = true;
    // A viewer already closed but kept on screen goes now.
    if (m_state->closed.load()) {
      if (CWindow* main = CWindow::GetMainWindow()) main->SendWidgetMessage(m_hwnd, nullptr, 101);
    }
    Wait();
  }
  return true;
}

bool ImgBeforeAfter::WindowClosed() { return Closing(); }

bool ImgBeforeAfter::WindowCloseEvent() {
  if (m_closeEventReported) return false;
  // A handle whose entry is no longer open, or that never had a viewer, answers true once from its
  // own flag. It does not touch the shared state, which may be null here.
  if (!IsOpen()) {
    m_closeEventReported = true;
    return true;
  }
  if (!Closing()) return false;
  m_closeEventReported = true;
  // Reported once for the viewer, whichever handle asks first.
  return Primerlets::ImageZoomerBeforeAfter::TakeCloseEvent(*m_state);
}

void ImgBeforeAfter::Release() {
  // The count is the one this release leaves, read under the registry's lock: of two handles let
  // go at once, exactly one sees only the owner's reference left.
  const bool open = IsOpen();
  int64_t left = -1;
  if (m_registry && m_entry) m_registry->ReleaseEntry(m_entry, &left);
  if (open && m_state && left == 1) {
    // No one else holds the viewer: it goes once closed, or now when it was closed already.
    m_state->deleteOnClose = true;
    if (m_state->closed.load()) {
      if (CWindow* main = CWindow::GetMainWindow()) main->SendWidgetMessage(m_hwnd, nullptr, 101);
    }
  }
  // Clearing these makes a second Release do nothing, as when the destructor runs after Detach.
  m_registry = nullptr;
  m_entry = nullptr;
  m_viewer = nullptr;
  m_state.reset();
}

// [SECTION] Load-time objects

namespace {
ImgBeforeAfter::stHelpWindow_t::WindowHandler* g_fallbackHandler = nullptr;
}

ImgBeforeAfter::stHelpWindow_t::WindowHandler* ImgBeforeAfter::FallbackHandler() {
  // The pointer is filled by load-time setup, so that setup is asked for before the pointer is
  // read.
  AppLoadTimeInit();
  return g_fallbackHandler;
}

void BuildInstructionsHandler();

void ViewerLoadTimeInit() {
  // The null test keeps a repeated call from replacing a handler that callers may already hold.
  if (!g_fallbackHandler) g_fallbackHandler = new ImgBeforeAfter::stHelpWindow_t::WindowHandler;
  BuildInstructionsHandler();
}

}  // namespace Quor
