// The message context shared by the user-window procedure and the request processing.
#pragma once

#include "engine/Records.h"

namespace Quor {

// Made afresh on the window procedure's stack for every message.
struct stWinMsgContext_t {
  HWND hwnd = nullptr;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  UINT msg = 0;
  stEngineControl_t* record = nullptr;
  void* block = nullptr;  // the record's per-kind block
  LRESULT result = 0;
  stEngineWindow_t* window = nullptr;
  uint8_t secondDispatch = 0;
  CWinEngine* engine = nullptr;

  // The per-window request of message 1046 (engine/WindowRequests.cpp): 0 when the request
  // returns the context's result, 1 when the message goes on to the default procedure.
  int OnEngineMessage();
};

}  // namespace Quor
