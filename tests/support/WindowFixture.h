// Bound CWindow objects for window tests, made through the engine host's creator as the module's
// windows are. Their objects stay for the process; the windows go on the GUI thread.
#pragma once

#include "engine/Records.h"
#include "platform/Win32.h"
#include "window/Window.h"

namespace QuorTest {

// A bound window of that place and size, titled title, with option text options; waits until the
// GUI thread has finished making it.
Quor::CWindow* NewBoundWindow(int x, int y, int width, int height, const char* title,
                              const char* options = "");
// Destroys the window on the GUI thread, as a closed window goes, and waits until it has gone.
void DestroyOnGuiThread(HWND hwnd);
inline void DestroyBound(Quor::CWindow* w) { DestroyOnGuiThread(w->GetWindowHandle()); }
// The engine's record of the window (kept readable after the window has gone).
Quor::stEngineWindow_t* RecordOf(Quor::CWindow* w);

}  // namespace QuorTest
