// The application's developer controls: further columns on the main window, and the default
// column that the module-level Dev operations fill, made on first use and kept for the process.
// Invariants:
// - Everything here runs on the script's thread.
// - The default column is made only by GetDevControls (directly or through a Dev operation);
//   DevWindowClosed never makes it.
#include <new>

#include "app/CQuorkit.h"
#include "controls/Button.h"
#include "controls/DevControls.h"
#include "controls/EditBox.h"
#include "controls/EmptyControls.h"
#include "controls/ListBoxes.h"
#include "controls/Slider.h"
#include "controls/TextWidget.h"
#include "window/Window.h"

namespace Quor {

namespace {

// The application when it can serve the developer controls, or null.
CQuorkit* Serving() {
  CQuorkit* app = CQuorkit::ServingApp();
  // An application without a main window or an engine counts as not serving, so callers here use
  // GetMainWindow() without testing it again.
  if (!app || !app->GetMainWindow() || !app->GetEngine()) return nullptr;
  return app;
}

}  // namespace

CDevControls* CQuorkit::NewDevWindow(const kwType::ckw& options) { return NewDevWindow(-1, -1, options); }

// Asks the main window for a column on each call and does not store it in m_devControls, so the
// Dev operations go on filling the default column. When the application cannot serve, the caller
// gets the shared empty object instead of null; a null test does not notice that case, a
// comparison with CDevControls::Empty() does.
CDevControls* CQuorkit::NewDevWindow(int x, int y, const kwType::ckw& options) {
  CQuorkit* app = Serving();
  if (!app) return &CDevControls::Empty();
  return app->GetMainWindow()->NewDevControls(x, y, options);
}

// Makes sure the default column exists and answers whether it does; the pointer is then read
// through DefaultDevControls. A failed attempt stores nothing, so the next call tries again, while
// a column once stored is reused by later calls.
bool CQuorkit::GetDevControls() {
  CQuorkit* app = Serving();
  if (!app) return false;
  if (!app->m_devControls) {
    CDevControls* dev = app->GetMainWindow()->NewDevControls(kwType::kNoOptions);
    // The empty object is not null and has to be recognised by its address. Stored in
    // m_devControls it would pass for a real column, and later Dev operations would go to it
    // without another attempt at making one.
    if (!dev || dev == &CDevControls::Empty()) return false;
    app->m_devControls = dev;
  }
  return true;
}

// Reads the stored pointer and makes nothing, so it is null until GetDevControls has succeeded
// once. DevWindowClosed depends on this.
CDevControls* CQuorkit::DefaultDevControls() {
  CQuorkit* app = Current();
  return app ? app->m_devControls : nullptr;
}

namespace {

// The default column, made when missing; null when the application cannot serve.
CDevControls* Column() { return CQuorkit::GetDevControls() ? CQuorkit::DefaultDevControls() : nullptr; }

}  // namespace

// The first Dev operation makes the column as a side effect of Column(). Without a column, this
// and the other operations that add a control and return a pointer hand back a shared empty or
// fallback object, so the caller is not given null for that reason.
CButton* CQuorkit::DevButton(const char* text, const kwType::ckw& options) {
  CDevControls* dev = Column();
  return dev ? dev->AddButton(text, options) : &CButton::Empty();
}

CButton* CQuorkit::DevCheckbox(const char* text, const kwType::ckw& options) {
  CDevControls* dev = Column();
  return dev ? dev->AddCheckbox(text, options) : &CButton::Empty();
}

CComboBox* CQuorkit::DevCombobox(const char* items, const kwType::ckw& options) {
  CDevControls* dev = Column();
  return dev ? dev->AddComboBox(items, options) : &CComboBox::Empty();
}

CEditBox* CQuorkit::DevInputBox(const char* title, const kwType::ckw& options) {
  CDevControls* dev = Column();
  return dev ? dev->AddInputBox(title, options) : &CEditBox::Empty();
}

ButtonGroup& CQuorkit::DevRadioButtons(ButtonGroup& out, const char* items, const kwType::ckw& options) {
  CDevControls* dev = Column();
  if (!dev) {
    // Clears what an earlier call may have left in the caller's group, so old buttons are not
    // taken for new ones.
    out = ButtonGroup{};
    return out;
  }
  return dev->AddRadioButtons(out, items, options);
}

CSlider* CQuorkit::DevSlider(const char* title, const kwType::ckw& options) {
  CDevControls* dev = Column();
  return dev ? dev->AddSlider(title, options) : &CSlider::Empty();
}

CWindow* CQuorkit::DevText(int height, const char* text, const kwType::ckw& options) {
  CDevControls* dev = Column();
  return dev ? dev->AddText(height, text, options) : &CWindow::Fallback();
}

CTextWidget* CQuorkit::DevTextWidget(const char* text, const kwType::ckw& options) {
  CDevControls* dev = Column();
  return dev ? dev->AddTextWidget(text, 0, options) : &EmptyTextWidget();
}

CWindow* CQuorkit::DevWindow(const char* title, int lines, const kwType::ckw& options) {
  CDevControls* dev = Column();
  return dev ? dev->AddWindow(title, lines, options) : &CWindow::Fallback();
}

// False covers two cases that the caller cannot tell apart: no column could be made, or the column
// itself answered false. The other boolean setters follow the same rule.
bool CQuorkit::DevBitmap(const stBitmap24_t& bitmap, const char* text, const kwType::ckw& options) {
  CDevControls* dev = Column();
  return dev && dev->AddBitmap(bitmap, text, options);
}

bool CQuorkit::DevSetBgBitmap(const stBitmap24_t& bitmap, bool topBar, const kwType::ckw& options) {
  CDevControls* dev = Column();
  return dev && dev->SetBgBitmap(bitmap, topBar, options);
}

bool CQuorkit::DevSetBgColor(const char* text, RgbColor* colourOut, bool topBar) {
  CDevControls* dev = Column();
  if (!dev) return false;
  bool ok = dev->SetBgColor(text, nullptr, topBar);
  // The colour is read back from the column after the text was applied. On failure *colourOut
  // keeps its old value.
  if (ok && colourOut) *colourOut = dev->GetBgColor1();
  return ok;
}

bool CQuorkit::DevSetBgColor(RgbColor colour, RgbColor colour2, bool topBar) {
  CDevControls* dev = Column();
  return dev && dev->SetBgColor(colour, colour2, topBar);
}

bool CQuorkit::DevSetBgColor(RgbColor colour, bool topBar) {
  CDevControls* dev = Column();
  return dev && dev->SetBgColor(colour, topBar);
}

// Setting a property is enough to make the column, so a location can be given before the first
// control is added.
bool CQuorkit::DevSetLocation(int x, int y) {
  CDevControls* dev = Column();
  return dev && dev->SetLocation(x, y);
}

bool CQuorkit::DevSetNextY(int y) {
  CDevControls* dev = Column();
  return dev && dev->SetNextY(y);
}

bool CQuorkit::DevSetTopmost(bool topMost) {
  CDevControls* dev = Column();
  return dev && dev->SetTopMost(topMost);
}

bool CQuorkit::DevAllowAutoClose(bool allow) {
  CDevControls* dev = Column();
  return dev && dev->SetAutoCloseX(allow);
}

bool CQuorkit::DevAutoClose(bool autoClose) {
  CDevControls* dev = Column();
  return dev && dev->SetAutoClose(autoClose);
}

bool CQuorkit::DevSetCloseable(bool closeable, bool closeButton) {
  CDevControls* dev = Column();
  return dev && dev->SetCloseable(closeable, closeButton);
}

// With no default column the answer is false, so false does not prove that a column is open.
bool CQuorkit::DevWindowClosed(bool addCloseButton) {
  if (!Serving()) return false;
  CDevControls* dev = DefaultDevControls();
  if (!dev) return false;
  // Asking also changes the column. With addCloseButton the button is requested on every call;
  // without it, a column that is already closeable is left alone. After DevSetCloseable(true,
  // true), for example, a call with false must not pass false for the button and undo that choice.
  if (addCloseButton)
    dev->SetCloseable(true, true);
  else if (!dev->IsCloseable())
    dev->SetCloseable(true, false);
  return dev->WindowClosed(false);
}

}  // namespace Quor
