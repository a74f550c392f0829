// The compositor: a frame every refresh of the display (1/60 s headless) on the monotonic clock. DwmFlush
// waits for the next frame; composition reports off (nothing of ours draws shadows or glass), and the window
// attributes are accepted and stored nowhere.
#pragma once

#include "platform/base/Types.h"

typedef LONG HRESULT;
#ifndef S_OK
#define S_OK ((HRESULT)0L)
#endif
#ifndef E_INVALIDARG
#define E_INVALIDARG ((HRESULT)0x80070057L)
#endif

// Frames per second of the compositor where the display tells no other rate.
constexpr int kFrameRate = 60;

// The compositor's frame period in microseconds: the display's refresh rate, read once.
long long FramePeriodUs();
// Returns at the next frame boundary; a wait point of the layer (a suspended thread parks here).
HRESULT DwmFlush();
HRESULT DwmIsCompositionEnabled(BOOL* enabled);
HRESULT DwmEnableComposition(UINT action);
HRESULT DwmSetWindowAttribute(HWND hwnd, DWORD attribute, LPCVOID value, DWORD size);
// Answers E_INVALIDARG: no attribute is kept.
HRESULT DwmGetWindowAttribute(HWND hwnd, DWORD attribute, LPVOID value, DWORD size);
