// The application's bitmap services: made by the hidden main window, which owns the bitmap
// windows it opens.
#include "app/CQuorkit.h"
#include "window/Window.h"

namespace Quor {

namespace {

// The main window, starting the application when needed (one retry); null without it.
CWindow* MainWindow() {
  CQuorkit* app = CQuorkit::ServingApp();
  return app ? app->GetMainWindow() : nullptr;
}

}  // namespace

CBitmap CQuorkit::CreateBitmap(SIZE size) {
  CWindow* main = MainWindow();
  return main ? main->CreateBitmap(size) : CBitmap();
}

CBitmap CQuorkit::ResizeBitmap(const stBitmap24_t& source, int width, int height, int mode) {
  CWindow* main = MainWindow();
  return main ? main->ResizeBitmap(source, width, height, mode) : CBitmap();
}

CBitmap CQuorkit::GetPackageBitmap(const char* entry, const void* packageData, bool* ok) {
  CWindow* main = MainWindow();
  if (!main) {
    if (ok) *ok = false;
    return CBitmap();
  }
  return main->GetPackageBitmap(entry, packageData, ok);
}

CWindow* CQuorkit::BitmapWindow(const stBitmap24_t& bitmap, const kwType::ckw& options) {
  CWindow* main = MainWindow();
  return main ? &main->BitmapWindow(bitmap, options) : &CWindow::Fallback();
}

CWindow* CQuorkit::BitmapWindowR(const stBitmap24_t& bitmap, const kwType::ckw& options) {
  CWindow* main = MainWindow();
  return main ? &main->BitmapWindowR(bitmap, options) : &CWindow::Fallback();
}

CWindow* CQuorkit::BitmapWindowAt(POINT at, const stBitmap24_t& bitmap, const kwType::ckw& options) {
  CWindow* main = MainWindow();
  return main ? &main->BitmapWindow(at.x, at.y, bitmap, options) : &CWindow::Fallback();
}

}  // namespace Quor
