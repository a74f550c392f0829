// The window's hooks for drawing: its GDI+ graphics, the caller's direct-write hold on the back
// buffer, and the draw state the shapes read.
// Invariants:
// - The graphics is made under the draw lock and published once; it lives until the CWindow goes,
//   since GDI+ state must not vanish under a caller still drawing.
// - A MarkDirty hold belongs to the thread that took it: that thread's drawing calls pass it, paints
//   on the GUI thread are deferred to its end (engine/BackBuffer.cpp), other threads wait.
#include <new>

#include "engine/CWinEngine.h"
#include "engine/Vsync.h"
#include "platform/GdiPlus.h"
#include "window/Window.h"

namespace Quor {

using namespace Gdiplus::DllExports;

namespace {

constexpr int kReasonGraphics = 39;
constexpr int kReasonDirectWrite = 29;

// Handed to unbound windows; its graphics stays null, so shapes refuse.
stGdiGraphics_t g_emptyGraphics;

}  // namespace

stGdiGraphics_t* CWindow::GetGdiGraphics() {
  stEngineWindow_t* record = nullptr;
  return GetGdiGraphics(&record);
}

stGdiGraphics_t* CWindow::GetGdiGraphics(stEngineWindow_t** record) {
  stBinding_t b;
  *record = nullptr;
  if (!Bound(b)) return &g_emptyGraphics;
  *record = b.record;
  stGdiGraphics_t* holder = m_graphics.load(std::memory_order_acquire);
  if (holder) return holder;
  if (!StartGdiplusOnce()) return &g_emptyGraphics;
  CDrawLock hold(b.record, kReasonGraphics);
  holder = m_graphics.load(std::memory_order_acquire);
  if (holder) return holder;
  void* memory = GdipAlloc(sizeof(stGdiGraphics_t));
  if (!memory) return &g_emptyGraphics;
  holder = new (memory) stGdiGraphics_t();
  HDC dc = b.record->hDrawDC.load();
  if (GdipCreateFromHDC(dc, &holder->graphics) != Gdiplus::Ok || !holder->graphics) {
    GdipFree(memory);
    return &g_emptyGraphics;
  }
  GdipSetSmoothingMode(holder->graphics, Gdiplus::SmoothingModeAntiAlias);
  m_graphics.store(holder, std::memory_order_release);
  return holder;
}

void CWindow::FreeGraphics() {
  stGdiGraphics_t* holder = m_graphics.exchange(nullptr);
  if (!holder) return;
  if (holder->graphics) GdipDeleteGraphics(holder->graphics);
  holder->~stGdiGraphics_t();
  GdipFree(holder);
}

bool CWindow::MarkDirty() {
  stBinding_t b;
  if (!Bound(b)) return false;
  // A second MarkDirty of the holding thread keeps the one hold it has.
  b.record->BeginDrawHold(kReasonDirectWrite);
  return true;
}

bool CWindow::ResetDirty() {
  stBinding_t b;
  if (!Bound(b)) return false;
  b.record->EndDrawHold();
  return true;
}

stEngineWindow_t* CWindow::GetEngineRecord() {
  stBinding_t b;
  return Bound(b) ? b.record : nullptr;
}

}  // namespace Quor
