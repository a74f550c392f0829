// The shared package: the binding's entry points and shared state, published in a named shared
// memory block ("_QuorMap_<pid>_Map_") so that another module loaded into the same process can
// reach the registry, the bitmap conversion and the debug state without linking against us.
// Invariants:
// - The block holds raw addresses: it means something only inside this process. The layer creates
//   it readable by its owner only and removes it when the process ends.
// - The block's layout is fixed (other modules read it): checked below at compile time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/CQuorkit.h"
#include "core/String.h"
#include "platform/Win32.h"
#include "python/DebugOut.h"

namespace Quorbind {

struct stPackageBlock_t {
  Quor::stDllPackage_t dll;
  int32_t zero;
  char text[1028];
  char* buffer;
  void (*info)(const char*);
  void* getScriptControl;
  void* addScriptControl;
  void* addControlType;
  void* getBitmap;
  stPyDebug_t* debug;
  const char** currentFunction;
  HANDLE mapping;
};
static_assert(offsetof(stPackageBlock_t, text) == 36 && offsetof(stPackageBlock_t, buffer) == 1064 &&
                  offsetof(stPackageBlock_t, getScriptControl) == 1080 &&
                  offsetof(stPackageBlock_t, mapping) == 1128 && sizeof(stPackageBlock_t) == 1136,
              "other modules read the block at these offsets");

constexpr DWORD kPublishedBlockSize = 1384;

struct stPyPackage_t {
  Quor::CString mappingName;
  Quor::CString errorText;
  stPackageBlock_t block{};

  // Publishes the block; a second call replaces the first mapping. False when the block could not
  // be created or written (the reason is kept in errorText).
  bool spTestMem();
};

stPyPackage_t& Package();

}  // namespace Quorbind
