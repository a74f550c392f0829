#include "EngineFixture.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "options/ValueMaps.h"

using namespace Quor;

namespace QuorTest {

CWinEngine* Engine() {
  CQuorkit* app = CQuorkit::GetStaticQuorkit();
  EXPECT_NE(app, nullptr);
  CWinEngine* engine = app ? app->GetEngine() : nullptr;
  EXPECT_NE(engine, nullptr);
  return engine;
}

void StartApp() {
  InitValueMaps();
  Engine();
  CQuorkit::GetStaticQuorkit();
}

CTestWindow::CTestWindow(const char* options, int width, int height, int x, int y, const char* title) {
  CWinEngine* engine = Engine();
  id = engine->CreateWindow(1, x, y, width, height, title, options);
  record = engine->FindById(id);
  window = record ? record->window : nullptr;
  hwnd = window ? window->hWnd : nullptr;
  WaitIdle();
}

CTestWindow::~CTestWindow() {
  if (hwnd && IsWindow(hwnd)) SendMessageW(Engine()->hEngineWindow, kEngineMessage, 7, (LPARAM)hwnd);
}

void DrawRect(stEngineWindow_t* window, const RECT& rect, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  window->LockDraw(1);
  FillRect(window->hDrawDC, &rect, brush);
  window->AfterDrawUpdate();
  DeleteObject(brush);
}

std::string SaveWindowPng(HWND hwnd, const char* name) {
  int width = 0, height = 0;
  long long bytes = quor_test_snapshot_window((uintptr_t)hwnd, 1, nullptr, 0, &width, &height);
  if (bytes <= 0) return {};
  std::vector<uint32_t> pixels((size_t)bytes / 4);
  quor_test_snapshot_window((uintptr_t)hwnd, 1, pixels.data(), bytes, &width, &height);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < height; y++)
    std::memcpy(data + (size_t)y * stride, pixels.data() + (size_t)y * width, (size_t)width * 4);
  cairo_surface_mark_dirty(s);
  // Never the working folder: a test program run from a checkout would leave its pictures there.
  const char* dir = std::getenv("QUORLET_SNAPSHOT_DIR");
  std::filesystem::path folder = dir && *dir ? std::filesystem::path(dir)
                                             : std::filesystem::temp_directory_path() / "quorlet-snapshots";
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  std::string path = (folder / name).string();
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
  return path;
}

uint32_t ScreenPixel(HWND hwnd, int x, int y) {
  int width = 0, height = 0;
  long long bytes = quor_test_snapshot_window((uintptr_t)hwnd, 1, nullptr, 0, &width, &height);
  if (bytes <= 0) return 0xDEADBEEF;
  std::vector<uint32_t> pixels((size_t)bytes / 4);
  quor_test_snapshot_window((uintptr_t)hwnd, 1, pixels.data(), bytes, &width, &height);
  if (x < 0 || y < 0 || x >= width || y >= height) return 0xDEADBEEF;
  return pixels[(size_t)y * (size_t)width + (size_t)x] & 0xFFFFFF;
}

uint32_t BufferPixel(stEngineWindow_t* window, int x, int y) {
  CDrawLock hold(window, 2);
  return window->dibBits[(size_t)y * (size_t)window->dibWidth + (size_t)x] & 0xFFFFFF;
}

}  // namespace QuorTest
