// Environment variables with Windows' buffer rules: a buffer too small gets nothing and the answer
// is the size needed including the terminator; a missing variable answers 0 with
// ERROR_ENVVAR_NOT_FOUND.
#pragma once

#include "platform/base/Types.h"

DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);
DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);
// A null value removes the variable.
BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value);
BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value);
