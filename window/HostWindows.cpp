// The engine host's window creators: they live with the window class because they make CWindow
// objects, which the engine may not name. Each window is owned by the engine's status window
// (id 1), drawn through the back buffer (drawing mode 2) and bound right after it is made.
// Invariant: the objects made here are never freed; a window that goes leaves its object unbound.
#include <mutex>
#include <new>
#include <vector>

#include "engine/CEngineHost.h"
#include "engine/CWinEngine.h"
#include "options/OptionText.h"
#include "window/Window.h"

namespace Quor {

namespace {

// Every object the creators made, for the life of the process: a window that goes only unbinds
// its object, and scripts may still hold it.
void KeepForProcess(CWindow* window) {
  static std::mutex lock;
  static std::vector<CWindow*>* made = new std::vector<CWindow*>();
  std::lock_guard<std::mutex> hold(lock);
  made->push_back(window);
}

// The option text of a keyword chain, as the window creator reads it.
void WindowOptionText(const kwType::ckw* options, stOptText_t& out) {
  stKwTable_t table{};
  kwType::BuildKwTable(options, &table);
  table.GetWindowOpts(out);
}

// Makes the window and binds a new object to it; the fallback when the engine refused.
CWindow* MakeBound(CEngineHost* host, int x, int y, int width, int height, const char* title, const char* text) {
  CWinEngine* engine = host->GetEngine();
  int id = engine ? engine->CreateWindow(1, x, y, width, height, title, text) : 0;
  if (id == 0) return &CWindow::Fallback();
  engine->SetEngineMode2(id);
  CWindow* window = new (std::nothrow) CWindow();
  if (!window) return nullptr;
  KeepForProcess(window);
  window->InitWindow(id, engine, static_cast<CQuorkit*>(host->application), host);
  return window;
}

}  // namespace

CWindow* CEngineHost::NewWindow(int x, int y, int width, int height, const char* title,
                                const kwType::ckw* options) {
  stOptText_t text;
  WindowOptionText(options, text);
  return MakeBound(this, x, y, width, height, title, text.GetText());
}

CWindow* CEngineHost::NewHiddenWindow(int x, int y, int width, int height, const char* title, const char* optionText) {
  return MakeBound(this, x, y, width, height, title, optionText ? optionText : "");
}

CWindow* CEngineHost::CreateWindow(CWindow* window, int x, int y, int width, int height, const char* title,
                                   const kwType::ckw* options) {
  if (!window) return NewWindow(x, y, width, height, title, options);
  stOptText_t text;
  WindowOptionText(options, text);
  int id = engine ? engine->CreateWindow(1, x, y, width, height, title, text.GetText()) : 0;
  if (id) engine->SetEngineMode2(id);
  // Bound even when the engine refused: the object then stays unbound with its engine cleared.
  window->InitWindow(id, engine, windowLink, this);
  return window;
}

}  // namespace Quor
