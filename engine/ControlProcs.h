// The procedures of the engine's control superclasses and the guarded calls of control handlers.
#pragma once

#include "engine/Handlers.h"
#include "engine/MessageDispatch.h"
#include "engine/Records.h"

namespace Quor {

// Superclass slots, in the order the engine registers the classes.
enum : int {
  kSuperButton = 0,
  kSuperStatic = 1,
  kSuperUserWindow = 2,
  kSuperTrackbar = 3,
  kSuperEdit = 4,
  kSuperComboBox = 5,
  kSuperListBox = 6,
  kSuperCount = 7
};

// The base class procedure of a superclass (engine/EngineSetup.cpp); null before registration.
WNDPROC SuperclassBaseProc(int slot);
// The engine's procedure for a superclass, null for one that only hands messages on.
WNDPROC ControlClassProc(int slot);

// Calls a control's handler operation under the handler lock and busy count: only for a live
// record with a handler; otherwise the answer is 1.
template <class H, class Fn>
int CallControlHandler(stEngineControl_t* record, Fn fn) {
  if (!record || !record->IsLive()) return 1;
  CHandlerCall<H> call(&record->Block<H*>());
  if (!call.handler()) return 1;
  return fn(call.handler());
}

// The second call after an answer of 3: the handler's after flag is set first.
template <class H, class Fn>
void CallControlHandlerAgain(stEngineControl_t* record, Fn fn) {
  if (!record || !record->IsLive()) return;
  CHandlerCall<H> call(&record->Block<H*>());
  if (!call.handler()) return;
  call.handler()->SetAfterFlag(true);
  fn(call.handler());
}

// The calls of each kind's handler.
template <class Fn>
int CallButtonHandler(stEngineControl_t* record, Fn fn) {
  return CallControlHandler<CButtonHandler>(record, fn);
}
template <class Fn>
int CallEditHandler(stEngineControl_t* record, Fn fn) {
  return CallControlHandler<CEditBoxHandler>(record, fn);
}
template <class Fn>
int CallSliderHandler(stEngineControl_t* record, Fn fn) {
  return CallControlHandler<CSliderHandler>(record, fn);
}
template <class Fn>
int CallListBoxHandler(stEngineControl_t* record, Fn fn) {
  return CallControlHandler<CListBoxHandler>(record, fn);
}
template <class Fn>
int CallComboBoxHandler(stEngineControl_t* record, Fn fn) {
  return CallControlHandler<CComboBoxHandler>(record, fn);
}
template <class Fn>
void CallButtonHandlerAgain(stEngineControl_t* record, Fn fn) {
  CallControlHandlerAgain<CButtonHandler>(record, fn);
}
template <class Fn>
void CallEditHandlerAgain(stEngineControl_t* record, Fn fn) {
  CallControlHandlerAgain<CEditBoxHandler>(record, fn);
}
template <class Fn>
void CallSliderHandlerAgain(stEngineControl_t* record, Fn fn) {
  CallControlHandlerAgain<CSliderHandler>(record, fn);
}

// The slider's notification processing (custom drawing) passed on by its parent window.
LRESULT DispatchTrackbarNotify(stWinMsgContext_t& c, NMHDR* header);

}  // namespace Quor
