// The executable's path and instance, environment variables and the end of the process.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/Win32.h"
#include "support/ChildProcess.h"

namespace {

std::string ExePath() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf));
  return std::string(buf, n > 0 ? (size_t)n : 0);
}

TEST(ModuleTest, FileNameIsTheExecutableWithWindowsBufferRules) {
  std::string exe = ExePath();
  wchar_t wide[2047];
  DWORD n = GetModuleFileNameW(nullptr, wide, 2047);
  EXPECT_EQ(Utf::ToUtf8(wide), exe);
  EXPECT_EQ(n, (DWORD)exe.size());
  char small[5];
  SetLastError(0);
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, 5), 5u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::string(small), exe.substr(0, 4));
}

// Runs in a child: the current directory is the process's own, and the test moves it.
TEST(ModuleTest, CurrentDirectoryFollowsChdirWithWindowsBufferRules) {
  QuorTest::stChildResult_t r = QuorTest::RunInChild(
      [] {
        char dir[] = "/tmp/quor-cwd-\xc3\xa9-XXXXXX";  // a non-ASCII name comes back as wide text
        if (!mkdtemp(dir) || chdir(dir) != 0) _exit(10);
        std::wstring expected = Utf::ToWide(dir);
        wchar_t buf[512];
        DWORD n = GetCurrentDirectoryW(512, buf);
        bool ok = n == expected.size() && std::wstring(buf) == expected;
        // Too small (one short of the terminator): the size needed, terminator included.
        wchar_t small[4] = {L'x', L'x', L'x', 0};
        ok &= GetCurrentDirectoryW((DWORD)expected.size(), small) == expected.size() + 1;
        ok &= GetCurrentDirectoryW(0, nullptr) == expected.size() + 1;
        // A directory removed under the process cannot be read.
        ok &= rmdir(dir) == 0 && GetCurrentDirectoryW(512, buf) == 0;
        _exit(ok ? 0 : 1);
      },
      30);
  EXPECT_TRUE(r.exited) << r.output;
  EXPECT_EQ(r.status, 0) << r.output;
}

TEST(ModuleTest, InstanceTokenForNullPathOrFileName) {
  wchar_t path[2047];
  GetModuleFileNameW(nullptr, path, 2047);
  HMODULE self = GetModuleHandleW(nullptr);
  EXPECT_NE(self, nullptr);
  EXPECT_EQ(GetModuleHandleW(path), self);
  std::string exe = ExePath();
  EXPECT_EQ(GetModuleHandleA(exe.substr(exe.rfind('/') + 1).c_str()), self);
  EXPECT_EQ(GetModuleHandleA("no-such-module.dll"), nullptr);
}

TEST(ModuleTest, EnvironmentVariables) {
  ASSERT_TRUE(SetEnvironmentVariableA("QUOR_TEST_VAR", "value"));
  char buf[16];
  EXPECT_EQ(GetEnvironmentVariableA("QUOR_TEST_VAR", buf, sizeof(buf)), 5u);
  EXPECT_STREQ(buf, "value");
  // Too small: nothing copied, the size needed (with terminator) answered.
  EXPECT_EQ(GetEnvironmentVariableA("QUOR_TEST_VAR", buf, 5), 6u);
  wchar_t wide[16];
  EXPECT_EQ(GetEnvironmentVariableW(L"QUOR_TEST_VAR", wide, 16), 5u);
  EXPECT_STREQ(wide, L"value");
  ASSERT_TRUE(SetEnvironmentVariableW(L"QUOR_TEST_VAR", L"\u00e9t\u00e9"));
  EXPECT_EQ(GetEnvironmentVariableA("QUOR_TEST_VAR", buf, sizeof(buf)), 5u);  // two 2-byte characters
  ASSERT_TRUE(SetEnvironmentVariableA("QUOR_TEST_VAR", nullptr));
  EXPECT_EQ(GetEnvironmentVariableA("QUOR_TEST_VAR", buf, sizeof(buf)), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ENVVAR_NOT_FOUND);
  EXPECT_FALSE(SetEnvironmentVariableA("A=B", "x"));
}

TEST(ModuleTest, TerminateProcessFlushesAndKeepsTheLowEightBits) {
  struct stCase_t {
    UINT code;
    int status;
  };
  const stCase_t cases[] = {{(UINT)-1, 255}, {(UINT)-2, 254}, {3, 3}, {256, 0}};
  for (const auto& c : cases) {
    QuorTest::stChildResult_t r = QuorTest::RunInChild([&] {
      std::printf("unflushed text");  // buffered: a pipe is not a terminal
      TerminateProcess(GetCurrentProcess(), c.code);
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, c.status) << c.code;
    EXPECT_EQ(r.output, "unflushed text");
  }
  EXPECT_FALSE(TerminateProcess((HANDLE)0x1234, 0));
}

}  // namespace
