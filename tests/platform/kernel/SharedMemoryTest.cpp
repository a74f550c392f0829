// Named file mappings: shared by name, reported as existing, removed when their creator ends.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <new>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Win32.h"
#include "support/ChildProcess.h"
#include "support/Watchdog.h"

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

  // Killed while it held the name: the name may stay behind (until some process removes it), and
  // the next creator starts afresh.
  std::string killed = UniqueName("QuorKilledHolder");
  QuorTest::stChildResult_t r = QuorTest::RunInChild([&] {
    char* v = nullptr;
    create(killed, &v);
    if (v) std::strcpy(v, "left behind");
    raise(SIGKILL);
  });
  EXPECT_FALSE(r.exited);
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

// A creator that ends without removing its names (killed, or ended without exit handlers) leaves
// names nobody holds: the next process to make a name removes them, whoever made them.
TEST(SharedMemoryTest, StaleNamesAreRemovedByTheNextProcess) {
  const struct {
    const char* what;
    void (*end)();
  } endings[] = {
      {"killed", [] { raise(SIGKILL); }},
      {"ended without exit handlers", [] { _exit(0); }},
  };
  for (const auto& e : endings) {
    SCOPED_TRACE(e.what);
    std::string stale = UniqueName("QuorStale") + "-" + std::to_string(&e - endings);
    QuorTest::RunInChild([&] {
      HANDLE h = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, stale.c_str());
      MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 0);
      e.end();
    });
    QuorTest::stChildResult_t later = QuorTest::RunInChild([&] {
      HANDLE h = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64,
                                    UniqueName("QuorLater").c_str());
      std::printf("%d", h ? 1 : 0);
    });
    EXPECT_EQ(later.output, "1");
    EXPECT_FALSE(PosixNameExists(stale));
    shm_unlink(("/quorlet." + stale).c_str());
  }
}

// A signal that ends the process removes the names it made, and the process still ends by that
// signal; every name is removed, however many it made and however often it made one again.
TEST(SharedMemoryTest, EveryNameGoesWhenTheCreatorEnds) {
  const int signals[] = {0, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGUSR1};  // 0: exit
  constexpr int kNames = 40;
  for (int sig : signals) {
    SCOPED_TRACE(sig);
    std::string base = UniqueName("QuorMany") + "-" + std::to_string(sig) + "-";
    QuorTest::stChildResult_t r = QuorTest::RunInChild([&] {
      HANDLE kept = nullptr;
      for (int i = 0; i < kNames; i++) {
        HANDLE h = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64,
                                      (base + std::to_string(i)).c_str());
        if (i == 0)
          kept = h;
        else
          CloseHandle(h);
      }
      // A name nobody holds is made anew each time; the last one made is held to the end.
      HANDLE again = nullptr;
      for (int i = 0; i < kNames; i++) {
        if (again) CloseHandle(again);
        again = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64,
                                   (base + "again").c_str());
      }
      std::printf("%d", PosixNameExists(base + "0") && PosixNameExists(base + "again") ? 1 : 0);
      std::fflush(nullptr);
      if (sig) raise(sig);
      (void)kept;
      (void)again;
      std::exit(0);
    });
    EXPECT_EQ(r.output, "1");
    EXPECT_EQ(r.signal, sig) << "ended by the same signal";
    int left = 0;
    for (int i = 0; i < kNames; i++) left += PosixNameExists(base + std::to_string(i)) ? 1 : 0;
    EXPECT_EQ(left, 0);
    EXPECT_FALSE(PosixNameExists(base + "again"));
    for (int i = 0; i < kNames; i++) shm_unlink(("/quorlet." + base + std::to_string(i)).c_str());
    shm_unlink(("/quorlet." + base + "again").c_str());
  }
}

// A name is held from the moment it exists: a process that removes any name it finds nobody
// holding (as a creator does with a stale one) never removes one under a creator that holds it.
TEST(SharedMemoryTest, ANameIsHeldFromTheMomentItExists) {
  QUOR_WATCHDOG(120);
  std::string name = UniqueName("QuorBorn");
  std::string path = "/dev/shm/quorlet." + name;
  auto* stop = static_cast<std::atomic<int>*>(
      mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(stop, MAP_FAILED);
  new (stop) std::atomic<int>(0);
  pid_t remover = fork();
  ASSERT_GE(remover, 0);
  if (remover == 0) {
    while (!stop->load()) {
      int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      // As every remover does: only the file it found nobody holding, should the name name it still.
      struct stat found, named;
      if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &found) == 0 && stat(path.c_str(), &named) == 0 &&
          found.st_ino == named.st_ino)
        unlink(path.c_str());
      close(fd);
    }
    _exit(0);
  }
  struct stStopRemover_t {
    std::atomic<int>* stop;
    pid_t pid;
    ~stStopRemover_t() {
      stop->store(1);
      waitpid(pid, nullptr, 0);
      munmap(stop, sizeof(std::atomic<int>));
    }
  } stopRemover{stop, remover};
  // Each round writes its own mark into the block and reads it back through the name.
  int lost = 0;
  for (int round = 0; round < 3000; round++) {
    HANDLE h = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name.c_str());
    ASSERT_NE(h, nullptr);
    auto* view = static_cast<int*>(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    *view = round + 1;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int named = 0;
    if (fd < 0 || pread(fd, &named, sizeof named, 0) != (ssize_t)sizeof named || named != round + 1) lost++;
    if (fd >= 0) close(fd);
    UnmapViewOfFile(view);
    CloseHandle(h);
  }
  shm_unlink(("/quorlet." + name).c_str());
  EXPECT_EQ(lost, 0) << "rounds whose name was removed while the creator held it";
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
