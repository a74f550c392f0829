// The engine as the tests use it: started once per test program (through the application object)
// and shared by every test, with helpers to open windows, draw and read the screen.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/CQuorkit.h"
#include "engine/CEngineHost.h"
#include "engine/CWinEngine.h"
#include "engine/GuiThread.h"
#include "platform/testing/TestEntry.h"
#include "support/WaitIdle.h"

namespace QuorTest {

// The process's engine, started on first use; fails the test when it cannot start.
Quor::CWinEngine* Engine();

// The application's engine host (the engine started first), through which the module's window
// functions make their windows.
Quor::CEngineHost* EngineHost();

// The option value maps, the engine and the application object, as module start-up makes them:
// what the viewers and the application functions need.
void StartApp();

// Opens a top-level window (owning id 1) and closes it when the object goes.
class CTestWindow {
 public:
  CTestWindow(const char* options, int width = 120, int height = 80, int x = 40, int y = 40,
              const char* title = "test");
  ~CTestWindow();
  CTestWindow(const CTestWindow&) = delete;
  CTestWindow& operator=(const CTestWindow&) = delete;

  int id = 0;
  Quor::stEngineWindow_t* window = nullptr;
  Quor::stEngineControl_t* record = nullptr;
  HWND hwnd = nullptr;
};

// Fills a rectangle of the drawing DC as the drawing operations do: under the draw lock, then
// the after-draw rule.
void DrawRect(Quor::stEngineWindow_t* window, const RECT& rect, COLORREF colour);
// The pixel (BGRX) at client x, y as the window's surface shows it. Each call takes a picture of the
// whole client area: a test that reads many pixels takes one with ClientPicture and reads that.
uint32_t ScreenPixel(HWND hwnd, int x, int y);
// Writes the window's client area as a PNG in QUORLET_SNAPSHOT_DIR (else quorlet-snapshots in the
// system's temporary folder); answers the path, empty when there was nothing to write.
std::string SaveWindowPng(HWND hwnd, const char* name);
// The pixel at x, y of the back buffer.
uint32_t BufferPixel(Quor::stEngineWindow_t* window, int x, int y);
// A COLORREF as a BGRX pixel.
constexpr uint32_t Bgrx(COLORREF c) {
  return (uint32_t)GetBValue(c) | ((uint32_t)GetGValue(c) << 8) | ((uint32_t)GetRValue(c) << 16);
}
// The description a font was made from.
inline LOGFONTW FontOf(HFONT font) {
  LOGFONTW lf{};
  GetObjectW(font, sizeof(lf), &lf);
  return lf;
}

}  // namespace QuorTest
