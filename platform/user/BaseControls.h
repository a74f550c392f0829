// The procedures of the built-in control classes: the six the toolkit superclasses, the scroll bar
// and the combo box's drop-down list. The standard controls (platform/controls) define them;
// superclasses reach them through GetClassInfo. Each control keeps its state behind the pointer in window
// extra bytes 0..7 (the classes reserve kBaseControlExtraBytes).
#pragma once

#include "platform/user/WindowTypes.h"

namespace Plat {

constexpr int kBaseControlExtraBytes = 2 * (int)sizeof(LONG_PTR);

LRESULT CALLBACK ButtonBaseProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK StaticBaseProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TrackbarBaseProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ScrollBarBaseProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK EditBaseProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ComboBoxBaseProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ListBoxBaseProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ComboListBaseProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace Plat
