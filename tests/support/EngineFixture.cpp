/*
 * Gives tests the shared engine, windows that close with their scope, and pixel readings.
 * Everything reaches the engine through the application object, and CTestWindow keeps the engine's
 * record, window and handle for the drawing and reading helpers. Screen readings come from a
 * picture of the client area, buffer readings straight from the window's own pixel memory.
 */
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "options/ValueMaps.h"
#include "support/ReferenceImage.h"

using namespace Quor;

namespace QuorTest {

CWinEngine* Engine() {
  CQuorkit* app = CQuorkit::GetStaticQuorkit();
  // EXPECT marks the test as failed but does not stop it, so callers can still receive null.
  EXPECT_NE(app, nullptr);
  CWinEngine* engine = app ? app->GetEngine() : nullptr;
  EXPECT_NE(engine, nullptr);
  return engine;
}

CEngineHost* EngineHost() {
  Engine();
  CQuorkit* app = CQuorkit::GetStaticQuorkit();
  return app ? app->GetEngineHost() : nullptr;
}

void StartApp() {
  InitValueMaps();
  Engine();
  CQuorkit::GetStaticQuorkit();
}

CTestWindow::CTestWindow(const char* options, int width, int height, int x, int y, const char* title) {
  CWinEngine* engine = Engine();
  id = engine->CreateWindow(1, x, y, width, height, title, options);
  // If the engine has no record for the id, window and hwnd stay null and the destructor does
  // nothing.
  record = engine->FindById(id);
  window = record ? record->window : nullptr;
  hwnd = window ? window->hWnd : nullptr;
  WaitIdle();
}

CTestWindow::~CTestWindow() {
  if (hwnd && IsWindow(hwnd))
    SendMessageW(Engine()->hEngineWindow, kEngineMessage, kRequestDestroyWindow, (LPARAM)hwnd);
}

void DrawRect(stEngineWindow_t* window, const RECT& rect, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  window->LockDraw(1);
  FillRect(window->hDrawDC, &rect, brush);
  window->AfterDrawUpdate();
  DeleteObject(brush);
}

std::string SaveWindowPng(HWND hwnd, const char* name) {
  const stPicture_t picture = ClientPicture(hwnd);
  if (picture.pixels.empty()) return {};
  std::string path = SnapshotFolder() + "/" + name;
  WritePng(picture.pixels.data(), picture.width, picture.height, picture.width, path);
  return path;
}

uint32_t ScreenPixel(HWND hwnd, int x, int y) { return ClientPicture(hwnd).Pixel(x, y); }

uint32_t BufferPixel(stEngineWindow_t* window, int x, int y) {
  CDrawLock hold(window, 2);
  // The lock is held until the pixel has been read. The row length counts 32-bit words, and the
  // mask drops the unused top byte.
  return window->dibBits[(size_t)y * window->DibRowWords(x + 1, y + 1) + (size_t)x] & 0xFFFFFF;
}

}  // namespace QuorTest
