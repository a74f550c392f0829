// The image views' instructions window: a picture and a few lines on using the views, built once
// and then only hidden and shown again.
#include <algorithm>

#include "app/AppLoadTime.h"
#include "app/CQuorkit.h"
#include "controls/Button.h"
#include "image/BuiltinPackages.h"
#include "options/KwFactories.h"
#include "viewers/ImageView.h"
#include "window/Window.h"

namespace Quor {

namespace {

// The window keeps a pointer to the handler, so the handler lives in the same never-freed record
// as the window and button it serves.
struct stHelpWindow_t {
  // Its close box and its Ok button only hide it: the window lives for the process.
  class WindowHandler : public CWindowHandler {
   public:
    int OnEvent() override;
  };
  CWindow* window = nullptr;
  CButton* ok = nullptr;
  WindowHandler handler;
};

// Made by the load-time path (ViewerLoadTimeInit), never freed.
stHelpWindow_t* g_helpRecord = nullptr;

// The init call runs on each access because g_helpRecord starts null and is dereferenced here
// without a test.
stHelpWindow_t& Help() {
  AppLoadTimeInit();
  return *g_helpRecord;
}

const char* const kHelpLines[] = {
    "1. Use the mouse to move the image around the window.",
    "2. Use the mouse wheel to zoom in and out.",
    "3. Right-click the mouse to fit the image in the window.",
    "4, Select \xE2\x80\x9CShow Zoom Box\xE2\x80\x9D in the System Menu to show the Zoom Box.",
    "5. Use the Zoom Box to move around the image.",
    "6. Double-Click on the Zoom Box slider handle to set 100% (1:1) Zoom.",
    "7. Use the control-key and mouse wheel on the Zoom Box Slider for fine control.",
};

// Polls the button and the close request on each event; both lead to the same hide, and the window
// itself is never destroyed here.
int stHelpWindow_t::WindowHandler::OnEvent() {
  CWindow* w = Help().window;
  if (!w) return 1;
  const bool okPressed = Help().ok && Help().ok->Pressed(false);
  if (okPressed || w->WindowClosing()) {
    w->Hide(true);
    // Clears the close request that was just answered, so it does not hide the window again after
    // the next Show.
    w->ResetClosing();
  }
  return 1;
}

// Sits 100 pixels above the true centre: a 600x400 window on a 1920x1080 desktop goes to (660,
// 240).
void CentreHelpWindow() {
  const SIZE desktop = CQuorkit::GetDesktopSize();
  const SIZE outer = Help().window->GetWindowSize(true);
  Help().window->SetWinLocation((desktop.cx - outer.cx) / 2, (desktop.cy - outer.cy) / 2 - 100);
}

}  // namespace

// After the first success this only re-centres the stored window. A failed build returns null and
// stores nothing, so the next call tries again.
CWindow* BuildInstructionsWindow() {
  if (Help().window) {
    CentreHelpWindow();
    return Help().window;
  }
  const stBuiltinPackage_t* package = FindBuiltinPackage(kPkgImageWindowHelp);
  bool ok = false;
  CBitmap picture = package ? CQuorkit::GetPackageBitmap("image", package->data, &ok) : CBitmap();
  kwType::ckw bg = kw::BgColor(RgbColor{32, 32, 32}), hidden = kw::Hidden(true),
              title = kw::Title("Image Window Instructions");
  // The sum is not used: + links the options onto bg, which alone is passed on.
  bg + hidden + title;
  CWindow* w = CQuorkit::NewWindow(bg);
  if (!w || !w->isValid() || w == &CWindow::Fallback()) return nullptr;
  w->ReportMouseEvents(true);
  // A bitmap's height may be negative, hence the abs. Without a picture the text starts at the top
  // and the width limit is 640.
  const int pictureHeight = ok ? std::abs(picture.height) : 0;
  const int pictureWidth = ok ? picture.width : 640;

  w->SetWritePos(0, pictureHeight + 15);
  w->SetWriteIndent(10);
  w->GetDefaultFont(20);
  w->SetFgColor(RgbColor{220, 220, 220});
  w->Writeln("Using the Image Window");
  w->SetWritePos(0, w->GetWritePos().y + 15);
  w->GetDefaultFont(15);
  w->SetFgColor(RgbColor{36, 142, 255});
  w->SetWriteIndent(30);
  int widest = 0;
  // Measured in the 15-point font set above, so the lines must be measured after that call.
  for (const char* line : kHelpLines) {
    widest = std::max(widest, (int)w->GetTextSize(line).cx);
    w->Writeln(line);
  }
  // Leaves 30 pixels on each side but never exceeds the picture: a widest line of 500 gives 560,
  // while 620 gives 680, cut to 640 when there is no picture.
  const int width = std::min(widest + 60, pictureWidth);
  // The 40 pixels below the last line hold the Ok button.
  const int height = w->GetWritePos().y + 40;
  w->SetWindowSize(width, height, true);
  if (ok) w->DisplayBitmap(0, 0, picture);

  kwType::ckw centre = kw::CenterX(true);
  CButton* button = w->NewButton(0, 0, "      Ok      ", centre);
  if (button) {
    // GetSize packs the width in the low 32 bits and the height in the high 32.
    const int64_t size = button->GetSize();
    const int buttonWidth = (int)(size & 0xFFFFFFFF), buttonHeight = (int)(size >> 32);
    // Kept centred under the text.
    button->SetLocation((width - buttonWidth) / 2, height - buttonHeight - 5);
  }
  w->Update(0);

  // Both pointers are stored before the handler is added, because OnEvent reads them through
  // Help().
  Help().window = w;
  Help().ok = button;
  w->AddMessageHandler(&Help().handler, nullptr);
  CentreHelpWindow();
  return w;
}

// A second call keeps the existing record, whose handler address the window may already hold.
void BuildInstructionsHandler() {
  if (!g_helpRecord) g_helpRecord = new stHelpWindow_t;
}

void ShowImgViewInstructions() {
  CWindow* w = BuildInstructionsWindow();
  if (!w) return;
  w->Show(true);
  w->SetTopMost(true);
}

}  // namespace Quor
