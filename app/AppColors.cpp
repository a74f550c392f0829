// The application's colour, font and text rows, answered by the hidden main window.
#include "app/CQuorkit.h"
#include "engine/CWinEngine.h"
#include "engine/Vsync.h"
#include "window/Window.h"

namespace Quor {

namespace {

// The main window when the toolkit can serve (one retry at making the application); null otherwise.
CWindow* MainWindow() {
  CQuorkit* app = CQuorkit::ServingApp();
  return app ? app->GetMainWindow() : nullptr;
}

}  // namespace

RgbColor& CQuorkit::GetColor(RgbColor& out, const char* name, bool* found) {
  CWindow* main = MainWindow();
  bool hit = false;
  out = main ? main->GetColor(name, &hit) : RgbColor(0, 0, 0);
  if (found) *found = hit;
  return out;
}

RgbColor CQuorkit::FindColor(const char* name) {
  CWindow* main = MainWindow();
  return main ? main->FindColor(name) : RgbColor(-1, -1, -1);
}

RgbColor CQuorkit::GetDefaultBgColor() {
  CWindow* main = MainWindow();
  return main ? main->GetDefaultBgColor() : RgbColor(0, 0, 0);
}

RgbColor CQuorkit::GetDefaultFgColor() {
  CWindow* main = MainWindow();
  return main ? main->GetDefaultFgColor() : RgbColor(255, 255, 255);
}

CString CQuorkit::GetFontName(HFONT font) {
  CString name;
  CWindow* main = MainWindow();
  CWinEngine* engine = main ? GetStaticQuorkit()->GetEngine() : nullptr;
  if (engine) engine->FindFontNameByHandle(font, name);
  return name;
}

int64_t CQuorkit::GetTextSize(const char* fontDescription, const char* text) {
  CWindow* main = MainWindow();
  if (!main) return 0;
  SIZE size = main->GetTextSize(fontDescription, text);
  return PackLowHigh(size.cx, size.cy);
}

bool CQuorkit::EnsureGdiPlus() { return StartGdiplusOnce(); }

}  // namespace Quor
