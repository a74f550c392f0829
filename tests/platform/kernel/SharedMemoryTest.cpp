// Named file mappings: shared by name, reported as existing, removed when their creator ends.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Win32.h"
#include "support/ChildProcess.h"

namespace {

std::string UniqueName(const char* base) { return std::string(base) + "-" + std::to_string(getpid()); }

bool PosixNameExists(const std::string& name) {
  int fd = shm_open(("/quorlet." + name).c_str(), O_RDONLY, 0);
  if (fd < 0) return false;
  close(fd);
  return true;
}

TEST(SharedMemoryTest, NamedBlockIsSharedAndReportedAsExisting) {
  std::string name = UniqueName("Local\\QuorShared");
  HANDLE a = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name.c_str());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
  auto* va = static_cast<char*>(MapViewOfFile(a, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(va, nullptr);
  std::strcpy(va, "entry points");

  HANDLE b = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name.c_str());
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  HANDLE c = OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
  auto* vb = static_cast<char*>(MapViewOfFile(b, FILE_MAP_ALL_ACCESS, 0, 0, 4096));
  auto* vc = static_cast<char*>(MapViewOfFile(c, FILE_MAP_READ, 0, 0, 0));
  EXPECT_STREQ(vb, "entry points");
  EXPECT_STREQ(vc, "entry points");
  EXPECT_EQ(MapViewOfFile(c, FILE_MAP_READ, 0, 0, 8192), nullptr);  // past the end
  for (void* v : {(void*)va, (void*)vb, (void*)vc}) EXPECT_TRUE(UnmapViewOfFile(v));
  EXPECT_FALSE(UnmapViewOfFile(va));
  for (HANDLE h : {a, b, c}) CloseHandle(h);
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, "Local\\no-such-block"), nullptr);
}

TEST(SharedMemoryTest, CreatorsNamesAreRemovedWhenItEnds) {
  // Each row: how the creating child ends.
  const bool viaTerminate[] = {false, true};
  for (bool terminate : viaTerminate) {
    std::string name = UniqueName(terminate ? "QuorEndTerminate" : "QuorEndExit");
    QuorTest::stChildResult_t r = QuorTest::RunInChild([&] {
      CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, name.c_str());
      std::printf("%d", PosixNameExists(name) ? 1 : 0);
      if (terminate) TerminateProcess(GetCurrentProcess(), 0);
      std::fflush(nullptr);
      std::exit(0);
    });
    EXPECT_EQ(r.output, "1");
    EXPECT_FALSE(PosixNameExists(name)) << terminate;
  }
}

// A name is in use while some process holds a handle or a view of it; one left behind by a killed
// process is nobody's and is made anew, and a forked child ending removes nothing of its parent's.
TEST(SharedMemoryTest, ANameLivesWhileSomeProcessHoldsIt) {
  auto create = [](const std::string& name, char** view) {
    HANDLE h = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name.c_str());
    DWORD error = GetLastError();
    *view = h ? static_cast<char*>(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 0)) : nullptr;
    return std::make_pair(h, error);
  };

  // Killed while it held the name: the name stays behind, and the next creator starts afresh.
  std::string killed = UniqueName("QuorKilledHolder");
  QuorTest::stChildResult_t r = QuorTest::RunInChild([&] {
    char* v = nullptr;
    create(killed, &v);
    if (v) std::strcpy(v, "left behind");
    raise(SIGKILL);
  });
  EXPECT_FALSE(r.exited);
  ASSERT_TRUE(PosixNameExists(killed));
  char* v = nullptr;
  auto [h, error] = create(killed, &v);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(error, (DWORD)ERROR_SUCCESS);
  EXPECT_STREQ(v, "");

  // Held only through a view now: another process still finds it, contents and all.
  std::strcpy(v, "still held");
  CloseHandle(h);
  r = QuorTest::RunInChild([&] {
    char* cv = nullptr;
    auto [ch, cerror] = create(killed, &cv);
    std::printf("%d %s", cerror == ERROR_ALREADY_EXISTS ? 1 : 0, cv ? cv : "(none)");
    std::fflush(nullptr);
    std::exit(0);  // exit-time cleanup runs in the child
  });
  EXPECT_EQ(r.output, "1 still held");
  // The child's ending left the parent's name in place.
  EXPECT_TRUE(PosixNameExists(killed));
  EXPECT_TRUE(UnmapViewOfFile(v));
  shm_unlink(("/quorlet." + killed).c_str());
}

TEST(SharedMemoryTest, UnnamedAndFileMappingsArguments) {
  HANDLE h = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 100, nullptr);
  ASSERT_NE(h, nullptr);
  auto* v = static_cast<int*>(MapViewOfFile(h, FILE_MAP_WRITE, 0, 0, 0));
  ASSERT_NE(v, nullptr);
  v[0] = 5;
  EXPECT_TRUE(UnmapViewOfFile(v));
  CloseHandle(h);
  EXPECT_EQ(CreateFileMappingA((HANDLE)5, nullptr, PAGE_READWRITE, 0, 100, "x"), nullptr);
  EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, "x"), nullptr);
}

}  // namespace
