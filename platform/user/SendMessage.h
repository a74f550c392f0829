// Sent messages: SendMessage and its variants, within a thread and across threads.
// Invariants:
// - A send to a window of the calling thread calls its procedure directly, with no lock held.
// - A send to another thread's window queues it and blocks; while blocked, the sender still
//   handles messages sent to its own thread (this keeps the GUI thread and the script's thread
//   from deadlocking), never posted ones. A suspended sender handles nothing and does not return
//   before it is resumed.
// - Sent messages are handled before posted ones, inside GetMessage, PeekMessage and a blocking
//   send. A send to a window that is destroyed, or whose thread ends, before it is handled
//   answers 0.
#pragma once

#include "platform/user/WindowTypes.h"

#define SMTO_NORMAL 0x0000
#define SMTO_BLOCK 0x0001
#define SMTO_ABORTIFHUNG 0x0002
#define SMTO_NOTIMEOUTIFNOTHUNG 0x0008
#define SMTO_ERRORONEXIT 0x0020

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Answers 0 with ERROR_TIMEOUT when the receiver did not answer within timeoutMs.
LRESULT SendMessageTimeoutA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                            PDWORD_PTR result);
LRESULT SendMessageTimeoutW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                            PDWORD_PTR result);
// Same thread: a send; another thread: queued as sent, without waiting.
BOOL SendNotifyMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL SendNotifyMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// True while the calling thread handles a message another thread sent.
BOOL InSendMessage();
