// File mappings on shm_open/memfd_create and mmap.
#include "platform/kernel/SharedMemory.h"

#include <fcntl.h>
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
  CMappingObject(int fd, size_t size) : CHandleObject(eObjectKind::FileMapping), fd(fd), size(size) {}
  ~CMappingObject() override { close(fd); }
  int fd;
  size_t size;
};

// Names this process created, kept in plain memory so that the break path's signal handler can
// remove them without allocating.
constexpr int kMaxNames = 32;
constexpr int kNameBytes = 256;
char g_createdNames[kMaxNames][kNameBytes];
std::atomic<int> g_createdCount{0};

void RemoveCreatedNames() {
  int n = g_createdCount.load();
  for (int i = 0; i < n && i < kMaxNames; i++)
    if (g_createdNames[i][0]) shm_unlink(g_createdNames[i]);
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

// Views by address, for UnmapViewOfFile.
std::map<const void*, size_t>& Views() {
  static auto* views = new std::map<const void*, size_t>;
  return *views;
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
    fd = shm_open(posix.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0 && errno == EEXIST) {
      existed = true;
      fd = shm_open(posix.c_str(), O_RDWR, 0600);
    } else if (fd >= 0) {
      RememberCreated(posix);
    }
  } else {
    fd = memfd_create("quorlet-mapping", MFD_CLOEXEC);
  }
  if (fd < 0) return Fail(ERROR_ACCESS_DENIED, (HANDLE) nullptr);
  if (!existed && ftruncate(fd, (off_t)size) != 0) {
    close(fd);
    return Fail(ERROR_NOT_ENOUGH_MEMORY, (HANDLE) nullptr);
  }
  HANDLE h = (HANDLE)AddHandle(std::make_shared<CMappingObject>(fd, existed ? FdSize(fd) : size));
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

HANDLE OpenMapping(const char* name) {
  if (!name || !*name) return Fail(ERROR_INVALID_PARAMETER, (HANDLE) nullptr);
  int fd = shm_open(PosixName(name).c_str(), O_RDWR, 0600);
  if (fd < 0) return Fail(ERROR_FILE_NOT_FOUND, (HANDLE) nullptr);
  return (HANDLE)AddHandle(std::make_shared<CMappingObject>(fd, FdSize(fd)));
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
  Views()[view] = bytes;
  return view;
}

BOOL UnmapViewOfFile(LPCVOID view) {
  std::lock_guard lock(MappingLock());
  auto it = Views().find(view);
  if (it == Views().end()) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  munmap(const_cast<void*>(view), it->second);
  Views().erase(it);
  return TRUE;
}
