// Basic value and handle types of the platform layer, with the sizes and layouts the toolkit expects.
// Invariants:
// - Handles are opaque pointers; 0 is "none" for every handle type.
// - COLORREF keeps red in the low byte, then green, then blue; the toolkit packs and unpacks it
//   with the macros below and stores it as one int (-1 = no colour).
#pragma once

#include <cstddef>
#include <cstdint>

typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int32_t INT;
typedef uint32_t UINT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef ULONG_PTR DWORD_PTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef DWORD COLORREF;
typedef wchar_t WCHAR;
typedef char CHAR;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef const wchar_t* LPCWSTR;
typedef wchar_t* LPWSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef void* HANDLE;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef WORD ATOM;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;
typedef BOOL* LPBOOL;
typedef HANDLE* LPHANDLE;
typedef DWORD_PTR* PDWORD_PTR;

// Calling-convention words of the declarations; they mean nothing on this platform.
#define WINAPI
#define CALLBACK
#define APIENTRY

// An integer resource id carried in a text pointer (cursor, icon and class ids).
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// Each handle kind is a distinct pointer type so that mixing them up does not compile.
#define QUOR_DECLARE_HANDLE(name) \
  struct name##__ {               \
    int unused;                   \
  };                              \
  typedef struct name##__* name

QUOR_DECLARE_HANDLE(HWND);
QUOR_DECLARE_HANDLE(HDC);
QUOR_DECLARE_HANDLE(HINSTANCE);
QUOR_DECLARE_HANDLE(HMENU);
QUOR_DECLARE_HANDLE(HICON);
QUOR_DECLARE_HANDLE(HCURSOR);
QUOR_DECLARE_HANDLE(HBRUSH);
QUOR_DECLARE_HANDLE(HPEN);
QUOR_DECLARE_HANDLE(HFONT);
QUOR_DECLARE_HANDLE(HBITMAP);
QUOR_DECLARE_HANDLE(HRGN);
QUOR_DECLARE_HANDLE(HACCEL);
QUOR_DECLARE_HANDLE(HHOOK);
QUOR_DECLARE_HANDLE(HTHEME);
QUOR_DECLARE_HANDLE(HMONITOR);
typedef HINSTANCE HMODULE;
typedef void* HGDIOBJ;

struct POINT {
  LONG x;
  LONG y;
};
struct SIZE {
  LONG cx;
  LONG cy;
};
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
typedef POINT* LPPOINT;
typedef SIZE* LPSIZE;
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

constexpr COLORREF RGB(int r, int g, int b) {
  return (COLORREF)((BYTE)r | ((WORD)(BYTE)g << 8) | ((DWORD)(BYTE)b << 16));
}
constexpr BYTE GetRValue(COLORREF c) { return (BYTE)(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return (BYTE)((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return (BYTE)((c >> 16) & 0xFF); }

constexpr WORD LOWORD(DWORD_PTR v) { return (WORD)(v & 0xFFFF); }
constexpr WORD HIWORD(DWORD_PTR v) { return (WORD)((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(DWORD_PTR v) { return (BYTE)(v & 0xFF); }
constexpr BYTE HIBYTE(DWORD_PTR v) { return (BYTE)((v >> 8) & 0xFF); }
constexpr LONG MAKELONG(WORD lo, WORD hi) { return (LONG)((DWORD)lo | ((DWORD)hi << 16)); }
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG((WORD)(l), (WORD)(h)))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG((WORD)(l), (WORD)(h)))
// Signed coordinates packed into an LPARAM.
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))
