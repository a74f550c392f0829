// CWindow's update control: when the back buffer is copied to the screen (the update mode, explicit
// updates, holding updates back for flicker-free frames).
// Invariants:
// - The engine record keeps the mode (immediateUpdate, autoUpdate, updateInterval, the timer list);
//   this file only decides which engine switches a mode means. The table of what each mode leaves
//   in the record is at the top of engine/Updates.cpp.
// - While updates are disabled (DontUpdate, ClsHold) the engine keeps interval and timer list as
//   they are; the immediate flag is still written here, so the mode asked for is not lost.
#include "engine/CWinEngine.h"
#include "window/NameMaps.h"
#include "window/Window.h"

namespace Quor {

bool CWindow::SetAutoUpdate(int mode) {
  stBinding_t b;
  if (!Bound(b)) return false;
  // Whatever any window has drawn reaches the screen before the rules change under it.
  b.engine->UpdateAllWindowsNow();
  stEngineWindow_t* r = b.record;
  r->immediateUpdate = 0;
  r->autoUpdate = 0;
  switch (mode) {
    case 0:
      r->SetAutoUpdate(false, false);
      break;
    case 1:
      r->SetAutoUpdate(true, false);
      break;
    case 2:
      r->SetAutoUpdate(true, true);
      break;
    default:
      r->SetAutoUpdate(true, false);
      r->immediateUpdate = 1;
      r->autoUpdate = 2;
      break;
  }
  return true;
}

bool CWindow::SetAutoUpdateName(const char* name) {
  stBinding_t b;
  if (!Bound(b) || !name) return false;
  std::string key;
  for (const char* p = name; *p; ++p) {
    unsigned char c = (unsigned char)*p;
    if (c <= 32) continue;
    key.push_back(c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : (char)c);
  }
  if (key.empty()) return false;
  const stWordCodeMap_t& map = UpdateModeNameMap();
  auto found = map.find(key);
  if (found == map.end()) return false;
  return SetAutoUpdate(found->second);
}

bool CWindow::SetAutoUpdateRaw(int on) {
  stBinding_t b;
  if (!Bound(b)) return false;
  b.record->immediateUpdate = 0;
  b.record->SetAutoUpdate((on & 0xFF) != 0, false);
  return true;
}

bool CWindow::Update(int minMs) {
  stBinding_t b;
  return Bound(b) && b.record->Update(minMs, true, false);
}

bool CWindow::UpdateAllWindows(int) {
  stBinding_t b;
  return Bound(b) && b.engine->UpdateAllWindowsNow();
}

bool CWindow::UpdateAutoWindows(int) {
  stBinding_t b;
  return Bound(b) && b.engine->UpdateAllWindows();
}

bool CWindow::DontUpdate(bool dontUpdate, bool updateNow) {
  stBinding_t b;
  if (!Bound(b)) return false;
  if (updateNow) b.record->Update(0, true, false);
  b.record->SetNoUpdate(dontUpdate);
  return true;
}

bool CWindow::ClsHold(RgbColor colour, RgbColor colour2) {
  stBinding_t b;
  if (!Bound(b)) return false;
  // The frame drawn so far goes to the screen; the next one is drawn while updates are held.
  b.record->Update(0, true, false);
  b.record->SetNoUpdate(true);
  return Cls(colour, colour2);
}

}  // namespace Quor
