// The direct creators of controls/ControlMaking.h.
#include "controls/ControlMaking.h"

#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "engine/CEngineHost.h"
#include "engine/CWinEngine.h"
#include "options/OptionText.h"

namespace Quor {

namespace {

// The statics below exist once for each T, so windows, buttons and edit boxes go into separate
// lists. Nothing is taken out again: a pointer handed to a caller stays usable even after its
// window or control has gone.
template <class T>
void KeepForProcess(T* object) {
  static std::mutex lock;
  // The vector is on the heap and is not deleted, so no destructor runs over it while the process
  // shuts down.
  static std::vector<T*>* kept = new std::vector<T*>();
  std::lock_guard<std::mutex> hold(lock);
  kept->push_back(object);
}

// Folds three failures into null: no window, a window no longer bound, or a window without a host.
// Callers need one test before they use the parent's index, app or host.
CWinEngine* EngineOf(CWindow* window) {
  if (!window || !window->isValid()) return nullptr;
  CEngineHost* host = window->GetEngineHost();
  return host ? host->GetEngine() : nullptr;
}

}  // namespace

CWindow* MakeChildWindow(CWindow* parent, CWindow* existing, int x, int y, int width, int height,
                         const char* extraWords, bool bgFromParent) {
  CWinEngine* engine = EngineOf(parent);
  if (!engine) return &CWindow::Fallback();
  std::string words = "child,notitle,notaskbar,nosizing,noborder,hidden";
  // Extra words follow the fixed ones after a comma, so "a,b" ends the text as "hidden,a,b";
  // callers pass no leading comma.
  if (extraWords && *extraWords) words.append(",").append(extraWords);
  int id = engine->CreateWindow(parent->GetWindowIndex(), x, y, width, height, "", words.c_str());
  if (id == 0) return &CWindow::Fallback();
  engine->SetEngineMode2(id);
  // Only an object made here goes to KeepForProcess; existing stays with whoever owns it.
  CWindow* window = existing;
  if (!window) {
    window = new (std::nothrow) CWindow();
    if (!window) return &CWindow::Fallback();
    KeepForProcess(window);
  }
  window->InitWindow(id, engine, parent->GetApp(), parent->GetEngineHost());
  // Ids start at 1 because 0 means refusal, while this call counts from 0: id 3 is passed as 2.
  engine->SetControlLocation(id - 1, x, y);
  // The parent's pixels are read at the child's own rectangle, so the copied background lines up
  // with what surrounds it. If that read fails, the window gets neither the bitmap nor a Cls.
  if (bgFromParent) {
    CBitmap under = parent->GetWindowBitmap(POINT{x, y}, SIZE{width, height}, false);
    if (!under.IsInvalid()) {
      window->SetBgFromParent(true);
      window->SetClsBitmap(under, true);
    }
  } else {
    window->Cls(-1, -1);
  }
  return window;
}

CWindow* MakeOwnedWindow(CWindow* parent, int x, int y, int width, int height, const char* title,
                         const char* words) {
  CWinEngine* engine = EngineOf(parent);
  if (!engine) return &CWindow::Fallback();
  int id = engine->CreateWindow(parent->GetWindowIndex(), x, y, width, height, title ? title : "", words ? words : "");
  if (id == 0) return &CWindow::Fallback();
  engine->SetEngineMode2(id);
  CWindow* window = new (std::nothrow) CWindow();
  if (!window) return &CWindow::Fallback();
  KeepForProcess(window);
  window->InitWindow(id, engine, parent->GetApp(), parent->GetEngineHost());
  window->Cls(-1, -1);
  return window;
}

CString EditBoxOptionText(const kwType::ckw& options) {
  // Table and text object are local; the result is returned as a CString of its own, and a null
  // text becomes "".
  stKwTable_t table{};
  kwType::BuildKwTable(&options, &table);
  stOptText_t text;
  table.GetEditBoxOpts(text);
  return CString(text.GetText() ? text.GetText() : "");
}

CString ButtonOptionText(const kwType::ckw& options) {
  stKwTable_t table{};
  kwType::BuildKwTable(&options, &table);
  stOptText_t text;
  table.GetButtonOpts(text);
  return CString(text.GetText() ? text.GetText() : "");
}

CButton* MakeButton(CWindow* window, int x, int y, int width, int height, const wchar_t* caption,
                    const char* optionText) {
  CWinEngine* engine = EngineOf(window);
  // A missing engine gives the same 0 as an engine refusal, so one test below covers both.
  // optionText may be null, but caption is passed on as it comes.
  int id = engine ? engine->NewButton(0, window->GetWindowIndex(), x, y, width, height, caption,
                                      optionText ? optionText : "")
                  : 0;
  if (id == 0) return &CButton::Empty();
  CButton* button = new (std::nothrow) CButton();
  if (!button) return &CButton::Empty();
  KeepForProcess(button);
  button->Attach(id, window, engine);
  return button;
}

CEditBox* MakeInputBox(CWindow* window, int x, int y, int width, const char* optionText) {
  CWinEngine* engine = EngineOf(window);
  int id = engine ? engine->NewEditBox(window->GetWindowIndex(), x, y, width, 0, optionText ? optionText : "", true)
                  : 0;
  if (id == 0) return &CEditBox::Empty();
  CEditBox* box = new (std::nothrow) CEditBox();
  if (!box) return &CEditBox::Empty();
  // Kept before Attach, so the object is already in the list when it is bound to its control.
  KeepForProcess(box);
  box->Attach(id, window, engine);
  return box;
}

}  // namespace Quor
