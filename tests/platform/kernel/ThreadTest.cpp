// Threads: start, identity, exit codes and real handles made from the pseudo-handle.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "platform/Win32.h"
#include "support/ChildProcess.h"
#include "support/Watchdog.h"

namespace {

struct stStartRecord_t {
  DWORD seenId = 0;
  int value = 0;
};

DWORD WINAPI RecordStart(LPVOID p) {
  auto* r = static_cast<stStartRecord_t*>(p);
  r->seenId = GetCurrentThreadId();
  r->value = 42;
  return 7;
}

TEST(ThreadTest, RunsTheRoutineAndKeepsItsExitCode) {
  QUOR_WATCHDOG(20);
  stStartRecord_t r;
  DWORD id = 0;
  HANDLE h = CreateThread(nullptr, 0, RecordStart, &r, 0, &id);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(WaitForSingleObject(h, 5000), (DWORD)WAIT_OBJECT_0);
  EXPECT_EQ(r.value, 42);
  EXPECT_EQ(r.seenId, id);
  EXPECT_NE(id, GetCurrentThreadId());
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(h, &code));
  EXPECT_EQ(code, 7u);
  // The handle stays valid after the thread ended, until it is closed.
  EXPECT_EQ(GetThreadId(h), id);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

TEST(ThreadTest, ExitCodeIsStillActiveWhileRunning) {
  QUOR_WATCHDOG(20);
  HANDLE gate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE h = CreateThread(
      nullptr, 0, [](LPVOID g) -> DWORD { return WaitForSingleObject((HANDLE)g, INFINITE); }, gate, 0,
      nullptr);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(h, &code));
  EXPECT_EQ(code, (DWORD)STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(h, 50), (DWORD)WAIT_TIMEOUT);
  SetEvent(gate);
  EXPECT_EQ(WaitForSingleObject(h, 5000), (DWORD)WAIT_OBJECT_0);
  CloseHandle(h);
  CloseHandle(gate);
}

struct stDuplicated_t {
  HANDLE real = nullptr;
  DWORD id = 0;
};

DWORD WINAPI DuplicateOwnHandle(LPVOID p) {
  auto* d = static_cast<stDuplicated_t*>(p);
  d->id = GetCurrentThreadId();
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &d->real, 0, TRUE,
                  DUPLICATE_SAME_ACCESS);
  return 0;
}

TEST(ThreadTest, DuplicatedPseudoHandleNamesTheDuplicatingThread) {
  QUOR_WATCHDOG(20);
  stDuplicated_t d;
  HANDLE h = CreateThread(nullptr, 0, DuplicateOwnHandle, &d, 0, nullptr);
  WaitForSingleObject(h, 5000);
  ASSERT_NE(d.real, nullptr);
  // Used here, the duplicate still means the other thread, also after that thread has ended.
  EXPECT_EQ(GetThreadId(d.real), d.id);
  EXPECT_EQ(GetThreadId(GetCurrentThread()), GetCurrentThreadId());
  EXPECT_EQ(ResumeThread(d.real), (DWORD)0);
  EXPECT_TRUE(CloseHandle(d.real));
  EXPECT_EQ(GetThreadId(d.real), 0u);
  CloseHandle(h);
}

TEST(ThreadTest, HandleValuesAreNeverReused) {
  std::set<HANDLE> seen;
  for (int i = 0; i < 200; i++) {
    HANDLE e = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    EXPECT_TRUE(seen.insert(e).second);
    CloseHandle(e);
  }
}

TEST(ThreadTest, BadArgumentsFail) {
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
  HANDLE out = nullptr;
  EXPECT_FALSE(DuplicateHandle(GetCurrentProcess(), (HANDLE)0x12345, GetCurrentProcess(), &out, 0, FALSE, 0));
  EXPECT_EQ(WaitForSingleObject((HANDLE)0x12345, 0), WAIT_FAILED);
  EXPECT_EQ(OpenThread(0, FALSE, 1), nullptr);
}

}  // namespace

namespace {
DWORD g_idBeforeExit = 0;
}  // namespace

// The C library ends the main thread's thread-local objects before it runs the exit handlers; a
// handler that asks for its thread (to wait, to stop another thread) still gets the main thread's
// record. Under the address sanitizer this shows any use of the ended record.
TEST(Thread, ExitHandlersStillKnowTheMainThread) {
  QuorTest::stChildResult_t child = QuorTest::RunInChild([] {
    g_idBeforeExit = GetCurrentThreadId();
    std::atexit([] {
      bool same = GetCurrentThreadId() == g_idBeforeExit;
      Sleep(0);
      std::printf("%s", same ? "same" : "other");
      std::fflush(stdout);
    });
    std::exit(0);
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(child.output, "same");
}
