// Bound CWindow objects for window tests.
#include "support/WindowFixture.h"

#include "app/CQuorkit.h"
#include "engine/CEngineHost.h"
#include "engine/CWinEngine.h"
#include "options/KwFactories.h"
#include "support/EngineFixture.h"

namespace QuorTest {

using namespace Quor;

CWindow* NewBoundWindow(int x, int y, int width, int height, const char* title, const char* options) {
  Engine();
  kwType::ckw text = kw::Options(options);
  CWindow* w = CQuorkit::GetStaticQuorkit()->GetEngineHost()->NewWindow(x, y, width, height, title, &text);
  WaitIdle();
  return w;
}

void DestroyOnGuiThread(HWND hwnd) {
  SendMessageW(Engine()->hEngineWindow, kEngineMessage, kRequestDestroyWindow, (LPARAM)hwnd);
  WaitIdle();
}

stEngineWindow_t* RecordOf(CWindow* w) { return Engine()->FindWindowById(w->GetWindowIndex()); }

}  // namespace QuorTest
