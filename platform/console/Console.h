// The console: the standard streams as console handles, text attributes, the title and line input.
// Invariants:
// - On a terminal, attributes and the title become escape sequences; on any other stream (a pipe,
//   a file) the calls succeed and only the text goes out, so redirected output is plain text.
// - Console writes to the standard output and error go through the C library's own streams, so
//   they stay in order with what the program prints there itself; each call is flushed, as a
//   console shows text at once (and the program may write to the descriptor past the C library).
// - The process has a console window when its standard output is a terminal, where a person reads
//   what it prints (output sent to a pipe or a file has none); the window is a token that names
//   no window of the layer.
#pragma once

#include "platform/base/Types.h"

#define STD_INPUT_HANDLE ((DWORD) - 10)
#define STD_OUTPUT_HANDLE ((DWORD) - 11)
#define STD_ERROR_HANDLE ((DWORD) - 12)

#define FOREGROUND_BLUE 0x0001
#define FOREGROUND_GREEN 0x0002
#define FOREGROUND_RED 0x0004
#define FOREGROUND_INTENSITY 0x0008
#define BACKGROUND_BLUE 0x0010
#define BACKGROUND_GREEN 0x0020
#define BACKGROUND_RED 0x0040
#define BACKGROUND_INTENSITY 0x0080
#define COMMON_LVB_LEADING_BYTE 0x0100
#define COMMON_LVB_TRAILING_BYTE 0x0200
#define COMMON_LVB_GRID_HORIZONTAL 0x0400
#define COMMON_LVB_GRID_LVERTICAL 0x0800
#define COMMON_LVB_GRID_RVERTICAL 0x1000
#define COMMON_LVB_REVERSE_VIDEO 0x4000
#define COMMON_LVB_UNDERSCORE 0x8000

struct COORD {
  SHORT X;
  SHORT Y;
};
struct SMALL_RECT {
  SHORT Left;
  SHORT Top;
  SHORT Right;
  SHORT Bottom;
};
struct CONSOLE_SCREEN_BUFFER_INFO {
  COORD dwSize;
  COORD dwCursorPosition;
  WORD wAttributes;
  SMALL_RECT srWindow;
  COORD dwMaximumWindowSize;
};
typedef CONSOLE_SCREEN_BUFFER_INFO* PCONSOLE_SCREEN_BUFFER_INFO;

// The same handle for every call; INVALID_HANDLE_VALUE for another number.
HANDLE GetStdHandle(DWORD which);
HWND GetConsoleWindow();

BOOL SetConsoleTitleA(LPCSTR title);
BOOL SetConsoleTitleW(LPCWSTR title);
// The title as last set (empty before); a buffer too small gets it cut and terminated.
DWORD GetConsoleTitleA(LPSTR buffer, DWORD size);
DWORD GetConsoleTitleW(LPWSTR buffer, DWORD size);

// The size comes from the terminal (80 x 25 otherwise); the cursor column is the one this layer's
// own writes left, on row 0.
BOOL GetConsoleScreenBufferInfo(HANDLE output, PCONSOLE_SCREEN_BUFFER_INFO info);
BOOL SetConsoleTextAttribute(HANDLE output, WORD attribute);
// Narrow text is UTF-8.
BOOL WriteConsoleA(HANDLE output, const void* text, DWORD count, LPDWORD written, LPVOID reserved);
BOOL WriteConsoleW(HANDLE output, const void* text, DWORD count, LPDWORD written, LPVOID reserved);
// A terminal cannot recolour cells already written: the background of attribute colours the row
// from the cursor to its end. Other streams are left alone. written receives length.
BOOL FillConsoleOutputAttribute(HANDLE output, WORD attribute, DWORD length, COORD at, LPDWORD written);
// Reads one line of input, at most count characters; its line end is given as CR LF when there is
// room for both, and the rest of a longer line stays for the next read. 0 characters at the end of
// the input.
BOOL ReadConsoleA(HANDLE input, LPVOID buffer, DWORD count, LPDWORD read, LPVOID control);
BOOL ReadConsoleW(HANDLE input, LPVOID buffer, DWORD count, LPDWORD read, LPVOID control);

namespace Plat {

// A console handle over a file descriptor: the standard streams use the C library's own, any other
// descriptor (a pipe or a pseudo-terminal, in tests) a stream over a copy of it.
HANDLE OpenConsoleStream(int fd, bool input);

}  // namespace Plat
