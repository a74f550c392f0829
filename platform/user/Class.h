// Window classes: registration, lookup (superclassing copies a class under a new name), and the
// class's long values.
// Invariants:
// - Names are compared without regard to ASCII case; a class is found first among those of the
//   caller's instance, then among the built-in classes, which every instance sees.
// - The six built-in control classes ("Button", "STATIC", "msctls_trackbar32", "edit",
//   "ComboBox", "ListBox") exist from the first use of the registry, with their class styles and
//   window extra bytes, so that GetClassInfo + CallWindowProc superclassing works; so does
//   "ComboLBox", the combo box's drop-down list.
#pragma once

#include <memory>

#include "platform/user/WindowTypes.h"

#define MAKEINTATOM(i) ((LPCWSTR)((ULONG_PTR)((WORD)(i))))

ATOM RegisterClassA(const WNDCLASSA* wc);
ATOM RegisterClassW(const WNDCLASSW* wc);
ATOM RegisterClassExA(const WNDCLASSEXA* wc);
ATOM RegisterClassExW(const WNDCLASSEXW* wc);
BOOL UnregisterClassA(LPCSTR name, HINSTANCE instance);
BOOL UnregisterClassW(LPCWSTR name, HINSTANCE instance);
BOOL GetClassInfoA(HINSTANCE instance, LPCSTR name, LPWNDCLASSA wc);
BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR name, LPWNDCLASSW wc);
BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR name, LPWNDCLASSEXA wc);
BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR name, LPWNDCLASSEXW wc);
int GetClassNameA(HWND hwnd, LPSTR buffer, int size);
int GetClassNameW(HWND hwnd, LPWSTR buffer, int size);
ULONG_PTR GetClassLongPtrA(HWND hwnd, int index);
ULONG_PTR GetClassLongPtrW(HWND hwnd, int index);
ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value);
ULONG_PTR SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value);
DWORD GetClassLongW(HWND hwnd, int index);

namespace Plat {

struct stClass_t;
// The class a window would be created with, or null (sets the last error).
std::shared_ptr<stClass_t> FindClass(LPCWSTR name, HINSTANCE instance);

}  // namespace Plat
