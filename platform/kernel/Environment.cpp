// Environment variables over getenv and setenv, serialised because the C library's are not
// safe against a concurrent setenv.
#include "platform/kernel/Environment.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/base/Fail.h"
#include "platform/base/Utf.h"

namespace {

std::mutex& EnvLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

bool Lookup(const char* name, std::string* value) {
  if (!name || !*name || std::strchr(name, '=')) return false;
  std::lock_guard lock(EnvLock());
  const char* v = std::getenv(name);
  if (!v) return false;
  *value = v;
  return true;
}

template <class CharT>
DWORD CopyOrNeed(const std::basic_string<CharT>& text, CharT* buffer, DWORD size) {
  if (!buffer || text.size() + 1 > size) return (DWORD)text.size() + 1;
  std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(CharT));
  return (DWORD)text.size();
}

}  // namespace

DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
  std::string value;
  if (!Lookup(name, &value)) return Plat::Fail(ERROR_ENVVAR_NOT_FOUND, (DWORD)0);
  return CopyOrNeed(value, buffer, size);
}

DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
  std::string value;
  if (!name || !Lookup(Utf::ToUtf8(name).c_str(), &value))
    return Plat::Fail(ERROR_ENVVAR_NOT_FOUND, (DWORD)0);
  return CopyOrNeed(Utf::ToWide(value.c_str()), buffer, size);
}

BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value) {
  if (!name || !*name || std::strchr(name, '=')) return Plat::Fail(ERROR_INVALID_PARAMETER, FALSE);
  std::lock_guard lock(EnvLock());
  int rc = value ? setenv(name, value, 1) : unsetenv(name);
  return rc == 0 ? TRUE : Plat::Fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
}

BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value) {
  if (!name) return Plat::Fail(ERROR_INVALID_PARAMETER, FALSE);
  std::string n = Utf::ToUtf8(name);
  if (!value) return SetEnvironmentVariableA(n.c_str(), nullptr);
  std::string v = Utf::ToUtf8(value);
  return SetEnvironmentVariableA(n.c_str(), v.c_str());
}
