// Icon lookups: no resources exist, so every lookup fails the same way.
#include "platform/user/Icon.h"

#include "platform/base/Fail.h"

HICON LoadIconA(HINSTANCE, LPCSTR) { return Plat::Fail(ERROR_RESOURCE_TYPE_NOT_FOUND, (HICON) nullptr); }
HICON LoadIconW(HINSTANCE, LPCWSTR) { return Plat::Fail(ERROR_RESOURCE_TYPE_NOT_FOUND, (HICON) nullptr); }
HANDLE LoadImageA(HINSTANCE, LPCSTR, UINT, int, int, UINT) {
  return Plat::Fail(ERROR_RESOURCE_TYPE_NOT_FOUND, (HANDLE) nullptr);
}
HANDLE LoadImageW(HINSTANCE, LPCWSTR, UINT, int, int, UINT) {
  return Plat::Fail(ERROR_RESOURCE_TYPE_NOT_FOUND, (HANDLE) nullptr);
}
BOOL DestroyIcon(HICON icon) { return icon ? TRUE : Plat::Fail(ERROR_INVALID_HANDLE, FALSE); }
