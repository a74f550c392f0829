// File mappings on files of the shared-memory folder (named) or memfd_create (unnamed), and mmap.
#include "platform/kernel/SharedMemory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/base/Fail.h"
#include "platform/base/Utf.h"
#include "platform/kernel/Module.h"

namespace Plat {
namespace {

class CMappingObject : public CHandleObject {
 public:
  CMappingObject(int fd, size_t size, bool named)
      : CHandleObject(eObjectKind::FileMapping), fd(fd), size(size), named(named) {}
  ~CMappingObject() override { close(fd); }
  int fd;
  size_t size;
  bool named;  // a view keeps the name held after the handle is closed
};

// The folder where POSIX shared memory names live as files: a name is made under a temporary
// name of its own and linked into place, and stale names are found by reading the folder.
constexpr char kShmFolder[] = "/dev/shm";
constexpr char kNamePrefix[] = "quorlet.";

// A name this process created, in plain memory so that a signal handler can remove it without
// allocating: its file's path, the file it was made as (so that a name removed and made anew by
// another process since is left alone) and its creator's process id (a forked child inherits the
// list, and its ending must not remove the names its parent still uses). One record per name and
// creator; records are only ever added, each whole before it is published.
struct stCreatedName_t {
  stCreatedName_t* next;
  pid_t creator;
  std::atomic<dev_t> device;
  std::atomic<ino_t> inode;
  char path[sizeof(kShmFolder) + 256];
};
std::atomic<stCreatedName_t*> g_createdNames{nullptr};

// Async-signal-safe: stat and unlink only.
void RemoveCreatedNames() {
  pid_t self = getpid();
  for (stCreatedName_t* n = g_createdNames.load(std::memory_order_acquire); n; n = n->next) {
    if (n->creator != self) continue;
    struct stat st;
    if (stat(n->path, &st) == 0 && st.st_dev == n->device.load() && st.st_ino == n->inode.load())
      unlink(n->path);
  }
}

// Called with the mapping lock held.
void RememberCreated(const std::string& path, int fd) {
  static std::once_flag once;
  std::call_once(once, [] {
    std::atexit(RemoveCreatedNames);
    AddTerminateCleanup(RemoveCreatedNames);
  });
  struct stat st;
  if (fstat(fd, &st) != 0 || path.size() >= sizeof(stCreatedName_t::path)) return;
  pid_t self = getpid();
  for (stCreatedName_t* n = g_createdNames.load(std::memory_order_acquire); n; n = n->next) {
    if (n->creator == self && path == n->path) {
      n->device.store(st.st_dev);
      n->inode.store(st.st_ino);
      return;
    }
  }
  auto* n =
      new stCreatedName_t{g_createdNames.load(std::memory_order_relaxed), self, {st.st_dev}, {st.st_ino}, {}};
  std::memcpy(n->path, path.c_str(), path.size() + 1);
  g_createdNames.store(n, std::memory_order_release);
}

// The file of a mapping name: "/dev/shm/quorlet.<name>", '/' and '\' replaced.
std::string ShmPath(const char* name) {
  std::string leaf = kNamePrefix;
  for (const char* p = name; *p; p++) leaf += (*p == '/' || *p == '\\') ? '_' : *p;
  if (leaf.size() > 249) leaf.resize(249);
  return std::string(kShmFolder) + "/" + leaf;
}

std::mutex& MappingLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

// Views by address, for UnmapViewOfFile: their length, and for a named mapping a descriptor that
// keeps the name held while the view lasts (-1 for none).
struct stView_t {
  size_t bytes;
  int holder;
};
std::map<const void*, stView_t>& Views() {
  static auto* views = new std::map<const void*, stView_t>;
  return *views;
}

// Every open handle and view of a named mapping holds a shared lock on it (the lock goes with the
// descriptor, and the kernel drops it when the process ends however it ends), so that a name
// nobody holds any more can be told from one in use. Only a process holding the exclusive lock
// removes a name nobody holds, so a name that some handle holds is never removed under it.
//
// Holds fd's mapping; false when its name was removed before the hold took (it is dead: a new
// block should be made or looked up).
bool Hold(int fd) {
  while (flock(fd, LOCK_SH) != 0)
    if (errno != EINTR) return false;
  struct stat st;
  return fstat(fd, &st) == 0 && st.st_nlink > 0;
}

// Removes path when nobody holds the mapping open on fd: no handle or view anywhere (this
// process's own count too: a second descriptor's lock conflicts with the first's). True when
// removed.
bool RemoveIfNobodyHolds(int fd, const char* path) {
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
  // Under the exclusive lock no process can take a hold, nor remove the name: it is removed only
  // when it still names this file.
  struct stat mine, named;
  bool same = fstat(fd, &mine) == 0 && lstat(path, &named) == 0 && mine.st_dev == named.st_dev &&
              mine.st_ino == named.st_ino;
  if (same) unlink(path);
  flock(fd, LOCK_UN);
  return same;
}

// Once in each process (a forked child too), before its first named mapping: the names of
// processes that ended without removing theirs (killed, or ended without exit handlers), which
// nobody holds any more, are removed, so that they do not pile up in the folder.
void RemoveStaleNames() {
  static pid_t s_sweptBy = 0;
  if (s_sweptBy == getpid()) return;
  s_sweptBy = getpid();
  DIR* folder = opendir(kShmFolder);
  if (!folder) return;
  while (dirent* entry = readdir(folder)) {
    if (std::strncmp(entry->d_name, kNamePrefix, sizeof(kNamePrefix) - 1) != 0) continue;
    std::string path = std::string(kShmFolder) + "/" + entry->d_name;
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) RemoveIfNobodyHolds(fd, path.c_str());
    close(fd);
  }
  closedir(folder);
}

// Makes a new block of size bytes under path, held from the moment the name exists: it is made
// and sized under a temporary name of its own, held, then linked to path, which fails when path
// exists. -1 with errno EEXIST when the name is taken.
int MakeNamedBlock(const std::string& path, size_t size) {
  static std::atomic<unsigned> s_serial{0};
  for (int round = 0; round < 1000; round++) {
    char temporary[96];
    std::snprintf(temporary, sizeof temporary, "%s/%s~new.%d.%u", kShmFolder, kNamePrefix, (int)getpid(),
                  s_serial.fetch_add(1));
    int fd = open(temporary, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;  // left by an earlier process of the same id
    if (fd < 0) return -1;
    // Another process's sweep may remove the temporary name before the hold takes: then the block
    // is made again. (The temporary name is this process's alone: nobody else makes it.)
    if (!Hold(fd)) {
      unlink(temporary);
      close(fd);
      continue;
    }
    int linked = ftruncate(fd, (off_t)size) == 0 ? link(temporary, path.c_str()) : -1;
    int error = errno;
    unlink(temporary);
    if (linked == 0) return fd;
    close(fd);
    errno = error;
    return -1;
  }
  errno = EAGAIN;
  return -1;
}

size_t FdSize(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 ? (size_t)st.st_size : 0;
}

HANDLE CreateMapping(HANDLE file, DWORD sizeHigh, DWORD sizeLow, const char* name) {
  if (file != INVALID_HANDLE_VALUE) return Fail(ERROR_INVALID_PARAMETER, (HANDLE) nullptr);
  size_t size = ((size_t)sizeHigh << 32) | sizeLow;
  if (size == 0) return Fail(ERROR_INVALID_PARAMETER, (HANDLE) nullptr);
  std::lock_guard lock(MappingLock());
  int fd = -1;
  bool existed = false;
  if (name && *name) {
    RemoveStaleNames();
    std::string path = ShmPath(name);
    // A name dies with its last holder: one nobody holds (left behind by a process that was
    // killed, or closed by all) is removed and made anew. The rounds end once this process made
    // the block or holds the one that exists; each other round follows another process's change.
    for (int round = 0; round < 1000 && fd < 0; round++) {
      fd = MakeNamedBlock(path, size);
      if (fd >= 0) {
        RememberCreated(path, fd);
        break;
      }
      if (errno != EEXIST) break;
      fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) {
        if (errno == ENOENT) continue;
        break;
      }
      if (RemoveIfNobodyHolds(fd, path.c_str()) || !Hold(fd)) {
        close(fd);
        fd = -1;
        continue;
      }
      existed = true;
    }
  } else {
    fd = memfd_create("quorlet-mapping", MFD_CLOEXEC);
    if (fd >= 0 && ftruncate(fd, (off_t)size) != 0) {
      close(fd);
      return Fail(ERROR_NOT_ENOUGH_MEMORY, (HANDLE) nullptr);
    }
  }
  if (fd < 0) return Fail(errno == ENOSPC ? ERROR_NOT_ENOUGH_MEMORY : ERROR_ACCESS_DENIED, (HANDLE) nullptr);
  HANDLE h =
      (HANDLE)AddHandle(std::make_shared<CMappingObject>(fd, existed ? FdSize(fd) : size, name && *name));
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

HANDLE OpenMapping(const char* name) {
  if (!name || !*name) return Fail(ERROR_INVALID_PARAMETER, (HANDLE) nullptr);
  std::lock_guard lock(MappingLock());
  RemoveStaleNames();
  std::string path = ShmPath(name);
  int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return Fail(ERROR_FILE_NOT_FOUND, (HANDLE) nullptr);
  // A name nobody holds is dead; so is one removed before the hold took.
  if (RemoveIfNobodyHolds(fd, path.c_str()) || !Hold(fd)) {
    close(fd);
    return Fail(ERROR_FILE_NOT_FOUND, (HANDLE) nullptr);
  }
  return (HANDLE)AddHandle(std::make_shared<CMappingObject>(fd, FdSize(fd), true));
}

}  // namespace
}  // namespace Plat

using namespace Plat;

HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD, DWORD sizeHigh, DWORD sizeLow,
                          LPCSTR name) {
  return CreateMapping(file, sizeHigh, sizeLow, name);
}

HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD, DWORD sizeHigh, DWORD sizeLow,
                          LPCWSTR name) {
  std::string n = name ? Utf::ToUtf8(name) : std::string();
  return CreateMapping(file, sizeHigh, sizeLow, name ? n.c_str() : nullptr);
}

HANDLE OpenFileMappingA(DWORD, BOOL, LPCSTR name) { return OpenMapping(name); }

HANDLE OpenFileMappingW(DWORD, BOOL, LPCWSTR name) {
  if (!name) return Fail(ERROR_INVALID_PARAMETER, (HANDLE) nullptr);
  return OpenMapping(Utf::ToUtf8(name).c_str());
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, size_t bytes) {
  auto m = FindHandleOf<CMappingObject>((uintptr_t)mapping, eObjectKind::FileMapping);
  if (!m) return Fail(ERROR_INVALID_HANDLE, (LPVOID) nullptr);
  size_t offset = ((size_t)offsetHigh << 32) | offsetLow;
  if (offset % (size_t)sysconf(_SC_PAGESIZE) != 0 || offset >= m->size)
    return Fail(ERROR_INVALID_PARAMETER, (LPVOID) nullptr);
  if (bytes == 0) bytes = m->size - offset;
  if (bytes > m->size - offset) return Fail(ERROR_ACCESS_DENIED, (LPVOID) nullptr);
  int prot = (access & (FILE_MAP_WRITE | FILE_MAP_COPY)) ? PROT_READ | PROT_WRITE : PROT_READ;
  int flags = (access & FILE_MAP_COPY) && !(access & FILE_MAP_WRITE) ? MAP_PRIVATE : MAP_SHARED;
  void* view = mmap(nullptr, bytes, prot, flags, m->fd, (off_t)offset);
  if (view == MAP_FAILED) return Fail(ERROR_NOT_ENOUGH_MEMORY, (LPVOID) nullptr);
  std::lock_guard lock(MappingLock());
  Views()[view] = {bytes, m->named ? fcntl(m->fd, F_DUPFD_CLOEXEC, 0) : -1};
  return view;
}

BOOL UnmapViewOfFile(LPCVOID view) {
  std::lock_guard lock(MappingLock());
  auto it = Views().find(view);
  if (it == Views().end()) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  munmap(const_cast<void*>(view), it->second.bytes);
  if (it->second.holder >= 0) close(it->second.holder);
  Views().erase(it);
  return TRUE;
}
