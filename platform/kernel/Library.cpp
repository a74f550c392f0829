// The run-time library table: four module tokens and their export lists.
#include "platform/kernel/Library.h"

#include <array>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/Fail.h"
#include "platform/base/Utf.h"

namespace {

struct stModule_t {
  const char* name;
  std::vector<Plat::stLibraryExport_t> exports;
};

// The module handles are the addresses of these entries: fixed, distinct and never null. Never
// destroyed: a GUI thread still starting when the process ends looks its functions up after the
// exit handlers ran.
std::array<stModule_t, 4>& Modules() {
  static auto& modules = *new std::array<stModule_t, 4>{
      {{"dwmapi.dll", {}}, {"uxtheme.dll", {}}, {"msimg32.dll", {}}, {"user32.dll", {}}}};
  return modules;
}
std::mutex g_lock;

bool SameNameNoCase(const char* a, const char* b) {
  for (; *a && *b; a++, b++) {
    char x = (*a >= 'A' && *a <= 'Z') ? (char)(*a + 32) : *a;
    char y = (*b >= 'A' && *b <= 'Z') ? (char)(*b + 32) : *b;
    if (x != y) return false;
  }
  return *a == *b;
}

stModule_t* ModuleByName(const char* name) {
  if (!name) return nullptr;
  // A path names the module by its last part.
  const char* base = name;
  for (const char* p = name; *p; p++)
    if (*p == '/' || *p == '\\') base = p + 1;
  for (stModule_t& m : Modules())
    if (SameNameNoCase(base, m.name)) return &m;
  return nullptr;
}

stModule_t* ModuleByHandle(HMODULE module) {
  for (stModule_t& m : Modules())
    if ((HMODULE)&m == module) return &m;
  return nullptr;
}

}  // namespace

namespace Plat {

void AddLibraryExports(const char* moduleName, const stLibraryExport_t* exports, int count) {
  std::lock_guard<std::mutex> hold(g_lock);
  stModule_t* m = ModuleByName(moduleName);
  if (!m) return;
  for (int i = 0; i < count; i++) m->exports.push_back(exports[i]);
}

}  // namespace Plat

HMODULE LoadLibraryA(LPCSTR name) {
  stModule_t* m = ModuleByName(name);
  if (!m) return Plat::Fail(ERROR_MOD_NOT_FOUND, (HMODULE) nullptr);
  Plat::EnsureLibraryExports();
  return (HMODULE)m;
}

HMODULE LoadLibraryW(LPCWSTR name) {
  if (!name) return Plat::Fail(ERROR_MOD_NOT_FOUND, (HMODULE) nullptr);
  return LoadLibraryA(Utf::ToUtf8(name).c_str());
}

BOOL FreeLibrary(HMODULE module) {
  if (!ModuleByHandle(module)) return Plat::Fail(ERROR_INVALID_HANDLE, FALSE);
  return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  stModule_t* m = ModuleByHandle(module);
  if (!m) return Plat::Fail(ERROR_INVALID_HANDLE, (FARPROC) nullptr);
  if (!name) return Plat::Fail(ERROR_PROC_NOT_FOUND, (FARPROC) nullptr);
  std::lock_guard<std::mutex> hold(g_lock);
  for (const Plat::stLibraryExport_t& e : m->exports)
    if (std::strcmp(e.name, name) == 0) return e.proc;
  return Plat::Fail(ERROR_PROC_NOT_FOUND, (FARPROC) nullptr);
}
