// The class registry.
#include "platform/user/Class.h"

#include <cstring>
#include <cwctype>
#include <type_traits>

#include "platform/base/Fail.h"
#include "platform/base/Utf.h"
#include "platform/kernel/Module.h"
#include "platform/user/BaseControls.h"
#include "platform/user/Input.h"
#include "platform/user/UserInternal.h"

namespace Plat {
namespace {

struct stBuiltinClass_t {
  const wchar_t* name;
  UINT style;
  WNDPROC proc;
  LPCWSTR cursor;
};

// The built-in control classes with their Windows class styles.
const stBuiltinClass_t kBuiltinClasses[] = {
    {L"Button", CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, ButtonBaseProc, IDC_ARROW},
    {L"STATIC", CS_DBLCLKS | CS_PARENTDC, StaticBaseProc, IDC_ARROW},
    {L"msctls_trackbar32", CS_GLOBALCLASS, TrackbarBaseProc, IDC_ARROW},
    {L"SCROLLBAR", CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, ScrollBarBaseProc, IDC_ARROW},
    {L"edit", CS_DBLCLKS | CS_PARENTDC, EditBaseProc, IDC_IBEAM},
    {L"ComboBox", CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, ComboBoxBaseProc, IDC_ARROW},
    {L"ListBox", CS_DBLCLKS | CS_PARENTDC, ListBoxBaseProc, IDC_ARROW},
    {L"ComboLBox", CS_DBLCLKS | CS_SAVEBITS, ComboListBaseProc, IDC_ARROW},
};

struct stRegistry_t {
  std::vector<std::shared_ptr<stClass_t>> classes;
  ATOM nextAtom = 0xC000;
};

bool SameName(const std::wstring& a, LPCWSTR b) {
  size_t i = 0;
  for (; b[i]; i++) {
    if (i >= a.size()) return false;
    wchar_t x = a[i], y = b[i];
    if (x < 128) x = (wchar_t)std::towlower((wint_t)x);
    if (y < 128) y = (wchar_t)std::towlower((wint_t)y);
    if (x != y) return false;
  }
  return i == a.size();
}

// UserLock held.
stRegistry_t& Registry() {
  static stRegistry_t* registry = [] {
    auto* r = new stRegistry_t;
    for (const auto& b : kBuiltinClasses) {
      auto c = std::make_shared<stClass_t>();
      c->name = b.name;
      c->atom = r->nextAtom++;
      c->system = true;
      c->style = b.style;
      c->proc = b.proc;
      c->unicode = true;
      c->wndExtra = kBaseControlExtraBytes;
      c->cursor = LoadCursorW(nullptr, b.cursor);
      r->classes.push_back(c);
    }
    return r;
  }();
  return *registry;
}

HINSTANCE Normalised(HINSTANCE instance) { return instance ? instance : GetModuleHandleW(nullptr); }

// UserLock held.
std::shared_ptr<stClass_t> FindUnlocked(LPCWSTR name, HINSTANCE instance) {
  if (!name) return nullptr;
  stRegistry_t& r = Registry();
  instance = Normalised(instance);
  std::shared_ptr<stClass_t> other;
  for (auto& c : r.classes) {
    bool match = IS_INTRESOURCE(name) ? c->atom == (ATOM)(ULONG_PTR)name : SameName(c->name, name);
    if (!match) continue;
    if (!c->system && c->instance == instance) return c;
    if (!other || (other->system && !c->system)) other = c;
  }
  return other;
}

ATOM Register(std::shared_ptr<stClass_t> c) {
  if (c->name.empty() || !c->proc || c->clsExtra < 0 || c->wndExtra < 0)
    return Fail(ERROR_INVALID_PARAMETER, (ATOM)0);
  c->instance = Normalised(c->instance);
  UserGuard guard(UserLock());
  stRegistry_t& r = Registry();
  for (auto& other : r.classes)
    if (!other->system && other->instance == c->instance && SameName(other->name, c->name.c_str()))
      return Fail(ERROR_CLASS_ALREADY_EXISTS, (ATOM)0);
  c->atom = r.nextAtom++;
  NoteProcCharset(c->proc, c->unicode);
  c->classExtra.assign((size_t)c->clsExtra, 0);
  r.classes.push_back(c);
  return c->atom;
}

std::wstring WideName(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return std::wstring();
  return Utf::ToWide(name);
}

// A wide name pointer for an A name (an atom passes through).
struct stNameArg_t {
  std::wstring text;
  LPCWSTR ptr;
  explicit stNameArg_t(LPCSTR name)
      : text(WideName(name)), ptr(IS_INTRESOURCE(name) ? (LPCWSTR)name : text.c_str()) {}
  stNameArg_t(const stNameArg_t&) = delete;
  stNameArg_t& operator=(const stNameArg_t& other) {
    text = other.text;
    ptr = IS_INTRESOURCE(other.ptr) ? other.ptr : text.c_str();
    return *this;
  }
};

template <class WC>
void FillCommon(std::shared_ptr<stClass_t>& c, const WC* wc) {
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->clsExtra = wc->cbClsExtra;
  c->wndExtra = wc->cbWndExtra;
  c->instance = wc->hInstance;
  c->icon = wc->hIcon;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
}

template <class WC>
void Describe(const stClass_t& c, WC* wc) {
  wc->style = c.style;
  wc->lpfnWndProc = c.proc;
  wc->cbClsExtra = c.clsExtra;
  wc->cbWndExtra = c.wndExtra;
  wc->hInstance = c.system ? nullptr : c.instance;
  wc->hIcon = c.icon;
  wc->hCursor = c.cursor;
  wc->hbrBackground = c.background;
  wc->lpszMenuName = nullptr;
}

std::shared_ptr<stClass_t> Lookup(LPCWSTR name, HINSTANCE instance) {
  UserGuard guard(UserLock());
  return FindUnlocked(name, instance);
}

}  // namespace

std::shared_ptr<stClass_t> FindClass(LPCWSTR name, HINSTANCE instance) {
  std::shared_ptr<stClass_t> c = Lookup(name, instance);
  if (!c) RecordFailure(ERROR_CANNOT_FIND_WND_CLASS);
  return c;
}

}  // namespace Plat

using namespace Plat;

namespace {

std::wstring ClassNameOf(LPCWSTR name) { return name; }
std::wstring ClassNameOf(LPCSTR name) { return WideName(name); }

// One registration for the four WNDCLASS forms; the form's text type says the character set.
template <class WC>
ATOM RegisterFrom(const WC* wc, HICON iconSmall) {
  if (!wc || !wc->lpszClassName) return Fail(ERROR_INVALID_PARAMETER, (ATOM)0);
  auto c = std::make_shared<stClass_t>();
  FillCommon(c, wc);
  c->iconSmall = iconSmall;
  c->name = ClassNameOf(wc->lpszClassName);
  c->unicode = std::is_same_v<decltype(wc->lpszClassName), LPCWSTR>;
  return Register(c);
}

}  // namespace

ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
  if (wc && wc->cbSize != sizeof(WNDCLASSEXW)) return Fail(ERROR_INVALID_PARAMETER, (ATOM)0);
  return RegisterFrom(wc, wc ? wc->hIconSm : nullptr);
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  if (wc && wc->cbSize != sizeof(WNDCLASSEXA)) return Fail(ERROR_INVALID_PARAMETER, (ATOM)0);
  return RegisterFrom(wc, wc ? wc->hIconSm : nullptr);
}

ATOM RegisterClassW(const WNDCLASSW* wc) { return RegisterFrom(wc, nullptr); }
ATOM RegisterClassA(const WNDCLASSA* wc) { return RegisterFrom(wc, nullptr); }

BOOL UnregisterClassW(LPCWSTR name, HINSTANCE instance) {
  UserGuard guard(UserLock());
  stRegistry_t& r = Registry();
  std::shared_ptr<stClass_t> c = FindUnlocked(name, instance);
  if (!c || c->system) return Fail(ERROR_CLASS_DOES_NOT_EXIST, FALSE);
  // The registry's reference plus the local one: any more belong to live windows.
  if (c.use_count() > 2) return Fail(ERROR_ACCESS_DENIED, FALSE);
  std::erase(r.classes, c);
  return TRUE;
}

BOOL UnregisterClassA(LPCSTR name, HINSTANCE instance) {
  return UnregisterClassW(stNameArg_t(name).ptr, instance);
}

namespace {

LPCWSTR LookupName(LPCWSTR name, stNameArg_t*) { return name; }
LPCWSTR LookupName(LPCSTR name, stNameArg_t* holder) {
  *holder = stNameArg_t(name);
  return holder->ptr;
}

// One lookup for the four GetClassInfo forms; the Ex forms also get the small icon.
template <class Name, class WC>
BOOL ClassInfo(HINSTANCE instance, Name name, WC* wc) {
  stNameArg_t holder(nullptr);
  std::shared_ptr<stClass_t> c = Lookup(LookupName(name, &holder), instance);
  if (!c || !wc) return Fail(ERROR_CLASS_DOES_NOT_EXIST, FALSE);
  Describe(*c, wc);
  if constexpr (requires { wc->hIconSm; }) wc->hIconSm = c->iconSmall;
  wc->lpszClassName = name;
  return c->atom;
}

}  // namespace

BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR name, LPWNDCLASSEXW wc) {
  return ClassInfo(instance, name, wc);
}
BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR name, LPWNDCLASSW wc) { return ClassInfo(instance, name, wc); }
BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR name, LPWNDCLASSEXA wc) {
  return ClassInfo(instance, name, wc);
}
BOOL GetClassInfoA(HINSTANCE instance, LPCSTR name, LPWNDCLASSA wc) { return ClassInfo(instance, name, wc); }

namespace {

std::shared_ptr<stClass_t> ClassOfWindow(HWND hwnd) {
  std::shared_ptr<CWindowObject> w = FindWindowObject(hwnd);
  if (!w || !w->cls) return Fail(ERROR_INVALID_WINDOW_HANDLE, std::shared_ptr<stClass_t>());
  return w->cls;
}

}  // namespace

int GetClassNameW(HWND hwnd, LPWSTR buffer, int size) {
  std::shared_ptr<stClass_t> c = ClassOfWindow(hwnd);
  if (!c || !buffer || size <= 0) return 0;
  int n = std::min((int)c->name.size(), size - 1);
  c->name.copy(buffer, (size_t)n);
  buffer[n] = 0;
  return n;
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int size) {
  std::shared_ptr<stClass_t> c = ClassOfWindow(hwnd);
  if (!c || !buffer || size <= 0) return 0;
  return (int)Utf::WideToUtf8(c->name.c_str(), c->name.size(), buffer, (size_t)size - 1);
}

ULONG_PTR GetClassLongPtrW(HWND hwnd, int index) {
  std::shared_ptr<stClass_t> c = ClassOfWindow(hwnd);
  if (!c) return 0;
  UserGuard guard(UserLock());
  switch (index) {
    case GCLP_HBRBACKGROUND:
      return (ULONG_PTR)c->background;
    case GCLP_HCURSOR:
      return (ULONG_PTR)c->cursor;
    case GCLP_HICON:
      return (ULONG_PTR)c->icon;
    case GCLP_HICONSM:
      return (ULONG_PTR)c->iconSmall;
    case GCLP_HMODULE:
      return (ULONG_PTR)c->instance;
    case GCL_CBWNDEXTRA:
      return (ULONG_PTR)c->wndExtra;
    case GCL_CBCLSEXTRA:
      return (ULONG_PTR)c->clsExtra;
    case GCLP_WNDPROC:
      return (ULONG_PTR)c->proc;
    case GCL_STYLE:
      return c->style;
    case GCW_ATOM:
      return c->atom;
  }
  if (index >= 0 && (size_t)index + sizeof(LONG_PTR) <= c->classExtra.size()) {
    LONG_PTR v;
    std::memcpy(&v, &c->classExtra[(size_t)index], sizeof(v));
    return (ULONG_PTR)v;
  }
  return Fail(ERROR_INVALID_INDEX, (ULONG_PTR)0);
}

ULONG_PTR GetClassLongPtrA(HWND hwnd, int index) { return GetClassLongPtrW(hwnd, index); }
DWORD GetClassLongW(HWND hwnd, int index) { return (DWORD)GetClassLongPtrW(hwnd, index); }

ULONG_PTR SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  std::shared_ptr<stClass_t> c = ClassOfWindow(hwnd);
  if (!c) return 0;
  UserGuard guard(UserLock());
  ULONG_PTR old = 0;
  switch (index) {
    case GCLP_HBRBACKGROUND:
      old = (ULONG_PTR)c->background;
      c->background = (HBRUSH)value;
      return old;
    case GCLP_HCURSOR:
      old = (ULONG_PTR)c->cursor;
      c->cursor = (HCURSOR)value;
      return old;
    case GCLP_HICON:
      old = (ULONG_PTR)c->icon;
      c->icon = (HICON)value;
      return old;
    case GCLP_HICONSM:
      old = (ULONG_PTR)c->iconSmall;
      c->iconSmall = (HICON)value;
      return old;
    case GCL_STYLE:
      old = c->style;
      c->style = (UINT)value;
      return old;
    case GCLP_WNDPROC:
      old = (ULONG_PTR)c->proc;
      c->proc = (WNDPROC)value;
      return old;
  }
  if (index >= 0 && (size_t)index + sizeof(LONG_PTR) <= c->classExtra.size()) {
    std::memcpy(&old, &c->classExtra[(size_t)index], sizeof(old));
    std::memcpy(&c->classExtra[(size_t)index], &value, sizeof(value));
    return old;
  }
  return Fail(ERROR_INVALID_INDEX, (ULONG_PTR)0);
}

ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  return SetClassLongPtrW(hwnd, index, value);
}
