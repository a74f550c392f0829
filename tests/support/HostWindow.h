// Toolkit windows made and destroyed as the engine host does it, for tests that need a window to
// own a dialog, a menu or a console line.
#pragma once

#include "options/KwFactories.h"
#include "support/EngineFixture.h"
#include "window/Window.h"

namespace QuorTest {

// A new window of the engine host, once the GUI thread has settled.
inline Quor::CWindow* NewHostWindow(int x, int y, int width, int height, const char* title) {
  Engine();
  Quor::kwType::ckw text = Quor::kw::Options("");
  Quor::CWindow* w =
      Quor::CQuorkit::GetStaticQuorkit()->GetEngineHost()->NewWindow(x, y, width, height, title, &text);
  WaitIdle();
  return w;
}

// Destroys the window on the GUI thread through the engine, and waits until that has run.
inline void DestroyHostWindow(Quor::CWindow* w) {
  SendMessageW(Engine()->hEngineWindow, Quor::kEngineMessage, Quor::kRequestDestroyWindow,
               (LPARAM)w->GetWindowHandle());
  WaitIdle();
}

}  // namespace QuorTest
