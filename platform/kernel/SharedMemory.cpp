// File mappings on shm_open/memfd_create and mmap.
#include "platform/kernel/SharedMemory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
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

// Names this process created, kept in plain memory so that the break path's signal handler can
// remove them without allocating. Each keeps its creator's process id: a forked child inherits the
// list, and its ending must not remove the names its parent still uses.
constexpr int kMaxNames = 32;
constexpr int kNameBytes = 256;
char g_createdNames[kMaxNames][kNameBytes];
pid_t g_createdBy[kMaxNames];
std::atomic<int> g_createdCount{0};

void RemoveCreatedNames() {
  int n = g_createdCount.load();
  pid_t self = getpid();
  for (int i = 0; i < n && i < kMaxNames; i++)
    if (g_createdNames[i][0] && g_createdBy[i] == self) shm_unlink(g_createdNames[i]);
}

void RememberCreated(const std::string& name) {
  static std::once_flag once;
  std::call_once(once, [] {
    std::atexit(RemoveCreatedNames);
    AddTerminateCleanup(RemoveCreatedNames);
  });
  if (name.size() >= kNameBytes) return;
  int slot = g_createdCount.load();
  if (slot >= kMaxNames) return;
  std::memcpy(g_createdNames[slot], name.c_str(), name.size() + 1);
  g_createdBy[slot] = getpid();
  g_createdCount.store(slot + 1);
}

std::string PosixName(const char* name) {
  std::string out = "/quorlet.";
  for (const char* p = name; *p; p++) out += (*p == '/' || *p == '\\') ? '_' : *p;
  return out.size() > 250 ? out.substr(0, 250) : out;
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
// nobody holds any more can be told from one in use.
void Hold(int fd) { flock(fd, LOCK_SH); }

// True when no handle or view anywhere holds the mapping open on fd (this process's own count
// too: a second descriptor's lock conflicts with the first's).
bool NobodyHolds(int fd) {
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
  flock(fd, LOCK_UN);
  return true;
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
  int fd;
  bool existed = false;
  if (name && *name) {
    std::string posix = PosixName(name);
    // A name left behind by a process that was killed is no mapping anybody holds: it is removed
    // and made anew, as a name dies with its last holder. Twice at most, should another process
    // remove and remake the same name in between.
    for (int attempt = 0;; attempt++) {
      fd = shm_open(posix.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
      if (fd >= 0) {
        RememberCreated(posix);
        break;
      }
      if (errno != EEXIST) break;
      fd = shm_open(posix.c_str(), O_RDWR, 0600);
      if (fd < 0 && errno == ENOENT && attempt < 2) continue;
      if (fd < 0 || attempt >= 2 || !NobodyHolds(fd)) {
        existed = fd >= 0;
        break;
      }
      close(fd);
      shm_unlink(posix.c_str());
    }
    if (fd >= 0) Hold(fd);
  } else {
    fd = memfd_create("quorlet-mapping", MFD_CLOEXEC);
  }
  if (fd < 0) return Fail(ERROR_ACCESS_DENIED, (HANDLE) nullptr);
  if (!existed && ftruncate(fd, (off_t)size) != 0) {
    close(fd);
    return Fail(ERROR_NOT_ENOUGH_MEMORY, (HANDLE) nullptr);
  }
  HANDLE h =
      (HANDLE)AddHandle(std::make_shared<CMappingObject>(fd, existed ? FdSize(fd) : size, name && *name));
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

HANDLE OpenMapping(const char* name) {
  if (!name || !*name) return Fail(ERROR_INVALID_PARAMETER, (HANDLE) nullptr);
  int fd = shm_open(PosixName(name).c_str(), O_RDWR, 0600);
  if (fd < 0) return Fail(ERROR_FILE_NOT_FOUND, (HANDLE) nullptr);
  Hold(fd);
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
