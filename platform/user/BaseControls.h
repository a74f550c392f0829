// The procedures of the six built-in control classes. They answer every message like
// DefWindowProcW; the standard controls' behaviour replaces their bodies, not their names, so that
// superclasses keep working. Each control may keep its state behind the pointer in window extra
// bytes 0..7 (the classes reserve kBaseControlExtraBytes).
#pragma once

#include "platform/user/WindowTypes.h"

namespace Plat {

constexpr int kBaseControlExtraBytes = 2 * (int)sizeof(LONG_PTR);

LRESULT CALLBACK ButtonBaseProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK StaticBaseProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TrackbarBaseProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK EditBaseProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ComboBoxBaseProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ListBoxBaseProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace Plat
