// The console over the process's standard streams: escape sequences on a terminal, plain text
// elsewhere.
// Sections: Streams, Handles and window, Title, Output, Input
#include "platform/console/Console.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/base/Fail.h"
#include "platform/base/Utf.h"
#include "platform/console/Terminal.h"
#include "platform/kernel/Handle.h"

namespace Plat {

// [SECTION] Streams

class CConsoleStream : public CHandleObject {
 public:
  CConsoleStream(int fd, FILE* file, bool input)
      : CHandleObject(eObjectKind::Console), fd(fd), file(file), input(input) {}

  const int fd;
  FILE* const file;
  const bool input;
  std::mutex m;
  // Guarded by m:
  WORD attribute = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
  int column = 0;       // characters written since the last line end
  std::string pending;  // input read but not yet handed out

  // Writes UTF-8 text and follows the column. Caller holds m.
  void Put(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), file);
    for (char c : text) {
      if (c == '\n' || c == '\r')
        column = 0;
      else if (((unsigned char)c & 0xC0) != 0x80)
        column++;
    }
  }
  // Asked at every use: what the descriptor leads to can change under the program (a test
  // harness capturing the output puts a file in its place).
  bool Terminal() const { return IsEscapeTerminal(fd); }
  // Writes an escape sequence: it moves no column and reaches terminals only. Caller holds m.
  void Escape(const std::string& sequence) {
    if (Terminal()) std::fwrite(sequence.data(), 1, sequence.size(), file);
  }
};

HANDLE OpenConsoleStream(int fd, bool input) {
  FILE* file = fd == 0 ? stdin : fd == 1 ? stdout : fd == 2 ? stderr : nullptr;
  if (!file) {
    int copy = dup(fd);
    file = copy < 0 ? nullptr : fdopen(copy, input ? "r" : "w");
    if (!file && copy >= 0) close(copy);
  }
  if (!file) return Fail(ERROR_INVALID_HANDLE, INVALID_HANDLE_VALUE);
  return (HANDLE)AddHandle(std::make_shared<CConsoleStream>(fd, file, input));
}

namespace {

std::shared_ptr<CConsoleStream> StreamOf(HANDLE h) {
  return FindHandleOf<CConsoleStream>((uintptr_t)h, eObjectKind::Console);
}

struct stConsoleState_t {
  std::mutex m;
  HANDLE std[3] = {};  // input, output, error
  std::string title;   // UTF-8
};

stConsoleState_t& State() {
  static stConsoleState_t* state = new stConsoleState_t;  // never destroyed: used at exit
  return *state;
}

}  // namespace
}  // namespace Plat

using namespace Plat;

// [SECTION] Handles and window

HANDLE GetStdHandle(DWORD which) {
  int fd;
  switch (which) {
    case STD_INPUT_HANDLE:
      fd = 0;
      break;
    case STD_OUTPUT_HANDLE:
      fd = 1;
      break;
    case STD_ERROR_HANDLE:
      fd = 2;
      break;
    default:
      return Fail(ERROR_INVALID_HANDLE, INVALID_HANDLE_VALUE);
  }
  stConsoleState_t& s = State();
  std::lock_guard lock(s.m);
  if (!s.std[fd]) s.std[fd] = OpenConsoleStream(fd, fd == 0);
  return s.std[fd];
}

HWND GetConsoleWindow() {
  static HWND token = (HWND)AddHandle(std::make_shared<CHandleObject>(eObjectKind::Console));
  return isatty(1) ? token : nullptr;
}

// [SECTION] Title

BOOL SetConsoleTitleA(LPCSTR title) {
  if (!title) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  {
    stConsoleState_t& s = State();
    std::lock_guard lock(s.m);
    s.title = title;
  }
  // The terminal that shows the program: standard output, else standard error.
  for (DWORD which : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    std::shared_ptr<CConsoleStream> stream = StreamOf(GetStdHandle(which));
    if (!stream || !stream->Terminal()) continue;
    std::lock_guard lock(stream->m);
    stream->Escape(TitleEscape(title));
    std::fflush(stream->file);
    break;
  }
  return TRUE;
}

BOOL SetConsoleTitleW(LPCWSTR title) {
  if (!title) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  return SetConsoleTitleA(Utf::ToUtf8(title).c_str());
}

DWORD GetConsoleTitleA(LPSTR buffer, DWORD size) {
  if (!buffer || size == 0) return Fail(ERROR_INVALID_PARAMETER, (DWORD)0);
  stConsoleState_t& s = State();
  std::lock_guard lock(s.m);
  std::wstring wide = Utf::ToWide(s.title.c_str());
  return (DWORD)Utf::WideToUtf8(wide.c_str(), wide.size(), buffer, size - 1);
}

DWORD GetConsoleTitleW(LPWSTR buffer, DWORD size) {
  if (!buffer || size == 0) return Fail(ERROR_INVALID_PARAMETER, (DWORD)0);
  stConsoleState_t& s = State();
  std::lock_guard lock(s.m);
  return (DWORD)Utf::Utf8ToWide(s.title.c_str(), s.title.size(), buffer, size - 1);
}

// [SECTION] Output

BOOL GetConsoleScreenBufferInfo(HANDLE output, PCONSOLE_SCREEN_BUFFER_INFO info) {
  std::shared_ptr<CConsoleStream> stream = StreamOf(output);
  if (!stream) return Fail(ERROR_INVALID_HANDLE, FALSE);
  if (!info) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  SHORT columns = 80, rows = 25;
  struct winsize size;
  if (stream->Terminal() && ioctl(stream->fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns = (SHORT)std::min<int>(size.ws_col, 0x7FFF);
    rows = (SHORT)std::min<int>(size.ws_row, 0x7FFF);
  }
  std::lock_guard lock(stream->m);
  info->dwSize = COORD{columns, rows};
  info->dwCursorPosition = COORD{(SHORT)std::min(stream->column, columns - 1), 0};
  info->wAttributes = stream->attribute;
  info->srWindow = SMALL_RECT{0, 0, (SHORT)(columns - 1), (SHORT)(rows - 1)};
  info->dwMaximumWindowSize = COORD{columns, rows};
  return TRUE;
}

BOOL SetConsoleTextAttribute(HANDLE output, WORD attribute) {
  std::shared_ptr<CConsoleStream> stream = StreamOf(output);
  if (!stream || stream->input) return Fail(ERROR_INVALID_HANDLE, FALSE);
  std::lock_guard lock(stream->m);
  if (attribute != stream->attribute) {
    stream->Escape(AttributeEscape(attribute));
    std::fflush(stream->file);
  }
  stream->attribute = attribute;
  return TRUE;
}

BOOL WriteConsoleA(HANDLE output, const void* text, DWORD count, LPDWORD written, LPVOID) {
  std::shared_ptr<CConsoleStream> stream = StreamOf(output);
  if (!stream || stream->input) return Fail(ERROR_INVALID_HANDLE, FALSE);
  if (!text && count) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  std::lock_guard lock(stream->m);
  stream->Put(std::string((const char*)text, count));
  std::fflush(stream->file);
  if (written) *written = count;
  return TRUE;
}

BOOL WriteConsoleW(HANDLE output, const void* text, DWORD count, LPDWORD written, LPVOID) {
  std::shared_ptr<CConsoleStream> stream = StreamOf(output);
  if (!stream || stream->input) return Fail(ERROR_INVALID_HANDLE, FALSE);
  if (!text && count) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  const wchar_t* wide = (const wchar_t*)text;
  std::string narrow(Utf::Utf8Length(wide, count), '\0');
  Utf::WideToUtf8(wide, count, narrow.data(), narrow.size());
  std::lock_guard lock(stream->m);
  stream->Put(narrow);
  std::fflush(stream->file);
  if (written) *written = count;
  return TRUE;
}

BOOL FillConsoleOutputAttribute(HANDLE output, WORD attribute, DWORD length, COORD, LPDWORD written) {
  std::shared_ptr<CConsoleStream> stream = StreamOf(output);
  if (!stream || stream->input) return Fail(ERROR_INVALID_HANDLE, FALSE);
  std::lock_guard lock(stream->m);
  // Erasing to the end of the row paints it in the background in force; the attribute in force
  // comes back afterwards.
  stream->Escape(AttributeEscape(attribute) + "\x1b[K" + AttributeEscape(stream->attribute));
  std::fflush(stream->file);
  if (written) *written = length;
  return TRUE;
}

// [SECTION] Input

namespace {

// Reads one line into out (at most count units, of which the line end takes two); the rest of a
// longer line waits in the stream for the next read.
template <class Unit>
BOOL ReadLine(HANDLE input, Unit* out, DWORD count, LPDWORD read) {
  std::shared_ptr<CConsoleStream> stream = StreamOf(input);
  if (!stream || !stream->input) return Fail(ERROR_INVALID_HANDLE, FALSE);
  if (!out && count) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  std::lock_guard lock(stream->m);
  std::string line;
  bool ended = false;
  size_t newline = stream->pending.find('\n');
  if (newline != std::string::npos) {
    line = stream->pending.substr(0, newline);
    stream->pending.erase(0, newline + 1);
    ended = true;
  } else {
    line.swap(stream->pending);
    int c;
    while ((c = std::fgetc(stream->file)) != EOF) {
      if (c == '\n') {
        ended = true;
        break;
      }
      line += (char)c;
    }
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::basic_string<Unit> units;
  if constexpr (sizeof(Unit) == 1)
    units = line;
  else
    units = Utf::ToWide(line.c_str());
  size_t room = count;
  bool endFits = ended && units.size() + 2 <= room;
  if (!endFits) {
    std::basic_string<Unit> rest = units.size() > room ? units.substr(room) : std::basic_string<Unit>();
    units.resize(std::min(units.size(), room));
    std::string restText;
    if constexpr (sizeof(Unit) == 1)
      restText = rest;
    else
      restText = Utf::ToUtf8(rest.c_str());
    stream->pending = restText + (ended ? "\n" : "") + stream->pending;
  } else {
    units += {(Unit)'\r', (Unit)'\n'};
  }
  std::copy(units.begin(), units.end(), out);
  if (read) *read = (DWORD)units.size();
  return TRUE;
}

}  // namespace

BOOL ReadConsoleA(HANDLE input, LPVOID buffer, DWORD count, LPDWORD read, LPVOID) {
  return ReadLine(input, (char*)buffer, count, read);
}

BOOL ReadConsoleW(HANDLE input, LPVOID buffer, DWORD count, LPDWORD read, LPVOID) {
  return ReadLine(input, (wchar_t*)buffer, count, read);
}
