// The console: coloured text becomes escape sequences on a terminal and plain text on a pipe; line
// input in CR LF lines of the caller's size; the standard handles.
#include "platform/console/Console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/Win32.h"
#include "platform/console/Terminal.h"
#include "support/ChildProcess.h"

using namespace QuorTest;

namespace {

// What a writer of tagged console text does for "{r}ab{/}  {bg=b}c{/}" with a line background.
void WriteColouredLine(HANDLE out) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  ASSERT_TRUE(GetConsoleScreenBufferInfo(out, &info));
  WORD start = info.wAttributes;
  DWORD written = 0;
  EXPECT_TRUE(FillConsoleOutputAttribute(out, BACKGROUND_RED, info.dwSize.X, COORD{0, 0}, &written));
  EXPECT_TRUE(SetConsoleTextAttribute(out, FOREGROUND_RED | FOREGROUND_INTENSITY));
  EXPECT_TRUE(WriteConsoleA(out, "ab", 2, &written, nullptr));
  EXPECT_EQ(written, 2u);
  EXPECT_TRUE(SetConsoleTextAttribute(out, start));
  EXPECT_TRUE(WriteConsoleA(out, "  ", 2, &written, nullptr));
  EXPECT_TRUE(SetConsoleTextAttribute(out, (WORD)(start | BACKGROUND_BLUE | BACKGROUND_INTENSITY)));
  EXPECT_TRUE(WriteConsoleW(out, L"c\u00e9", 2, &written, nullptr));
  EXPECT_TRUE(SetConsoleTextAttribute(out, start));
}

std::string ReadAvailable(int fd) {
  std::string out;
  char buf[512];
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, 200) > 0) {
    ssize_t n = read(fd, buf, sizeof(buf));
    if (n <= 0) break;
    out.append(buf, (size_t)n);
  }
  return out;
}

TEST(ConsoleTest, ColouredOutputToAPipeIsPlainText) {
  stChildResult_t child = RunInChild([] {
    SetConsoleTitleA("no title on a pipe");
    WriteColouredLine(GetStdHandle(STD_OUTPUT_HANDLE));
    std::printf("|printed\n");
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.output, "ab  c\u00e9|printed\n");
}

TEST(ConsoleTest, ColouredOutputToATerminalIsEscaped) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  setenv("TERM", "xterm", 1);
  HANDLE out = Plat::OpenConsoleStream(slave, false);
  WriteColouredLine(out);
  std::string seen = ReadAvailable(master);
  EXPECT_EQ(seen,
            "\x1b[0;30;41m\x1b[K\x1b[0m"  // the row's background, then back to the start attribute
            "\x1b[0;91mab\x1b[0m  \x1b[0;37;104mc\u00e9\x1b[0m");
  close(slave);
  close(master);
}

TEST(ConsoleTest, AttributesAsEscapeSequences) {
  struct {
    WORD attribute;
    const char* escape;
  } cases[] = {
      {0x07, "\x1b[0m"},  // the start attribute: the terminal's own colours
      {FOREGROUND_GREEN, "\x1b[0;32m"},
      {FOREGROUND_RED | FOREGROUND_INTENSITY, "\x1b[0;91m"},
      {FOREGROUND_BLUE | FOREGROUND_INTENSITY, "\x1b[0;94m"},
      {0x0F | BACKGROUND_RED, "\x1b[0;97;41m"},
      {0x07 | BACKGROUND_GREEN | BACKGROUND_BLUE | BACKGROUND_INTENSITY, "\x1b[0;37;106m"},
      {FOREGROUND_BLUE | COMMON_LVB_UNDERSCORE, "\x1b[0;34;4m"},
      {0x07 | COMMON_LVB_REVERSE_VIDEO, "\x1b[0;37;7m"},
      {0x07 | COMMON_LVB_GRID_HORIZONTAL, "\x1b[0;37m"},  // no terminal form
      {0x00, "\x1b[0;30m"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Plat::AttributeEscape(c.attribute), c.escape) << std::hex << c.attribute;
}

TEST(ConsoleTest, TitlesCannotCarryEscapes) {
  EXPECT_EQ(Plat::TitleEscape("My \x1b]0;evil\x07 title"), "\x1b]0;My ]0;evil title\x07");
  EXPECT_TRUE(SetConsoleTitleW(L"Programme \u00e9t\u00e9"));
  char narrow[64];
  EXPECT_EQ(GetConsoleTitleA(narrow, sizeof(narrow)), 15u);
  EXPECT_STREQ(narrow, "Programme \u00e9t\u00e9");
  wchar_t cut[5];
  EXPECT_EQ(GetConsoleTitleW(cut, 5), 4u);
  EXPECT_STREQ(cut, L"Prog");
}

TEST(ConsoleTest, LinesAreReadInTheCallersSize) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const char input[] = "hello\r\nworld-long-line\n\n\xc3\xa9t\xc3\xa9\nlast";
  ASSERT_EQ(write(fds[1], input, sizeof(input) - 1), (ssize_t)sizeof(input) - 1);
  close(fds[1]);
  HANDLE in = Plat::OpenConsoleStream(fds[0], true);
  struct {
    bool wide;
    DWORD room;
    std::string expected;  // UTF-8
  } reads[] = {
      {false, 100, "hello\r\n"},
      {false, 5, "world"},        // the rest of the line waits for the next read
      {false, 11, "-long-line"},  // no room for the line end: it follows alone
      {false, 11, "\r\n"},
      {false, 2, "\r\n"},  // the empty line
      {true, 10, "\u00e9t\u00e9\r\n"},
      {false, 100, "last"},  // the input ends without a line end
      {false, 100, ""},
  };
  for (const auto& r : reads) {
    DWORD got = 99;
    std::string text;
    if (r.wide) {
      wchar_t buf[100];
      ASSERT_TRUE(ReadConsoleW(in, buf, r.room, &got, nullptr));
      text = Utf::ToUtf8(std::wstring(buf, got).c_str());
    } else {
      char buf[100];
      ASSERT_TRUE(ReadConsoleA(in, buf, r.room, &got, nullptr));
      text.assign(buf, got);
    }
    EXPECT_EQ(text, r.expected) << r.room;
  }
  close(fds[0]);
}

TEST(ConsoleTest, StandardHandles) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  EXPECT_NE(out, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetStdHandle(STD_OUTPUT_HANDLE), out);
  EXPECT_NE(GetStdHandle(STD_ERROR_HANDLE), out);
  EXPECT_EQ(GetStdHandle(7), INVALID_HANDLE_VALUE);
  // Output calls refuse the input and the other way round.
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD n;
  EXPECT_FALSE(WriteConsoleA(in, "x", 1, &n, nullptr));
  EXPECT_FALSE(SetConsoleTextAttribute(in, 7));
  char buf[4];
  EXPECT_FALSE(ReadConsoleA(out, buf, 4, &n, nullptr));
  EXPECT_FALSE(CloseHandle(out));
}

TEST(ConsoleTest, AConsoleWindowOnlyWhereOutputReachesATerminal) {
  // Exit status 1: a console window; 0: none.
  stChildResult_t piped = RunInChild([] { _exit(GetConsoleWindow() ? 1 : 0); });
  EXPECT_EQ(piped.status, 0);
  stChildResult_t terminal = RunInChild([] {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) _exit(2);
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    if (slave < 0 || dup2(slave, 1) < 0) _exit(2);
    HWND console = GetConsoleWindow();
    _exit(console && !IsWindow(console) ? 1 : 0);
  });
  EXPECT_EQ(terminal.status, 1);
}

}  // namespace
