// The link shared by the control front ends and the binding of a record to its front end.
#include "controls/FrontEnd.h"

#include "engine/CEngineHost.h"
#include "engine/CWinEngine.h"
#include "window/Window.h"

namespace Quor {

// Ties a front end to its engine control and reads the widget's id and name back from the record.
// Begin sets the engine last, so a reader that sees the new engine also sees the new id and no
// record left from an earlier link. BindRecord then joins the found record to its front end.
void stFrontEndLink_t::Begin(int newId, CWindow* newWindow, CWinEngine* newEngine) {
  id = newId;
  windowIndex = newWindow ? newWindow->GetWindowIndex() : 0;
  window = newWindow;
  word = 0;
  record.store(nullptr, std::memory_order_release);
  engine.store(newEngine, std::memory_order_release);
}

void BindRecord(CWinEngine* engine, stEngineControl_t* record, void* frontEnd, CEngineHost* host,
                void (*destroyCallback)(void*)) {
  // The front end pointer is set before the hover callback is attached, and both before the
  // destroy callback is registered.
  GuiCallable bind = [record, frontEnd, host] {
    record->attachedFrontEnd = frontEnd;
    if (host) host->AttachHoverCallback(record);
  };
  engine->CallOnGuiThread(&bind);
  engine->SetControlCallback(record, frontEnd, destroyCallback);
}

int WidgetIdOf(const stFrontEndLink_t& link) {
  stFrontEndLink_t::stSnap_t s = link.Snap();
  if (!s.engine || !s.record) return 0;
  return s.record->userIdGiven ? s.record->userId : -1;
}

const char* WidgetNameOf(const stFrontEndLink_t& link) {
  stFrontEndLink_t::stSnap_t s = link.Snap();
  if (!s.engine || !s.record) return "";
  const char* name = s.record->name.GetText();
  return name ? name : "";
}

}  // namespace Quor
