// Message boxes: the question a person answers before the calling thread goes on.
// Invariants:
// - A box is a modal window of the layer on the calling thread: an icon, the text and a row of
//   buttons (the default one focused). Return presses the focused or default button; Escape and the
//   close box answer Cancel (OK for MB_OK) and do nothing in a box without one; a button's letter
//   presses it. The calling thread serves its other windows while the box waits.
// - Who answers, and when a box answers by itself instead of waiting (nobody can see it), is the
//   rule of platform/user/Modal.h: on the headless display, unless a test answers or asks boxes
//   to wait, the box is written to standard error and answered with its default button.
#pragma once

#include <string>

#include "platform/base/Types.h"

#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_ICONHAND 0x00000010L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// Test hook: what the most recent box received (caption as shown) and how many boxes were asked
// since the process started, so that tests can check the boxes the toolkit shows without a screen.
struct stMessageBoxRecord_t {
  std::string text;
  std::string caption;
  UINT type = 0;
  int count = 0;
};
stMessageBoxRecord_t GetLastMessageBoxForTest();
