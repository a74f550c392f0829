// The application's window services: top-level windows with their keyword options and the
// toolkit defaults, the desktop size, and the main window's wake-up.
// Every window is created hidden and resizable, then set up (close press hides, drawing mode,
// full screen, defaults) and shown at the end, so that its first visible frame is already cleared.
#include <algorithm>
#include <climits>

#include "app/CQuorkit.h"
#include "app/Defaults.h"
#include "engine/CEngineHost.h"
#include "engine/CWinEngine.h"
#include "engine/Records.h"
#include "options/KwFactories.h"
#include "window/Window.h"

namespace Quor {

namespace {

bool Flag(const stKwTable_t& table, int id) {
  const kwType::ckw* e = table.Get(id);
  return e && e->Get<uint8_t>() != 0;
}

// The size option when both of its numbers are above 0 (an int cell wins over a float cell).
bool SizeOption(const stKwTable_t& table, SIZE& out) {
  const kwType::ckw* e = table.Get(kwId::Size);
  if (!e) return false;
  stKwSize_t s = e->Get<stKwSize_t>();
  auto pick = [](bool hasInt, int i, bool hasFloat, float f) -> long {
    if (hasInt) return i;
    if (hasFloat && f == f && f > -2147483648.0f && f < 2147483648.0f) return (long)f;
    return 0;
  };
  long w = pick(s.hasWidth, s.width, s.hasFloatWidth, s.floatWidth);
  long h = pick(s.hasHeight, s.height, s.hasFloatHeight, s.floatHeight);
  if (w <= 0 || h <= 0) return false;
  out = SIZE{(int)w, (int)h};
  return true;
}

struct stNewWindow_t {
  bool positionForm = false;
  int x = 50, y = 50, width = 0, height = 0;
  const char* title = nullptr;
};

CWindow* CreateTopLevel(stNewWindow_t args, const kwType::ckw& options) {
  CQuorkit* app = CQuorkit::GetStaticQuorkit();
  if (!app) app = CQuorkit::GetStaticQuorkit();
  CWindow* main = app ? app->GetMainWindow() : nullptr;
  CEngineHost* host = app ? app->GetEngineHost() : nullptr;
  if (!main || !host || !app->GetEngine()) return &CWindow::Fallback();

  stKwTable_t table{};
  kwType::BuildKwTable(&options, &table);
  const char* title = args.title && *args.title ? args.title : host->programName.GetTextOrNull();

  stKwList_t<10> list;
  list.Add(kw::Hide(true));
  list.Add(kw::Resizeable(true));
  list.Add(kw::NoOwner(true));
  bool hidden = Flag(table, kwId::Hidden);
  bool resizable = Flag(table, kwId::ResizeOk);
  bool directDraw = Flag(table, kwId::DirectDraw);
  bool realTime = Flag(table, kwId::RealTime);
  bool fullScreen = Flag(table, kwId::FullScreen);
  if (!args.positionForm) {
    if (const kwType::ckw* e = table.Get(kwId::Pos)) {
      stKwIntPair_t p = e->Get<stKwIntPair_t>();
      args.x = p.x, args.y = p.y;
    }
  }
  SIZE size{args.width, args.height};
  bool explicitSize = SizeOption(table, size);
  if (!explicitSize && args.positionForm) explicitSize = args.width > 0 && args.height > 0;
  if (!title) {
    if (const kwType::ckw* e = table.Get(kwId::Title)) title = e->Get<const char*>();
  }
  if (size.cx <= 0) size.cx = 1200;
  if (size.cy <= 0) size.cy = 800;
  if (fullScreen && !explicitSize) size = CQuorkit::GetDesktopSize();
  // The option text a call left with the main window shapes the window too; the caller's options
  // come last, so that they win over the creation defaults above.
  const char* pending = main->GetOptionText();
  if (pending && *pending) list.Add(kw::Options(pending));
  if (options.id >= 0 || options.next) list.Add(options);

  // The window is made with a sizing frame, dropped below unless it is resizable, and full screen
  // drops the whole frame: the size bound counts the frame the window keeps.
  const eSettledFrame_t settles = fullScreen  ? eSettledFrame_t::None
                                  : resizable ? eSettledFrame_t::AsMade
                                              : eSettledFrame_t::WithoutSizing;
  CWindow* window =
      host->CreateWindow(nullptr, args.x, args.y, size.cx, size.cy, title, &list.Head(), settles);
  if (!window || !window->isValid()) return window ? window : &CWindow::Fallback();
  main->RegisterWidget(window->GetWindowHandle(), nullptr);
  window->SetHideOnClosePress(1);
  window->SetEngineMode(directDraw);
  if (fullScreen) window->SetFullScreen(true, false);
  CQuorkit::ApplyWindowDefaults(window, hidden);
  window->SetPrimaryWindow(true);
  window->SetResizable(resizable);
  // Dropping the sizing frame (or, for full screen, the whole frame) keeps the outer size, which
  // would widen the client area by the frame: the window keeps the size it was asked for, its
  // client area's or, when made at its whole size, the whole window's.
  if (!resizable || fullScreen) window->SetWindowSize(size, !window->MadeAtWholeSize());
  if (directDraw || realTime) window->SetRealTime();
  return window;
}

}  // namespace

CWindow* CQuorkit::NewWindow(const kwType::ckw& options) { return CreateTopLevel({}, options); }

CWindow* CQuorkit::NewWindow(const char* title, const kwType::ckw& options) {
  stNewWindow_t args;
  args.title = title;
  return CreateTopLevel(args, options);
}

CWindow* CQuorkit::NewWindowAt(int x, int y, int width, int height, const kwType::ckw& options) {
  stNewWindow_t args;
  args.positionForm = true;
  args.x = x, args.y = y, args.width = width, args.height = height;
  return CreateTopLevel(args, options);
}

CWindow* CQuorkit::NewWindowAtPair(POINT at, SIZE size, const kwType::ckw& options) {
  return NewWindowAt(at.x, at.y, size.cx, size.cy, options);
}

CWindow* CQuorkit::NewNonPrimaryWindow(const kwType::ckw& options) {
  CWindow* window = NewWindow(options);
  if (window && window != &CWindow::Fallback()) window->SetPrimaryWindow(false);
  return window;
}

SIZE CQuorkit::GetDesktopSize() {
  RECT rc{};
  if (!GetClientRect(GetDesktopWindow(), &rc)) return SIZE{0, 0};
  return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

bool CQuorkit::PostMainWindowEvent() {
  CQuorkit* app = GetStaticQuorkit();
  CWindow* main = app ? app->GetMainWindow() : nullptr;
  if (!main || !app->GetEngine() || !app->GetEngineHost()) return false;
  stEngineWindow_t* record = main->GetEngineRecord();
  return record && record->SendWakeEvent(-1);
}

void CQuorkit::ApplyWindowDefaults(CWindow* window, bool hidden) {
  if (!window) return;
  stEngineWindow_t* record = window->GetEngineRecord();
  // The canvas covers the screen, held within the size bound (a screen may be larger): the script
  // asked for none of it, so it never refuses the window, whose client area it still covers.
  SIZE canvas = GetDesktopSize();
  const SIZE client = window->GetWindowSize(false);
  canvas.cx = std::min<LONG>(canvas.cx, kSizeLimit);
  canvas.cy = std::min<LONG>(canvas.cy, kSizeLimit);
  if ((long long)canvas.cx * canvas.cy > kAreaLimit)
    canvas.cy = std::max<LONG>(std::min(client.cy, canvas.cy), (LONG)(kAreaLimit / canvas.cx));
  if ((long long)canvas.cx * canvas.cy > kAreaLimit)
    canvas.cx = std::max<LONG>(std::min(client.cx, canvas.cx), (LONG)(kAreaLimit / canvas.cy));
  window->SetWindowSize2(canvas, record && record->sizingAllowed);
  window->SetMaxSize(window->GetWindowSize(false));
  window->ClsColor(-1, -1);
  window->Cls(-1, -1);

  stAppDefaults_t& d = AppDefaults();
  if (d.clsBitmap.pixels && !d.clsBitmap.IsInvalid()) window->SetClsBitmap(d.clsBitmap, true);
  if (d.clsSet) window->Cls(d.clsColors.color1, d.clsColors.color2);
  if (d.radialSet) {
    window->ClsRadial(stColorGradient_t::FromRgb(d.radialColors.color1),
                      stColorGradient_t::FromRgb(d.radialColors.color2), kwType::kNoOptions);
  }
  auto gradient = [&](const int* r, auto withRect, auto withoutRect) {
    if (r[2] > 0 && r[3] > 0)
      withRect(RECT{r[0], r[1], r[2], r[3]});  // x, y, width, height
    else
      withoutRect();
  };
  if (d.brushRectSet) {
    gradient(
        d.brushRect, [&](RECT rc) { window->SetWinGradient(rc, 0); },
        [&] { window->SetWinGradientDefault(0); });
  }
  if (d.penRectSet) {
    gradient(
        d.penRect, [&](RECT rc) { window->SetPenGradientDefault(rc, 0); },
        [&] { window->SetPenGradientDefault(0); });
  }
  if (d.titleSet) window->SetWindowTitle(d.title.GetText());
  if (!hidden) window->Show(true);
}

}  // namespace Quor
