// The engine host's window creators and its dialog look: they live with the window class because
// they make CWindow and CDialogBuilder objects, which the engine may not name. Each window is owned by the
// engine's status window (id 1), drawn through the back buffer (drawing mode 2) and bound right after it is
// made. Invariant: a window that goes leaves its object unbound; the objects made here are freed only by
// their owner (the module's registry, once their window is closed).
#include <mutex>
#include <new>
#include <unordered_set>

#include "controls/DialogBuilder.h"
#include "engine/CEngineHost.h"
#include "engine/CWinEngine.h"
#include "options/OptionText.h"
#include "window/Window.h"

namespace Quor {

namespace {

// Every object the creators made and nobody has freed: a window that goes only unbinds its
// object, and scripts may still hold it.
std::mutex g_madeLock;
std::unordered_set<CWindow*>& Made() {
  static auto* made = new std::unordered_set<CWindow*>();
  return *made;
}

void KeepForProcess(CWindow* window) {
  std::lock_guard<std::mutex> hold(g_madeLock);
  Made().insert(window);
}

// The option text of a keyword chain, as the window creator reads it.
void WindowOptionText(const kwType::ckw* options, stOptText_t& out) {
  stKwTable_t table{};
  kwType::BuildKwTable(options, &table);
  table.GetWindowOpts(out);
}

// Makes the window and binds a new object to it; the fallback when the engine refused.
CWindow* MakeBound(CEngineHost* host, int x, int y, int width, int height, const char* title,
                   const char* text, eSettledFrame_t settles = eSettledFrame_t::AsMade) {
  CWinEngine* engine = host->GetEngine();
  int id = engine ? engine->CreateWindow(1, x, y, width, height, title, text, settles) : 0;
  if (id == 0) return &CWindow::Fallback();
  engine->SetEngineMode2(id);
  CWindow* window = new (std::nothrow) CWindow();
  if (!window) return nullptr;
  KeepForProcess(window);
  window->InitWindow(id, engine, static_cast<CQuorkit*>(host->application), host);
  return window;
}

}  // namespace

void ForgetMadeWindow(CWindow* window) {
  std::lock_guard<std::mutex> hold(g_madeLock);
  Made().erase(window);
}

CWindow* CEngineHost::NewWindow(int x, int y, int width, int height, const char* title,
                                const kwType::ckw* options, eSettledFrame_t settles) {
  stOptText_t text;
  WindowOptionText(options, text);
  return MakeBound(this, x, y, width, height, title, text.GetText(), settles);
}

CWindow* CEngineHost::NewHiddenWindow(int x, int y, int width, int height, const char* title,
                                      const char* optionText) {
  return MakeBound(this, x, y, width, height, title, optionText ? optionText : "");
}

CWindow* CEngineHost::CreateWindow(CWindow* window, int x, int y, int width, int height, const char* title,
                                   const kwType::ckw* options, eSettledFrame_t settles) {
  if (!window) return NewWindow(x, y, width, height, title, options, settles);
  stOptText_t text;
  WindowOptionText(options, text);
  int id = engine ? engine->CreateWindow(1, x, y, width, height, title, text.GetText(), settles) : 0;
  if (id) engine->SetEngineMode2(id);
  // Bound even when the engine refused: the object then stays unbound with its engine cleared.
  window->InitWindow(id, engine, windowLink, this);
  return window;
}

// [SECTION] Dialog look

CDialogBuilder* CEngineHost::GetDialogLayout() {
  if (IDialogLayout* made = dialogLayout.load(std::memory_order_acquire))
    return static_cast<CDialogBuilder*>(made);
  auto* look = new (std::nothrow) CDialogBuilder();
  if (!look) {
    // Without memory for the look the dialogs still get one: the builder's own defaults.
    static CDialogBuilder* fallback = [] {
      static CDialogBuilder plain;
      plain.Reset();
      plain.InitDefaults();
      return &plain;
    }();
    return fallback;
  }
  look->Reset();
  look->InitDefaults();
  look->creationSize = {800, 500};
  look->bandHeight = 15;
  look->bandColor = RgbColor(240, 240, 240);
  look->background1 = RgbColor(41, 91, 190);
  look->background2 = RgbColor(14, 55, 146);
  look->lineColors[0] = RgbColor(240, 240, 240);
  look->lineColors[1] = RgbColor(240, 240, 240);
  look->lineColors[2] = RgbColor(240, 240, 240);
  look->lineColors[3] = RgbColor(170, 190, 220);
  if (statusWindow) {
    // Made without selecting them: the status window keeps its own font.
    look->lineFonts[0] = statusWindow->MakeFont("Arial,17", nullptr, nullptr, 1);
    look->lineFonts[1] = statusWindow->MakeFont("arial,15", nullptr, nullptr, 1);
    look->lineFonts[2] = statusWindow->MakeFont("arial,13", nullptr, nullptr, 1);
    look->lineFonts[3] = statusWindow->MakeFont("arial,11", nullptr, nullptr, 1);
    look->titleFont = statusWindow->MakeFont("arial,10,bold", nullptr, nullptr, 1);
    look->editFont = statusWindow->MakeFont("arial,13", nullptr, nullptr, 1);
  }
  // Two threads asking first make one look each; the first stored is kept by both.
  IDialogLayout* expected = nullptr;
  if (!dialogLayout.compare_exchange_strong(expected, look, std::memory_order_acq_rel)) {
    delete look;
    return static_cast<CDialogBuilder*>(expected);
  }
  return look;
}

}  // namespace Quor
