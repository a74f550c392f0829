// Named (and unnamed) file mappings backed by POSIX shared memory, so that another process can
// open a block by its name.
// Invariants:
// - Only page-file mappings (file INVALID_HANDLE_VALUE) exist; names map to "/quorlet.<name>"
//   with '/' and '\' replaced.
// - A name this process created is removed when the process ends, also through TerminateProcess,
//   the break path and a signal that ends it; one it only opened is left to its creator.
// - A name lives while some handle or view anywhere holds it, and is held from the moment it
//   exists. One nobody holds (its creator killed, or every handle closed) is dead: the next
//   process to make or open a name removes it.
#pragma once

#include "platform/base/Types.h"
#include "platform/kernel/Thread.h"

#define PAGE_READONLY 0x02
#define PAGE_READWRITE 0x04
#define FILE_MAP_COPY 0x0001
#define FILE_MAP_WRITE 0x0002
#define FILE_MAP_READ 0x0004
#define FILE_MAP_ALL_ACCESS 0x000F001F

// An existing name answers a handle to the same block and sets ERROR_ALREADY_EXISTS.
HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protect, DWORD sizeHigh,
                          DWORD sizeLow, LPCSTR name);
HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protect, DWORD sizeHigh,
                          DWORD sizeLow, LPCWSTR name);
HANDLE OpenFileMappingA(DWORD access, BOOL inherit, LPCSTR name);
HANDLE OpenFileMappingW(DWORD access, BOOL inherit, LPCWSTR name);
// bytes 0 maps from the offset to the end of the block.
LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, size_t bytes);
BOOL UnmapViewOfFile(LPCVOID view);
