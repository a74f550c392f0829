#include "support/FuzzEngine.h"

#include <cstring>

#include "app/CQuorkit.h"
#include "platform/testing/TestEntry.h"
#include "support/FuzzCheck.h"

namespace QuorFuzz {

using namespace Quor;

namespace {

HFONT g_baseFont = nullptr;

}  // namespace

CWinEngine* Engine() {
  static CWinEngine* engine = [] {
    CQuorkit* app = CQuorkit::GetStaticQuorkit();
    CWinEngine* e = app ? app->GetEngine() : nullptr;
    QUOR_FUZZ_CHECK(e != nullptr, "the engine did not start");
    return e;
  }();
  return engine;
}

stEngineWindow_t* Window() {
  static stEngineWindow_t* window = [] {
    CWinEngine* e = Engine();
    int id = e->CreateWindow(1, 20, 20, 300, 160, "fuzz", "");
    stEngineControl_t* record = e->FindById(id);
    QUOR_FUZZ_CHECK(record && record->window, "the window did not open");
    quor_test_wait_idle(5000);
    stEngineWindow_t* w = record->window;
    g_baseFont = w->MakeFont("Arial,15", nullptr, nullptr, 0);
    QUOR_FUZZ_CHECK(g_baseFont != nullptr, "no base font");
    return w;
  }();
  return window;
}

CFontScope::CFontScope() {
  stEngineWindow_t* w = Window();
  for (stFontRecord_t* r = w->engine->fontList; r; r = r->next) m_last = r;
}

CFontScope::~CFontScope() {
  stEngineWindow_t* w = Window();
  w->MakeFont("Arial,15", nullptr, nullptr, 0);
  QUOR_FUZZ_CHECK(w->hCurFont == g_baseFont, "the base font was not found again");
  w->fontRingCount = 0;
  w->fontRingNext = 0;
  stFontRecord_t* r = m_last ? m_last->next : nullptr;
  if (m_last) m_last->next = nullptr;
  while (r) {
    stFontRecord_t* next = r->next;
    for (HFONT f : {r->regular, r->bold, r->italic, r->boldItalic}) {
      if (f) DeleteObject(f);
    }
    r->name.Free();  // the text buffer has no destructor: its owner frees it
    delete r;
    r = next;
  }
}

}  // namespace QuorFuzz
